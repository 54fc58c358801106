#include "verceldemo.h"

#include "demo/demoanswers.h"
#include "demo/routetable.h"

#include <QJsonDocument>

namespace corvane::vercel {

using demo::s;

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

// The account as it is at `now`, before anything moves; none for an address it does not have.
std::optional<QByteArray> exampleBody(const QString& path, qint64 now)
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
    return demo::body(answer);
}

// The `n`th line a live runtime log adds as the deployment serves requests (one JSON object and its newline).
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


constexpr qint64 kMinute = 60000;
constexpr demo::PhaseNames kPhases{"QUEUED", "BUILDING", "READY", "ERROR", "CANCELED"};
const QString kProjects = QStringLiteral("projects");
const char* const kProjectNames[] = {"web-app", "docs", "landing"};

QJsonObject vercelError(const char* code, const char* message)
{
    return {{s("error"), QJsonObject{{s("code"), s(code)}, {s("message"), s(message)}}}};
}

QJsonObject paginated(const char* member, const QJsonArray& list)
{
    return {{s(member), list}, {s("pagination"), QJsonObject{{s("count"), list.size()}, {s("next"), QJsonValue::Null}, {s("prev"), QJsonValue::Null}}}};
}

// The id in a path: a project's or a deployment's.
QString idIn(const demo::Call& call) { return call.url().path().section(QLatin1Char('/'), 3, 3); }
QString envList(const QString& projectId) { return QStringLiteral("env ") + projectId; }

// A deployment every three to six minutes, some of which fail; redeploys, cancels, new projects and variables
// through the actions.
class VercelDemo final : public demo::DemoAccount {
public:
    explicit VercelDemo(demo::DemoWorld& world) : m_world(world), m_nextDeploymentMs(world.startMs() + kMinute) {}
    QString host() const override { return s("api.vercel.com"); }
    HttpResponse answer(const HttpRequest& request, qint64 nowMs) override
    {
        advanceTo(nowMs);
        return *routes().answer(*this, request, nowMs);
    }
    std::optional<QByteArray> streamed(const HttpRequest& request, qint64 nowMs, int n) override
    {
        if (!request.url.path().endsWith(u"/runtime-logs"))
            return std::nullopt;
        return liveRuntimeLine(nowMs, n);
    }

private:
    static const demo::RouteTable<VercelDemo>& routes()
    {
        static const demo::RouteTable<VercelDemo> table{
            {"POST", "/v13/deployments", &VercelDemo::redeploy},
            {"PATCH", "/v12/deployments/*/cancel", &VercelDemo::cancel},
            {"POST", "/v11/projects", &VercelDemo::createProject},
            {"POST", "/v10/projects/*/env", &VercelDemo::createEnv},
            {"DELETE", "/v9/projects/*/env/*", &VercelDemo::deleteEnv},
            {"GET", "/v10/projects", &VercelDemo::projects},
            {"GET", "/v9/projects/*/**", &VercelDemo::madeProject},
            {"GET", "/v10/projects/*/env", &VercelDemo::envs},
            {"GET", "/v1/projects/*/env/*", &VercelDemo::decrypted},
            {"GET", "/v6/deployments", &VercelDemo::deploymentList},
            {"GET", "/v13/deployments/*", &VercelDemo::oneDeployment},
            {"GET", "/**", &VercelDemo::read},
            {"*", "/**", &VercelDemo::accepted},
        };
        return table;
    }

