// The one animation clock: ticks subscribers on the scheduler while anything animates and the window is
// shown; with nothing to animate, or the window hidden, it posts nothing at all.
#pragma once

#include "core/clock.h"
#include "core/scheduler.h"

#include <QEasingCurve>
#include <QObject>
#include <QPointer>

class QWidget;

#include <functional>
#include <map>

namespace corvane {

class AnimationDriver final : public QObject {
    Q_OBJECT
public:
    static constexpr int kFrameMs = 16;
    using Tick = std::function<void(qint64 nowMs)>;

    AnimationDriver(Scheduler& scheduler, const Clock& clock, QObject* parent = nullptr);

    // Ticks until the subscription is destroyed. Move-only.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&& other) noexcept { *this = std::move(other); }
        Subscription& operator=(Subscription&& other) noexcept;
        ~Subscription() { reset(); }
        void reset();
        bool active() const { return m_driver && m_id; }

    private:
        friend class AnimationDriver;
        Subscription(AnimationDriver* driver, quint64 id) : m_driver(driver), m_id(id) {}
        QPointer<AnimationDriver> m_driver;
        quint64 m_id = 0;
    };

    [[nodiscard]] Subscription subscribe(Tick tick);
    void setWindowVisible(bool visible);
    bool isTicking() const { return m_frame.isPending(); }
    qint64 now() const { return m_clock.monotonicMs(); }
    int subscriberCount() const { return int(m_ticks.size()); }

private:
    void schedule();
    void frame();

    Scheduler& m_scheduler;
    const Clock& m_clock;
    std::map<quint64, Tick> m_ticks;
    quint64 m_nextId = 1;
    bool m_windowVisible = true;
    ScheduledCall m_frame;
};

// A one-shot transition from 0 to 1 over a duration, eased, on the driver.
class Tween final : public QObject {
    Q_OBJECT
public:
    Tween(AnimationDriver& driver, QObject* parent = nullptr) : QObject(parent), m_driver(driver) {}

    // Calls `update` with the eased progress on every frame and once with 1 at the end, then `done`. Starting
    // again drops the previous run without calling its `done`.
    void start(int durationMs, QEasingCurve curve, std::function<void(qreal)> update, std::function<void()> done = {});
    void stop() { m_sub.reset(); }
    bool running() const { return m_sub.active(); }
    // Jumps to the end of the current run.
    void finish();

private:
    AnimationDriver& m_driver;
    AnimationDriver::Subscription m_sub;
    std::function<void(qreal)> m_update;
    std::function<void()> m_done;
};

// Fades a widget in (to 1) or out (to 0) on the tween, from the opacity it has now (an entering widget without
// an effect starts transparent), calling `step` with the eased progress for any accompanying move. A widget that
// has fully appeared loses its effect, so it paints directly again. `done` runs at the end.
void fadeWidget(Tween& tween, QWidget* widget, qreal to, int durationMs, std::function<void(qreal)> step = {},
                std::function<void()> done = {});

} // namespace corvane
