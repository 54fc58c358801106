// The demo account on every provider: answers requests as the providers' APIs would, each provider through its own
// demo account, and moves with the clock and the actions. It also answers the example nodes' health addresses, one
// of which goes down for a while. Seeded: the same seed, start and accounts give the same answers at the same times.
#pragma once

#include "core/scheduler.h"
#include "demo/demoaccount.h"
#include "demo/demoanswers.h"
#include "host/net/transport.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace corvane {

class Clock;

class DemoSimulator {
public:
    DemoSimulator(quint32 seed, qint64 startMs, const QList<demo::DemoAccountMaker>& accounts);
    DemoSimulator(const DemoSimulator&) = delete;
    DemoSimulator& operator=(const DemoSimulator&) = delete;

    HttpResponse answer(const HttpRequest& request, qint64 nowMs);
    // The hosts the demo account lives on: its providers' APIs and the example nodes' health addresses.
    bool owns(const QUrl& url) const;
    // How long the answer takes: steady per host, a few tens of milliseconds to a little over a second.
    qint64 delayFor(const HttpRequest& request) const;
    bool healthAddressDown(const QString& host, qint64 nowMs) const;
    // What a read that stays open adds as its `n`th piece; none when it ends with its answer.
    std::optional<QByteArray> streamed(const HttpRequest& request, qint64 nowMs, int n) const;

    // The health address of an example node, answered by the simulator.
    static QString healthAddress(const QString& name);
    static HttpResponse lengthened(const HttpResponse& answer, const QUrl& url, int length)
    {
        return demo::lengthened(answer, url, length);
    }
    static constexpr qint64 kQueuedMs = demo::kQueuedMs;
    static constexpr qint64 kBuildMs = demo::kBuildMs;

private:
    demo::DemoAccount* accountFor(const QUrl& url) const;

    demo::DemoWorld m_world;
    std::vector<std::unique_ptr<demo::DemoAccount>> m_accounts;
};

// The simulator behind the transport seam: what the demo account owns goes to it. Any other address (a health
// address the person typed) goes to `outside`, made on first use, so it is probed for real; without one it is
// refused, saying why, and never answered by the simulator. A live log stays open and gains a line every few
// seconds until its reader leaves, as the service's does.
class DemoTransport final : public Transport {
public:
    DemoTransport(DemoSimulator& simulator, Scheduler& scheduler, const Clock& clock,
                  std::function<Transport*()> outside = {});
    QCoro::Task<Result<HttpResponse>> send(HttpRequest request, QPointer<AbortSignal> abort) override;
    QCoro::Task<Result<HttpResponse>> stream(HttpRequest request, ChunkSink sink, QPointer<AbortSignal> abort) override;

    static QString refusedText();
    // Every list answered holds `length` items (0: as the account has them), made off the window's thread.
    void setListLength(int length) { m_listLength = length; }

private:
    DemoSimulator& m_simulator;
    Scheduler& m_scheduler;
    const Clock& m_clock;
    std::function<Transport*()> m_outside;
    int m_listLength = 0;
};

} // namespace corvane
