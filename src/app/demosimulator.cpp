#include "demosimulator.h"

#include "core/async.h"
#include "core/clock.h"
#include "core/timetext.h"
#include "demodata.h"
#include "core/appstore.h"
#include "core/startup.h"
#include "host/localstorage.h"
#include "host/vault.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace corvane {

namespace {
constexpr qint64 kMinute = 60000;
const QString kDemoHealthDomain = QStringLiteral(".demo.invalid");

QString s(const char* text) { return QString::fromUtf8(text); }

// Builds a JSON answer from an array or an object; a body of another kind comes out as {}, since
// toObject gives an empty object for it. A 202 reads OK, a 404 reads Error.
HttpResponse reply(int status, const QJsonValue& body, const QUrl& url)
{
    HttpResponse r;
    r.status = status;
    r.statusText = status < 300 ? QStringLiteral("OK") : QStringLiteral("Error");
    r.finalUrl = url;
    r.headers.append({QByteArrayLiteral("content-type"), QByteArrayLiteral("application/json")});
    r.body = body.isArray() ? QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact)
                            : QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    return r;
}

HttpResponse notFound(const QUrl& url)
{
    return reply(404, QJsonObject{{s("message"), s("Not found")}}, url);
}

// The example data as the start of the account: its times are anchored at the start, not at each answer.
QJsonValue exampleRead(const HttpRequest& request, qint64 startMs)
{
    // A copy turned into a GET, so that a handler can look up example data while it serves a POST
    // or DELETE.
    HttpRequest read = request;
    read.method = "GET";
    const std::optional<QByteArray> body = demo::readAnswer(read, startMs);
    return body ? QJsonDocument::fromJson(*body).isArray() ? QJsonValue(QJsonDocument::fromJson(*body).array())
                                                           : QJsonValue(QJsonDocument::fromJson(*body).object())
                : QJsonValue();
}

// FNV-1a over the seed and the draw's own numbers: the same draw always gives the same number.
quint32 mix(quint32 seed, quint32 a, quint32 b)
{
    quint32 h = 2166136261u;
    for (quint32 v : {seed, a, b})
        for (int i = 0; i < 4; ++i) {
            // Takes each number's four bytes lowest first by shifting, so the byte order of the
            // machine plays no part. The order of the arguments counts too: (seed, 1, 2) and
            // (seed, 2, 1) are different draws. The unsigned multiplication wraps by design.
            h ^= (v >> (8 * i)) & 0xff;
            h *= 16777619u;
        }
    return h;
}

HttpRequest readOf(const char* url)
{
    HttpRequest r;
    r.url = QUrl(QString::fromLatin1(url));
    return r;
}

// The project numbers in the vercel handler follow this order: web-app is prj_1, docs prj_2 and
// landing prj_3.
const char* const kProjects[] = {"web-app", "docs", "landing"};
const char* const kMessages[] = {"Tighten the image cache", "Add the changelog page", "Fix the signup form", "Bump dependencies",
                                 "Speed up the search index", "New pricing table"};
} // namespace

DemoSimulator::DemoSimulator(quint32 seed, qint64 startMs)
    : m_seed(seed)
    , m_start(startMs)
    , m_nextDeploymentMs(startMs + kMinute)
{
}

// The second number keeps draws about the same thing apart: 1 picks the project, 2 failure, 3 the
// gap to the next deployment, 4 the commit message, 5 the commit id and 7 the delay. A new kind of
// draw needs a number of its own, or it will move in step with an old one.
quint32 DemoSimulator::draw(quint32 a, quint32 b) const { return mix(m_seed, a, b); }

QString DemoSimulator::healthAddress(const QString& name) { return QStringLiteral("https://") + name + kDemoHealthDomain + QStringLiteral("/health"); }

// Catches up on the deployments due since the last call. Each gets its planned time, not nowMs, so
// after a long pause several appear at once, the older ones possibly already finished. A second
// call with the same time adds nothing.
void DemoSimulator::advanceTo(qint64 nowMs)
{
    while (m_nextDeploymentMs <= nowMs) {
        // The index counts deployments asked for by the user as well, since they join the same
        // list. Nothing is taken out of the list, so ids made from its size do not repeat; a
        // user's deployment does shift the draws for those that follow.
        const auto k = quint32(m_deployments.size());
        // Whether the build fails, one chance in four, is settled here but shows only once phaseOf
        // finds the build time over. With a draw of 45 for the gap, the next deployment comes
        // 180000 + 45000 ms later, after 3 min 45 s; the longest gap is 5 min 59 s.
        m_deployments.append({QStringLiteral("dpl_demo%1").arg(k), s(kProjects[draw(k, 1) % 3]), m_nextDeploymentMs,
                              draw(k, 2) % 4 == 0, std::nullopt});
        // A new deployment every three to six minutes.
        m_nextDeploymentMs += 3 * kMinute + qint64(draw(k, 3) % 180) * 1000;
    }
}

