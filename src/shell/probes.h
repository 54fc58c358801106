// What the probes of the start-up and of an idle program measure, for the benchmarks (bench/startup.sh, all.sh).
#pragma once

#include <QAbstractEventDispatcher>
#include <QObject>

namespace corvane {

// Counts how often the event loop wakes up from its sleep while it lives: an idle program wakes for nothing.
class WakeupCount final : public QObject {
public:
    WakeupCount();
    int count() const { return m_count; }

private:
    int m_count = 0;
};

} // namespace corvane
