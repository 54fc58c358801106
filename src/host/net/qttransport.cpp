#include "qttransport.h"

#include <QCoroNetworkReply>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace corvane {

QtTransport::QtTransport(const QList<QSslCertificate>& extraCaCertificates, int transferTimeoutMs)
    : m_ssl(QSslConfiguration::defaultConfiguration())
    , m_transferTimeoutMs(transferTimeoutMs)
{
    m_ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!extraCaCertificates.isEmpty())
        m_ssl.addCaCertificates(extraCaCertificates);
    m_nam.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_nam.setCookieJar(nullptr);
}

QCoro::Task<Result<HttpResponse>> QtTransport::send(HttpRequest request, QPointer<AbortSignal> abort)
{
    if (abort && abort->isAborted())
        co_return Error{nettext::canceled()};

    QNetworkRequest req(request.url);
    for (const auto& [name, value] : request.headers)
        req.setRawHeader(name, value);
    req.setSslConfiguration(m_ssl);
    req.setTransferTimeout(m_transferTimeoutMs);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    req.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    req.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    req.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);

    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        request.hasBody ? m_nam.sendCustomRequest(req, request.method, request.body)
                        : m_nam.sendCustomRequest(req, request.method),
        [](QNetworkReply* r) { r->deleteLater(); });
    // The flag is shared, not a reference into this frame: the connection lives as long as the reply, which is
    // deleted later than the frame may be.
    auto canceled = std::make_shared<bool>(false);
    if (abort)
        QObject::connect(abort.data(), &AbortSignal::aborted, reply.get(), [canceled, r = reply.get()] {
            *canceled = true;
            r->abort();
        });

    co_await reply.get();

    if (*canceled || (abort && abort->isAborted()))
        co_return Error{nettext::canceled()};
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        co_return Error{reply->errorString()};

    HttpResponse response;
    response.status = status.toInt();
    response.statusText = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    response.finalUrl = reply->url();
    for (const auto& pair : reply->rawHeaderPairs())
        response.headers.append(pair);
    response.body = reply->readAll();
    co_return response;
}

} // namespace corvane
