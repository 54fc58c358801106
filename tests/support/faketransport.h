// Scripted HTTP for tests: records every request and answers from a handler, after an optional virtual delay.
#pragma once

#include "core/async.h"
#include "core/manualscheduler.h"
#include "tasks.h"
#include "host/net/transport.h"

#include <QList>

#include <functional>

namespace corvane::test {

inline HttpResponse response(int status, QByteArray body = "{}", HttpHeaders headers = {})
{
    HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    r.headers = std::move(headers);
    return r;
}

class FakeTransport final : public Transport {
public:
    explicit FakeTransport(Scheduler& scheduler) : m_scheduler(scheduler) {}

    std::function<Result<HttpResponse>(const HttpRequest&)> handler = [](const HttpRequest&) {
        return Result<HttpResponse>(response(200));
    };
    qint64 delayMs = 0;
    // When set, the virtual delay of each request (instead of delayMs).
    std::function<qint64(const HttpRequest&)> delayFor;
    QList<HttpRequest> requests;
    // A streamed answer: when set for a request, its 2xx body arrives as these pieces, `chunkGapMs` of virtual time
    // apart, and the stream then stays open until aborted when `holdOpen` (else it ends).
    std::function<QList<QByteArray>(const HttpRequest&)> chunks;
    qint64 chunkGapMs = 100;
    bool holdOpen = false;

    QCoro::Task<Result<HttpResponse>> send(HttpRequest request, QPointer<AbortSignal> abort) override
    {
        requests.append(request);
        if (abort && abort->isAborted())
            co_return Error{nettext::canceled()};
        const qint64 delay = delayFor ? delayFor(request) : delayMs;
        if (delay > 0) {
            SleepUnlessAborted wait = sleepUnlessAborted(m_scheduler, delay, abort); // named: see RequestWithBackoff
            const bool waited = co_await std::move(wait);
            if (!waited)
                co_return Error{nettext::canceled()};
        }
        Result<HttpResponse> r = handler(request);
        if (r && r.value().body.size() > request.maxBodyBytes)
            co_return Error{nettext::overCap(request.maxBodyBytes)};
        if (r)
            r.value().finalUrl = request.url;
        co_return r;
    }

    QCoro::Task<Result<HttpResponse>> stream(HttpRequest request, ChunkSink sink, QPointer<AbortSignal> abort) override
    {
        const QList<QByteArray> pieces = chunks ? chunks(request) : QList<QByteArray>();
        Result<HttpResponse> answer = co_await send(request, abort);
        if (!answer || !answer.value().ok())
            co_return answer;
        if (pieces.isEmpty()) {
            if (sink && !answer.value().body.isEmpty())
                sink(answer.value().body);
            answer.value().body.clear();
            co_return answer;
        }
        answer.value().body.clear();
        for (const QByteArray& piece : pieces) {
            SleepUnlessAborted wait = sleepUnlessAborted(m_scheduler, chunkGapMs, abort);
            const bool waited = co_await std::move(wait);
            if (!waited)
                co_return Error{nettext::canceled()};
            if (sink && !sink(piece))
                co_return answer;
        }
        while (holdOpen) {
            SleepUnlessAborted wait = sleepUnlessAborted(m_scheduler, 60000, abort);
            const bool waited = co_await std::move(wait);
            if (!waited)
                co_return Error{nettext::canceled()};
        }
        co_return answer;
    }

private:
    Scheduler& m_scheduler;
};

} // namespace corvane::test
