#include "lookdata.h"

#include "core/timetext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace corvane::look {

namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

QByteArray body(const QJsonValue& v)
{
    return v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact) : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
}

// The newest deployments, in the published list shape (`ready` for the end of the build).
QJsonArray deployments(qint64 now)
{
    QJsonArray list;
    const char* names[] = {"web-app", "docs", "web-app", "api-gateway", "web-app", "docs", "landing", "landing"};
    const char* states[] = {"READY", "BUILDING", "ERROR", "READY", "CANCELED", "READY", "INITIALIZING", "READY"};
    const char* messages[] = {"Tune the cache headers", "Add the search page", "Fix the login redirect", "Rate-limit the webhooks",
                              "Try the new image loader", "Document the API keys", "New hero section", "Update the pricing copy"};
    for (int i = 0; i < 8; ++i) {
        const qint64 created = now - qint64(i) * 47 * 60000;
        const QString name = s(names[i]);
        list.append(QJsonObject{{s("uid"), QStringLiteral("dpl_%1").arg(i)},
                                {s("name"), name},
                                {s("projectId"), QStringLiteral("prj_%1").arg(name == u"web-app" ? 1 : name == u"docs" ? 2 : 3)},
                                {s("url"), QStringLiteral("%1-%2.example.app").arg(name).arg(i)},
                                {s("readyState"), s(states[i])},
                                {s("target"), i % 3 ? QJsonValue(QJsonValue::Null) : QJsonValue(s("production"))},
                                {s("inspectorUrl"), s("https://vercel.com/inspect")},
                                {s("createdAt"), double(created)},
                                {s("buildingAt"), double(created)},
                                {s("ready"), double(created + 40000 + i * 9000)},
                                {s("creator"), QJsonObject{{s("uid"), s("u1")}, {s("username"), s("ada")}}},
                                {s("meta"), QJsonObject{{s("githubCommitRef"), i % 2 ? s("feat/search") : s("main")},
                                                        {s("githubCommitMessage"), s(messages[i])},
                                                        {s("githubCommitOrg"), s("acme")},
                                                        {s("githubCommitRepo"), s("web")}}}});
    }
    return list;
}

// A single deployment as published: the object itself, with `id`, `ready`, `version` and `plan`.
QJsonObject deployment(qint64 now)
{
    QJsonObject d = deployments(now).first().toObject();
    d.insert(s("id"), d.take(s("uid")));
    d.insert(s("version"), 2);
    d.insert(s("plan"), s("hobby"));
    return d;
}

QJsonArray events()
{
    QJsonArray list;
    const char* types[] = {"command", "stdout", "stdout", "stderr", "stdout", "stdout"};
    const char* texts[] = {"Running \"npm run build\"", "Creating an optimized production build ...",
                           "Compiled successfully in 14.2s", "Warning: 2 pages use getInitialProps",
                           "Collecting page data ...", "Build Completed in /vercel/output [42s]"};
    for (int i = 0; i < 6; ++i) {
        QJsonObject e{{s("id"), QString::number(i)}, {s("type"), s(types[i])}, {s("created"), 1}, {s("date"), 1},
                      {s("serial"), QString::number(i)}, {s("deploymentId"), s("dpl_0")}, {s("text"), s(texts[i])},
                      {s("info"), QJsonObject{{s("type"), s("build")}, {s("name"), s("bld_1")}}}};
        if (i == 3)
            e.insert(s("level"), s("warning"));
        list.append(e);
    }
    return list;
}

// Runtime logs come as one JSON object per line.
QByteArray runtimeLogs(qint64 now)
{
    QByteArray out;
    const char* sources[] = {"request", "serverless", "request", "edge-function"};
    const char* messages[] = {"GET /", "Rendered /pricing in 84ms", "GET /missing", "Rewrote /docs to /docs/intro"};
    const int codes[] = {200, 200, 404, 302};
    for (int i = 0; i < 4; ++i)
        out += QJsonDocument(QJsonObject{{s("rowId"), QString::number(i)}, {s("level"), s("info")}, {s("message"), s(messages[i])},
                                         {s("source"), s(sources[i])}, {s("timestampInMs"), double(now - (4 - i) * 1000)},
                                         {s("domain"), s("web-app.example.app")}, {s("messageTruncated"), false},
                                         {s("requestMethod"), s("GET")}, {s("requestPath"), s("/")},
                                         {s("responseStatusCode"), codes[i]}})
                   .toJson(QJsonDocument::Compact) +
               '\n';
    return out;
}

QJsonObject project(qint64 now)
{
    return {{s("id"), s("prj_1")},
            {s("name"), s("web-app")},
            {s("framework"), s("nextjs")},
            {s("nodeVersion"), s("20.x")},
            {s("link"), QJsonObject{{s("type"), s("github")}, {s("org"), s("acme")}, {s("repo"), s("web")}}},
            {s("targets"), QJsonObject{{s("production"), QJsonObject{{s("alias"), QJsonArray{s("web-app.example.app")}}}}}},
            {s("updatedAt"), double(now - 3600000)},
            {s("latestDeployments"), QJsonArray{deployments(now).at(0), deployments(now).at(2)}}};
}

