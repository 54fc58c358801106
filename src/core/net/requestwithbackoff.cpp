/*
 * Sends HTTP requests so that a rate limit met by one request also holds back later ones to the
 * same origin. A call first waits out a recorded backoff, then takes a departure slot through
 * leaveInTurn, then goes to the gateway. A rate-limited answer stores a new backoff in m_state and
 * a recovery period in m_recoverUntil; the same call then waits, takes another slot and sends once
 * more. The maps are keyed by the text from originKey, and what other requests must see is written
 * before a wait begins.
 */
#include "requestwithbackoff.h"

#include "core/async.h"

#include <QDateTime>
#include <QLocale>
#include <QRandomGenerator>

namespace corvane {

QString backoff::originKey(const QString& url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme().isEmpty() || parsed.host().isEmpty())
        return url;
    QString key = parsed.scheme() + QStringLiteral("://") + parsed.host();
    // A port written in the URL stays in the key even when it is the scheme's default, so the
    // forms with and without it have separate limits and backoffs.
    if (parsed.port() != -1)
        key += QLatin1Char(':') + QString::number(parsed.port());
    return key;
}

std::optional<qint64> backoff::parseRetryAfter(const QByteArray& header, qint64 nowMs)
{
    const QByteArray text = header.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const bool allDigits = std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (allDigits) {
        // Anything with more digits than an hour could need is simply the maximum (and never overflows).
        if (text.size() > 7)
            return kMaxRetryAfterMs;
        // "120" gives 120000, while "7200" gives 7200000 and is cut to 3600000.
        return std::min(text.toLongLong() * 1000, kMaxRetryAfterMs);
    }
    // HTTP-date (IMF-fixdate, e.g. "Wed, 21 Oct 2015 07:28:00 GMT").
    QDateTime when = QLocale::c().toDateTime(QString::fromLatin1(text), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    if (!when.isValid())
        return std::nullopt;
    // The format matches GMT as plain text, so the parsed time carries no zone of its own; this
    // labels the same clock reading as UTC without shifting it. A date already past clamps to 0.
    when.setTimeSpec(Qt::UTC);
    return std::clamp<qint64>(when.toMSecsSinceEpoch() - nowMs, 0, kMaxRetryAfterMs);
}

std::optional<qint64> backoff::quotaResetWait(const HttpResponse& answer, qint64 nowMs)
{
    if (answer.header("x-ratelimit-remaining").trimmed() != "0")
        return std::nullopt;
    const QByteArray reset = answer.header("x-ratelimit-reset").trimmed();
    const bool allDigits =
        !reset.isEmpty() && std::all_of(reset.begin(), reset.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!allDigits)
        return std::nullopt;
    // Thirteen digits or more is a time far beyond any reset: simply the maximum (and never an overflow).
    if (reset.size() > 12)
        return kMaxRetryAfterMs;
    // A reset of 1700000060 at nowMs 1700000000000 gives 60000. A reset already past gives 0,
    // which is still a value, so isRateLimited counts such a 403.
    return std::clamp<qint64>(reset.toLongLong() * 1000 - nowMs, 0, kMaxRetryAfterMs);
}

bool backoff::isRateLimited(const HttpResponse& answer, qint64 nowMs)
{
    // A 403 with nothing remaining but no readable reset time is passed on as an ordinary answer.
    return answer.status == 429 || (answer.status == 403 && quotaResetWait(answer, nowMs).has_value());
}

// Gateway, scheduler and clock are held by reference and must outlive this object.
RequestWithBackoff::RequestWithBackoff(HttpGateway& gateway, Scheduler& scheduler, const Clock& clock)
    : m_gateway(gateway)
    , m_scheduler(scheduler)
    , m_clock(clock)
{
}

RequestWithBackoff::Jitter RequestWithBackoff::randomJitter()
{
    // bounded() excludes its upper end, so the added 1 lets upToMs itself be drawn.
    return [](qint64 upToMs) { return qint64(QRandomGenerator::global()->bounded(quint64(upToMs) + 1)); };
}

std::optional<BackoffEntry> RequestWithBackoff::entry(const QString& origin) const
{
    const auto it = m_state.constFind(origin);
    if (it == m_state.constEnd())
        return std::nullopt;
    return *it;
}

void RequestWithBackoff::limitOrigin(const QString& origin, int count, qint64 windowMs)
{
    if (count > 0 && windowMs > 0)
        m_limits.insert(origin, Limit{count, windowMs});
    else
        m_limits.remove(origin);
}

// With a limit of 2 per 1000 ms and slots 0 and 400 taken, a request at 500 gets 0 + 1000 = 1000,
// and the next one gets 400 + 1000 = 1400.
qint64 RequestWithBackoff::takeSlot(const QString& origin)
{
    const qint64 now = m_clock.nowMs();
    QList<qint64>& departures = m_departures[origin];
    qint64 slot = now;
    if (const auto limit = m_limits.constFind(origin); limit != m_limits.constEnd() && departures.size() >= limit->count)
        slot = std::max(slot, departures.at(departures.size() - limit->count) + limit->windowMs);
    if (!departures.isEmpty()) {
        // A slot never lies before the previous one, even when the limit was lifted while earlier
        // requests still wait.
        slot = std::max(slot, departures.last());
        if (now < m_recoverUntil.value(origin))
            slot = std::max(slot, departures.last() + kRecoverySpacingMs);
    }
    departures.append(slot);
    // Without a limit one departure is still kept, because the ordering and the recovery spacing
    // both measure from the last slot.
    const qsizetype keep = std::max(1, m_limits.value(origin).count);
    while (departures.size() > keep)
        departures.removeFirst();
    return slot;
}

QCoro::Task<bool> RequestWithBackoff::leaveInTurn(QString origin, QPointer<AbortSignal> signal)
{
    // Each request takes the next free slot before it waits, so the order of asking is the order of leaving.
    const qint64 slot = takeSlot(origin);
    if (slot <= m_clock.nowMs())
        co_return true;
    SleepUnlessAborted wait = sleepUnlessAborted(m_scheduler, slot - m_clock.nowMs(), signal); // named: see below
    co_return co_await std::move(wait);
}

QCoro::Task<Result<HttpResponse>> RequestWithBackoff::sendOnce(const HttpRequest& request, const RequestInit& init)
{
    // Passes on the gateway's task without being a coroutine itself; the request and init it
    // refers to live in the frame of operator(), which awaits the task.
    return init.sink ? m_gateway.stream(request, init.sink, init.signal) : m_gateway.request(request, init.signal);
}

QCoro::Task<Result<HttpResponse>> RequestWithBackoff::operator()(QUrl url, RequestInit init)
{
    const QString origin = backoff::originKey(url.toString());
    // Every wait is a named local: GCC 12 leaves a temporary awaiter of a co_await condition undestroyed when the
    // frame is destroyed mid-wait, and its timer would then resume a freed frame.
    if (const auto it = m_state.constFind(origin); it != m_state.constEnd() && m_clock.nowMs() < it->until) {
        // The iterator is read before the wait and not used after it, since other requests may
        // change m_state meanwhile.
        const qint64 remaining = it->until - m_clock.nowMs();
        SleepUnlessAborted wait =
            sleepUnlessAborted(m_scheduler, remaining + jitter(std::clamp<qint64>(remaining / 2, 1000, 30000)), init.signal);
        const bool waited = co_await std::move(wait);
        if (!waited)
            co_return Error{nettext::cancelled()};
    }
    {
        const bool left = co_await leaveInTurn(origin, init.signal);
        if (!left)
            co_return Error{nettext::cancelled()};
    }
    // leaveInTurn returns true at once when the slot is free, without looking at the signal, so an
    // abort that came earlier is caught here.
    if (init.signal && init.signal->isAborted())
        co_return Error{nettext::cancelled()};

    HttpRequest request;
    request.method = init.method;
    request.url = url;
    request.headers = init.headers;
    request.maxBodyBytes = init.maxBodyBytes;
    // An empty body that is set still counts as a body and gets the default content type unless
    // the caller gave one.
    if (init.body) {
        request.body = *init.body;
        request.hasBody = true;
        if (headerValue(request.headers, "content-type").isEmpty())
            request.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/plain;charset=UTF-8")));
    }

    Result<HttpResponse> answer = co_await sendOnce(request, init);
    // A failed request carries no answer to judge, so the origin's backoff stays as it was.
    if (!answer)
        co_return answer;

    if (backoff::isRateLimited(answer.value(), m_clock.nowMs())) {
        const std::optional<BackoffEntry> current = entry(origin);
        // An entry outlives its wait, so limits met in a row climb the table: 60000, 120000,
        // 240000, then 480000 ms. The stored index stops at 3, the last place in kTableMs.
        const int step = current ? current->backoffIndex : 0;
        // Retry-After first, then the quota's reset, else the table; an unreadable Retry-After means "retry at once".
        const QByteArray retryAfter = answer.value().header("retry-after").trimmed();
        const std::optional<qint64> reset = backoff::quotaResetWait(answer.value(), m_clock.nowMs());
        const qint64 wait = !retryAfter.isEmpty() ? backoff::parseRetryAfter(retryAfter, m_clock.nowMs()).value_or(0)
                            : reset           ? *reset
                                              : backoff::kTableMs[step];
        // Stored before the wait, so requests to this origin that start meanwhile wait too. The
        // step rises even when a header set the length.
        m_state.insert(origin, BackoffEntry{m_clock.nowMs() + wait, std::min(step + 1, 3)});
        // takeSlot reads this to keep departures kRecoverySpacingMs apart: with the last slot at
        // 5000, a request at 5100 leaves at 5250.
        m_recoverUntil.insert(origin, m_clock.nowMs() + wait + kRecoveryMs);
        // Spread out, and back through the origin's slots: the requests that met the limit together must not all
        // come back in the same instant.
        SleepUnlessAborted backoffWait =
            sleepUnlessAborted(m_scheduler, wait + jitter(std::clamp<qint64>(wait / 2, 1000, 30000)), init.signal);
        const bool waited = co_await std::move(backoffWait);
        if (!waited)
            co_return Error{nettext::cancelled()};
        const bool left = co_await leaveInTurn(origin, init.signal);
        if (!left)
            co_return Error{nettext::cancelled()};
        answer = co_await sendOnce(request, init);
        // A second rate limit is returned as the answer, and the entry stays, so the next one met
        // starts from the higher step.
        if (answer && answer.value().ok())
            m_state.remove(origin);
        co_return answer;
    }
    if (answer.value().ok())
        m_state.remove(origin);
    co_return answer;
}

} // namespace corvane
