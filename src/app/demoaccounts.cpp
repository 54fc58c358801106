#include "demoaccounts.h"

#include "demo/demosimulator.h"
#include "providers/github/demo/githubdemo.h"
#include "providers/koyeb/demo/koyebdemo.h"
#include "providers/resend/demo/resenddemo.h"
#include "providers/github/key.h"
#include "providers/koyeb/key.h"
#include "providers/resend/key.h"
#include "providers/render/key.h"
#include "providers/vercel/key.h"

#include "core/async.h"
#include "core/clock.h"
#include "core/offload.h"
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

#include <array>

namespace corvane {

using demo::bodyOf;
using demo::cancelBuild;
using demo::Cancelling;
using demo::isoUtc;
using demo::notFound;
using demo::phaseName;
using demo::phaseOf;
using demo::PhaseNames;
using demo::reply;

namespace {
constexpr qint64 kMinute = 60000;

QString s(const char* text) { return QString::fromUtf8(text); }

// The example data as the start of the account: its times are anchored at the start, not at each answer.
QJsonValue exampleRead(const HttpRequest& request, qint64 startMs)
{
    HttpRequest read = request;
    read.method = "GET";
    const std::optional<QByteArray> body = demo::readAnswer(read, startMs);
    return body ? QJsonDocument::fromJson(*body).isArray() ? QJsonValue(QJsonDocument::fromJson(*body).array())
                                                           : QJsonValue(QJsonDocument::fromJson(*body).object())
                : QJsonValue();
}

HttpRequest readOf(const char* url)
{
    HttpRequest r;
    r.url = QUrl(QString::fromLatin1(url));
    return r;
}

// The names each provider gives the phases of a build.
constexpr PhaseNames kVercelPhases{"QUEUED", "BUILDING", "READY", "ERROR", "CANCELED"};
constexpr PhaseNames kRenderPhases{"created", "build_in_progress", "live", "build_failed", "canceled"};

const QString kVercelProjects = QStringLiteral("https://api.vercel.com/v10/projects");
const QString kRenderServices = QStringLiteral("https://api.render.com/v1/services");

QJsonObject vercelError(const char* code, const char* message)
{
    return {{s("error"), QJsonObject{{s("code"), s(code)}, {s("message"), s(message)}}}};
}



const char* const kProjects[] = {"web-app", "docs", "landing"};
const char* const kMessages[] = {"Tighten the image cache", "Add the changelog page", "Fix the signup form", "Bump dependencies",
                                 "Speed up the search index", "New pricing table"};
// The providers whose demo accounts have not moved to their own folders yet, one instance per host.
class LegacyDemo final : public demo::DemoAccount {
public:
    LegacyDemo(demo::DemoWorld& world, const char* host) : m_world(world), m_host(s(host)), m_nextDeploymentMs(world.startMs() + kMinute) {}
    QString host() const override { return m_host; }
    HttpResponse answer(const HttpRequest& request, qint64 nowMs) override;
    std::optional<QByteArray> streamed(const HttpRequest& request, qint64 nowMs, int n) override
    {
        if (!request.url.path().endsWith(u"/runtime-logs"))
            return std::nullopt;
        return demo::liveRuntimeLine(nowMs, n);
    }

private:
    using Build = demo::Build;
    using Phase = demo::Phase;
    static constexpr qint64 kQueuedMs = demo::kQueuedMs;
    static constexpr qint64 kBuildMs = demo::kBuildMs;
    quint32 draw(quint32 a, quint32 b = 0) const { return m_world.draw(a, b); }
    QString newId(const char* prefix) { return m_world.newId(prefix); }
    QJsonArray withChanges(const QString& list, const QJsonArray& entries, const QString& wrap = {}) const { return m_lists.withChanges(list, entries, wrap); }
    QJsonObject added(const QString& list, const QString& id, const QString& wrap = {}) const { return m_lists.added(list, id, wrap); }
    void add(const QString& list, const QJsonObject& entry) { m_lists.add(list, entry); }
    bool remove(const QString& list, const QString& id, const QJsonArray& entries) { return m_lists.remove(list, id, entries); }
    void advanceTo(qint64 nowMs);
    const QList<Build>& vercelDeployments(qint64 nowMs);
    static QString vercelState(const Build& deployment, qint64 nowMs);
    bool renderSuspendedByBilling(qint64 nowMs) const;
    HttpResponse vercel(const HttpRequest& request, qint64 nowMs);
    HttpResponse render(const HttpRequest& request, qint64 nowMs);

