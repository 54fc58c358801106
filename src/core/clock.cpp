/*
 * Serves wall time from Qt and elapsed time from the steady clock, counted from the object's
 * construction, so resetting the system time moves only the former.
 */
#include "clock.h"

#include <QDateTime>

#include <chrono>

namespace corvane {

namespace {
qint64 steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

SystemClock::SystemClock() : m_monotonicStart(steadyMs()) {}

qint64 SystemClock::nowMs() const
{
    return QDateTime::currentMSecsSinceEpoch();
}

qint64 SystemClock::monotonicMs() const
{
    return steadyMs() - m_monotonicStart;
}

} // namespace corvane
