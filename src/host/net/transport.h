// Sends exactly one HTTP request: no redirects followed, no cookies. The gateway decides everything else.
#pragma once

#include "host/result.h"
#include "http.h"

#include <QByteArrayView>
#include <QCoroTask>
#include <QPointer>

#include <functional>

namespace corvane {

namespace nettext {
inline QString canceled() { return QStringLiteral("Request canceled"); }
// The head of an answer arrived and its body did not, whole; `cause` says what happened.
inline QString incomplete(const QString& cause) { return QStringLiteral("Respuesta incompleta: ") + cause; }
QString overCap(qint64 capBytes);
} // namespace nettext

// Receives the body of a streamed 2xx answer piece by piece as it arrives; returning false ends the transfer (a
// success). The answer handed back then has no body. Other answers keep their body, for their failure text.
using ChunkSink = std::function<bool(QByteArrayView chunk)>;

class Transport {
public:
    virtual ~Transport() = default;
    // Fails with the transport's error text, or "Request canceled" when `abort` fires first.
    virtual QCoro::Task<Result<HttpResponse>> send(HttpRequest request, QPointer<AbortSignal> abort) = 0;
    // The same request with its body handed to `sink` as it arrives (a stream that may stay open for long). By
    // default the whole body once it has arrived.
    virtual QCoro::Task<Result<HttpResponse>> stream(HttpRequest request, ChunkSink sink, QPointer<AbortSignal> abort)
    {
        Result<HttpResponse> answer = co_await send(std::move(request), abort);
        if (answer && answer.value().ok()) {
            if (sink && !answer.value().body.isEmpty())
                sink(answer.value().body);
            answer.value().body.clear();
        }
        co_return answer;
    }
};

} // namespace corvane