QJsonArray envs()
{
    return {QJsonObject{{s("id"), s("e1")}, {s("key"), s("NEXT_PUBLIC_API")}, {s("value"), s("https://api.example.com/v1")},
                        {s("type"), s("plain")}, {s("target"), QJsonArray{s("production"), s("preview")}}},
            QJsonObject{{s("id"), s("e2")}, {s("key"), s("DATABASE_URL")}, {s("value"), s("made-up")},
                        {s("type"), s("encrypted")}, {s("target"), QJsonArray{s("production")}}},
            QJsonObject{{s("id"), s("e3")}, {s("key"), s("SESSION_SECRET")}, {s("value"), s("made-up")},
                        {s("type"), s("secret")}, {s("target"), QJsonArray{s("development")}}}};
}

QJsonValue projectsAnswer(const QString& path, qint64 now)
{
    if (path == u"/v10/projects")
        return QJsonObject{{s("projects"), QJsonArray{project(now),
                                                      QJsonObject{{s("id"), s("prj_2")}, {s("name"), s("docs")}},
                                                      QJsonObject{{s("id"), s("prj_3")}, {s("name"), s("api-gateway")}}}},
                           {s("pagination"), QJsonObject{{s("count"), 3}, {s("next"), QJsonValue::Null}, {s("prev"), QJsonValue::Null}}}};
    if (path.endsWith(u"/domains"))
        return QJsonObject{{s("domains"), QJsonArray{QJsonObject{{s("name"), s("web-app.example.app")}, {s("verified"), true}},
                                                     QJsonObject{{s("name"), s("beta.example.com")}, {s("gitBranch"), s("beta")}, {s("verified"), false}}}}};
    if (path.endsWith(u"/env"))
        return QJsonObject{{s("envs"), envs()}};
    if (path.startsWith(u"/v9/projects/"))
        return project(now);
    return {};
}

QJsonValue accountAnswer(const QString& path)
{
    if (path == u"/v2/user")
        return QJsonObject{{s("user"), QJsonObject{{s("name"), s("Ada Team")}, {s("username"), s("ada")}, {s("email"), s("ada@example.com")}}}};
    if (path == u"/v2/teams")
        return QJsonObject{{s("teams"), QJsonArray{QJsonObject{{s("id"), s("team_1")}, {s("name"), s("Acme")}, {s("slug"), s("acme")}},
                                                   QJsonObject{{s("id"), s("team_2")}, {s("slug"), s("side-projects")}}}}};
    if (path.endsWith(u"/members"))
        return QJsonObject{{s("members"), QJsonArray{QJsonObject{{s("uid"), s("u1")}, {s("name"), s("Ada")}, {s("username"), s("ada")},
                                                                 {s("email"), s("ada@example.com")}, {s("role"), s("OWNER")}},
                                                     QJsonObject{{s("uid"), s("u2")}, {s("username"), s("grace")},
                                                                 {s("email"), s("grace@example.com")}, {s("role"), s("DEVELOPER")}}}}};
    if (path == u"/v1/webhooks")
        return QJsonArray{QJsonObject{{s("id"), s("w1")}, {s("url"), s("https://hooks.example.com/deploy")},
                                      {s("events"), QJsonArray{s("deployment.created"), s("deployment.succeeded"), s("deployment.error"),
                                                               s("project.created"), s("project.removed")}}}};
    if (path.endsWith(u"/namespaces"))
        return QJsonObject{{s("namespaces"), QJsonArray{QJsonObject{{s("id"), 1}, {s("name"), s("acme")}, {s("provider"), s("github")}}}}};
    if (path.endsWith(u"/repos"))
        return QJsonObject{{s("repos"), QJsonArray{QJsonObject{{s("id"), 7}, {s("owner"), s("acme")}, {s("name"), s("web")}}}}};
    return {};
}

std::optional<QByteArray> vercelAnswer(const QString& path, qint64 now)
{
    if (path.endsWith(u"/runtime-logs"))
        return runtimeLogs(now);
    QJsonValue answer;
    if (path == u"/v6/deployments")
        answer = QJsonObject{{s("deployments"), deployments(now)}};
    else if (path.startsWith(u"/v13/deployments/"))
        answer = deployment(now);
    else if (path.endsWith(u"/events"))
        answer = events();
    else if (path.endsWith(u"/aliases"))
        answer = QJsonObject{{s("aliases"), QJsonArray{QJsonObject{{s("uid"), s("a1")}, {s("alias"), s("web-app.example.app")}, {s("created"), s("2026-01-01")}}}}};
    else if (path.contains(u"/projects"))
        answer = projectsAnswer(path, now);
    else
        answer = accountAnswer(path);
    if (answer.isUndefined() || answer.isNull())
        return std::nullopt;
    return body(answer);
}


