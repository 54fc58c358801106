// Turns each new unread notification at the head of the store's list into one call of `show`.
#pragma once

#include "appstore.h"

#include <functional>

namespace corvane {

class ToastWatcher final : public QObject {
    Q_OBJECT
public:
    // Notifications already in the store when the watcher starts produce nothing.
    ToastWatcher(AppStore& store, std::function<void(const Notification&)> show, QObject* parent = nullptr);

private:
    QString m_lastHeadId;
};

} // namespace corvane
