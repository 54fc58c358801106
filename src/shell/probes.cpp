/*
 * Adds one for each awake signal from the thread's event dispatcher.
 */
#include "probes.h"

namespace corvane {

WakeupCount::WakeupCount()
{
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, this, [this] { ++m_count; });
}

} // namespace corvane
