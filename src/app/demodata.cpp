#include "demodata.h"

#include "demo/demoanswers.h"
#include "demo/demosimulator.h"
#include "providers/kit/catalogue.h"
#include "topology/workflowstore.h"

#include "core/timetext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDateTime>
#include <QUrlQuery>

namespace corvane::demo {

namespace {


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
                                {s("created"), double(created)},
                                {s("type"), s("LAMBDAS")},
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

// A failed build's log: long, with its cause in its last lines.
QJsonArray failedEvents()
{
    QJsonArray list;
    auto add = [&list](const QString& type, const QString& text, const char* level = nullptr) {
        QJsonObject e{{s("id"), QString::number(list.size())}, {s("type"), type}, {s("created"), 1}, {s("date"), 1},
                      {s("serial"), QString::number(list.size())}, {s("deploymentId"), s("dpl_2")}, {s("text"), text},
                      {s("info"), QJsonObject{{s("type"), s("build")}, {s("name"), s("bld_2")}}}};
        if (level)
            e.insert(s("level"), s(level));
        list.append(e);
    };
    add(s("command"), s("Running \"npm run build\""));
    for (int i = 0; i < 880; ++i)
        add(s("stdout"), QStringLiteral("  ✓ Compiled module %1 of 900 (src/components/part-%2.tsx)").arg(i + 1).arg(i % 37));
    add(s("stderr"), s("Type error: Property 'plan' does not exist on type 'Account'."), "error");
    add(s("stderr"), s("  > 41 |   const tier = account.plan.tier;"), "error");
    add(s("stderr"), s("Error: Command \"npm run build\" exited with 1"), "error");
    return list;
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

// What every Vercel project carries.
QJsonObject projectBase(const char* id, const char* name, qint64 updatedAt)
{
    return {{s("id"), s(id)},
            {s("name"), s(name)},
            {s("accountId"), s("team_1")},
            {s("directoryListing"), false},
            {s("nodeVersion"), s("20.x")},
            {s("resourceConfig"), QJsonObject{{s("functionDefaultTimeout"), 10}}},
            {s("defaultResourceConfig"), QJsonObject{{s("functionDefaultTimeout"), 10}}},
            {s("updatedAt"), double(updatedAt)}};
}

QJsonObject project(qint64 now)
{
    QJsonObject p = projectBase("prj_1", "web-app", now - 3600000);
    p.insert(s("framework"), s("nextjs"));
    p.insert(s("link"), QJsonObject{{s("type"), s("github")}, {s("org"), s("acme")}, {s("repo"), s("web")}});
    p.insert(s("targets"), QJsonObject{{s("production"), QJsonObject{{s("alias"), QJsonArray{s("web-app.example.app")}}}}});
    p.insert(s("latestDeployments"), QJsonArray{deployments(now).at(0), deployments(now).at(2)});
    return p;
}

QJsonArray envs()
{
    return {QJsonObject{{s("id"), s("e1")}, {s("key"), s("NEXT_PUBLIC_API")}, {s("value"), s("https://api.example.com/v1")},
                        {s("type"), s("plain")}, {s("target"), QJsonArray{s("production"), s("preview")}}},
            QJsonObject{{s("id"), s("e2")}, {s("key"), s("DATABASE_URL")}, {s("value"), s("eyJ2IjoiZGVtbyJ9.q3Nf1c1pHer")},
                        {s("type"), s("encrypted")}, {s("target"), QJsonArray{s("production")}}},
            QJsonObject{{s("id"), s("e3")}, {s("key"), s("SESSION_SECRET")}, {s("value"), s("eyJ2IjoiZGVtbyJ9.x8Wq0Lr2Zmp")},
                        {s("type"), s("secret")}, {s("target"), QJsonArray{s("development")}}},
            QJsonObject{{s("id"), s("e4")}, {s("key"), s("STRIPE_SECRET_KEY")}, {s("value"), s("")},
                        {s("type"), s("sensitive")}, {s("target"), QJsonArray{s("production")}}}};
}

// What the decrypting read of one variable answers: the made-up value behind the example's ciphertext.
QString decryptedValue(const QString& envId)
{
    if (envId == u"e2")
        return s("postgres://demo:made-up@db.example/app");
    if (envId == u"e3")
        return s("made-up-session-secret");
    return {};
}

QJsonValue projectsAnswer(const QString& path, qint64 now)
{
    if (path == u"/v10/projects")
        return QJsonObject{{s("projects"), QJsonArray{project(now), projectBase("prj_2", "docs", now - 86400000),
                                                      projectBase("prj_3", "api-gateway", now - 3 * 86400000)}},
                           {s("pagination"), QJsonObject{{s("count"), 3}, {s("next"), QJsonValue::Null}, {s("prev"), QJsonValue::Null}}}};
    if (path.endsWith(u"/domains"))
        return QJsonObject{{s("domains"), QJsonArray{QJsonObject{{s("name"), s("web-app.example.app")}, {s("apexName"), s("example.app")},
                                                                 {s("projectId"), s("prj_1")}, {s("verified"), true}},
                                                     QJsonObject{{s("name"), s("beta.example.com")}, {s("apexName"), s("example.com")},
                                                                 {s("projectId"), s("prj_1")}, {s("gitBranch"), s("beta")}, {s("verified"), false}}}}};
    if (path.endsWith(u"/env"))
        return QJsonObject{{s("envs"), envs()}};
    if (path.startsWith(u"/v1/projects/") && path.section(QLatin1Char('/'), 4, 4) == u"env") {
        const QString envId = path.section(QLatin1Char('/'), 5, 5);
        for (const QJsonValue& e : envs())
            if (e[s("id")].toString() == envId && e[s("type")].toString() != u"sensitive") {
                QJsonObject decrypted = e.toObject();
                decrypted[s("value")] = e[s("type")].toString() == u"plain" ? e[s("value")].toString() : decryptedValue(envId);
                decrypted.insert(s("decrypted"), true);
                return decrypted;
            }
        return {};
    }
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
    if (path == u"/v1/integrations/git-namespaces")
        return QJsonArray{QJsonObject{{s("id"), 1}, {s("slug"), s("acme")}, {s("name"), s("acme")}, {s("provider"), s("github")},
                                      {s("ownerType"), s("Organization")}},
                          QJsonObject{{s("id"), s("2")}, {s("slug"), s("ada")}, {s("provider"), s("github")}, {s("ownerType"), s("User")}}};
    if (path == u"/v1/integrations/search-repo")
        return QJsonObject{{s("gitAccount"), QJsonObject{{s("provider"), s("github")}, {s("namespaceId"), 1}}},
                           {s("repos"), QJsonArray{QJsonObject{{s("id"), 7}, {s("name"), s("web")}, {s("slug"), s("web")}, {s("namespace"), s("acme")},
                                                               {s("owner"), QJsonObject{{s("id"), 1}, {s("name"), s("acme")}}},
                                                               {s("url"), s("https://github.com/acme/web")}, {s("private"), true},
                                                               {s("defaultBranch"), s("main")}, {s("updatedAt"), 1700000000000.0}},
                                                   QJsonObject{{s("id"), 8}, {s("name"), s("docs")}, {s("slug"), s("docs")}, {s("namespace"), s("acme")},
                                                               {s("owner"), QJsonObject{{s("id"), 1}, {s("name"), s("acme")}}},
                                                               {s("url"), s("https://github.com/acme/docs")}, {s("private"), false},
                                                               {s("defaultBranch"), s("main")}, {s("updatedAt"), 1700000000000.0}}}}};
    return {};
}

std::optional<QByteArray> vercelAnswer(const QString& path, qint64 now)
{
    if (path.endsWith(u"/runtime-logs"))
        return runtimeLogs(now);
    QJsonValue answer;
    if (path == u"/v6/deployments")
        answer = QJsonObject{{s("deployments"), deployments(now)},
                             {s("pagination"), QJsonObject{{s("count"), deployments(now).size()}, {s("next"), QJsonValue::Null}, {s("prev"), QJsonValue::Null}}}};
    else if (path.startsWith(u"/v13/deployments/"))
        answer = deployment(now);
    else if (path.endsWith(u"/events"))
        answer = path.section(QLatin1Char('/'), 3, 3) == u"dpl_2" ? failedEvents() : events();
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

} // namespace

// A made-up system: a web front, an API with a worker, a database, mail and a repository, in varied health.
QString addExampleWorkflow(WorkflowStore& store, const QString& name, int seed, bool probed)
{
    const QString id = store.createWorkflow(name, seed == 0 ? std::optional<QString>(QStringLiteral("Producción: web, API y colas")) : std::nullopt);
    struct Made {
        const char* provider;
        const char* type;
        const char* name;
        const char* health;
        int latency;
        QPointF at;
    };
    const Made made[] = {
        {"vercel", "vercel_project", "web-app", "healthy", 118, {80, 200}},
        {"render", "render_service", "api-gateway", "degraded", 820, {460, 110}},
        {"render", "render_service", "billing-worker", "healthy", 240, {460, 330}},
        {"render", "render_database", "orders-db", "unhealthy", -1, {840, 110}},
        {"resend", "resend_domain", "mail.example.com", "healthy", 95, {840, 330}},
        {"github", "github_repo", "acme/web", "unknown", -1, {80, 440}},
    };
    const int count = seed == 0 ? 6 : 1 + seed % 5;
    QStringList ids;
    for (int i = 0; i < count; ++i) {
        const Made& m = made[i];
        ResourceEntry e{QString::fromLatin1(m.provider), QString::fromLatin1(m.type), QStringLiteral("r%1").arg(i), QString::fromLatin1(m.name),
                        probed ? std::optional<QString>(DemoSimulator::healthAddress(QString::fromLatin1(m.name).section(u'.', 0, 0).replace(u'/', u'-')))
                               : std::nullopt,
                        std::nullopt};
        WorkflowNode n = nodeFromResource(e, m.at);
        n.health = QString::fromLatin1(m.health);
        ids << store.addNode(id, n);
        if (m.latency > 0) {
            for (int k = 0; k < 12; ++k)
                store.updateNodeLatencyHistory(id, ids.last(), m.latency + ((k * 37 + i * 11) % 90) - 45);
            store.updateNodeHealth(id, ids.last(), n.health, m.latency, QStringLiteral("2026-01-01T00:00:00.000Z"));
        }
    }
    if (count < 6)
        return id;
    const std::tuple<int, int, const char*, const char*> links[] = {
        {0, 1, "http_call", "degraded"}, {1, 3, "database", "unhealthy"}, {1, 2, "data_flow", "healthy"},
        {2, 4, "email_trigger", "healthy"}, {5, 0, "deploy_trigger", "healthy"}};
    const Workflow* w = store.workflow(id);
    for (const auto& [from, to, type, status] : links) {
        WorkflowEdge e = newEdge(*store.workflow(id), ids[from], ids[to]);
        e.connectionType = QString::fromLatin1(type);
        const QString edgeId = store.addEdge(id, e);
        w = store.workflow(id);
        store.updateEdgeStatus(id, edgeId, QString::fromLatin1(status), w->node(ids[from])->latencyMs, w->node(ids[to])->latencyMs);
    }
    return id;
}

std::optional<QByteArray> readAnswer(const HttpRequest& request, qint64 now)
{
    if (request.url.host() == u"api.vercel.com" && request.method == "GET")
        return vercelAnswer(request.url.path(), now);
    return std::nullopt;
}

QByteArray liveRuntimeLine(qint64 now, int n)
{
    const char* paths[] = {"/", "/pricing", "/api/session", "/docs/intro", "/api/search?q=cache", "/favicon.ico", "/api/checkout"};
    const int codes[] = {200, 200, 200, 304, 200, 404, 500};
    const int k = n % 7;
    const bool failed = codes[k] >= 500;
    QJsonObject line{{s("rowId"), QStringLiteral("live-%1").arg(n)},
                     {s("level"), failed ? s("error") : s("info")},
                     {s("message"), failed ? s("Error: upstream payment service timed out after 10000ms") : QStringLiteral("GET %1").arg(s(paths[k]))},
                     {s("source"), failed ? s("serverless") : s("request")},
                     {s("timestampInMs"), double(now)},
                     {s("domain"), s("web-app.example.app")},
                     {s("requestMethod"), s("GET")},
                     {s("requestPath"), s(paths[k])},
                     {s("responseStatusCode"), codes[k]}};
    return QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace corvane::demo