const QList<DemoSimulator::VercelDeployment>& DemoSimulator::vercelDeployments(qint64 nowMs)
{
    advanceTo(nowMs);
    return m_deployments;
}

QString DemoSimulator::vercelState(const VercelDeployment& d, qint64 nowMs)
{
    if (d.canceledMs && *d.canceledMs <= nowMs)
        return s("CANCELED");
    const qint64 age = nowMs - d.createdMs;
    if (age < kQueuedMs)
        return s("QUEUED");
    if (age < kQueuedMs + kBuildMs)
        return s("BUILDING");
    return d.fails ? s("ERROR") : s("READY");
}

bool DemoSimulator::renderSuspendedByBilling(qint64 nowMs) const { return nowMs >= m_start + 3 * kMinute; }

// The start of the window counts and its end does not: DEGRADED from 2:00.000 after the start up
// to 4:59.999, HEALTHY again at 5:00.000.
QString DemoSimulator::koyebApiStatus(qint64 nowMs) const
{
    const qint64 at = nowMs - m_start;
    return at >= 2 * kMinute && at < 5 * kMinute ? s("DEGRADED") : s("HEALTHY");
}

bool DemoSimulator::healthAddressDown(const QString& host, qint64 nowMs) const
{
    // The worker's address stops answering from the fourth minute to the seventh.
    const qint64 at = nowMs - m_start;
    return host.startsWith(u"billing-worker") && at >= 4 * kMinute && at < 7 * kMinute;
}

// Depends on the host and the seed, not on the path or the time, so a host keeps its pace through
// a run. With h = 1000 the gateway gets 600 + 100 = 700, another health address 40 + 220 = 260 and
// a provider 60 + 40 = 100.
qint64 DemoSimulator::delayFor(const HttpRequest& request) const
{
    const QString host = request.url.host();
    const quint32 h = draw(quint32(qHash(host)), 7);
    if (host.endsWith(kDemoHealthDomain))
        return host.startsWith(u"api-gateway") ? 600 + h % 300 : 40 + h % 260;
    return 60 + h % 80;
}

HttpResponse DemoSimulator::answer(const HttpRequest& request, qint64 nowMs)
{
    const QString host = request.url.host();
    if (host.endsWith(kDemoHealthDomain)) {
        if (healthAddressDown(host, nowMs))
            return reply(503, QJsonObject{{s("status"), s("down")}}, request.url);
        return reply(200, QJsonObject{{s("status"), s("ok")}}, request.url);
    }
    if (host == u"api.vercel.com")
        return vercel(request, nowMs);
    if (host == u"api.render.com")
        return render(request, nowMs);
    if (host == u"app.koyeb.com")
        return koyeb(request, nowMs);
    if (host == u"api.resend.com")
        return resend(request, nowMs);
    if (host == u"api.github.com" && request.method == "GET") {
        const QJsonValue v = exampleRead(request, m_start);
        return v.isUndefined() ? notFound(request.url) : reply(200, v, request.url);
    }
    return notFound(request.url);
}

