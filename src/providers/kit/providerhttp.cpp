#include "providerhttp.h"

#include "core/offload.h"

#include "core/net/requestwithbackoff.h"
#include "core/tokenfingerprint.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace corvane {

namespace http {
QString segment(const QString& id) { return QString::fromLatin1(QUrl::toPercentEncoding(id)); }

bool isWebPage(const HttpResponse& r)
{
    if (r.header("content-type").toLower().contains("html"))
        return true;
    for (const char c : r.body.left(64)) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        return c == '<';
    }
    return false;
}

namespace {

bool startsWithTag(const QByteArray& text, qsizetype at, const char* name)
{
    const qsizetype n = qsizetype(qstrlen(name));
    return text.size() >= at + n && qstrnicmp(text.constData() + at, name, n) == 0;
}

// A page's words: tags and the contents of script and style dropped, each tag a word break, blanks folded. One
// pass over the bytes (a pattern with back-references costs the square of a hostile page).
QString pageWords(const QByteArray& html)
{
    QByteArray out;
    out.reserve(html.size());
    bool blank = true;
    auto space = [&] {
        if (!blank)
            out.append(' ');
        blank = true;
    };
    qsizetype i = 0;
    while (i < html.size()) {
        const char c = html.at(i);
        if (c == '<') {
            const char* skipTo = startsWithTag(html, i + 1, "script") ? "</script"
                                 : startsWithTag(html, i + 1, "style") ? "</style"
                                                                       : nullptr;
            qsizetype end = skipTo ? html.indexOf(skipTo, i + 1) : i;
            if (skipTo && end < 0) {
                // The closing tag is past the scanned part: nothing after it is words.
                break;
            }
            end = html.indexOf('>', end);
            if (end < 0)
                break;
            i = end + 1;
            space();
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            space();
        else {
            out.append(c);
            blank = false;
        }
        ++i;
    }
    return QString::fromUtf8(out).trimmed();
}

} // namespace

QString excerpt(const HttpResponse& r, int n)
{
    const QByteArray scanned = r.body.left(kExcerptScan);
    if (isWebPage(r))
        return pageWords(scanned).left(std::min(n, 80));
    return QString::fromUtf8(scanned).left(n);
}

QString serviceMessage(const HttpResponse& r)
{
    // Error bodies are small; a big one is no service's error and is not parsed.
    if (r.body.size() > 65536 || isWebPage(r))
        return {};
    const QJsonObject o = QJsonDocument::fromJson(r.body).object();
    auto text = [](const QJsonValue& v) { return v.isString() ? v.toString().simplified() : QString(); };
    QString message = text(o.value(QLatin1String("message")));
    const QJsonValue error = o.value(QLatin1String("error"));
    if (message.isEmpty())
        message = error.isObject() ? text(error.toObject().value(QLatin1String("message"))) : text(error);
    if (message.isEmpty())
        message = text(o.value(QLatin1String("name")));
    return message.left(200);
}

std::optional<QString> incompleteness(const HttpResponse& r, bool needJson)
{
    const QByteArray length = r.header("content-length").trimmed();
    const QByteArray coding = r.header("content-encoding").trimmed().toLower();
    bool known = false;
    const qint64 expected = length.toLongLong(&known);
    // A decoded (compressed) body has another length than the one announced.
    if (known && (coding.isEmpty() || coding == "identity") && r.body.size() < expected)
        return QStringLiteral("llegaron ") + QString::number(r.body.size()) + QStringLiteral(" de ") +
               QString::number(expected) + QStringLiteral(" bytes");
    if (!needJson || r.status == 204)
        return std::nullopt;
    if (r.body.trimmed().isEmpty())
        return QStringLiteral("el cuerpo llegó vacío");
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(r.body, &error);
    if (error.error != QJsonParseError::NoError || !(doc.isObject() || doc.isArray()))
        return QStringLiteral("el cuerpo no es JSON legible");
    return std::nullopt;
}

QString incompleteText(const QString& service, const QString& why)
{
    return service + QStringLiteral(": respuesta incompleta (") + why + QLatin1Char(')');
}

QString withParam(const QString& pathAndQuery, const QString& name, const QString& value)
{
    const qsizetype mark = pathAndQuery.indexOf(QLatin1Char('?'));
    const QString path = mark < 0 ? pathAndQuery : pathAndQuery.left(mark);
    QStringList kept;
    if (mark >= 0)
        for (const QString& item : pathAndQuery.mid(mark + 1).split(QLatin1Char('&'), Qt::SkipEmptyParts))
            if (item != name && !item.startsWith(name + QLatin1Char('=')))
                kept.append(item);
    kept.append(name + QLatin1Char('=') + segment(value));
    return path + QLatin1Char('?') + kept.join(QLatin1Char('&'));
}
} // namespace http

FailureText statusFailure(QString prefix)
{
    // The return type is spelled out: deduced, it would be a string builder pointing at temporaries gone by the
    // time the text is made.
    return [prefix = std::move(prefix)](const HttpResponse& r) -> QString {
        QString text = prefix + QString::number(r.status);
        const QString message = http::serviceMessage(r);
        if (!message.isEmpty())
            text += QStringLiteral(": ") + message;
        return text;
    };
}

ProviderHttp::ProviderHttp(RequestWithBackoff& request, QString service, QUrl base, HttpHeaders fixedHeaders)
    : m_request(request)
    , m_service(std::move(service))
    , m_base(std::move(base))
    , m_fixedHeaders(std::move(fixedHeaders))
{
}