    void advanceTo(qint64 nowMs)
    {
        while (m_nextDeploymentMs <= nowMs) {
            const auto k = quint32(m_deployments.size());
            m_deployments.append({QStringLiteral("dpl_demo%1").arg(k), s(kProjectNames[m_world.draw(k, 1) % 3]), m_nextDeploymentMs,
                                  m_world.draw(k, 2) % 4 == 0, std::nullopt});
            m_nextDeploymentMs += 3 * kMinute + qint64(m_world.draw(k, 3) % 180) * 1000;
        }
    }
    // The example data as the start of the account: its times are anchored at the start, not at each answer.
    QJsonValue exampleRead(const QString& path) const { return demo::parsed(exampleBody(path, m_world.startMs())); }
    QJsonArray examples() const { return exampleRead(s("/v6/deployments"))[s("deployments")].toArray(); }
    QJsonArray exampleProjects() const { return exampleRead(s("/v10/projects"))[s("projects")].toArray(); }
    // The example's variables belong to its projects; a project made in the demo starts with none.
    QJsonArray exampleEnvs(const QString& projectId) const
    {
        return projectId.startsWith(u"prj_demo") ? QJsonArray{} : exampleRead(s("/v10/projects/prj_1/env"))[s("envs")].toArray();
    }
    // The example's newest deployment gives the shape; the simulation fills it in.
    QJsonObject shaped(const demo::Build& d, qint64 nowMs) const
    {
        QJsonObject o = examples().first().toObject();
        const QString state = demo::phaseName(demo::phaseOf(d, nowMs), kPhases);
        o[s("uid")] = d.id;
        o[s("name")] = d.owner;
        o[s("projectId")] = QStringLiteral("prj_%1").arg(d.owner == u"web-app" ? 1 : d.owner == u"docs" ? 2 : 3);
        o[s("url")] = QStringLiteral("%1-%2.example.app").arg(d.owner, d.id.mid(4));
        o[s("readyState")] = state;
        o[s("created")] = double(d.createdMs);
        o[s("createdAt")] = double(d.createdMs);
        o[s("buildingAt")] = double(d.createdMs + demo::kQueuedMs);
        if (state == u"READY" || state == u"ERROR")
            o[s("ready")] = double(d.createdMs + demo::kQueuedMs + demo::kBuildMs);
        else
            o.remove(s("ready"));
        QJsonObject meta = o[s("meta")].toObject();
        meta[s("githubCommitMessage")] = demo::commitMessage(m_world.draw(quint32(d.id.mid(8).toInt()), 4));
        o[s("meta")] = meta;
        return o;
    }
    // One deployment as its own read answers it: `id` for `uid`.
    static QJsonObject single(QJsonObject o)
    {
        o.insert(s("id"), o.take(s("uid")));
        return o;
    }

    HttpResponse accepted(const demo::Call& call) { return demo::reply(200, QJsonObject{}, call.url()); }
    HttpResponse read(const demo::Call& call) { return demo::reply(200, exampleRead(call.url().path()), call.url()); }
    HttpResponse redeploy(const demo::Call& call)
    {
        const QString project = demo::bodyOf(call.request).value(s("name")).toString(s("web-app"));
        m_deployments.append({QStringLiteral("dpl_demo%1").arg(m_deployments.size()), project, call.nowMs, false, std::nullopt});
        return demo::reply(200, single(shaped(m_deployments.constLast(), call.nowMs)), call.url());
    }
    HttpResponse cancel(const demo::Call& call)
    {
        const demo::Cancelling c = demo::cancelBuild(m_deployments, call.arg(0), call.nowMs);
        if (!c.build)
            return demo::notFound(call.url());
        if (!c.cancelled)
            return demo::reply(400, vercelError("bad_request", "The deployment is not building"), call.url());
        return demo::reply(200, single(shaped(*c.build, call.nowMs)), call.url());
    }
    // An example project without deployments gives the shape.
    HttpResponse createProject(const demo::Call& call)
    {
        const QJsonObject body = demo::bodyOf(call.request);
        const QString name = body.value(s("name")).toString().trimmed();
        if (name.isEmpty())
            return demo::reply(400, vercelError("bad_request", "The project needs a name"), call.url());
        const QJsonArray projects = exampleProjects();
        for (const QJsonValue& p : m_lists.withChanges(kProjects, projects))
            if (p[s("name")].toString() == name)
                return demo::reply(409, vercelError("conflict", "A project with that name already exists"), call.url());
        QJsonObject project = projects.last().toObject();
        project[s("id")] = m_world.newId("prj_");
        project[s("name")] = name;
        project[s("framework")] = body.value(s("framework")).isString() ? body.value(s("framework")) : QJsonValue::Null;
        project[s("createdAt")] = double(call.nowMs);
        project[s("updatedAt")] = double(call.nowMs);
        m_lists.add(kProjects, project);
        return demo::reply(200, project, call.url());
    }
    HttpResponse createEnv(const demo::Call& call)
    {
        const QString projectId = call.arg(0);
        const QJsonObject body = demo::bodyOf(call.request);
        const QString key = body.value(s("key")).toString();
        for (const QJsonValue& e : m_lists.withChanges(envList(projectId), exampleEnvs(projectId)))
            if (e[s("key")].toString() == key)
                return demo::reply(400, vercelError("ENV_ALREADY_EXISTS", "A variable with that key already exists"), call.url());
        QJsonObject env{{s("id"), m_world.newId("env_")},
                        {s("key"), key},
                        {s("value"), body.value(s("value")).toString()},
                        {s("type"), body.value(s("type")).toString(s("encrypted"))},
                        {s("target"), body.value(s("target")).isArray() ? body.value(s("target")) : QJsonArray{s("production")}},
                        {s("createdAt"), double(call.nowMs)},
                        {s("updatedAt"), double(call.nowMs)}};
        m_lists.add(envList(projectId), env);
        return demo::reply(201, QJsonObject{{s("created"), env}, {s("failed"), QJsonArray{}}}, call.url());
    }
    HttpResponse deleteEnv(const demo::Call& call)
    {
        const QString projectId = call.arg(0), envId = call.arg(1);
        QJsonObject env = m_lists.added(envList(projectId), envId);
        for (const QJsonValue& e : exampleEnvs(projectId))
            if (env.isEmpty() && e[s("id")].toString() == envId)
                env = e.toObject();
        if (!m_lists.remove(envList(projectId), envId, exampleEnvs(projectId)))
            return demo::notFound(call.url());
        return demo::reply(200, env, call.url());
    }