// Render: services of each type and state, deploys of every status group, a team workspace.
QJsonObject renderService(int i, qint64 now)
{
    const char* names[] = {"api-gateway", "web-frontend", "nightly-report", "queue-worker", "docs-site", "auth-service"};
    const char* types[] = {"web_service", "web_service", "cron_job", "background_worker", "static_site", "private_service"};
    const bool suspended = i == 3;
    return QJsonObject{{s("id"), s("srv-%1").arg(i)},
                       {s("name"), s(names[i])},
                       {s("type"), s(types[i])},
                       {s("branch"), i == 1 ? s("develop") : s("main")},
                       {s("autoDeploy"), i == 2 ? s("no") : s("yes")},
                       {s("suspended"), suspended ? s("suspended") : s("not_suspended")},
                       {s("suspenders"), suspended ? QJsonArray{s("user")} : QJsonArray{}},
                       {s("updatedAt"), isoUtcMs(now - (i + 1) * 3600000LL)},
                       {s("serviceDetails"), QJsonObject{{s("url"), s("https://%1.onrender.com").arg(s(names[i]))},
                                                         {s("plan"), i == 0 ? s("pro_plus") : s("starter")},
                                                         {s("numInstances"), i == 0 ? 3 : 1},
                                                         {s("healthCheckPath"), i == 0 ? s("/healthz") : s("")}}}};
}

QJsonArray renderDeploys(const QString& serviceId, qint64 now)
{
    const int n = serviceId.mid(4).toInt();
    const char* statuses[] = {"live", "build_in_progress", "live", "build_failed", "canceled", "live"};
    const char* messages[] = {"Bump dependencies", "Add rate limiting to /v2", "Fix flaky retry", "Refactor queue consumer",
                              "Update docs", "Rotate session keys"};
    QJsonArray out;
    for (int k = 0; k < 4; ++k) {
        const int pick = (n + k) % 6;
        const QString status = k == 0 ? s(statuses[n % 6]) : s("live");
        const qint64 created = now - (n * 7 + k * 90 + 5) * 60000LL;
        QJsonObject d{{s("id"), s("dep-%1%2").arg(n).arg(k)},
                      {s("status"), status},
                      {s("createdAt"), isoUtcMs(created)},
                      {s("commit"), QJsonObject{{s("id"), s("a1b2c3d4e5f6%1%2").arg(n).arg(k)}, {s("message"), s(messages[pick])}}}};
        if (status != u"build_in_progress")
            d.insert(s("finishedAt"), isoUtcMs(created + (65 + 40 * k) * 1000LL));
        out.append(QJsonObject{{s("deploy"), d}, {s("cursor"), s("c%1").arg(k)}});
    }
    return out;
}

std::optional<QByteArray> renderAnswer(const QString& path, qint64 now)
{
    QJsonValue answer;
    if (path == u"/v1/services") {
        QJsonArray list;
        for (int i = 0; i < 6; ++i)
            list.append(QJsonObject{{s("service"), renderService(i, now)}, {s("cursor"), s("c%1").arg(i)}});
        answer = list;
    } else if (path == u"/v1/owners") {
        answer = QJsonArray{QJsonObject{{s("owner"), QJsonObject{{s("id"), s("tea-1")}, {s("name"), s("Acme Platform")},
                                                                 {s("email"), s("ops@acme.example")}, {s("type"), s("team")}}},
                                        {s("cursor"), s("o1")}}};
    } else if (path.endsWith(u"/deploys")) {
        answer = renderDeploys(path.section(QLatin1Char('/'), 3, 3), now);
    } else if (path.endsWith(u"/env-vars")) {
        answer = QJsonArray{QJsonObject{{s("envVar"), QJsonObject{{s("key"), s("DATABASE_URL")}, {s("value"), s("postgres://made-up")}}}},
                            QJsonObject{{s("envVar"), QJsonObject{{s("key"), s("NODE_ENV")}, {s("value"), s("production")}}}}};
    } else if (path.endsWith(u"/custom-domains")) {
        answer = QJsonArray{QJsonObject{{s("customDomain"), QJsonObject{{s("id"), s("cdm-1")}, {s("name"), s("api.acme.example")},
                                                                        {s("verificationStatus"), s("verified")}}}},
                            QJsonObject{{s("customDomain"), QJsonObject{{s("id"), s("cdm-2")}, {s("name"), s("edge.acme.example")},
                                                                        {s("verificationStatus"), s("unverified")}}}}};
    } else if (path.startsWith(u"/v1/services/")) {
        answer = renderService(path.section(QLatin1Char('/'), 3, 3).mid(4).toInt() % 6, now);
    }
    if (answer.isUndefined())
        return std::nullopt;
    return body(answer);
}

} // namespace

std::optional<QByteArray> answer(const HttpRequest& request, qint64 now)
{
    if (request.url.host() == u"api.vercel.com" && request.method == "GET")
        return vercelAnswer(request.url.path(), now);
    if (request.url.host() == u"api.render.com" && request.method == "GET")
        return renderAnswer(request.url.path(), now);
    return std::nullopt;
}

} // namespace corvane::look
