// Sends exactly one HTTP request: no redirects followed, no cookies. The gateway decides everything else.
#pragma once

#include "host/result.h"
#include "http.h"

#include <QCoroTask>
#include <QPointer>

namespace corvane {

namespace nettext {
inline QString canceled() { return QStringLiteral("Request canceled"); }
// The head of an answer arrived and its body did not, whole; `cause` says what happened.
inline QString incomplete(const QString& cause) { return QStringLiteral("Respuesta incompleta: ") + cause; }
QString overCap(qint64 capBytes);
} // namespace nettext

class Transport {
public:
    virtual ~Transport() = default;
    // Fails with the transport's error text, or "Request canceled" when `abort` fires first.
    virtual QCoro::Task<Result<HttpResponse>> send(HttpRequest request, QPointer<AbortSignal> abort) = 0;
};

} // namespace corvane
