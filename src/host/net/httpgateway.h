// The one way out to the network. Provider requests pass the allow-list, and so does every redirect they
// follow; health probes have their own narrow entry.
#pragma once

#include "allowlist.h"
#include "transport.h"

namespace corvane {

namespace nettext {
// An address as failure texts show it: without user information, query or fragment, which may hold secrets.
inline QString shown(const QUrl& url)
{
    return url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}
inline QString notAllowed(const QUrl& url)
{
    return QStringLiteral("url not allowed on the configured scope: ") + shown(url);
}
inline QString bodyNotResent(const QUrl& url)
{
    return QStringLiteral("redirect to another host refused: the request body is not sent on to ") + shown(url);
}
inline QString schemeNotSupported(const QString& scheme)
{
    return QStringLiteral("scheme ") + scheme + QStringLiteral(" not supported");
}
inline QString probeRefused(const QUrl& url, const QString& kind)
{
    return QStringLiteral("probe refused: a %1 address taken from provider data: ").arg(kind) + shown(url);
}
} // namespace nettext

// Where a probe's address came from: typed by the person (an outside address, a custom node, the settings), or
// taken from a provider's answer, which may not point probes at this machine, its networks or a metadata service.
enum class ProbeAddress { Typed, FromProviderData };

class HttpGateway {
public:
    static constexpr int kMaxRedirects = 10;

    HttpGateway(AllowList allowList, Transport& transport);

    QCoro::Task<Result<HttpResponse>> request(HttpRequest request, QPointer<AbortSignal> abort = {});
    // A streamed read (a log that arrives line by line) under the same rules; a redirect is not followed but
    // handed back as the answer.
    QCoro::Task<Result<HttpResponse>> stream(HttpRequest request, ChunkSink sink, QPointer<AbortSignal> abort = {});

    // A health probe: GET, no body, no credentials, no cookies, to any http or https address (public only, when
    // provider data gave it). Redirects are not followed: any answer means the endpoint is up.
    QCoro::Task<Result<HttpResponse>> probe(QUrl url, ProbeAddress origin, QPointer<AbortSignal> abort = {});

private:
    std::optional<Error> refusal(const QUrl& url) const;

    AllowList m_allowList;
    Transport& m_transport;
};

} // namespace corvane