HttpResponse DemoSimulator::vercel(const HttpRequest& request, qint64 nowMs)
{
    advanceTo(nowMs);
    const QString path = request.url.path();
    const QJsonArray examples = exampleRead(readOf("https://api.vercel.com/v6/deployments"), m_start).toObject()[s("deployments")].toArray();
    const auto shaped = [&](const VercelDeployment& d) {
        // The example's newest deployment gives the shape; the simulation fills it in.
        QJsonObject o = examples.first().toObject();
        const QString state = vercelState(d, nowMs);
        const int k = int(d.id.mid(8).toInt());
        o[s("uid")] = d.id;
        o[s("name")] = d.project;
        o[s("projectId")] = QStringLiteral("prj_%1").arg(d.project == u"web-app" ? 1 : d.project == u"docs" ? 2 : 3);
        o[s("url")] = QStringLiteral("%1-%2.example.app").arg(d.project, d.id.mid(4));
        o[s("readyState")] = state;
        o[s("created")] = double(d.createdMs);
        o[s("createdAt")] = double(d.createdMs);
        o[s("buildingAt")] = double(d.createdMs + kQueuedMs);
        if (state == u"READY" || state == u"ERROR")
            o[s("ready")] = double(d.createdMs + kQueuedMs + kBuildMs);
        else
            o.remove(s("ready"));
        QJsonObject meta = o[s("meta")].toObject();
        meta[s("githubCommitMessage")] = s(kMessages[draw(quint32(k), 4) % 6]);
        o[s("meta")] = meta;
        return o;
    };
    if (request.method == "POST" && path == u"/v13/deployments") {
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        const QString project = body.value(s("name")).toString(s("web-app"));
        m_deployments.append({QStringLiteral("dpl_demo%1").arg(m_deployments.size()), project, nowMs, false, std::nullopt});
        QJsonObject created = shaped(m_deployments.constLast());
        created.insert(s("id"), created.take(s("uid")));
        return reply(200, created, request.url);
    }
    if (request.method == "PATCH" && path.startsWith(u"/v12/deployments/") && path.endsWith(u"/cancel")) {
        const QString id = path.section(QLatin1Char('/'), 3, 3);
        for (VercelDeployment& d : m_deployments) {
            if (d.id != id)
                continue;
            const QString state = vercelState(d, nowMs);
            if (state != u"QUEUED" && state != u"BUILDING")
                return reply(400, QJsonObject{{s("error"), QJsonObject{{s("code"), s("bad_request")},
                                                                       {s("message"), s("The deployment is not building")}}}},
                             request.url);
            d.canceledMs = nowMs;
            QJsonObject o = shaped(d);
            o.insert(s("id"), o.take(s("uid")));
            return reply(200, o, request.url);
        }
        return notFound(request.url);
    }
    if (request.method != "GET")
        return reply(200, QJsonObject{}, request.url);

    if (path == u"/v6/deployments" || path.startsWith(u"/v13/deployments/")) {
        QJsonArray list;
        for (auto it = m_deployments.crbegin(); it != m_deployments.crend(); ++it)
            list.append(shaped(*it));
        // The example's own deployments had finished their builds a minute and a half after the start.
        for (const QJsonValue& v : examples) {
            QJsonObject o = v.toObject();
            const QString state = o[s("readyState")].toString();
            if ((state == u"BUILDING" || state == u"INITIALIZING" || state == u"QUEUED") && nowMs >= m_start + 90000)
                o[s("readyState")] = s("READY");
            list.append(o);
        }
        if (path == u"/v6/deployments")
            return reply(200, QJsonObject{{s("deployments"), list}, {s("pagination"), QJsonObject{{s("count"), list.size()}, {s("next"), QJsonValue::Null}, {s("prev"), QJsonValue::Null}}}},
                         request.url);
        const QString id = path.section(QLatin1Char('/'), 3, 3);
        for (const QJsonValue& v : std::as_const(list)) {
            if (v[s("uid")].toString() != id)
                continue;
            QJsonObject o = v.toObject();
            o.insert(s("id"), o.take(s("uid")));
            o.insert(s("version"), 2);
            o.insert(s("plan"), s("hobby"));
            return reply(200, o, request.url);
        }
        return notFound(request.url);
    }
    const QJsonValue v = exampleRead(request, m_start);
    return v.isUndefined() ? notFound(request.url) : reply(200, v, request.url);
}

HttpResponse DemoSimulator::render(const HttpRequest& request, qint64 nowMs)
{
    const QString path = request.url.path();
    const QString serviceId = path.section(QLatin1Char('/'), 3, 3);
    if (request.method == "POST" && (path.endsWith(u"/suspend") || path.endsWith(u"/resume"))) {
        const bool suspend = path.endsWith(u"/suspend");
        if (suspend) {
            m_renderSuspended.insert(serviceId);
        } else {
            m_renderSuspended.remove(serviceId);
            m_renderResumed.insert(serviceId);
        }
        HttpResponse r = reply(202, QJsonObject{}, request.url);
        r.body.clear();
        return r;
    }
    if (request.method != "GET")
        return reply(202, QJsonObject{}, request.url);
    const QJsonValue v = exampleRead(request, m_start);
    if (v.isUndefined())
        return notFound(request.url);
    // srv-4 is suspended by billing from the third minute; the actions suspend and resume any service.
    const auto adjust = [&](QJsonObject service) {
        const QString id = service[s("id")].toString();
        const bool billing = id == u"srv-4" && renderSuspendedByBilling(nowMs) && !m_renderResumed.contains(id);
        const bool byUser = m_renderSuspended.contains(id) || (service[s("suspended")].toString() == u"suspended" && !m_renderResumed.contains(id));
        QJsonArray suspenders;
        if (byUser)
            suspenders.append(s("user"));
        if (billing)
            suspenders.append(s("billing"));
        service[s("suspended")] = suspenders.isEmpty() ? s("not_suspended") : s("suspended");
        service[s("suspenders")] = suspenders;
        return service;
    };
    if (path == u"/v1/services") {
        QJsonArray list;
        for (const QJsonValue& entry : v.toArray()) {
            QJsonObject o = entry.toObject();
            o[s("service")] = adjust(o[s("service")].toObject());
            list.append(o);
        }
        return reply(200, list, request.url);
    }
    if (path.startsWith(u"/v1/services/") && path.count(QLatin1Char('/')) == 3)
        return reply(200, adjust(v.toObject()), request.url);
    return reply(200, v, request.url);
}