    HttpResponse projects(const demo::Call& call)
    {
        return demo::reply(200, paginated("projects", m_lists.withChanges(kProjects, exampleProjects())), call.url());
    }
    // A project made in the demo: itself, and no domains.
    HttpResponse madeProject(const demo::Call& call)
    {
        if (!call.arg(0).startsWith(u"prj_demo"))
            return read(call);
        const QJsonObject project = m_lists.added(kProjects, call.arg(0));
        if (project.isEmpty())
            return demo::notFound(call.url());
        if (call.url().path().endsWith(u"/domains"))
            return demo::reply(200, paginated("domains", {}), call.url());
        return demo::reply(200, project, call.url());
    }
    // As the service lists them: ciphertext for an encrypted value, nothing for a sensitive one.
    HttpResponse envs(const demo::Call& call)
    {
        QJsonArray envs;
        for (const QJsonValue& e : m_lists.withChanges(envList(call.arg(0)), exampleEnvs(call.arg(0)))) {
            QJsonObject env = e.toObject();
            const QString type = env[s("type")].toString();
            if (type == u"sensitive")
                env[s("value")] = s("");
            else if (type != u"plain" && !env[s("value")].toString().startsWith(u"eyJ"))
                env[s("value")] = QString(QStringLiteral("eyJ2IjoiZGVtbyJ9.") + QString::number(qHash(env[s("id")].toString()), 36));
            envs.append(env);
        }
        return demo::reply(200, QJsonObject{{s("envs"), envs}}, call.url());
    }
    // The decrypting read of one variable: a made-up one's own value; the example's from the example answers.
    HttpResponse decrypted(const demo::Call& call)
    {
        QJsonObject env = m_lists.added(envList(call.arg(0)), call.arg(1));
        if (env.isEmpty()) {
            const QJsonValue v = exampleRead(call.url().path());
            return v.isObject() ? demo::reply(200, v, call.url()) : demo::notFound(call.url());
        }
        if (env[s("type")].toString() == u"sensitive")
            env[s("value")] = s("");
        env.insert(s("decrypted"), true);
        return demo::reply(200, env, call.url());
    }
    // Newest first: the simulation's, then the example's, whose builds had finished a minute and a half in.
    QJsonArray deploymentsAt(qint64 nowMs) const
    {
        QJsonArray list;
        for (auto it = m_deployments.crbegin(); it != m_deployments.crend(); ++it)
            list.append(shaped(*it, nowMs));
        for (const QJsonValue& v : examples()) {
            QJsonObject o = v.toObject();
            const QString state = o[s("readyState")].toString();
            if ((state == u"BUILDING" || state == u"INITIALIZING" || state == u"QUEUED") && nowMs >= m_world.startMs() + 90000)
                o[s("readyState")] = s("READY");
            list.append(o);
        }
        return list;
    }
    HttpResponse deploymentList(const demo::Call& call) { return demo::reply(200, paginated("deployments", deploymentsAt(call.nowMs)), call.url()); }
    HttpResponse oneDeployment(const demo::Call& call)
    {
        for (const QJsonValue& v : deploymentsAt(call.nowMs)) {
            if (v[s("uid")].toString() != idIn(call))
                continue;
            QJsonObject o = single(v.toObject());
            o.insert(s("version"), 2);
            o.insert(s("plan"), s("hobby"));
            return demo::reply(200, o, call.url());
        }
        return demo::notFound(call.url());
    }

    demo::DemoWorld& m_world;
    demo::ListChanges m_lists;
    QList<demo::Build> m_deployments;
    qint64 m_nextDeploymentMs;
};
} // namespace

std::unique_ptr<demo::DemoAccount> demoAccount(demo::DemoWorld& world) { return std::make_unique<VercelDemo>(world); }

} // namespace corvane::vercel
