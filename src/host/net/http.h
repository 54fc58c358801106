// One HTTP request and its answer, as plain values.
#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QUrl>

#include <type_traits>

namespace corvane {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// Looks a header up by name, ignoring case; empty when absent.
QByteArray headerValue(const HttpHeaders& headers, const QByteArray& name);

// GCC 12 destroys an aggregate temporary passed by value to a coroutine twice. Types that coroutines take by
// value therefore declare a constructor, which makes them non-aggregates; the static_asserts keep it so.
struct HttpRequest {
    // A list answer never needs more; a larger body is refused while it arrives instead of filling memory.
    static constexpr qint64 kDefaultMaxBodyBytes = 16LL << 20;

    HttpRequest() = default;
    QByteArray method = "GET";
    QUrl url;
    HttpHeaders headers;
    QByteArray body;
    bool hasBody = false;
    qint64 maxBodyBytes = kDefaultMaxBodyBytes; // of the answer, as it arrives (decoded)
};

struct HttpResponse {
    int status = 0;
    QString statusText;
    QUrl finalUrl;
    HttpHeaders headers;
    QByteArray body;

    bool ok() const { return status >= 200 && status <= 299; }
    QByteArray header(const QByteArray& name) const { return headerValue(headers, name); }
    QString text() const { return QString::fromUtf8(body); }
    // The body as JSON; an unreadable body reads as undefined.
    QJsonValue json() const;
};

// Lets a caller give up on a request. Fire-once: after abort() it stays aborted.
class AbortSignal final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool isAborted() const { return m_aborted; }
    void abort()
    {
        if (m_aborted)
            return;
        m_aborted = true;
        emit aborted();
    }

signals:
    void aborted();

private:
    bool m_aborted = false;
};

static_assert(!std::is_aggregate_v<HttpRequest>);

} // namespace corvane
