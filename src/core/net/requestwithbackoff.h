// The one request function of the user interface: sends through the gateway and waits out rate limits per
// origin (60, 120, 240, 480 s, the server's Retry-After, or the reset of an exhausted quota), retrying a rate-limited
// answer once.
#pragma once

#include "core/clock.h"
#include "core/scheduler.h"
#include "host/net/httpgateway.h"

#include <QHash>

#include <functional>

#include <optional>

namespace corvane {

struct RequestInit {
    RequestInit() = default; // not an aggregate: see HttpRequest in host/net/http.h
    QByteArray method = "GET";
    HttpHeaders headers;
    std::optional<QByteArray> body;
    QPointer<AbortSignal> signal;
    // When set, a 2xx answer's body goes here as it arrives instead of into the answer (a stream).
    ChunkSink sink;
    qint64 maxBodyBytes = HttpRequest::kDefaultMaxBodyBytes; // a log may need more than a list
};

static_assert(!std::is_aggregate_v<RequestInit>);

struct BackoffEntry {
    qint64 until = 0;
    int backoffIndex = 0;
    bool operator==(const BackoffEntry&) const = default;
};

namespace backoff {
inline constexpr qint64 kTableMs[] = {60000, 120000, 240000, 480000};
// A Retry-After beyond this is treated as this: a broken or hostile header must not park an origin for days.
inline constexpr qint64 kMaxRetryAfterMs = 3600000;

// Scheme, "://", host and the port when one is given; a text that is not a URL is its own key.
QString originKey(const QString& url);

// Retry-After as milliseconds from `nowMs`: whole seconds or an HTTP date, clamped to [0, kMaxRetryAfterMs];
// nullopt when unreadable.
std::optional<qint64> parseRetryAfter(const QByteArray& header, qint64 nowMs);

// An exhausted quota (`x-ratelimit-remaining: 0`) with its `x-ratelimit-reset` (epoch seconds): the wait until the
// reset as milliseconds from `nowMs`, clamped like Retry-After; nullopt when the answer says neither.
std::optional<qint64> quotaResetWait(const HttpResponse& answer, qint64 nowMs);

// Whether an answer is a rate limit: any 429, or a 403 whose quota is exhausted (such a 403 is no refusal).
bool isRateLimited(const HttpResponse& answer, qint64 nowMs);
} // namespace backoff

namespace nettext {
inline QString cancelled() { return QStringLiteral("Request cancelled"); }
} // namespace nettext

class RequestWithBackoff {
public:
    RequestWithBackoff(HttpGateway& gateway, Scheduler& scheduler, const Clock& clock);

    // Fails only when the request itself fails (refused address, network failure, abort); every HTTP status,
    // a second 429 included, is an answer.
    QCoro::Task<Result<HttpResponse>> operator()(QUrl url, RequestInit init = {});

    std::optional<BackoffEntry> entry(const QString& origin) const;

    // Lets at most `count` requests leave for `origin` in any `windowMs`, in the order they were asked for, so a
    // burst (a page opening five lists, a watch reading every service) stays within a provider's published rate
    // instead of meeting 429s. A count of 0 lifts the limit.
    void limitOrigin(const QString& origin, int count, qint64 windowMs);
    // One request per `intervalMs`.
    void paceOrigin(const QString& origin, qint64 intervalMs) { limitOrigin(origin, intervalMs > 0 ? 1 : 0, intervalMs); }

    // A random wait of 0 to `upToMs` added to every wait after a rate limit, so the requests that met one do not
    // come back all at once. None by default (exact times for tests); the program sets `randomJitter()`.
    using Jitter = std::function<qint64(qint64 upToMs)>;
    void setJitter(Jitter jitter) { m_jitter = std::move(jitter); }
    static Jitter randomJitter();

    // After a rate limit, requests to that origin leave at least this far apart until a minute past the wait.
    static constexpr qint64 kRecoverySpacingMs = 250;
    static constexpr qint64 kRecoveryMs = 60000;

private:
    struct Limit {
        int count = 0;
        qint64 windowMs = 0;
    };
    QCoro::Task<Result<HttpResponse>> sendOnce(const HttpRequest& request, const RequestInit& init);
    // Waits for the origin's next free slot; false when aborted first.
    QCoro::Task<bool> leaveInTurn(QString origin, QPointer<AbortSignal> signal);
    // The time the next request to `origin` may leave, reserved for it.
    qint64 takeSlot(const QString& origin);
    qint64 jitter(qint64 upToMs) const { return m_jitter && upToMs > 0 ? std::clamp<qint64>(m_jitter(upToMs), 0, upToMs) : 0; }

    HttpGateway& m_gateway;
    Scheduler& m_scheduler;
    const Clock& m_clock;
    Jitter m_jitter;
    QHash<QString, BackoffEntry> m_state;
    QHash<QString, Limit> m_limits;
    QHash<QString, QList<qint64>> m_departures; // the reserved slots of the latest requests, oldest first
    QHash<QString, qint64> m_recoverUntil;      // per origin: spaced out until then after a rate limit
};

} // namespace corvane
