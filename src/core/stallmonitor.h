// How long the window's thread went without serving its event loop: a timer asks to run every few milliseconds,
// and whatever it ran later than asked is time the thread was busy elsewhere (a stall the person could feel).
#pragma once

#include "clock.h"
#include "scheduler.h"

namespace corvane {

// The arithmetic: each tick's lateness against the interval asked for, and the longest seen.
class StallMeter {
public:
    explicit StallMeter(qint64 intervalMs) : m_intervalMs(intervalMs) {}

    // A tick that ran at `atMs` (monotonic), asked for `intervalMs` after the previous one.
    void tick(qint64 atMs);
    // The longest wait past the interval so far; 0 before two ticks.
    qint64 longestMs() const { return m_longestMs; }
    // The same, with the tick due now at `atMs` counted too: a reading taken inside a long turn includes it.
    qint64 longestBy(qint64 atMs) const;
    int ticks() const { return m_ticks; }
    void reset();

private:
    qint64 m_intervalMs;
    qint64 m_lastMs = 0;
    qint64 m_longestMs = 0;
    int m_ticks = 0;
};

// Drives a meter on the scheduler from construction until destroyed.
class StallMonitor {
public:
    static constexpr qint64 kIntervalMs = 4;
    StallMonitor(Scheduler& scheduler, const Clock& clock, qint64 intervalMs = kIntervalMs);
    StallMonitor(const StallMonitor&) = delete;
    StallMonitor& operator=(const StallMonitor&) = delete;

    const StallMeter& meter() const { return m_meter; }
    // Starts afresh: what came before (the start-up itself) does not count.
    void reset();

private:
    void next();

    Scheduler& m_scheduler;
    const Clock& m_clock;
    StallMeter m_meter;
    qint64 m_intervalMs;
    ScheduledCall m_call;
};

} // namespace corvane
