// Virtual time for tests: a Clock and a Scheduler that only move when the test says so.
#pragma once

#include "clock.h"
#include "scheduler.h"

#include <map>
#include <utility>

namespace corvane {

class ManualScheduler final : public Scheduler, public Clock {
public:
    explicit ManualScheduler(qint64 startMs = 1'700'000'000'000) : m_now(startMs), m_start(startMs) {}

    quint64 post(qint64 delayMs, std::function<void()> fn) override;
    void cancel(quint64 id) override;
    bool isPending(quint64 id) const override;

    qint64 nowMs() const override { return m_now; }
    qint64 monotonicMs() const override { return m_now - m_start; }

    // Moves time forward by `ms`, running every call that falls due, in order of due time then of posting.
    void advance(qint64 ms);
    // Runs what is due now (including zero-delay calls posted meanwhile) without moving time.
    void runDue() { advance(0); }
    // Runs the earliest call if it falls due by `untilMs` (absolute), time moving to its due time; false when none
    // does. For a driver that lets other events in between calls.
    bool runNext(qint64 untilMs);

    int pendingCount() const { return static_cast<int>(m_queue.size()); }

private:
    using Key = std::pair<qint64, quint64>; // due time, id
    std::map<Key, std::function<void()>> m_queue;
    std::map<quint64, qint64> m_dueById;
    qint64 m_now;
    qint64 m_start;
    quint64 m_nextId = 1;
};

} // namespace corvane
