// Delayed work: every timer that drives behaviour (retries, refreshes, back-off, debounced saves, toasts,
// polling) runs on a Scheduler, so tests can move time forward without waiting.
#pragma once

#include <QtGlobal>

#include <functional>

namespace corvane {

class Scheduler;

// Owns one scheduled call and cancels it when destroyed or reset: a member of this type never fires into a
// destroyed owner.
class ScheduledCall {
public:
    ScheduledCall() = default;
    ScheduledCall(Scheduler* scheduler, quint64 id) : m_scheduler(scheduler), m_id(id) {}
    ScheduledCall(ScheduledCall&& other) noexcept;
    ScheduledCall& operator=(ScheduledCall&& other) noexcept;
    ScheduledCall(const ScheduledCall&) = delete;
    ScheduledCall& operator=(const ScheduledCall&) = delete;
    ~ScheduledCall() { cancel(); }

    void cancel();
    // True until the call has run or was cancelled.
    bool isPending() const;

private:
    Scheduler* m_scheduler = nullptr;
    quint64 m_id = 0;
};

class Scheduler {
public:
    virtual ~Scheduler() = default;

    // Runs `fn` once after `delayMs` (0 or less: on the next turn of the event loop, never synchronously).
    [[nodiscard]] ScheduledCall schedule(qint64 delayMs, std::function<void()> fn)
    {
        return ScheduledCall(this, post(delayMs, std::move(fn)));
    }

    // Fire-and-forget form, for calls whose captures outlive any wait.
    virtual quint64 post(qint64 delayMs, std::function<void()> fn) = 0;
    virtual void cancel(quint64 id) = 0;
    virtual bool isPending(quint64 id) const = 0;

    // Waiting inside a coroutine is `co_await sleepUnlessAborted(scheduler, ms, abort)` (core/async.h): every
    // wait can be given up, so no frame stays parked when its owner goes.
};

} // namespace corvane
