/*
 * Runs each posted call from its own timer on the Qt event loop. m_timers holds the calls still to
 * fire.
 */
#include "qtscheduler.h"

#include <QTimer>

#include <algorithm>
#include <limits>

namespace corvane {

QtScheduler::QtScheduler(QObject* parent) : QObject(parent) {}

QtScheduler::~QtScheduler()
{
    qDeleteAll(m_timers);
}

quint64 QtScheduler::post(qint64 delayMs, std::function<void()> fn)
{
    const quint64 id = m_nextId++;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    // Long waits (24 h removals) are fine for QTimer; only clamp what an int cannot hold.
    timer->setTimerType(delayMs > 2000 ? Qt::CoarseTimer : Qt::PreciseTimer);
    // An int of milliseconds ends at about 24.8 days; longer delays fire then, negative ones as
    // soon as possible.
    timer->setInterval(static_cast<int>(std::clamp<qint64>(delayMs, 0, std::numeric_limits<int>::max())));
    connect(timer, &QTimer::timeout, this, [this, id, fn = std::move(fn)] {
        // Removed before fn runs, so isPending is already false inside the call. The timer is
        // still emitting, hence deleteLater.
        if (auto* t = m_timers.take(id))
            t->deleteLater();
        fn();
    });
    m_timers.insert(id, timer);
    timer->start();
    return id;
}

void QtScheduler::cancel(quint64 id)
{
    if (auto* t = m_timers.take(id)) {
        t->stop();
        t->deleteLater();
    }
}

bool QtScheduler::isPending(quint64 id) const
{
    return m_timers.contains(id);
}

} // namespace corvane
