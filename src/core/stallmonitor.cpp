/*
 * Measures how late a repeating timer runs and keeps the longest delay; next ticks the meter, then
 * schedules itself again.
 */
#include "stallmonitor.h"

#include <algorithm>

namespace corvane {

void StallMeter::tick(qint64 atMs)
{
    // The first tick has nothing to compare with. At a 4 ms interval, ticks at 100 and 130 give a
    // delay of 26.
    if (m_ticks++ > 0)
        m_longestMs = std::max(m_longestMs, atMs - m_lastMs - m_intervalMs);
    m_lastMs = atMs;
}

qint64 StallMeter::longestBy(qint64 atMs) const
{
    return m_ticks > 0 ? std::max(m_longestMs, atMs - m_lastMs - m_intervalMs) : m_longestMs;
}

void StallMeter::reset()
{
    m_longestMs = 0;
    m_ticks = 0;
}

StallMonitor::StallMonitor(Scheduler& scheduler, const Clock& clock, qint64 intervalMs)
    : m_scheduler(scheduler)
    , m_clock(clock)
    , m_meter(intervalMs)
    , m_intervalMs(intervalMs)
{
    next();
}

void StallMonitor::reset()
{
    m_meter.reset();
    // Gives the fresh count its starting point, so a stall right after the reset is measured.
    m_meter.tick(m_clock.monotonicMs());
}

void StallMonitor::next()
{
    m_meter.tick(m_clock.monotonicMs());
    m_call = m_scheduler.schedule(m_intervalMs, [this] { next(); });
}

} // namespace corvane
