// Sends alerts to the saved notification channels: each event once per channel, a digest past the rate limit,
// retries with back-off on the Scheduler for 429, 5xx and timeouts, and what became of the last delivery for the
// channel's card. Requests go only where the channels' allow-list says, and never carry a provider's token (the
// e-mail channel's Resend token excepted, in its header, to Resend alone).
#pragma once

#include "channels.h"

#include "core/providerkey.h"
#include "core/scheduler.h"

#include <QCoroTask>
#include <QObject>

#include <map>
#include <memory>

namespace corvane {

class AppStore;
class Clock;
class Transport;

inline constexpr qint64 kDeliveryTimeoutMs = 10000;
inline constexpr int kDeliveryAttempts = 4;
// Waits before the 2nd, 3rd and 4th attempt; a 429's Retry-After is honoured up to the last.
inline constexpr qint64 kDeliveryBackoffMs[] = {5000, 30000, 120000};
inline constexpr qint64 kMaxRetryAfterMs = 600000;

struct DeliveryAnswer {
    enum class Kind { Delivered, Retry, GiveUp };
    Kind kind = Kind::GiveUp;
    QString error;          // as the card shows it: no address, no secret
    qint64 retryAfterMs = -1; // a 429's own wait
};
// One attempt: the answer classified. `secret` is masked out of any error text.
QCoro::Task<DeliveryAnswer> deliverOnce(Transport& transport, Scheduler& scheduler, const Clock& clock,
                                        HttpRequest request, QString secret, qint64 timeoutMs);

struct ChannelHealth {
    enum class State { Idle, Sending, Delivered, Retrying, GivenUp };
    State state = State::Idle;
    int attempt = 0;          // counted from 0: the one under way, waiting (Retrying) or last made (GivenUp)
    QString lastError;
    qint64 lastDeliveredAt = 0;
    qint64 nextAttemptAt = 0; // Retrying
    int held = 0;             // waiting for the minute's digest
    bool operator==(const ChannelHealth&) const = default;
};
// "Entregado hace 2 min", "Reintentando (2 de 4) a las 10:42: HTTP 500", "No entregado: HTTP 404", "Sin envíos aún".
QString channelHealthText(const ChannelHealth& health, qint64 nowMs);

class ChannelSender final : public QObject {
    Q_OBJECT
public:
    // `resendBase`: where e-mail channels send, with the token of `mailProvider`; the store gives the tokens (that
    // one, and the others to keep out).
    ChannelSender(Transport& transport, Scheduler& scheduler, const Clock& clock, AppStore& store, QUrl resendBase,
                  ProviderKey mailProvider, QObject* parent = nullptr);
    ~ChannelSender() override;

    // The saved channels and their secrets. A channel edited or removed drops what it had queued.
    void setChannels(const QList<ChannelConfig>& channels, const QHash<QString, ChannelSecret>& secrets);
    const ChannelAllowList& allowList() const { return m_allowList; }

    // To every channel that receives this kind of event.
    void post(const ChannelMessage& message);
    // "Send test": one message to this channel alone, past the rate limit.
    void sendTest(const QString& channelId);

    ChannelHealth health(const QString& channelId) const;

signals:
    void healthChanged(const QString& channelId);

private:
    struct Channel;
    void enqueue(Channel& channel, QList<ChannelMessage> batch);
    void sendNext(Channel& channel);
    void answered(const QString& id, quint64 serial, const DeliveryAnswer& answer);
    void flushDigest(const QString& id);
    void setHealth(Channel& channel, ChannelHealth health);
    std::optional<QString> refusal(const Channel& channel, const HttpRequest& request) const;

    Transport& m_transport;
    Scheduler& m_scheduler;
    const Clock& m_clock;
    AppStore& m_store;
    QUrl m_resendBase;
    ProviderKey m_mailProvider;
    ChannelAllowList m_allowList;
    std::map<QString, std::unique_ptr<Channel>> m_channels;
    quint64 m_serial = 0;
};

} // namespace corvane
