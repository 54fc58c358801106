// What every provider client shares: the base address, the fixed headers, the bearer token, and failures as
// one-line messages that never hold the token. A client is this plus its paths and its record parsers.
#pragma once

#include "core/query/records.h"
#include "host/net/http.h"
#include "host/result.h"

#include <QCoroTask>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <optional>

namespace corvane {

class RequestWithBackoff;

namespace http {
// An identifier as one path segment: percent-encoded, so it can never add a segment or a query.
QString segment(const QString& id);
// The first `n` characters of the body.
QString excerpt(const HttpResponse& r, int n = 200);
} // namespace http

// The message of a refused answer; the token is masked afterwards wherever the body echoes it.
using FailureText = std::function<QString(const HttpResponse&)>;
// "Render API error: 500".
FailureText statusFailure(QString prefix);

using Abort = QPointer<AbortSignal>;

class ProviderHttp {
public:
    // Told the outcome of every read that was not given up: the token it used and the answer's status, or 0 when
    // no answer came (network, TLS, refused address). Feeds the provider's status.
    using ReadObserver = std::function<void(const QString& token, int httpStatus)>;

    ProviderHttp(RequestWithBackoff& request, QUrl base, HttpHeaders fixedHeaders = {});

    void observeReads(ReadObserver observer) { m_observer = std::move(observer); }

    // The answer's JSON (undefined for an empty or unreadable body); a refused answer fails with `failure`.
    QCoro::Task<Result<QJsonValue>> read(QString token, QString pathAndQuery, FailureText failure, Abort abort = {});
    // An action: a refused answer (403, 404, ...) is a failure, never a silent success.
    QCoro::Task<Result<QJsonValue>> send(QString token, QByteArray method, QString pathAndQuery,
                                         std::optional<QJsonValue> body, FailureText failure, Abort abort = {});
    // A read whose body is not one JSON document (a stream of lines): the accepted answer itself.
    QCoro::Task<Result<HttpResponse>> readResponse(QString token, QString pathAndQuery, FailureText failure,
                                                   Abort abort = {});
    // The raw answer, for callers that read statuses themselves.
    QCoro::Task<Result<HttpResponse>> request(QString token, QByteArray method, QString pathAndQuery,
                                              std::optional<QJsonValue> body, Abort abort = {});

    const QUrl& base() const { return m_base; }

private:
    RequestWithBackoff& m_request;
    QUrl m_base;
    HttpHeaders m_fixedHeaders;
    ReadObserver m_observer;
};

// Reads an answer into records: `parse` sees the whole JSON and may refuse a shape with its own message.
template <class T, class Parse>
QCoro::Task<Result<T>> readRecords(QCoro::Task<Result<QJsonValue>> answer, Parse parse)
{
    Result<QJsonValue> json = co_await std::move(answer);
    if (!json)
        co_return json.error();
    co_return parse(json.value());
}

// The common case: the records of one list member (or of the whole answer when it is the list itself).
template <class Item>
QCoro::Task<Result<QList<Item>>> readList(QCoro::Task<Result<QJsonValue>> answer, const char* member)
{
    Result<QJsonValue> json = co_await std::move(answer);
    if (!json)
        co_return json.error();
    co_return record::fromJson<QList<Item>>(record::listMember(json.value(), member));
}

} // namespace corvane
