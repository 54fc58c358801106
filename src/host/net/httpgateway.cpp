/*
 * Guards outbound HTTP: an address is checked here before the transport gets it, and a refusal
 * comes back as an Error with nothing sent. request() puts its first address and every redirect
 * target through refusal(), rewriting the request between hops until an answer is final. stream()
 * makes the same check once and hands a redirect back unfollowed. probe() does not consult the
 * allow-list; it weighs the scheme, the host and where the address came from.
 */
#include "httpgateway.h"

#include "addressscope.h"
#include "host/logging.h"

namespace corvane {

namespace {
bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

void removeHeader(HttpHeaders& headers, const QByteArray& name)
{
    headers.removeIf([&](const auto& h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
}

bool supportedScheme(const QString& scheme)
{
    return scheme == QLatin1String("https") || scheme == QLatin1String("http");
}

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    // One default serves both ports because the schemes are compared first: an https host without
    // a port matches the same host with :443, while http to https is another origin.
    const int defaultPort = a.scheme() == u"http" ? 80 : 443;
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(defaultPort) == b.port(defaultPort);
}

// What may follow a request to another host: what the program accepts, nothing about the user or the request.
bool safeAcrossOrigins(const QByteArray& name)
{
    static const QByteArrayList safe = {"accept", "accept-language", "user-agent"};
    for (const QByteArray& s : safe)
        if (name.compare(s, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
} // namespace

HttpGateway::HttpGateway(AllowList allowList, Transport& transport)
    : m_allowList(std::move(allowList))
    , m_transport(transport)
{
}

std::optional<Error> HttpGateway::refusal(const QUrl& url) const
{
    if (!supportedScheme(url.scheme()))
        return Error{nettext::schemeNotSupported(url.scheme())};
    if (!m_allowList.allows(url)) {
        qCInfo(lcNet) << "refused a request to" << url.host();
        return Error{nettext::notAllowed(url)};
    }
    return std::nullopt;
}

QCoro::Task<Result<HttpResponse>> HttpGateway::request(HttpRequest request, QPointer<AbortSignal> abort)
{
    if (auto refused = refusal(request.url))
        co_return *refused;
    // At most ten redirects are followed: hops 0 to 10 make eleven sends, and a redirect in the
    // eleventh answer is the error.
    for (int hop = 0;; ++hop) {
        // Sent as a copy, because the next hop reuses the request. A redirect without a Location
        // is final and returned as it is.
        Result<HttpResponse> answer = co_await m_transport.send(request, abort);
        if (!answer || !isRedirect(answer.value().status) || answer.value().header("location").isEmpty())
            co_return answer;
        if (hop == kMaxRedirects)
            co_return Error{QStringLiteral("too many redirects from ") + nettext::shown(request.url)};

        // A relative Location resolves against the current hop, not the first address.
        const QUrl target = request.url.resolved(QUrl::fromEncoded(answer.value().header("location")));
        if (auto refused = refusal(target))
            co_return *refused;
        const int status = answer.value().status;
        // 303 turns all but HEAD into GET, 301 and 302 only POST; 307 and 308 keep method and
        // body. This must run before the origin check, so that a POST answered by 303 can go on to
        // another host, its body already dropped.
        if ((status == 303 && request.method != "HEAD") ||
            ((status == 301 || status == 302) && request.method == "POST")) {
            request.method = "GET";
            request.body.clear();
            request.hasBody = false;
            removeHeader(request.headers, "content-type");
        }
        if (!sameOrigin(target, request.url)) {
            // Credentials, the body and any header of our own belong to the host they were meant for. A request
            // that must carry its body is not sent elsewhere without it (that would be another request).
            if (request.hasBody || !request.body.isEmpty())
                co_return Error{nettext::bodyNotResent(target)};
            // The loss is lasting: a later hop back to the first host does not get these headers
            // again.
            request.headers.removeIf([](const auto& h) { return !safeAcrossOrigins(h.first); });
        }
        request.url = target;
    }
}

QCoro::Task<Result<HttpResponse>> HttpGateway::stream(HttpRequest request, ChunkSink sink, QPointer<AbortSignal> abort)
{
    if (auto refused = refusal(request.url))
        co_return *refused;
    co_return co_await m_transport.stream(std::move(request), std::move(sink), abort);
}

QCoro::Task<Result<HttpResponse>> HttpGateway::probe(QUrl url, ProbeAddress origin, QPointer<AbortSignal> abort)
{
    if (!url.isValid() || !supportedScheme(url.scheme()))
        co_return Error{nettext::schemeNotSupported(url.scheme())};
    if (url.host().isEmpty())
        co_return Error{QStringLiteral("invalid probe address: ") + nettext::shown(url)};
    // A typed address may be local; the kind only matters when provider data supplied it.
    if (const LocalKind kind = localKind(url); origin == ProbeAddress::FromProviderData && kind != LocalKind::None) {
        qCInfo(lcNet) << "refused a probe of a" << localKindText(kind) << "address from provider data";
        co_return Error{nettext::probeRefused(url, localKindText(kind))};
    }
    HttpRequest request;
    request.url = url.adjusted(QUrl::RemoveUserInfo);
    co_return co_await m_transport.send(request, abort);
}

} // namespace corvane
