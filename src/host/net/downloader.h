// Streaming GETs for large answers (update installers): the body reaches a sink piece by piece instead of memory.
#pragma once

#include "host/result.h"
#include "http.h"

#include <QByteArrayView>
#include <QCoroTask>
#include <QPointer>

#include <optional>

namespace corvane {

// Receives one answer as it arrives. Returning false from either call stops the transfer; the sink keeps
// its own reason.
class DownloadSink {
public:
    virtual ~DownloadSink() = default;
    virtual bool onHead(int status, const HttpHeaders& headers, std::optional<qint64> contentLength) = 0;
    virtual bool onData(QByteArrayView chunk) = 0;
};

class Downloader {
public:
    virtual ~Downloader() = default;
    // One GET: no redirects followed, no cookies, TLS verified. Succeeds when the answer arrived to its end or
    // the sink stopped it; fails with the transport's error text, or "Request canceled" when `abort` fires.
    virtual QCoro::Task<Status> get(QUrl url, DownloadSink& sink, QPointer<AbortSignal> abort) = 0;
};

} // namespace corvane
