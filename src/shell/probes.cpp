#include "probes.h"

#include "host/lifetime.h"

#include <QEvent>

namespace corvane {

bool FirstFrameWatch::eventFilter(QObject* watched, QEvent* event)
{
    // Opaque children paint instead of the window itself, so any paint inside the window counts.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::Paint && !m_done && widget && widget->window() == m_window &&
        m_root->page() != RootView::Page::Starting) {
        m_done = true;
        later(this, m_then);
    }
    return QObject::eventFilter(watched, event);
}

WakeupCount::WakeupCount()
{
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, this, [this] { ++m_count; });
}

} // namespace corvane