QUrl ProviderHttp::url(const QString& pathAndQuery) const
{
    return QUrl(m_base.toString(QUrl::StripTrailingSlash) + pathAndQuery, QUrl::StrictMode);
}

QCoro::Task<Result<HttpResponse>> ProviderHttp::request(QString token, QByteArray method, QString pathAndQuery,
                                                        std::optional<QJsonValue> body, Abort abort, ChunkSink sink,
                                                        qint64 maxBodyBytes)
{
    RequestInit init;
    init.method = method;
    init.headers = m_fixedHeaders;
    init.headers.append(qMakePair(QByteArray("Authorization"), "Bearer " + token.toUtf8()));
    init.signal = abort;
    init.sink = std::move(sink);
    init.maxBodyBytes = maxBodyBytes;
    if (body) {
        init.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
        init.body = body->isArray() ? QJsonDocument(body->toArray()).toJson(QJsonDocument::Compact)
                                    : QJsonDocument(body->toObject()).toJson(QJsonDocument::Compact);
    }
    const QUrl address = url(pathAndQuery);
    // Copied before waiting: the frame must not reach back into `this` once it resumes.
    const ReadObserver observer = method == "GET" ? m_observer : ReadObserver();
    Result<HttpResponse> answer = co_await m_request(address, init);
    // A web page is a proxy's or a portal's answer: the service itself was not heard.
    if (observer && !(abort && abort->isAborted()))
        observer(token, answer && !http::isWebPage(answer.value()) ? answer.value().status : 0);
    if (!answer)
        co_return Error{redactToken(answer.error().message, token)};
    co_return answer;
}

QCoro::Task<Result<QJsonValue>> ProviderHttp::read(QString token, QString pathAndQuery, FailureText failure, Abort abort,
                                                   qint64 maxBodyBytes)
{
    Result<HttpResponse> answer = co_await readResponse(token, pathAndQuery, failure, abort, true, maxBodyBytes);
    if (!answer)
        co_return answer.error();
    auto work = [r = std::move(answer.value())] { return r.json(); };
    co_return co_await offload(std::move(work));
}

namespace {
QString webPageText(const QString& service, const HttpResponse& r)
{
    QString text = service + QStringLiteral(": HTTP ") + QString::number(r.status) +
                   QStringLiteral(" de una página web, no de la API (¿un proxy, un cortafuegos o un portal de acceso?)");
    const QString words = http::excerpt(r, 80);
    if (!words.isEmpty())
        text += QStringLiteral(" — ") + words;
    return text;
}

// A refused answer becomes the provider's failure text, a web page says what answered instead, and (for reads) a
// cut or unreadable body is incomplete. Mask first, then cut: a token that straddles the cut must not leave its
// first half behind.
Result<HttpResponse> accepted(Result<HttpResponse> answer, const QString& token, const QString& service,
                              const FailureText& failure, bool needJson)
{
    if (!answer)
        return answer;
    const HttpResponse& r = answer.value();
    HttpResponse masked = r;
    masked.body = redactToken(QString::fromUtf8(r.body.left(http::kExcerptScan)), token).toUtf8();
    if (http::isWebPage(r) && (!r.ok() || needJson)) {
        Error e{redactToken(webPageText(service, masked), token), r.status};
        e.webPage = true;
        return e;
    }
    if (!r.ok())
        return Error{redactToken(failure(masked), token), r.status};
    if (const auto why = http::incompleteness(r, needJson))
        return Error{http::incompleteText(service, *why)};
    return answer;
}
} // namespace

QCoro::Task<Result<QJsonValue>> ProviderHttp::send(QString token, QByteArray method, QString pathAndQuery,
                                                   std::optional<QJsonValue> body, FailureText failure, Abort abort)
{
    const bool isRead = method == "GET";
    const ChunkSink noSink; // named: a defaulted argument is a temporary (see readResponse)
    const Result<HttpResponse> answer = accepted(co_await request(token, method, pathAndQuery, std::move(body), abort, noSink), token,
                                                 m_service, failure, isRead);
    if (!answer)
        co_return answer.error();
    co_return answer.value().json();
}

QCoro::Task<Result<HttpResponse>> ProviderHttp::stream(QString token, QString pathAndQuery, ChunkSink sink,
                                                       FailureText failure, Abort abort)
{
    const QByteArray get("GET"); // named: see readResponse
    const std::optional<QJsonValue> noBody;
    const QString service = m_service;
    co_return accepted(co_await request(token, get, pathAndQuery, noBody, abort, sink), token, service, failure,
                       false);
}

QCoro::Task<Result<HttpResponse>> ProviderHttp::readResponse(QString token, QString pathAndQuery, FailureText failure,
                                                             Abort abort, bool needJson, qint64 maxBodyBytes)
{
    // Named arguments: g++ 12 may destroy a temporary argument of an awaited coroutine call twice.
    const QByteArray get("GET");
    const std::optional<QJsonValue> noBody;
    const QString service = m_service;
    const ChunkSink noSink;
    Result<HttpResponse> answer = co_await request(token, get, pathAndQuery, noBody, abort, noSink, maxBodyBytes);
    // Telling a whole answer from a cut one reads all of it: not on the window's thread.
    auto work = [answer = std::move(answer), token, service, failure, needJson] {
        return accepted(answer, token, service, failure, needJson);
    };
    co_return co_await offload(std::move(work));
}

} // namespace corvane
