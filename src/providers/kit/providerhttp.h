// What every provider client shares: the base address, the fixed headers, the bearer token, and failures as
// one-line messages that never hold the token. A client is this plus its paths and its record parsers.
#pragma once

#include "core/offload.h"
#include "core/query/records.h"
#include "host/net/http.h"
#include "host/net/transport.h"
#include "host/result.h"

#include <QCoroTask>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <optional>

namespace corvane {

class RequestWithBackoff;

namespace http {
// Error texts are made from at most this much of a body: a huge error page costs no more than a small one.
inline constexpr qsizetype kExcerptScan = 4096;

// An identifier as one path segment: percent-encoded, so it can never add a segment or a query.
QString segment(const QString& id);
// The first `n` characters of the body; of a web page, its words without markup (at most 80). Linear in the
// scanned part, which is at most kExcerptScan bytes.
QString excerpt(const HttpResponse& r, int n = 200);
// Whether the answer is a web page (HTML) rather than the service's JSON: a proxy, firewall or portal answered.
bool isWebPage(const HttpResponse& r);
// The service's own words in a JSON error body: `message`, `error.message` (Vercel) or `error` as text, with
// Resend's `name` when there is no message; empty when the body says none. At most 200 characters.
QString serviceMessage(const HttpResponse& r);
// Why an accepted answer cannot be data: a body shorter than its Content-Length, or (with `needJson`) a body that
// is not one JSON document; none when it is whole.
std::optional<QString> incompleteness(const HttpResponse& r, bool needJson);
// "Vercel: respuesta incompleta (…)" — a cut answer is a failure, never an empty list.
QString incompleteText(const QString& service, const QString& why);
// `path` with its query parameter `name` set to `value` (encoded), replacing any earlier value.
QString withParam(const QString& pathAndQuery, const QString& name, const QString& value);
} // namespace http

// The message of a refused answer; the token is masked afterwards wherever the body echoes it.
using FailureText = std::function<QString(const HttpResponse&)>;
// "Render API error: 500", followed by ": " and the service's own message when its body holds one.
FailureText statusFailure(QString prefix);

using Abort = QPointer<AbortSignal>;

class ProviderHttp {
public:
    // Told the outcome of every read that was not given up: the token it used and the answer's status, or 0 when
    // no answer came from the service (network, TLS, refused address, a proxy's page). Feeds the provider's status.
    using ReadObserver = std::function<void(const QString& token, int httpStatus)>;

    // `service` names the provider in failures that no status explains ("Vercel: respuesta incompleta").
    ProviderHttp(RequestWithBackoff& request, QString service, QUrl base, HttpHeaders fixedHeaders = {});

    void observeReads(ReadObserver observer) { m_observer = std::move(observer); }

    // The answer's JSON; a refused answer fails with `failure`, a cut or unreadable one as incomplete, one larger than
    // `maxBodyBytes` (a list's 16 MiB unless said otherwise: a whole build log may need more) as refused.
    QCoro::Task<Result<QJsonValue>> read(QString token, QString pathAndQuery, FailureText failure, Abort abort = {},
                                         qint64 maxBodyBytes = HttpRequest::kDefaultMaxBodyBytes);
    // An action: a refused answer (403, 404, ...) is a failure, never a silent success. An empty body is fine.
    QCoro::Task<Result<QJsonValue>> send(QString token, QByteArray method, QString pathAndQuery,
                                         std::optional<QJsonValue> body, FailureText failure, Abort abort = {});
    // A read whose headers matter too (paging links) or whose body is not one JSON document (a stream of lines):
    // the accepted, whole answer itself. With `needJson`, a body that does not read as JSON fails as incomplete.
    QCoro::Task<Result<HttpResponse>> readResponse(QString token, QString pathAndQuery, FailureText failure,
                                                   Abort abort = {}, bool needJson = false,
                                                   qint64 maxBodyBytes = HttpRequest::kDefaultMaxBodyBytes);
    // A streamed read (a log that stays open): a 2xx answer's body goes to `sink` as it arrives; a refusal fails
    // with `failure`. Ends when the service closes, the sink says stop, or `abort` fires.
    QCoro::Task<Result<HttpResponse>> stream(QString token, QString pathAndQuery, ChunkSink sink, FailureText failure,
                                             Abort abort = {});
    // The raw answer, for callers that read statuses themselves.
    QCoro::Task<Result<HttpResponse>> request(QString token, QByteArray method, QString pathAndQuery,
                                              std::optional<QJsonValue> body, Abort abort = {}, ChunkSink sink = {},
                                              qint64 maxBodyBytes = HttpRequest::kDefaultMaxBodyBytes);

    const QUrl& base() const { return m_base; }
    const QString& service() const { return m_service; }
    // The full address of a path, for callers that stream (the token is added by them, never kept here).
    QUrl url(const QString& pathAndQuery) const;
    const HttpHeaders& fixedHeaders() const { return m_fixedHeaders; }

private:
    RequestWithBackoff& m_request;
    QString m_service;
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
    auto work = [parse, value = std::move(json.value())] { return Result<T>(parse(value)); };
    co_return co_await offload(std::move(work));
}

// The common case: the records of one list member (or of the whole answer when it is the list itself).
template <class Item>
QCoro::Task<Result<QList<Item>>> readList(QCoro::Task<Result<QJsonValue>> answer, const char* member)
{
    Result<QJsonValue> json = co_await std::move(answer);
    if (!json)
        co_return json.error();
    auto work = [member, value = std::move(json.value())] {
        return record::fromJson<QList<Item>>(record::listMember(value, member));
    };
    co_return co_await offload(std::move(work));
}

} // namespace corvane
