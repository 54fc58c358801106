/*
 * Holds the application state and announces every edit. The setters pass a small edit to update(),
 * which keeps a copy of the state from before, applies the edit and emits `changed` with both, so
 * watchers can compare old and new. setProviders() has to run first, because the provider list
 * decides which token slots exist. The free functions at the top turn an HTTP answer into a
 * provider status and a status into text.
 */
#include "appstore.h"

#include <QUuid>

namespace corvane {

QString serviceStatusName(ServiceStatus status)
{
    switch (status) {
    case ServiceStatus::Idle: return QStringLiteral("idle");
    case ServiceStatus::Ok: return QStringLiteral("ok");
    case ServiceStatus::Error: return QStringLiteral("error");
    case ServiceStatus::Checking: return QStringLiteral("checking");
    case ServiceStatus::Unreachable: return QStringLiteral("unreachable");
    }
    return {};
}

// Judges only whether the provider was reached and took the token: 0 gives Unreachable, 401 and
// 403 give Error, and all else gives Ok, so a 500 or a 404 also counts as connected.
ServiceStatus statusAfterAnswer(int httpStatus)
{
    if (httpStatus == 0)
        return ServiceStatus::Unreachable;
    if (httpStatus == 401 || httpStatus == 403)
        return ServiceStatus::Error;
    return ServiceStatus::Ok; // it answered and did not refuse the token
}

QString serviceStatusLabel(ServiceStatus status)
{
    switch (status) {
    case ServiceStatus::Ok: return QStringLiteral("Connected");
    case ServiceStatus::Error: return QStringLiteral("Auth Failed");
    case ServiceStatus::Idle: return QStringLiteral("Not Configured");
    case ServiceStatus::Checking: return QStringLiteral("Checking...");
    case ServiceStatus::Unreachable: return QStringLiteral("Unreachable");
    }
    return {};
}

bool isTrouble(ServiceStatus status) { return status == ServiceStatus::Error || status == ServiceStatus::Unreachable; }

int AppState::unreadCount() const
{
    return static_cast<int>(std::count_if(notifications.cbegin(), notifications.cend(),
                                          [](const Notification& n) { return !n.read; }));
}

AppStore::AppStore(const Clock& clock, QObject* parent) : QObject(parent), m_clock(clock) {}

void AppStore::setProviders(ProviderInfos providers)
{
    // Stored before the update, so that slots of `changed` already see the new list.
    m_providers = std::move(providers);
    update([this](AppState& s) {
        for (const ProviderInfo& p : m_providers) {
            // Only missing slots are filled: a token or status that is already there survives.
            if (!s.tokens.contains(p.key))
                s.tokens.insert(p.key, QString());
            if (!s.serviceStatus.contains(p.key))
                s.serviceStatus.insert(p.key, ServiceStatus::Idle);
        }
    });
}

QList<ProviderKey> AppStore::providerKeys() const
{
    QList<ProviderKey> keys;
    for (const ProviderInfo& p : m_providers)
        keys.append(p.key);
    return keys;
}

TokenMap AppStore::emptyTokens() const
{
    TokenMap m;
    for (const ProviderInfo& p : m_providers)
        m.insert(p.key, QString());
    return m;
}

// The edit works on the live state, and `changed` passes that same object as `now`. A directly
// connected slot that calls a setter therefore starts a nested signal, sent before the outer one
// has reached its remaining slots. The template is defined only in this file, so code that calls
// it belongs here.
template <typename Edit> void AppStore::update(Edit edit)
{
    const AppState prev = m_state;
    edit(m_state);
    emit changed(m_state, prev);
}

void AppStore::setTokens(const TokenMap& tokens)
{
    update([&](AppState& s) {
        // Every provider keeps a slot, so readers never meet a missing key.
        TokenMap full = emptyTokens();
        // Replaces the whole set rather than merging: a provider absent from `tokens` ends up with
        // an empty token even if it had one before.
        for (auto it = tokens.cbegin(); it != tokens.cend(); ++it)
            full.insert(it.key(), it.value());
        s.tokens = full;
    });
}

void AppStore::setToken(ProviderKey key, const QString& token)
{
    update([&](AppState& s) { s.tokens.insert(key, token); });
}

void AppStore::setActiveView(const QString& viewId)
{
    update([&](AppState& s) { s.activeView = viewId; });
}

void AppStore::setServiceStatus(ProviderKey key, ServiceStatus status)
{
    update([&](AppState& s) { s.serviceStatus.insert(key, status); });
}

void AppStore::setWorkspaceId(ProviderKey key, const QString& id)
{
    update([&](AppState& s) { s.workspaceIds.insert(key, id); });
}

void AppStore::addNotification(const NotificationInput& input)
{
    Notification n;
    n.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    n.createdAt = m_clock.nowMs();
    // A quiet entry arrives as read, which keeps it out of unreadCount().
    n.read = input.quiet;
    n.service = input.service;
    n.severity = input.severity;
    n.title = input.title;
    n.body = input.body;
    n.topic = input.topic;
    n.recovery = input.recovery;
    update([&](AppState& s) {
        s.notifications.prepend(n);
        // The newest sits at the front, so cutting the tail drops the oldest: the 101st
        // notification pushes out the first.
        if (s.notifications.size() > kMaxNotifications)
            s.notifications.resize(kMaxNotifications);
    });
}

void AppStore::markAllRead()
{
    // With nothing unread, no `changed` is sent, so calling this repeatedly does not wake the
    // watchers.
    if (m_state.unreadCount() == 0)
        return;
    update([](AppState& s) {
        for (Notification& n : s.notifications)
            n.read = true;
    });
}

void AppStore::setGithubUser(const std::optional<QString>& login)
{
    update([&](AppState& s) { s.githubUser = login; });
}

void AppStore::setUser(const std::optional<LocalUser>& user)
{
    update([&](AppState& s) { s.user = user; });
}

} // namespace corvane