    demo::DemoWorld& m_world;
    QString m_host;
    demo::ListChanges m_lists;
    QList<Build> m_deployments;
    qint64 m_nextDeploymentMs;
    QSet<QString> m_renderSuspended; // by the user, through the actions
    QSet<QString> m_renderResumed;   // resumed after billing suspended them
    QList<Build> m_renderDeploys;
    QSet<QString> m_canceledExamples; // example builds cancelled through the actions
};

HttpResponse LegacyDemo::answer(const HttpRequest& request, qint64 nowMs)
{
    if (m_host == u"api.vercel.com")
        return vercel(request, nowMs);
    return render(request, nowMs);
}

void LegacyDemo::advanceTo(qint64 nowMs)
{
    while (m_nextDeploymentMs <= nowMs) {
        const auto k = quint32(m_deployments.size());
        m_deployments.append({QStringLiteral("dpl_demo%1").arg(k), s(kProjects[draw(k, 1) % 3]), m_nextDeploymentMs,
                              draw(k, 2) % 4 == 0, std::nullopt});
        // A new deployment every three to six minutes.
        m_nextDeploymentMs += 3 * kMinute + qint64(draw(k, 3) % 180) * 1000;
    }
}

const QList<LegacyDemo::Build>& LegacyDemo::vercelDeployments(qint64 nowMs)
{
    advanceTo(nowMs);
    return m_deployments;
}

QString LegacyDemo::vercelState(const Build& d, qint64 nowMs) { return phaseName(phaseOf(d, nowMs), kVercelPhases); }

bool LegacyDemo::renderSuspendedByBilling(qint64 nowMs) const { return nowMs >= m_world.startMs() + 3 * kMinute; }

HttpResponse LegacyDemo::vercel(const HttpRequest& request, qint64 nowMs)
{
    advanceTo(nowMs);
    const QString path = request.url.path();
    const QJsonArray examples = exampleRead(readOf("https://api.vercel.com/v6/deployments"), m_world.startMs()).toObject()[s("deployments")].toArray();
    const auto exampleProjects = [this] {
        return exampleRead(readOf("https://api.vercel.com/v10/projects"), m_world.startMs())[s("projects")].toArray();
    };
    // The id in the path: a project's or a deployment's.
    const QString projectId = path.section(QLatin1Char('/'), 3, 3);
    const QString envList = QStringLiteral("vercel env ") + projectId;
    // The example's variables belong to its projects; a project made in the demo starts with none.
    const auto exampleEnvs = [&] {
        return projectId.startsWith(u"prj_demo") ? QJsonArray{}
                                                 : exampleRead(readOf("https://api.vercel.com/v10/projects/prj_1/env"), m_world.startMs())[s("envs")].toArray();
    };
    const auto shaped = [&](const Build& d) {
        // The example's newest deployment gives the shape; the simulation fills it in.
        QJsonObject o = examples.first().toObject();
        const QString state = vercelState(d, nowMs);
        const int k = int(d.id.mid(8).toInt());
        o[s("uid")] = d.id;
        o[s("name")] = d.owner;
        o[s("projectId")] = QStringLiteral("prj_%1").arg(d.owner == u"web-app" ? 1 : d.owner == u"docs" ? 2 : 3);
        o[s("url")] = QStringLiteral("%1-%2.example.app").arg(d.owner, d.id.mid(4));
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
        const QString project = bodyOf(request).value(s("name")).toString(s("web-app"));
        m_deployments.append({QStringLiteral("dpl_demo%1").arg(m_deployments.size()), project, nowMs, false, std::nullopt});
        QJsonObject created = shaped(m_deployments.constLast());
        created.insert(s("id"), created.take(s("uid")));
        return reply(200, created, request.url);
    }
    if (request.method == "PATCH" && path.startsWith(u"/v12/deployments/") && path.endsWith(u"/cancel")) {
        const Cancelling c = cancelBuild(m_deployments, projectId, nowMs);
        if (!c.build)
            return notFound(request.url);
        if (!c.cancelled)
            return reply(400, vercelError("bad_request", "The deployment is not building"), request.url);
        QJsonObject o = shaped(*c.build);
        o.insert(s("id"), o.take(s("uid")));
        return reply(200, o, request.url);
    }
    if (request.method == "POST" && path == u"/v11/projects") {
        const QJsonObject body = bodyOf(request);
        const QString name = body.value(s("name")).toString().trimmed();
        if (name.isEmpty())
            return reply(400, vercelError("bad_request", "The project needs a name"), request.url);
        const QJsonArray projects = exampleProjects();
        for (const QJsonValue& p : withChanges(kVercelProjects, projects))
            if (p[s("name")].toString() == name)
                return reply(409, vercelError("conflict", "A project with that name already exists"), request.url);
        // An example project without deployments gives the shape.
        QJsonObject project = projects.last().toObject();
        project[s("id")] = newId("prj_");
        project[s("name")] = name;
        project[s("framework")] = body.value(s("framework")).isString() ? body.value(s("framework")) : QJsonValue::Null;
        project[s("createdAt")] = double(nowMs);
        project[s("updatedAt")] = double(nowMs);
        add(kVercelProjects, project);
        return reply(200, project, request.url);
    }
    if (request.method == "POST" && path.startsWith(u"/v10/projects/") && path.endsWith(u"/env")) {
        const QJsonObject body = bodyOf(request);
        const QString key = body.value(s("key")).toString();
        for (const QJsonValue& e : withChanges(envList, exampleEnvs()))
            if (e[s("key")].toString() == key)
                return reply(400, vercelError("ENV_ALREADY_EXISTS", "A variable with that key already exists"), request.url);
        QJsonObject env{{s("id"), newId("env_")},
                        {s("key"), key},
                        {s("value"), body.value(s("value")).toString()},
                        {s("type"), body.value(s("type")).toString(s("encrypted"))},
                        {s("target"), body.value(s("target")).isArray() ? body.value(s("target")) : QJsonArray{s("production")}},
                        {s("createdAt"), double(nowMs)},
                        {s("updatedAt"), double(nowMs)}};
        add(envList, env);
        return reply(201, QJsonObject{{s("created"), env}, {s("failed"), QJsonArray{}}}, request.url);
    }
    if (request.method == "DELETE" && path.startsWith(u"/v9/projects/") && path.section(QLatin1Char('/'), 4, 4) == u"env") {
        const QString envId = path.section(QLatin1Char('/'), 5, 5);
        QJsonObject env = added(envList, envId);
        for (const QJsonValue& e : exampleEnvs())
            if (env.isEmpty() && e[s("id")].toString() == envId)
                env = e.toObject();
        if (!remove(envList, envId, exampleEnvs()))
            return notFound(request.url);
        return reply(200, env, request.url);
    }
    if (request.method != "GET")
        return reply(200, QJsonObject{}, request.url);

    if (path == u"/v10/projects") {
        const QJsonArray projects = withChanges(kVercelProjects, exampleProjects());
        return reply(200, QJsonObject{{s("projects"), projects}, {s("pagination"), QJsonObject{{s("count"), projects.size()}, {s("next"), QJsonValue::Null}, {s("prev"), QJsonValue::Null}}}},
                     request.url);
    }
    if (path.startsWith(u"/v9/projects/prj_demo")) {
        const QJsonObject project = added(kVercelProjects, projectId);
        if (project.isEmpty())
            return notFound(request.url);
        if (path.endsWith(u"/domains"))
            return reply(200, QJsonObject{{s("domains"), QJsonArray{}}, {s("pagination"), QJsonObject{{s("count"), 0}, {s("next"), QJsonValue::Null}, {s("prev"), QJsonValue::Null}}}}, request.url);
        return reply(200, project, request.url);
    }
    if (path.startsWith(u"/v10/projects/") && path.endsWith(u"/env")) {
        // As the service lists them: ciphertext for an encrypted value, nothing for a sensitive one.
        QJsonArray envs;
        for (const QJsonValue& e : withChanges(envList, exampleEnvs())) {
            QJsonObject env = e.toObject();
            const QString type = env[s("type")].toString();
            if (type == u"sensitive")
                env[s("value")] = s("");
            else if (type != u"plain" && !env[s("value")].toString().startsWith(u"eyJ"))
                env[s("value")] = QString(QStringLiteral("eyJ2IjoiZGVtbyJ9.") + QString::number(qHash(env[s("id")].toString()), 36));
            envs.append(env);
        }
        return reply(200, QJsonObject{{s("envs"), envs}}, request.url);
    }
    if (path.startsWith(u"/v1/projects/") && path.section(QLatin1Char('/'), 4, 4) == u"env") {
        // The decrypting read of one variable: a made-up one's own value; the example's from the example answers.
        const QString envId = path.section(QLatin1Char('/'), 5, 5);
        QJsonObject env = added(envList, envId);
        if (env.isEmpty()) {
            const QJsonValue v = exampleRead(request, m_world.startMs());
            return v.isObject() ? reply(200, v, request.url) : notFound(request.url);
        }
        if (env[s("type")].toString() == u"sensitive")
            env[s("value")] = s("");
        env.insert(s("decrypted"), true);
        return reply(200, env, request.url);
    }
    if (path == u"/v6/deployments" || path.startsWith(u"/v13/deployments/")) {
        QJsonArray list;
        for (auto it = m_deployments.crbegin(); it != m_deployments.crend(); ++it)
            list.append(shaped(*it));
        // The example's own deployments had finished their builds a minute and a half after the start.
        for (const QJsonValue& v : examples) {
            QJsonObject o = v.toObject();
            const QString state = o[s("readyState")].toString();
            if ((state == u"BUILDING" || state == u"INITIALIZING" || state == u"QUEUED") && nowMs >= m_world.startMs() + 90000)
                o[s("readyState")] = s("READY");
            list.append(o);
        }
        if (path == u"/v6/deployments")
            return reply(200, QJsonObject{{s("deployments"), list}, {s("pagination"), QJsonObject{{s("count"), list.size()}, {s("next"), QJsonValue::Null}, {s("prev"), QJsonValue::Null}}}},
                         request.url);
        for (const QJsonValue& v : std::as_const(list)) {
            if (v[s("uid")].toString() != projectId)
                continue;
            QJsonObject o = v.toObject();
            o.insert(s("id"), o.take(s("uid")));
            o.insert(s("version"), 2);
            o.insert(s("plan"), s("hobby"));
            return reply(200, o, request.url);
        }
        return notFound(request.url);
    }
    const QJsonValue v = exampleRead(request, m_world.startMs());
    return v.isUndefined() ? notFound(request.url) : reply(200, v, request.url);
}

HttpResponse LegacyDemo::render(const HttpRequest& request, qint64 nowMs)
{
    const QString path = request.url.path();
    const QString serviceId = path.section(QLatin1Char('/'), 3, 3);
    const QString deployList = QStringLiteral("https://api.render.com/v1/services/") + serviceId + QStringLiteral("/deploys");
    const auto deployOf = [&](const Build& b) {
        const Phase phase = phaseOf(b, nowMs);
        QJsonObject d{{s("id"), b.id},
                      {s("status"), phaseName(phase, kRenderPhases)},
                      {s("trigger"), s("api")},
                      {s("createdAt"), isoUtc(b.createdMs)},
                      {s("updatedAt"), isoUtc(nowMs)},
                      {s("commit"), QJsonObject{{s("id"), QStringLiteral("d3m0%1").arg(draw(quint32(qHash(b.id)), 5), 8, 16, QLatin1Char('0'))},
                                                {s("message"), s(kMessages[draw(quint32(qHash(b.id)), 4) % 6])}}}};
        if (phase == Phase::Canceled)
            d.insert(s("finishedAt"), isoUtc(*b.canceledMs));
        else if (phase == Phase::Done || phase == Phase::Failed)
            d.insert(s("finishedAt"), isoUtc(b.createdMs + kQueuedMs + kBuildMs));
        return d;
    };
    const auto exampleDeploys = [&] {
        return serviceId.startsWith(u"srv-demo") ? QJsonArray{} : exampleRead(readOf(qPrintable(deployList)), m_world.startMs()).toArray();
    };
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
    if (request.method == "POST" && path == u"/v1/services") {
        const QJsonObject body = bodyOf(request);
        const QString name = body.value(s("name")).toString().trimmed();
        if (name.isEmpty())
            return reply(400, QJsonObject{{s("id"), s("invalid")}, {s("message"), s("name is required")}}, request.url);
        QJsonObject service = exampleRead(readOf("https://api.render.com/v1/services"), m_world.startMs())[0][s("service")].toObject();
        const QString id = newId("srv-");
        service[s("id")] = id;
        service[s("name")] = name;
        service[s("slug")] = name;
        service[s("type")] = body.value(s("type")).toString(s("web_service"));
        service[s("branch")] = body.value(s("branch")).toString(s("main"));
        service[s("createdAt")] = isoUtc(nowMs);
        service[s("updatedAt")] = isoUtc(nowMs);
        service[s("dashboardUrl")] = QString(QStringLiteral("https://dashboard.render.com/web/") + id);
        service[s("suspended")] = s("not_suspended");
        service[s("suspenders")] = QJsonArray{};
        QJsonObject details = service[s("serviceDetails")].toObject();
        details[s("url")] = QStringLiteral("https://%1.onrender.com").arg(name);
        details[s("numInstances")] = 1;
        service[s("serviceDetails")] = details;
        add(kRenderServices, QJsonObject{{s("service"), service}, {s("cursor"), id}});
        // A new service deploys at once.
        m_renderDeploys.append({newId("dep-"), id, nowMs, false, std::nullopt});
        return reply(201, QJsonObject{{s("service"), service}, {s("deployId"), m_renderDeploys.constLast().id}}, request.url);
    }
    if (request.method == "POST" && path.endsWith(u"/deploys")) {
        if (added(kRenderServices, serviceId, s("service")).isEmpty() && exampleRead(readOf(qPrintable(QStringLiteral("https://api.render.com/v1/services/") + serviceId)), m_world.startMs()).isUndefined())
            return notFound(request.url);
        m_renderDeploys.append({newId("dep-"), serviceId, nowMs, false, std::nullopt});
        return reply(201, deployOf(m_renderDeploys.constLast()), request.url);
    }
    if (request.method == "POST" && path.endsWith(u"/cancel")) {
        const QString deployId = path.section(QLatin1Char('/'), 5, 5);
        const auto refused = [&] { return reply(400, QJsonObject{{s("id"), s("invalid")}, {s("message"), s("The deploy is not in progress")}}, request.url); };
        if (const Cancelling c = cancelBuild(m_renderDeploys, deployId, nowMs, serviceId); c.build)
            return c.cancelled ? reply(200, deployOf(*c.build), request.url) : refused();
        for (const QJsonValue& v : exampleDeploys()) {
            QJsonObject d = v[s("deploy")].toObject();
            if (d[s("id")].toString() != deployId)
                continue;
            if (d[s("status")].toString() != u"build_in_progress" || m_canceledExamples.contains(deployId))
                return refused();
            m_canceledExamples.insert(deployId);
            d[s("status")] = s("canceled");
            d[s("finishedAt")] = isoUtc(nowMs);
            return reply(200, d, request.url);
        }
        return notFound(request.url);
    }
    if (request.method != "GET")
        return reply(202, QJsonObject{}, request.url);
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
        for (const QJsonValue& entry : withChanges(kRenderServices, exampleRead(request, m_world.startMs()).toArray(), s("service"))) {
            QJsonObject o = entry.toObject();
            o[s("service")] = adjust(o[s("service")].toObject());
            list.append(o);
        }
        return reply(200, list, request.url);
    }
    if (path.startsWith(u"/v1/services/") && path.count(QLatin1Char('/')) == 3) {
        const QJsonObject created = added(kRenderServices, serviceId, s("service"));
        if (!created.isEmpty())
            return reply(200, adjust(created), request.url);
    }
    if (path.endsWith(u"/deploys")) {
        QJsonArray list;
        for (auto it = m_renderDeploys.crbegin(); it != m_renderDeploys.crend(); ++it)
            if (it->owner == serviceId)
                list.append(QJsonObject{{s("deploy"), deployOf(*it)}, {s("cursor"), it->id}});
        for (const QJsonValue& v : exampleDeploys()) {
            QJsonObject entry = v.toObject();
            QJsonObject d = entry[s("deploy")].toObject();
            if (m_canceledExamples.contains(d[s("id")].toString())) {
                d[s("status")] = s("canceled");
                entry[s("deploy")] = d;
            }
            list.append(entry);
        }
        return reply(200, list, request.url);
    }
    if (serviceId.startsWith(u"srv-demo"))
        return reply(200, QJsonArray{}, request.url);
    const QJsonValue v = exampleRead(request, m_world.startMs());
    if (v.isUndefined())
        return notFound(request.url);
    if (path.startsWith(u"/v1/services/") && path.count(QLatin1Char('/')) == 3)
        return reply(200, adjust(v.toObject()), request.url);
    return reply(200, v, request.url);
}

} // namespace

