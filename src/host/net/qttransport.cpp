#include "qttransport.h"

#include "proxy.h"
#include "host/lifetime.h"

#include <QAuthenticator>
#include <QCoroNetworkReply>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopeGuard>

#include <memory>

namespace corvane {

namespace {
using ReplyPtr = std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)>;

ReplyPtr own(QNetworkReply* reply)
{
    return ReplyPtr(reply, [](QNetworkReply* r) { r->deleteLater(); });
}

constexpr qint64 kReadChunk = 256 * 1024;
// An answer this small is read to its end rather than cut.
constexpr qint64 kShortAnswer = 64 * 1024;

// Queued, so a reply is never aborted inside its own signal; one that has failed or finished meanwhile ends by
// itself (aborting it then would report a second failure).
void abortLater(QNetworkReply* r)
{
    later(r, [r] {
        if (r->error() == QNetworkReply::NoError && !r->isFinished())
            r->abort();
    });
}

// The body of one answer as it arrives, up to its cap.
struct BodyRead {
    explicit BodyRead(qint64 limit) : cap(limit) {}
    qint64 cap;
    QByteArray body;
    bool overCap = false;

    void take(QNetworkReply* r)
    {
        if (overCap)
            return;
        while (r->bytesAvailable() > 0) {
            body += r->read(std::min<qint64>(r->bytesAvailable(), cap - body.size() + 1));
            if (body.size() > cap) {
                refuse(r);
                return;
            }
        }
    }
    void refuse(QNetworkReply* r)
    {
        overCap = true;
        body = QByteArray();
        abortLater(r);
    }
};

// A download as it arrives, handed to its sink; `sink` is cleared when the download's coroutine ends, so a handler
// still running then calls nobody.
struct DownloadRead {
    explicit DownloadRead(DownloadSink& s) : sink(&s) {}
    DownloadSink* sink;
    bool headSeen = false;
    bool stopped = false;

    // The sink decides as it goes.
    void stop(QNetworkReply* r)
    {
        stopped = true;
        abortLater(r);
    }
    void head(QNetworkReply* r)
    {
        if (headSeen || !sink)
            return;
        const QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid())
            return;
        headSeen = true;
        HttpHeaders headers;
        for (const auto& pair : r->rawHeaderPairs())
            headers.append(pair);
        const QVariant length = r->header(QNetworkRequest::ContentLengthHeader);
        if (sink->onHead(status.toInt(), headers, length.isValid() ? std::optional<qint64>(length.toLongLong()) : std::nullopt))
            return;
        // A short refusal or redirect is left to end by itself: aborting it races Qt 6.4's own report of the error
        // status, which it then reports twice ("must only be called once").
        const int code = status.toInt();
        if ((code < 200 || code > 299) && length.isValid() && length.toLongLong() <= kShortAnswer)
            stopped = true;
        else
            stop(r);
    }
    void drain(QNetworkReply* r)
    {
        while (sink && !stopped && headSeen && r->bytesAvailable() > 0)
            if (!sink->onData(r->read(kReadChunk)))
                stop(r);
    }
};

// Aborting at once, so an owner that aborts as it is destroyed sees its awaiters finish before it is gone.
QMetaObject::Connection abortOn(const QPointer<AbortSignal>& abort, QNetworkReply* r, std::shared_ptr<bool> canceled)
{
    if (!abort)
        return {};
    return QObject::connect(abort.data(), &AbortSignal::aborted, r, [canceled = std::move(canceled), r] {
        *canceled = true;
        r->abort();
    });
}

// Qt reports an HTTP error status as a reply error too; such an answer is whole.
bool fromHttpStatus(QNetworkReply::NetworkError error)
{
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError &&
            error != QNetworkReply::ContentReSendError) ||
           (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError) ||
           error == QNetworkReply::ProtocolInvalidOperationError;
}

// Our own abort is told apart before this: what is left of a cancellation is the transfer timeout.
bool isTimeout(QNetworkReply::NetworkError error)
{
    return error == QNetworkReply::TimeoutError || error == QNetworkReply::OperationCanceledError;
}

QString incompleteCause(const QNetworkReply& reply)
{
    switch (reply.error()) {
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("la conexión se cerró a mitad del cuerpo");
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("el cuerpo dejó de llegar (tiempo agotado)");
    case QNetworkReply::ProtocolFailure:
        return QStringLiteral("fallo de protocolo: ") + reply.errorString();
    default:
        return reply.errorString();
    }
}

// Sent as it is (no Content-Encoding, or "identity"): its Content-Length is the length of the body we read.
bool isPlainBody(const QNetworkReply& reply)
{
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
    return encoding.isEmpty() || encoding == "identity";
}