HttpResponse DemoSimulator::koyeb(const HttpRequest& request, qint64 nowMs)
{
    const QString path = request.url.path();
    const QString serviceId = path.section(QLatin1Char('/'), 3, 3);
    if (request.method == "POST" && path.endsWith(u"/pause")) {
        m_koyebPaused.insert(serviceId);
        return reply(200, QJsonObject{}, request.url);
    }
    if (request.method == "POST" && path.endsWith(u"/resume")) {
        m_koyebPaused.remove(serviceId);
        return reply(200, QJsonObject{}, request.url);
    }
    if (request.method != "GET")
        return reply(200, QJsonObject{}, request.url);
    const QJsonValue v = exampleRead(request, m_start);
    if (v.isUndefined())
        return notFound(request.url);
    const auto adjust = [&](QJsonObject service) {
        const QString id = service[s("id")].toString();
        if (m_koyebPaused.contains(id))
            service[s("status")] = s("PAUSED");
        else if (id == u"svc-api")
            service[s("status")] = koyebApiStatus(nowMs);
        return service;
    };
    QJsonObject o = v.toObject();
    if (path == u"/v1/services") {
        QJsonArray list;
        for (const QJsonValue& service : o[s("services")].toArray())
            list.append(adjust(service.toObject()));
        o[s("services")] = list;
    } else if (path.startsWith(u"/v1/services/")) {
        o[s("service")] = adjust(o[s("service")].toObject());
    }
    return reply(200, o, request.url);
}

HttpResponse DemoSimulator::resend(const HttpRequest& request, qint64 nowMs)
{
    if (request.method != "GET")
        return reply(200, QJsonObject{{s("object"), s("email")}, {s("id"), s("demo-sent")}}, request.url);
    const QJsonValue v = exampleRead(request, m_start);
    if (v.isUndefined())
        return notFound(request.url);
    QJsonObject o = v.toObject();
    // Two minutes in, an e-mail goes out; a minute later it bounces.
    if (request.url.path() == u"/emails" && nowMs >= m_start + 2 * kMinute) {
        QJsonArray data = o[s("data")].toArray();
        QJsonObject email = data.first().toObject();
        email[s("id")] = s("4ef9a417-02e9-4d39-ad75-demo00000001");
        email[s("to")] = QJsonArray{s("orders@example.net")};
        email[s("subject")] = s("Tu pedido está en camino");
        email[s("last_event")] = nowMs >= m_start + 3 * kMinute ? s("bounced") : s("sent");
        email[s("created_at")] = QDateTime::fromMSecsSinceEpoch(m_start + 2 * kMinute, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz+00"));
        data.prepend(email);
        o[s("data")] = data;
    }
    return reply(200, o, request.url);
}

std::unique_ptr<SecretBackend> demoSecrets(const QString& productName)
{
    // Fills a store in memory with a made-up key for each entry of kProviderKeys, named by
    // provider, a dot and the product name. Nothing is read from or written to the system's vault.
    auto memory = std::make_unique<MemorySecretBackend>();
    for (ProviderKey key : kProviderKeys)
        memory->entries.insert(providerKeyName(key) + QLatin1Char('.') + productName,
                               QStringLiteral("demo-") + providerKeyName(key));
    return memory;
}

Profile chooseProfile(bool demo, const QString& productName, const std::function<std::unique_ptr<LocalStorage>()>& ownStorage,
                      const std::function<std::unique_ptr<SecretBackend>()>& ownSecrets)
{
    // The two factories are called in this branch alone, so a demo run never opens the user's own
    // storage or secrets.
    if (!demo)
        return {ownStorage(), ownSecrets()};
    Profile p{std::make_unique<MemoryLocalStorage>(), demoSecrets(productName)};
    // Storage in memory starts empty at each run, so the onboarding flag has to be set each time
    // for it to count as done.
    p.storage->setItem(onboardingFlagKey(), QStringLiteral("true"));
    return p;
}

DemoTransport::DemoTransport(DemoSimulator& simulator, Scheduler& scheduler, const Clock& clock)
    : m_simulator(simulator)
    , m_scheduler(scheduler)
    , m_clock(clock)
{
}

QCoro::Task<Result<HttpResponse>> DemoTransport::send(HttpRequest request, QPointer<AbortSignal> abort)
{
    if (abort && abort->isAborted())
        co_return Error{nettext::canceled()};
    // A named wait, not a temporary: a frame destroyed while it waits must also cancel its timer.
    SleepUnlessAborted wait = sleepUnlessAborted(m_scheduler, m_simulator.delayFor(request), abort);
    const bool waited = co_await std::move(wait);
    if (!waited)
        co_return Error{nettext::canceled()};
    co_return m_simulator.answer(request, m_clock.nowMs());
}

} // namespace corvane
