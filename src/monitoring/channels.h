// Notification channels: where alerts go when no window is open (a JSON webhook, Slack, Discord, ntfy, e-mail
// through the person's own Resend account), which events each receives, the requests that carry them, the
// outbound rule (a channel's host is reachable only because the person saved that channel) and the rate limit.
// Pure: the sender (channelsender.h) does the sending.
#pragma once

#include "host/net/http.h"
#include "host/result.h"

#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace corvane {

enum class ChannelKind { Webhook, Slack, Discord, Ntfy, Email };
inline constexpr ChannelKind kChannelKinds[] = {ChannelKind::Webhook, ChannelKind::Slack, ChannelKind::Discord,
                                                 ChannelKind::Ntfy, ChannelKind::Email};
QString channelKindName(ChannelKind kind); // "webhook", "slack", "discord", "ntfy", "email"
std::optional<ChannelKind> channelKindFromName(const QString& name);
QString channelKindLabel(ChannelKind kind); // "Webhook JSON", "Slack", "Discord", "ntfy", "E-mail (Resend)"

enum class ChannelEvent { ProviderError, Suspension, WorkflowOutage, WorkflowRecovery, Bounce, Test };
inline constexpr ChannelEvent kChannelEvents[] = {ChannelEvent::ProviderError, ChannelEvent::Suspension,
                                                   ChannelEvent::WorkflowOutage, ChannelEvent::WorkflowRecovery,
                                                   ChannelEvent::Bounce};
QString channelEventName(ChannelEvent event); // "provider-error", "suspension", ... "test"
std::optional<ChannelEvent> channelEventFromName(const QString& name);
QString channelEventLabel(ChannelEvent event); // "Errores de proveedores", ...

inline constexpr int kDefaultDigestAbove = 3;
inline constexpr int kMaxDigestAbove = 50;
inline constexpr int kMaxRecipients = 50; // Resend's limit for `to`

// What the settings file keeps of a channel: nothing secret. `origin` is where its secret address points
// (scheme, host and port), kept so the allow-list and the settings can name it without the secret.
struct ChannelConfig {
    QString id;
    ChannelKind kind = ChannelKind::Webhook;
    QString name;
    QUrl origin;       // webhook, Slack, Discord: the secret URL's origin; ntfy: the server
    QString from;      // e-mail: an address on a domain verified in Resend
    QStringList to;    // e-mail: the recipients
    QList<ChannelEvent> events;
    int digestAbove = kDefaultDigestAbove; // more events than this within a minute go out as one digest
    bool operator==(const ChannelConfig&) const = default;
};

// What the credential store keeps of a channel: the webhook URL (its secret is in its path), ntfy's topic and
// access token. E-mail has none of its own: it sends with the Resend token.
struct ChannelSecret {
    QString url;
    QString topic;
    QString accessToken;
    bool operator==(const ChannelSecret&) const = default;
};
// The credential store's entry for a channel's secret.
QString channelSecretName(const QString& channelId); // "channel-<id>"
QString encodeChannelSecret(const ChannelSecret& secret);
ChannelSecret decodeChannelSecret(const QString& stored);

// The settings file's `notificationChannels`: entries that cannot be used are left out, each with why.
struct ReadChannels {
    QList<ChannelConfig> channels;
    QStringList problems;
};
ReadChannels readChannels(const QJsonValue& value);
QJsonArray writeChannels(const QList<ChannelConfig>& channels);

// Empty when the channel can be saved; else what is wrong, as the settings say it. Https only; ntfy may name an
// http server on this machine.
QString channelProblem(const ChannelConfig& config, const ChannelSecret& secret);
// The origin kept for a channel: of its secret URL, or ntfy's server.
QUrl channelOrigin(const ChannelConfig& config, const ChannelSecret& secret);
// A new channel's id: not derived from anything secret.
QString newChannelId();

// Where channel requests may go: the origins of the saved channels, each there because of one channel, and the
// Resend API for e-mail channels. Nothing else, ever: a host edited away is refused again.
class ChannelAllowList {
public:
    ChannelAllowList() = default;
    ChannelAllowList(const QList<ChannelConfig>& channels, const QUrl& resendBase);

    // The channel a URL is allowed because of; none when it is not allowed.
    std::optional<QString> allowedBecause(const QUrl& url) const;
    bool allows(const QUrl& url) const { return allowedBecause(url).has_value(); }

    struct Entry {
        QString origin; // "https://hooks.slack.com"
        QString channelName;
    };
    QList<Entry> entries() const;

private:
    struct Origin {
        QString scheme;
        QString host;
        int port = -1;
        QString channelName;
    };
    QList<Origin> m_origins;
};
// "allowed because of channel X" as the settings say it.
QString allowedBecauseText(const QString& channelName);

// What a channel's card says: the events it receives ("Errores de proveedores · Rebotes de e-mail", or "Ningún
// evento"), and where it sends, without its secret ("hooks.slack.com", "ntfy.sh", "alerts@… → ops@…, dev@…").
QString channelEventsText(const QList<ChannelEvent>& events);
QString channelDestinationText(const ChannelConfig& config);

// One alert as a channel carries it: titles, provider and resource names and a link to the provider's dashboard.
// Never a token, an env value or an e-mail's body.
struct ChannelMessage {
    QString id; // the event's own id: a channel carries each event once
    ChannelEvent event = ChannelEvent::ProviderError;
    QString severity; // "error", "warning", "success", "info"
    QString title;
    QString provider; // "Vercel", ...; empty for a workflow
    QString resource;
    QString link;
    qint64 at = 0;
    bool operator==(const ChannelMessage&) const = default;
};

// The request that carries `messages` (one, or a digest of several) to a channel. `resendBase` and `resendToken`
// serve e-mail alone; no other channel is ever given a provider's token.
HttpRequest channelRequest(const ChannelConfig& config, const ChannelSecret& secret, const QList<ChannelMessage>& messages,
                           const QUrl& resendBase = {}, const QString& resendToken = {});
// The plain text of a message or a digest, as chat and mail show it.
QString channelText(const QList<ChannelMessage>& messages);
QString channelSubject(const QList<ChannelMessage>& messages);

// At most one message per event; when more than `digestAbove` events arrive within a minute, those past the
// limit wait and go out as one digest when the minute ends.
class ChannelRateLimit {
public:
    static constexpr qint64 kWindowMs = 60000;
    enum class Offer { SendNow, Held, Duplicate };
    Offer offer(const ChannelMessage& message, qint64 nowMs, int digestAbove);
    // When the held messages are due (the end of the current minute); 0 when none is held.
    qint64 heldUntil() const { return m_held.isEmpty() ? 0 : m_windowStart + kWindowMs; }
    QList<ChannelMessage> takeHeld();

private:
    static constexpr int kRemembered = 2000;
    QSet<QString> m_seen;
    QList<QString> m_seenOrder;
    qint64 m_windowStart = 0;
    int m_inWindow = 0;
    QList<ChannelMessage> m_held;
};

} // namespace corvane
