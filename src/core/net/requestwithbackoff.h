// The one request function of the user interface: sends through the gateway and waits out rate limits per
// origin (60, 120, 240, 480 s, the server's Retry-After, or the reset of an exhausted quota), retrying a rate-limited
// answer once.
#pragma once

#include "core/clock.h"
#include "core/scheduler.h"
#include "host/net/httpgateway.h"

#include <QHash>

#include <optional>

namespace corvane {

struct RequestInit {
    RequestInit() = default; // not an aggregate: see HttpRequest in host/net/http.h
    QByteArray method = "GET";
    HttpHeaders headers;
    std::optional<QByteArray> body;
    QPointer<AbortSignal> signal;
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

    // Spaces the requests to `origin` at least `intervalMs` apart, in the order they were asked for, so a burst
    // (a page opening five lists) stays under a provider's per-second limit instead of meeting 429s.
    void paceOrigin(const QString& origin, qint64 intervalMs);

private:
    HttpGateway& m_gateway;
    Scheduler& m_scheduler;
    const Clock& m_clock;
    QHash<QString, BackoffEntry> m_state;
    QHash<QString, qint64> m_paceMs;   // per origin
    QHash<QString, qint64> m_nextSlot; // the earliest time the next request to that origin may leave
};

} // namespace corvane