bool hasBody(int status)
{
    return !(status == 101 || status == 103 || status == 204 || status == 205 || status == 304);
}
} // namespace

QtTransport::QtTransport(const QList<QSslCertificate>& extraCaCertificates, int transferTimeoutMs)
    : m_extraCaCertificates(extraCaCertificates)
    , m_transferTimeoutMs(transferTimeoutMs)
{
}

QNetworkAccessManager& QtTransport::nam()
{
    if (m_nam)
        return *m_nam;
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    QNetworkAccessManager& nam = m_nam.emplace();
    nam.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    nam.setCookieJar(nullptr);
    if (m_proxy)
        nam.setProxy(*m_proxy);
    // Nobody answers: the request then fails with the proxy's refusal, named by failureText().
    QObject::connect(&nam, &QNetworkAccessManager::proxyAuthenticationRequired, &nam,
                     [this](const QNetworkProxy& proxy, QAuthenticator*) { m_lastProxyAsking = proxy; });
    return nam;
}

const QSslConfiguration& QtTransport::ssl() const
{
    if (!m_ssl) {
        m_ssl = QSslConfiguration::defaultConfiguration();
        m_ssl->setPeerVerifyMode(QSslSocket::VerifyPeer);
        if (!m_extraCaCertificates.isEmpty())
            m_ssl->addCaCertificates(m_extraCaCertificates);
    }
    return *m_ssl;
}

void QtTransport::setProxy(const QNetworkProxy& proxy)
{
    m_proxy = proxy;
    if (m_nam)
        m_nam->setProxy(proxy);
}

QNetworkRequest QtTransport::makeRequest(const HttpRequest& request) const
{
    QNetworkRequest req(request.url);
    for (const auto& [name, value] : request.headers)
        req.setRawHeader(name, value);
    req.setSslConfiguration(ssl());
    req.setTransferTimeout(m_transferTimeoutMs);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    req.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    req.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    req.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    return req;
}

QString QtTransport::failureText(const QNetworkReply& reply) const
{
    if (reply.error() == QNetworkReply::ProxyAuthenticationRequiredError)
        return proxyCredentialsText(m_lastProxyAsking);
    return reply.errorString();
}

QCoro::Task<Result<HttpResponse>> QtTransport::send(HttpRequest request, QPointer<AbortSignal> abort)
{
    if (abort && abort->isAborted())
        co_return Error{nettext::canceled()};

    const QNetworkRequest req = makeRequest(request);
    ReplyPtr reply = own(request.hasBody ? nam().sendCustomRequest(req, request.method, request.body)
                                         : nam().sendCustomRequest(req, request.method));
    QNetworkReply* r = reply.get();
    // Shared, not references into this frame: the connections live as long as the reply, which is deleted later
    // than the frame may be.
    auto canceled = std::make_shared<bool>(false);
    auto read = std::make_shared<BodyRead>(request.maxBodyBytes);
    const QMetaObject::Connection onAbort = abortOn(abort, r, canceled);
    // The body is taken as it arrives, so a huge answer is refused at the cap instead of after filling memory.
    QObject::connect(r, &QNetworkReply::metaDataChanged, r, [read, r] {
        const QVariant length = r->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > read->cap && isPlainBody(*r))
            read->refuse(r);
    });
    QObject::connect(r, &QNetworkReply::readyRead, r, [read, r] { read->take(r); });

    co_await r;
    QObject::disconnect(onAbort);
    QObject::disconnect(r, nullptr, nullptr, nullptr);

    if (*canceled || (abort && abort->isAborted()))
        co_return Error{nettext::canceled()};
    if (read->overCap)
        co_return Error{nettext::overCap(read->cap)};
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || reply->error() == QNetworkReply::ProxyAuthenticationRequiredError) {
        if (isTimeout(reply->error()))
            co_return Error{QStringLiteral("no answer within %1 s").arg(m_transferTimeoutMs / 1000)};
        co_return Error{failureText(*reply)};
    }
    // The head arrived but the body did not, whole: never a success with part of a body.
    if (reply->error() != QNetworkReply::NoError && !fromHttpStatus(reply->error()))
        co_return Error{nettext::incomplete(incompleteCause(*reply))};
    read->take(r);
    if (read->overCap)
        co_return Error{nettext::overCap(read->cap)};

    HttpResponse response;
    response.status = status.toInt();
    response.statusText = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    response.finalUrl = reply->url();
    for (const auto& pair : reply->rawHeaderPairs())
        response.headers.append(pair);
    response.body = std::move(read->body);
    // Content-Length counts the bytes on the wire; only an answer sent as it is can be compared with it.
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && isPlainBody(*reply) && request.method != "HEAD" && hasBody(response.status) &&
        response.body.size() < length.toLongLong())
        co_return Error{nettext::incomplete(
            QStringLiteral("llegaron %1 de %2 bytes").arg(response.body.size()).arg(length.toLongLong()))};
    co_return response;
}

