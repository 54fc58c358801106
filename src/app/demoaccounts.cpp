#include "demoaccounts.h"

#include "demo/demosimulator.h"
#include "providers/github/demo/githubdemo.h"
#include "providers/koyeb/demo/koyebdemo.h"
#include "providers/render/demo/renderdemo.h"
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

const QString kVercelProjects = QStringLiteral("https://api.vercel.com/v10/projects");

QJsonObject vercelError(const char* code, const char* message)
{
    return {{s("error"), QJsonObject{{s("code"), s(code)}, {s("message"), s(message)}}}};
}



const char* const kProjects[] = {"web-app", "docs", "landing"};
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
    HttpResponse vercel(const HttpRequest& request, qint64 nowMs);

    demo::DemoWorld& m_world;
    QString m_host;
    demo::ListChanges m_lists;
    QList<Build> m_deployments;
    qint64 m_nextDeploymentMs;
};

HttpResponse LegacyDemo::answer(const HttpRequest& request, qint64 nowMs)
{
    return vercel(request, nowMs);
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
        meta[s("githubCommitMessage")] = demo::commitMessage(draw(quint32(k), 4));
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

} // namespace

QList<demo::DemoAccountMaker> demoAccounts()
{
    const auto legacy = [](const char* host) {
        return [host](demo::DemoWorld& world) -> std::unique_ptr<demo::DemoAccount> { return std::make_unique<LegacyDemo>(world, host); };
    };
    return {legacy("api.vercel.com"), render::demoAccount, koyeb::demoAccount, resend::demoAccount, github::demoAccount};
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