QList<demo::DemoAccountMaker> demoAccounts()
{
    const auto legacy = [](const char* host) {
        return [host](demo::DemoWorld& world) -> std::unique_ptr<demo::DemoAccount> { return std::make_unique<LegacyDemo>(world, host); };
    };
    return {legacy("api.vercel.com"), legacy("api.render.com"), koyeb::demoAccount, resend::demoAccount, github::demoAccount};
}

std::unique_ptr<SecretBackend> demoSecrets(const QString& productName)
{
    auto memory = std::make_unique<MemorySecretBackend>();
    for (const ProviderKey& key : {vercel::kKey, render::kKey, resend::kKey, koyeb::kKey, github::kKey})
        memory->entries.insert(providerKeyName(key) + QLatin1Char('.') + productName,
                               QStringLiteral("demo-") + providerKeyName(key));
    return memory;
}

Profile chooseProfile(bool demo, const QString& productName, const std::function<std::unique_ptr<LocalStorage>()>& ownStorage,
                      const std::function<std::unique_ptr<SecretBackend>()>& ownSecrets)
{
    if (!demo)
        return {ownStorage(), ownSecrets()};
    Profile p{std::make_unique<MemoryLocalStorage>(), demoSecrets(productName)};
    p.storage->setItem(onboardingFlagKey(), QStringLiteral("true"));
    return p;
}

} // namespace corvane
