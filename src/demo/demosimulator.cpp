#include "demosimulator.h"

#include "core/async.h"
#include "core/clock.h"
#include "core/offload.h"

namespace corvane {

namespace {
constexpr qint64 kMinute = 60000;
const QString kDemoHealthDomain = QStringLiteral(".demo.invalid");
} // namespace

DemoSimulator::DemoSimulator(quint32 seed, qint64 startMs, const QList<demo::DemoAccountMaker>& accounts)
    : m_world(seed, startMs)
{
    for (const demo::DemoAccountMaker& make : accounts)
        m_accounts.push_back(make(m_world));
}

demo::DemoAccount* DemoSimulator::accountFor(const QUrl& url) const
{
    const QString host = url.host();
    for (const auto& account : m_accounts)
        if (account->host() == host)
            return account.get();
    return nullptr;
}

QString DemoSimulator::healthAddress(const QString& name) { return QStringLiteral("https://") + name + kDemoHealthDomain + QStringLiteral("/health"); }

bool DemoSimulator::healthAddressDown(const QString& host, qint64 nowMs) const
{
    // The worker's address stops answering from the fourth minute to the seventh; the mail domain it feeds follows
    // it down a minute later, so the editor shows one cause and what it takes with it.
    const qint64 at = nowMs - m_world.startMs();
    if (host.startsWith(u"billing-worker"))
        return at >= 4 * kMinute && at < 7 * kMinute;
    if (host.startsWith(u"mail."))
        return at >= 5 * kMinute && at < 7 * kMinute;
    return false;
}

qint64 DemoSimulator::delayFor(const HttpRequest& request) const
{
    const QString host = request.url.host();
    const quint32 h = m_world.draw(quint32(qHash(host)), 7);
    if (host.endsWith(kDemoHealthDomain))
        return host.startsWith(u"api-gateway") ? 600 + h % 300 : 40 + h % 260;
    return 60 + h % 80;
}

HttpResponse DemoSimulator::answer(const HttpRequest& request, qint64 nowMs)
{
    if (request.url.host().endsWith(kDemoHealthDomain))
        return demo::reply(200, QJsonObject{{demo::s("status"), demo::s("ok")}}, request.url);
    if (demo::DemoAccount* account = accountFor(request.url))
        return account->answer(request, nowMs);
    return demo::notFound(request.url);
}

std::optional<QByteArray> DemoSimulator::streamed(const HttpRequest& request, qint64 nowMs, int n) const
{
    demo::DemoAccount* account = accountFor(request.url);
    return account ? account->streamed(request, nowMs, n) : std::nullopt;
}

bool DemoSimulator::owns(const QUrl& url) const { return url.host().endsWith(kDemoHealthDomain) || accountFor(url); }

DemoTransport::DemoTransport(DemoSimulator& simulator, Scheduler& scheduler, const Clock& clock,
                             std::function<Transport*()> outside)
    : m_simulator(simulator)
    , m_scheduler(scheduler)
    , m_clock(clock)
    , m_outside(std::move(outside))
{
}

QString DemoTransport::refusedText() { return QStringLiteral("Modo demo: solo responden las direcciones de ejemplo"); }

QCoro::Task<Result<HttpResponse>> DemoTransport::send(HttpRequest request, QPointer<AbortSignal> abort)
{
    if (abort && abort->isAborted())
        co_return Error{nettext::canceled()};
    // An address of the person's own is theirs to probe: the simulator must not answer it as if it were up.
    if (!m_simulator.owns(request.url)) {
        Transport* outside = m_outside ? m_outside() : nullptr;
        if (!outside)
            co_return Error{refusedText()};
        co_return co_await outside->send(std::move(request), abort);
    }
    // A named wait, not a temporary: a frame destroyed while it waits must also cancel its timer.
    SleepUnlessAborted wait = sleepUnlessAborted(m_scheduler, m_simulator.delayFor(request), abort);
    const bool waited = co_await std::move(wait);
    if (!waited)
        co_return Error{nettext::canceled()};
    // A health address that is down does not answer at all, as a host that is down would not.
    if (m_simulator.healthAddressDown(request.url.host(), m_clock.nowMs()))
        co_return Error{QStringLiteral("Connection refused")};
    HttpResponse answer = m_simulator.answer(request, m_clock.nowMs());
    if (m_listLength > 0 && request.method == "GET" && answer.ok()) {
        auto work = [answer, url = request.url, length = m_listLength] { return demo::lengthened(answer, url, length); };
        co_return co_await offload(std::move(work));
    }
    co_return answer;
}

QCoro::Task<Result<HttpResponse>> DemoTransport::stream(HttpRequest request, ChunkSink sink, QPointer<AbortSignal> abort)
{
    Result<HttpResponse> first = co_await send(request, abort);
    if (!first || !first.value().ok())
        co_return first;
    HttpResponse answer = first.value();
    answer.body.clear();
    if (sink && !first.value().body.isEmpty() && !sink(first.value().body))
        co_return answer;
    if (!m_simulator.streamed(request, m_clock.nowMs(), 0))
        co_return answer;
    for (int n = 0;; ++n) {
        SleepUnlessAborted wait = sleepUnlessAborted(m_scheduler, 2500 + (n * 1373) % 4000, abort); // named: see send
        const bool waited = co_await std::move(wait);
        if (!waited)
            co_return Error{nettext::canceled()};
        const std::optional<QByteArray> line = m_simulator.streamed(request, m_clock.nowMs(), n);
        if (!sink || !line || !sink(*line))
            co_return answer;
    }
}

} // namespace corvane
