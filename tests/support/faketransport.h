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

private:
    Scheduler& m_scheduler;
};

} // namespace corvane::test
