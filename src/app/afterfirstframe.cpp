#include "afterfirstframe.h"

#include "host/lifetime.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace corvane {

AfterFirstFrame::AfterFirstFrame(QWidget* window, std::function<bool()> shown, Scheduler& scheduler,
                                 qint64 graceMs)
    : m_window(window)
    , m_shown(std::move(shown))
    , m_grace(scheduler.schedule(graceMs, [this] { pass(); })) {
    // Opaque children paint instead of the window itself, so any paint inside the window counts.
    qApp->installEventFilter(this);
    later(this, [this] {
        if (!m_window->isVisible()) pass();
    });
}

void AfterFirstFrame::then(std::function<void()> step) {
    if (m_passed) {
        step();
        return;
    }
    m_steps.push_back(std::move(step));
}

bool AfterFirstFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && !m_painted && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == m_window && (!m_shown || m_shown())) {
        m_painted = true;
        qApp->removeEventFilter(this);
        later(this, [this] { pass(); });
    }
    return QObject::eventFilter(watched, event);
}

void AfterFirstFrame::pass() {
    if (m_passed) return;
    m_passed = true;
    m_grace.cancel();
    if (!m_painted) qApp->removeEventFilter(this);
    // A step may add another (then() runs it at once now), so the list is taken first.
    const std::vector<std::function<void()>> steps = std::move(m_steps);
    m_steps.clear();
    for (const auto& step : steps)
        step();
}

} // namespace corvane
