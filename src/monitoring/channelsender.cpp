/*
 * Delivers alerts to the saved channels, one request at a time per channel, with retries. An alert
 * given to post passes the channel's rate limit and joins its queue, either alone or later as part
 * of a digest. sendNext builds a request from the front batch, checks it and hands it to
 * deliverOnce, and answered then drops the batch or schedules another try. setChannels must come
 * first, since post and sendTest reach only the channels it installed. Timers and answers find
 * their channel again by id, because it may have been replaced while they waited.
 */
#include "channelsender.h"

#include "core/appstore.h"
#include "core/clock.h"
#include "core/net/requestwithbackoff.h"
#include "core/timetext.h"
#include "host/logging.h"
#include "host/net/transport.h"

#include <QDateTime>

namespace corvane {

namespace {
QString masked(QString text, const QString& secret)
{
    // Replacing an empty string would insert the mask around each character, so a channel without
    // a secret path leaves the text alone.
    if (!secret.isEmpty())
        text.replace(secret, QStringLiteral("[oculto]"));
    return text;
}

QString timeoutText() { return QStringLiteral("sin respuesta en %1 s").arg(kDeliveryTimeoutMs / 1000); }
} // namespace

// Makes one attempt and sorts its outcome into delivered, retry or give up; the counting of
// attempts is left to answered. The request and secret are taken by value because the coroutine
// outlives the caller's statement, while the transport, scheduler and clock must outlive it.
QCoro::Task<DeliveryAnswer> deliverOnce(Transport& transport, Scheduler& scheduler, const Clock& clock,
                                        HttpRequest request, QString secret, qint64 timeoutMs)
{
    AbortSignal abort;
    ScheduledCall deadline = scheduler.schedule(timeoutMs, [&abort] { abort.abort(); });
    Result<HttpResponse> answer = co_await transport.send(std::move(request), &abort);
    // The callback refers to the local abort signal, so it must be cancelled before this coroutine
    // ends.
    deadline.cancel();
    DeliveryAnswer out;
    // Checked before the answer itself, so that a send cut off by the deadline is reported as a
    // timeout and not with whatever error the abort caused.
    if (abort.isAborted()) {
        out.kind = DeliveryAnswer::Kind::Retry;
        out.error = timeoutText();
        co_return out;
    }
    if (!answer) {
        out.kind = DeliveryAnswer::Kind::Retry;
        out.error = masked(answer.error().message, secret);
        co_return out;
    }
    const int status = answer.value().status;
    out.error = QStringLiteral("HTTP %1").arg(status);
    if (answer.value().ok()) {
        out.kind = DeliveryAnswer::Kind::Delivered;
        out.error.clear();
    } else if (status == 429 || status == 408 || status >= 500) {
        out.kind = DeliveryAnswer::Kind::Retry;
        const QByteArray retryAfter = answer.value().header("retry-after").trimmed();
        // Only a 429 has its Retry-After read. The current time is passed along because the header
        // may hold a date instead of seconds. An unreadable value gives -1, which loses to the
        // backoff table in answered.
        if (status == 429 && !retryAfter.isEmpty())
            out.retryAfterMs = backoff::parseRetryAfter(retryAfter, clock.nowMs()).value_or(-1);
    } else {
        // A redirect is not followed (its target was never saved), and another refusal will not change by itself.
        out.kind = DeliveryAnswer::Kind::GiveUp;
    }
    co_return out;
}

QString channelHealthText(const ChannelHealth& health, qint64 nowMs)
{
    switch (health.state) {
    case ChannelHealth::State::Idle:
        return QStringLiteral("Sin envíos aún");
    case ChannelHealth::State::Sending:
        return QStringLiteral("Enviando…");
    case ChannelHealth::State::Delivered:
        return QStringLiteral("Entregado ") + formatTimeAgoEs(health.lastDeliveredAt, nowMs);
    case ChannelHealth::State::Retrying:
        // The attempt is stored from 0, so a stored 1 is shown as the second. The time and the
        // error text go in together and last, so a "%1" inside the error is not taken for a
        // placeholder.
        return QStringLiteral("Reintentando (%1 de %2) a las %3: %4")
            .arg(health.attempt + 1)
            .arg(kDeliveryAttempts)
            .arg(QDateTime::fromMSecsSinceEpoch(health.nextAttemptAt).toString(QStringLiteral("HH:mm:ss")), health.lastError);
    case ChannelHealth::State::GivenUp:
        return QStringLiteral("No entregado: ") + health.lastError;
    }
    return {};
}

// Each queue element is a batch that goes out as one request. The front batch stays queued while
// it is in flight or waiting for a retry, and attempt counts its tries. The serial tells this
// object from an earlier one with the same id.
struct ChannelSender::Channel {
    ChannelConfig config;
    ChannelSecret secret;
    ChannelRateLimit limit;
    QList<QList<ChannelMessage>> queue;
    bool inFlight = false;
    int attempt = 0;
    quint64 serial = 0;
    ScheduledCall retry;
    ScheduledCall digest;
    ChannelHealth health;
    bool failing = false; // a spell of failures, logged once
};

ChannelSender::ChannelSender(Transport& transport, Scheduler& scheduler, const Clock& clock, AppStore& store,
                             QUrl resendBase, ProviderKey mailProvider, QObject* parent)
    : QObject(parent)
    , m_transport(transport)
    , m_scheduler(scheduler)
    , m_clock(clock)
    , m_store(store)
    , m_resendBase(std::move(resendBase))
    , m_mailProvider(std::move(mailProvider))
{
}

// Defined here because destroying the unique_ptrs needs the full Channel type, which only this
// file has.
ChannelSender::~ChannelSender() = default;

void ChannelSender::setChannels(const QList<ChannelConfig>& channels, const QHash<QString, ChannelSecret>& secrets)
{
    m_allowList = ChannelAllowList(channels, m_resendBase);
    std::map<QString, std::unique_ptr<Channel>> next;
    for (const ChannelConfig& config : channels) {
        auto it = m_channels.find(config.id);
        const ChannelSecret secret = secrets.value(config.id);
        // An unchanged channel moves over whole, with its queue, rate limit, timers and health. An
        // edited one starts fresh, so its queued and held messages are dropped. Ids must be unique
        // within the list, as readChannels ensures.
        if (it != m_channels.end() && it->second->config == config && it->second->secret == secret) {
            next[config.id] = std::move(it->second);
            continue;
        }
        auto channel = std::make_unique<Channel>();
        channel->config = config;
        channel->secret = secret;
        channel->serial = ++m_serial;
        next[config.id] = std::move(channel);
    }
    m_channels = std::move(next);
}

void ChannelSender::post(const ChannelMessage& message)
{
    for (auto& [id, channel] : m_channels) {
        // Filtered before the rate limit, so events the channel does not receive take no place in
        // its window.
        if (!channel->config.events.contains(message.event))
            continue;
        switch (channel->limit.offer(message, m_clock.nowMs(), channel->config.digestAbove)) {
        case ChannelRateLimit::Offer::Duplicate:
            break;
        case ChannelRateLimit::Offer::SendNow:
            enqueue(*channel, {message});
            break;
        case ChannelRateLimit::Offer::Held:
            // One timer serves the whole window. If it opened at 10000 and the first held message
            // arrives at 25000, the timer runs for 45000 ms, and later held messages just join the
            // same digest.
            if (!channel->digest.isPending())
                channel->digest = m_scheduler.schedule(channel->limit.heldUntil() - m_clock.nowMs(),
                                                       [this, id = id] { flushDigest(id); });
            ++channel->health.held;
            emit healthChanged(id);
            break;
        }
    }
}

void ChannelSender::sendTest(const QString& channelId)
{
    const auto it = m_channels.find(channelId);
    if (it == m_channels.end())
        return;
    ChannelMessage test;
    test.id = QStringLiteral("test-") + QString::number(m_clock.nowMs());
    test.event = ChannelEvent::Test;
    test.severity = QStringLiteral("info");
    test.title = QStringLiteral("Prueba de Corvane: este canal recibe las alertas");
    test.at = m_clock.nowMs();
    // Goes straight to the queue, past the event filter and the rate limit, so a test also works
    // on a channel with no events chosen. It still waits behind a batch that is being retried.
    enqueue(*it->second, {test});
}

ChannelHealth ChannelSender::health(const QString& channelId) const
{
    const auto it = m_channels.find(channelId);
    return it == m_channels.end() ? ChannelHealth{} : it->second->health;
}

void ChannelSender::flushDigest(const QString& id)
{
    const auto it = m_channels.find(id);
    if (it == m_channels.end())
        return;
    Channel& channel = *it->second;
    // Cleared before enqueue, since sendNext copies the health and would otherwise carry the old
    // count along.
    channel.health.held = 0;
    QList<ChannelMessage> held = channel.limit.takeHeld();
    if (!held.isEmpty())
        enqueue(channel, std::move(held));
}

void ChannelSender::enqueue(Channel& channel, QList<ChannelMessage> batch)
{
    channel.queue.append(std::move(batch));
    // While a retry is pending, the new batch only waits. Sending now would repeat the failing
    // front batch early and defeat the backoff.
    if (!channel.inFlight && !channel.retry.isPending())
        sendNext(channel);
}

std::optional<QString> ChannelSender::refusal(const Channel& channel, const HttpRequest& request) const
{
    if (!m_allowList.allows(request.url))
        return QStringLiteral("dirección no permitida");
    // No provider token in any channel request: the e-mail channel's Resend token goes in its header alone.
    const TokenMap tokens = m_store.state().tokens;
    for (auto it = tokens.cbegin(); it != tokens.cend(); ++it) {
        const QByteArray token = it.value().toUtf8();
        // Very short tokens are skipped, as they could turn up by chance in ordinary text and
        // block a harmless message.
        if (token.size() < 8)
            continue;
        // The exception covers one header of one kind of channel. The Resend token in an e-mail's
        // Authorization header passes, but the same token in the body or URL is refused.
        const bool ownHeader = channel.config.kind == ChannelKind::Email && it.key() == m_mailProvider;
        bool carried = request.body.contains(token) || request.url.toEncoded().contains(token);
        for (const auto& [name, value] : request.headers)
            carried = carried || (value.contains(token) && !(ownHeader && name == "Authorization"));
        if (carried)
            return QStringLiteral("la petición llevaría un token de un proveedor");
    }
    return std::nullopt;
}

void ChannelSender::sendNext(Channel& channel)
{
    if (channel.queue.isEmpty() || channel.inFlight)
        return;
    const QString resendToken = m_store.state().tokens.value(m_mailProvider);
    // The token is read anew for each attempt, so one saved between retries takes effect. Without
    // it the batch is dropped at once, as waiting out a backoff would not supply one.
    if (channel.config.kind == ChannelKind::Email && resendToken.isEmpty()) {
        channel.queue.removeFirst();
        ChannelHealth h = channel.health;
        h.state = ChannelHealth::State::GivenUp;
        h.lastError = QStringLiteral("sin token de Resend");
        setHealth(channel, h);
        return sendNext(channel);
    }
    HttpRequest request = channelRequest(channel.config, channel.secret, channel.queue.first(), m_resendBase, resendToken);
    if (const auto refused = refusal(channel, request)) {
        channel.queue.removeFirst();
        ChannelHealth h = channel.health;
        h.state = ChannelHealth::State::GivenUp;
        h.lastError = *refused;
        setHealth(channel, h);
        // Each such call has removed a batch, so the recursion ends when the queue is empty or a
        // request goes out.
        return sendNext(channel);
    }
    // Set before setHealth emits, so a listener that queues another message from the signal cannot
    // start a second request.
    channel.inFlight = true;
    ChannelHealth h = channel.health;
    h.state = ChannelHealth::State::Sending;
    h.attempt = channel.attempt;
    setHealth(channel, h);
    // The webhook URL's path is its secret: no error text may show it.
    const QString secret = channel.secret.url.isEmpty() ? QString() : QUrl(channel.secret.url).path();
    QCoro::connect(deliverOnce(m_transport, m_scheduler, m_clock, std::move(request), secret, kDeliveryTimeoutMs), this,
                   [this, id = channel.config.id, serial = channel.serial](const DeliveryAnswer& answer) {
                       answered(id, serial, answer);
                   });
}

void ChannelSender::answered(const QString& id, quint64 serial, const DeliveryAnswer& answer)
{
    const auto it = m_channels.find(id);
    if (it == m_channels.end() || it->second->serial != serial)
        return; // edited or removed meanwhile: what it sent is no one's now
    Channel& channel = *it->second;
    channel.inFlight = false;
    ChannelHealth h = channel.health;
    h.lastError = answer.error;
    // Attempts count from 0: if kDeliveryAttempts were 3, attempt 2 would be the last.
    const bool lastAttempt = channel.attempt + 1 >= kDeliveryAttempts;
    if (answer.kind == DeliveryAnswer::Kind::Delivered) {
        if (channel.failing)
            qCInfo(lcChannels).noquote() << "channel" << channel.config.name << "delivers again";
        channel.failing = false;
        channel.queue.removeFirst();
        channel.attempt = 0;
        h.state = ChannelHealth::State::Delivered;
        h.attempt = 0;
        h.lastDeliveredAt = m_clock.nowMs();
    } else {
        // Logged only on the first failure of a spell. The flag is cleared by a delivery, not by
        // giving up on a batch, so a long outage does not fill the log.
        if (!channel.failing)
            qCWarning(lcChannels).noquote() << "channel" << channel.config.name << "could not deliver:" << answer.error;
        channel.failing = true;
        // Only the front batch is given up. The next one gets its own full set of attempts.
        if (answer.kind == DeliveryAnswer::Kind::GiveUp || lastAttempt) {
            channel.queue.removeFirst();
            h.state = ChannelHealth::State::GivenUp;
            h.attempt = channel.attempt;
            channel.attempt = 0;
        } else {
            // The last attempt was handled above, so the table needs one entry fewer than
            // kDeliveryAttempts.
            const qint64 table = kDeliveryBackoffMs[channel.attempt];
            // The server may lengthen the wait but not shorten it, up to the cap. With a table
            // entry of 5000, a request for 30000 gives 30000 if the cap allows it, and -1 gives
            // 5000.
            const qint64 wait = std::min(std::max(table, answer.retryAfterMs), kMaxRetryAfterMs);
            ++channel.attempt;
            h.state = ChannelHealth::State::Retrying;
            h.attempt = channel.attempt; // the attempt that waits, counted from 0
            h.nextAttemptAt = m_clock.nowMs() + wait;
            channel.retry = m_scheduler.schedule(wait, [this, id] {
                const auto found = m_channels.find(id);
                if (found != m_channels.end())
                    sendNext(*found->second);
            });
            setHealth(channel, h);
            // Returns without sendNext, since the same batch is still at the front and its timer
            // will send it.
            return;
        }
    }
    setHealth(channel, h);
    sendNext(channel);
}

void ChannelSender::setHealth(Channel& channel, ChannelHealth health)
{
    // Callers change a copy and pass it in. Editing channel.health directly would make this
    // comparison see no difference, and no signal would go out.
    if (channel.health == health)
        return;
    channel.health = std::move(health);
    emit healthChanged(channel.config.id);
}

} // namespace corvane