QCoro::Task<Status> QtTransport::get(QUrl url, DownloadSink& sink, QPointer<AbortSignal> abort)
{
    if (abort && abort->isAborted())
        co_return Error{nettext::canceled()};

    HttpRequest request;
    request.url = url;
    ReplyPtr reply = own(nam().get(makeRequest(request)));
    QNetworkReply* r = reply.get();
    auto canceled = std::make_shared<bool>(false);
    // Shared, not references into this frame: an abort from inside the sink ends this coroutine (and may free the
    // sink) while the reply's handler that called it is still running.
    auto read = std::make_shared<DownloadRead>(sink);
    const auto letGo = qScopeGuard([read] { read->sink = nullptr; });
    QObject::connect(r, &QNetworkReply::metaDataChanged, r, [read, r] { read->head(r); });
    QObject::connect(r, &QNetworkReply::readyRead, r, [read, r] {
        read->head(r);
        read->drain(r);
    });
    const QMetaObject::Connection onAbort = abortOn(abort, r, canceled);

    co_await r;
    QObject::disconnect(onAbort);
    QObject::disconnect(r, nullptr, nullptr, nullptr);

    if (*canceled || (abort && abort->isAborted()))
        co_return Error{nettext::canceled()};
    if (read->stopped)
        co_return success();
    read->head(r);
    if (!read->headSeen || reply->error() == QNetworkReply::ProxyAuthenticationRequiredError)
        co_return Error{failureText(*reply)};
    read->drain(r);
    if (read->stopped)
        co_return success();
    // An HTTP error status is an answer the sink has seen; a broken transfer is a failure.
    const auto error = reply->error();
    const bool answeredWithStatus = (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError) ||
                                    (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError) ||
                                    error == QNetworkReply::ProtocolInvalidOperationError;
    if (error != QNetworkReply::NoError && !answeredWithStatus)
        co_return Error{failureText(*reply)};
    co_return success();
}

QCoro::Task<Result<HttpResponse>> QtTransport::stream(HttpRequest request, ChunkSink sink, QPointer<AbortSignal> abort)
{
    if (abort && abort->isAborted())
        co_return Error{nettext::canceled()};

    QNetworkRequest req = makeRequest(request);
    req.setTransferTimeout(0);
    ReplyPtr reply = own(request.hasBody ? nam().sendCustomRequest(req, request.method, request.body)
                                         : nam().sendCustomRequest(req, request.method));
    QNetworkReply* r = reply.get();
    // Shared, not references into this frame: the connections live as long as the reply, deleted later.
    auto canceled = std::make_shared<bool>(false);
    auto stopped = std::make_shared<bool>(false);
    auto body = std::make_shared<QByteArray>();
    auto drain = [r, sink, stopped, body] {
        const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        while (!*stopped && r->bytesAvailable() > 0) {
            const QByteArray chunk = r->read(kReadChunk);
            if (status < 200 || status > 299) {
                // A refusal keeps a little of its body for its failure text.
                if (body->size() < 65536)
                    body->append(chunk.left(65536 - body->size()));
            } else if (sink && !sink(chunk)) {
                *stopped = true;
                abortLater(r);
            }
        }
    };
    QObject::connect(r, &QNetworkReply::readyRead, r, drain);
    const QMetaObject::Connection onAbort = abortOn(abort, r, canceled);

    co_await r;
    QObject::disconnect(onAbort);
    QObject::disconnect(r, &QNetworkReply::readyRead, nullptr, nullptr);

    if (*canceled || (abort && abort->isAborted()))
        co_return Error{nettext::canceled()};
    const QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || r->error() == QNetworkReply::ProxyAuthenticationRequiredError)
        co_return Error{failureText(*r)};
    if (!*stopped)
        drain();
    HttpResponse response;
    response.status = status.toInt();
    response.statusText = r->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    response.finalUrl = r->url();
    for (const auto& pair : r->rawHeaderPairs())
        response.headers.append(pair);
    response.body = *body;
    // A stream cut by the network (not by its owner) ended early: its lines so far stand, the cut is a failure.
    const auto error = r->error();
    const bool cut = !*stopped && response.ok() &&
                     ((error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) ||
                      error == QNetworkReply::ProtocolFailure);
    if (cut)
        co_return Error{QStringLiteral("Respuesta incompleta: ") + failureText(*r)};
    co_return response;
}

} // namespace corvane
