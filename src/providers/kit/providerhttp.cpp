#include "providerhttp.h"

#include "core/net/requestwithbackoff.h"
#include "core/tokenfingerprint.h"

#include <QJsonDocument>
#include <QRegularExpression>

namespace corvane {

namespace http {
QString segment(const QString& id) { return QString::fromLatin1(QUrl::toPercentEncoding(id)); }

QString excerpt(const HttpResponse& r, int n)
{
    QString text = r.text();
    const bool html = r.header("content-type").toLower().contains("html") ||
                      text.trimmed().startsWith(QLatin1Char('<'));
    if (html) {
        // A proxy's or load balancer's page: its words, never its markup.
        static const QRegularExpression kDrop(QStringLiteral("<(script|style)[^>]*>.*?</\\1>|<[^>]*>"),
                                              QRegularExpression::CaseInsensitiveOption |
                                                  QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression kBlanks(QStringLiteral("\\s+"));
        // A tag ends a word: "<h1>502</h1><p>nginx" reads "502 nginx".
        text = text.replace(kDrop, QStringLiteral(" ")).replace(kBlanks, QStringLiteral(" ")).trimmed();
        return text.left(std::min(n, 80));
    }
    return text.left(n);
}
} // namespace http

FailureText statusFailure(QString prefix)
{
    // The return type is spelled out: deduced, it would be a string builder pointing at temporaries gone by the
    // time the text is made.
    return [prefix = std::move(prefix)](const HttpResponse& r) -> QString { return prefix + QString::number(r.status); };
}

ProviderHttp::ProviderHttp(RequestWithBackoff& request, QUrl base, HttpHeaders fixedHeaders)
    : m_request(request)
    , m_base(std::move(base))
    , m_fixedHeaders(std::move(fixedHeaders))
{
}

QCoro::Task<Result<HttpResponse>> ProviderHttp::request(QString token, QByteArray method, QString pathAndQuery,
                                                        std::optional<QJsonValue> body, Abort abort)
{
    RequestInit init;
    init.method = method;
    init.headers = m_fixedHeaders;
    init.headers.append(qMakePair(QByteArray("Authorization"), "Bearer " + token.toUtf8()));
    init.signal = abort;
    if (body) {
        init.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
        init.body = body->isArray() ? QJsonDocument(body->toArray()).toJson(QJsonDocument::Compact)
                                    : QJsonDocument(body->toObject()).toJson(QJsonDocument::Compact);
    }
    const QUrl url(m_base.toString(QUrl::StripTrailingSlash) + pathAndQuery, QUrl::StrictMode);
    // Copied before waiting: the frame must not reach back into `this` once it resumes.
    const ReadObserver observer = method == "GET" ? m_observer : ReadObserver();
    Result<HttpResponse> answer = co_await m_request(url, init);
    if (observer && !(abort && abort->isAborted()))
        observer(token, answer ? answer.value().status : 0);
    if (!answer)
        co_return Error{redactToken(answer.error().message, token)};
    co_return answer;
}

QCoro::Task<Result<QJsonValue>> ProviderHttp::read(QString token, QString pathAndQuery, FailureText failure, Abort abort)
{
    return send(std::move(token), "GET", std::move(pathAndQuery), std::nullopt, std::move(failure), std::move(abort));
}

namespace {
// A refused answer becomes the provider's failure text. Mask first, then cut: a token that straddles the cut must
// not leave its first half behind.
Result<HttpResponse> accepted(Result<HttpResponse> answer, const QString& token, const FailureText& failure)
{
    if (!answer || answer.value().ok())
        return answer;
    const HttpResponse& r = answer.value();
    HttpResponse masked = r;
    masked.body = redactToken(r.text(), token).toUtf8();
    return Error{redactToken(failure(masked), token), r.status};
}
} // namespace

QCoro::Task<Result<QJsonValue>> ProviderHttp::send(QString token, QByteArray method, QString pathAndQuery,
                                                   std::optional<QJsonValue> body, FailureText failure, Abort abort)
{
    const Result<HttpResponse> answer =
        accepted(co_await request(token, method, pathAndQuery, std::move(body), abort), token, failure);
    if (!answer)
        co_return answer.error();
    co_return answer.value().json();
}

QCoro::Task<Result<HttpResponse>> ProviderHttp::readResponse(QString token, QString pathAndQuery, FailureText failure,
                                                             Abort abort)
{
    co_return accepted(co_await request(token, "GET", pathAndQuery, std::nullopt, abort), token, failure);
}

} // namespace corvane
