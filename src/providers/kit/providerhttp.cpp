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
        text = text.remove(kDrop).replace(kBlanks, QStringLiteral(" ")).trimmed();
        return text.left(std::min(n, 80));
    }
    return text.left(n);
}
} // namespace http

FailureText statusFailure(QString prefix)
{
    return [prefix = std::move(prefix)](const HttpResponse& r) { return prefix + QString::number(r.status); };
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
    Result<HttpResponse> answer = co_await m_request(url, init);
    if (!answer)
        co_return Error{redactToken(answer.error().message, token)};
    co_return answer;
}

QCoro::Task<Result<QJsonValue>> ProviderHttp::read(QString token, QString pathAndQuery, FailureText failure, Abort abort)
{
    return send(std::move(token), "GET", std::move(pathAndQuery), std::nullopt, std::move(failure), std::move(abort));
}

QCoro::Task<Result<QJsonValue>> ProviderHttp::send(QString token, QByteArray method, QString pathAndQuery,
                                                   std::optional<QJsonValue> body, FailureText failure, Abort abort)
{
    const Result<HttpResponse> answer = co_await request(token, method, pathAndQuery, std::move(body), abort);
    if (!answer)
        co_return answer.error();
    const HttpResponse& r = answer.value();
    if (!r.ok()) {
        // Mask first, then cut: a token that straddles the cut must not leave its first half behind.
        HttpResponse masked = r;
        masked.body = redactToken(r.text(), token).toUtf8();
        co_return Error{redactToken(failure(masked), token), r.status};
    }
    co_return r.json();
}

} // namespace corvane
