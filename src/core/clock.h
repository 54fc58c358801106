// Time as the program sees it: a wall clock and a monotonic clock, replaceable in tests.
#pragma once

#include <QtGlobal>

namespace corvane {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since the Unix epoch.
    virtual qint64 nowMs() const = 0;
    // Milliseconds from an arbitrary start; never goes back, for deadlines and durations.
    virtual qint64 monotonicMs() const = 0;
};

class SystemClock final : public Clock {
public:
    SystemClock();
    qint64 nowMs() const override;
    qint64 monotonicMs() const override;

private:
    qint64 m_monotonicStart;
};

} // namespace corvane
