/*
 * Compares the id at the head of the store's notifications with the last one seen at each change,
 * and passes a new unread head to `show`.
 */
#include "toastwatcher.h"

namespace corvane {

ToastWatcher::ToastWatcher(AppStore& store, std::function<void(const Notification&)> show, QObject* parent)
    : QObject(parent)
{
    if (!store.state().notifications.isEmpty())
        m_lastHeadId = store.state().notifications.constFirst().id;
    connect(&store, &AppStore::changed, this, [this, show = std::move(show)](const AppState& now, const AppState&) {
        if (now.notifications.isEmpty())
            return;
        const Notification& head = now.notifications.constFirst();
        if (head.id == m_lastHeadId)
            return;
        // Stored even for a read head, so that one stays silent if it turns unread later.
        m_lastHeadId = head.id;
        if (!head.read)
            show(head);
    });
}

} // namespace corvane
