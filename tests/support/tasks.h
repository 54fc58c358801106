// Driving coroutines to completion in tests: on virtual time, or on the real event loop for real I/O.
#pragma once

#include "core/manualscheduler.h"

#include <QCoroTask>
#include <QEventLoop>

#include <optional>

namespace corvane::test {

// Runs a task on virtual time until it finishes; nullopt when it never does.
template <typename T>
std::optional<T> runTask(QCoro::Task<T>&& task, ManualScheduler& scheduler, qint64 stepMs = 100, int maxSteps = 100000)
{
    std::optional<T> out;
    auto wrapper = [](QCoro::Task<T> t, std::optional<T>& slot) -> QCoro::Task<void> { slot.emplace(co_await std::move(t)); };
    auto running = wrapper(std::move(task), out);
    for (int i = 0; !out && i < maxSteps; ++i)
        scheduler.advance(stepMs);
    return out;
}

// Spins the event loop until a task doing real I/O finishes.
template <typename T> T waitForTask(QCoro::Task<T>&& task)
{
    std::optional<T> out;
    QEventLoop loop;
    auto wrapper = [](QCoro::Task<T> t, std::optional<T>& slot, QEventLoop& l) -> QCoro::Task<void> {
        slot.emplace(co_await std::move(t));
        l.quit();
    };
    auto running = wrapper(std::move(task), out, loop);
    if (!out)
        loop.exec();
    return std::move(*out);
}

} // namespace corvane::test
