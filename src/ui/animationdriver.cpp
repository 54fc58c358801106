/*
 * Runs timed animations from one shared frame loop. Subscribing stores a tick and schedules a
 * frame; each frame calls the stored ticks and schedules the next while some remain. A Tween holds
 * one subscription and turns clock time into progress, and fadeWidget uses a tween to drive a
 * widget's opacity effect.
 */
#include "ui/animationdriver.h"

#include "host/lifetime.h"

#include <QGraphicsOpacityEffect>
#include <QWidget>

namespace corvane {

AnimationDriver::Subscription& AnimationDriver::Subscription::operator=(Subscription&& other) noexcept
{
    if (this != &other) {
        reset();
        m_driver = other.m_driver;
        m_id = std::exchange(other.m_id, 0);
        other.m_driver = nullptr;
    }
    return *this;
}

void AnimationDriver::Subscription::reset()
{
    // The QPointer is null once the driver is gone, so a subscription may outlive it.
    if (m_driver && m_id)
        m_driver->m_ticks.erase(m_id);
    m_id = 0;
    m_driver = nullptr;
}

AnimationDriver::AnimationDriver(Scheduler& scheduler, const Clock& clock, QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler)
    , m_clock(clock)
{
}

AnimationDriver::Subscription AnimationDriver::subscribe(Tick tick)
{
    const quint64 id = m_nextId++;
    m_ticks.emplace(id, std::move(tick));
    schedule();
    return Subscription(this, id);
}

void AnimationDriver::setWindowVisible(bool visible)
{
    m_windowVisible = visible;
    // The ticks stay registered, so showing the window resumes them. Time goes on meanwhile: a
    // tween whose duration passed while hidden ends on its first frame back.
    if (!visible)
        m_frame = {};
    else
        schedule();
}

void AnimationDriver::schedule()
{
    // At most one frame is pending, however many subscribe.
    if (!m_windowVisible || m_ticks.empty() || m_frame.isPending())
        return;
    m_frame = m_scheduler.schedule(kFrameMs, [this] { frame(); });
}

void AnimationDriver::frame()
{
    const qint64 now = m_clock.monotonicMs();
    // A tick may subscribe or unsubscribe; walk a copy of the ids.
    std::vector<quint64> ids;
    ids.reserve(m_ticks.size());
    for (const auto& [id, tick] : m_ticks)
        ids.push_back(id);
    for (quint64 id : ids) {
        // An earlier tick of this frame may have removed this one. One added during the frame
        // first runs in the next.
        auto it = m_ticks.find(id);
        if (it != m_ticks.end()) {
            Tick tick = it->second; // survives its own unsubscription
            tick(now);
        }
    }
    schedule();
}

void Tween::start(int durationMs, QEasingCurve curve, std::function<void(qreal)> update, std::function<void()> done)
{
    m_update = std::move(update);
    m_done = std::move(done);
    const qint64 begin = m_driver.now();
    const int duration = std::max(1, durationMs);
    m_update(0);
    m_sub = m_driver.subscribe([this, begin, duration, curve](qint64 now) {
        // Progress follows the clock, not the frame count: 50 ms into 200 gives 0.25, and a late
        // frame at 230 is capped at 1.
        const qreal t = std::min<qreal>(1, qreal(now - begin) / duration);
        if (t >= 1) {
            finish();
            return;
        }
        m_update(curve.valueForProgress(t));
    });
}

void Tween::finish()
{
    if (!m_sub.active())
        return;
    m_sub.reset();
    // Moved out first, because a callback may start the tween again and its new callbacks must not
    // be overwritten or cleared here.
    auto update = std::move(m_update);
    auto done = std::move(m_done);
    if (update)
        update(1);
    if (done)
        done();
}

void fadeWidget(Tween& tween, QWidget* widget, qreal to, int durationMs, std::function<void(qreal)> step,
                std::function<void()> done)
{
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        effect->setOpacity(to > 0 ? 0.0 : 1.0);
        widget->setGraphicsEffect(effect);
    }
    // A fade reversed halfway goes on from what is shown: from 0.4 to 1, an eased progress of 0.5
    // gives 0.7.
    const qreal from = effect->opacity();
    auto clearEffect = guard(widget, [widget] { widget->setGraphicsEffect(nullptr); });
    tween.start(durationMs, QEasingCurve::OutCubic,
                [effect, from, to, step = std::move(step)](qreal t) {
                    effect->setOpacity(from + (to - from) * t);
                    if (step)
                        step(t);
                },
                [clearEffect, to, done = std::move(done)]() mutable {
                    // Removing the effect deletes it, which is why the tween makes its last update
                    // before calling this. A faded-out widget keeps its effect at 0, ready for the
                    // next fade in.
                    if (to >= 1)
                        clearEffect();
                    if (done)
                        done();
                });
}

} // namespace corvane
