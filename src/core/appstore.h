// The one in-memory application store: tokens, active view, provider statuses, notifications, user.
#pragma once

#include "clock.h"
#include "providerinfo.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace corvane {

// Idle: no token. Checking: a token, no answer yet. Ok: the provider answered. Error: the token was refused (401,
// 403). Unreachable: no answer came (network, TLS, a refused address).
enum class ServiceStatus { Idle, Ok, Error, Checking, Unreachable };
QString serviceStatusName(ServiceStatus status);
// The status an answer says: 0 for no answer at all, else its HTTP status.
ServiceStatus statusAfterAnswer(int httpStatus);
bool isTrouble(ServiceStatus status);
// "Connected", "Auth Failed", "Not Configured", "Checking...", "Unreachable".
QString serviceStatusLabel(ServiceStatus status);

using TokenMap = QMap<ProviderKey, QString>;

struct NotificationInput {
    QString service;
    QString severity; // "success", "error", "warning" or "info"
    QString title;
    QString body;
    // The lasting condition it belongs to (an outage of one node), or empty; `recovery`: it ends that condition.
    QString topic;
    bool recovery = false;
    // For the history only: arrives read, so it neither pops up nor counts as unread.
    bool quiet = false;
};

struct Notification {
    QString id;
    qint64 createdAt = 0;
    bool read = false;
    QString service;
    QString severity;
    QString title;
    QString body;
    QString topic;
    bool recovery = false;
    bool operator==(const Notification&) const = default;
};

struct LocalUser {
    QString type = QStringLiteral("local");
    QString name = QStringLiteral("Local");
    bool operator==(const LocalUser&) const = default;
};

struct AppState {
    TokenMap tokens; // every provider of the store's list keeps a slot
    QString activeView = QStringLiteral("dashboard");
    QMap<ProviderKey, ServiceStatus> serviceStatus;
    // Each provider's Workspace ID (a team or workspace id, not a secret); empty when none is set.
    QMap<ProviderKey, QString> workspaceIds;
    QList<Notification> notifications; // newest first, at most kMaxNotifications
    std::optional<QString> githubUser;
    std::optional<LocalUser> user;

    int unreadCount() const;
};

class AppStore final : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxNotifications = 100;

    explicit AppStore(const Clock& clock, QObject* parent = nullptr);

    const AppState& state() const { return m_state; }

    // The providers, in the program's order: set once by the composition root, before anything reads them; each
    // gets its empty token and its idle status.
    void setProviders(ProviderInfos providers);
    const ProviderInfos& providers() const { return m_providers; }
    const ProviderInfo* provider(const ProviderKey& key) const { return findProvider(m_providers, key); }
    QList<ProviderKey> providerKeys() const;
    // An empty token for each provider.
    TokenMap emptyTokens() const;

    void setTokens(const TokenMap& tokens);
    void setToken(ProviderKey key, const QString& token);
    void setActiveView(const QString& viewId);
    void setServiceStatus(ProviderKey key, ServiceStatus status);
    void setWorkspaceId(ProviderKey key, const QString& id);
    void addNotification(const NotificationInput& input);
    // The person has seen them: the unread counts drop to zero.
    void markAllRead();
    void setGithubUser(const std::optional<QString>& login);
    void setUser(const std::optional<LocalUser>& user);

    // Calls `onChange(newValue)` only when the selected value differs from its value before a change.
    template <typename Selector, typename OnChange>
    QMetaObject::Connection watch(const QObject* context, Selector selector, OnChange onChange)
    {
        return connect(this, &AppStore::changed, context,
                       [selector, onChange](const AppState& now, const AppState& prev) {
                           auto selected = selector(now);
                           if (!(selected == selector(prev)))
                               onChange(selected);
                       });
    }

signals:
    // Sent after every operation, even when nothing changed; `prev` is the state before it.
    void changed(const corvane::AppState& now, const corvane::AppState& prev);

private:
    template <typename Edit> void update(Edit edit);

    const Clock& m_clock;
    ProviderInfos m_providers;
    AppState m_state;
};

} // namespace corvane
