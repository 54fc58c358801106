/*
 * Checks the Vercel client, the queries and mutations built on it and the runtime log stream
 * against a scripted transport and a manual clock. A test builds a Fixture, sets a handler or a
 * list of chunks before anything is sent, starts work through the client, the cache or a stream,
 * and lets the clock run. It then looks at the result, at the requests the transport recorded, or
 * at both. The store is shared by the client, the mutations and the status reporter: its token and
 * workspace decide whose data is asked for, so the moment at which a test changes them matters.
 */
#include "core/appstore.h"
#include "core/manualscheduler.h"
#include "core/net/requestwithbackoff.h"
#include "core/query/networkstatus.h"
#include "core/query/querypersister.h"
#include "core/tokenfingerprint.h"
#include "faketransport.h"
#include "host/localstorage.h"
#include "host/net/httpgateway.h"
#include "providers/vercel/deployments.h"
#include "providers/vercel/projects.h"
#include "providers/vercel/runtimelogs.h"
#include "providers/vercel/vercelqueries.h"
#include "tasks.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>
#include <QtTest>
#include "providers/vercel/key.h"

#include "testmain.h"
namespace tst_vercelclient {

using namespace corvane;
using namespace corvane::test;
using namespace corvane::vercel;

namespace {
const QString kToken = QStringLiteral("vcp_secret-token-value");
const QString kTeam = QStringLiteral("team_9");

// As each member takes references to those above it, the order of declaration is the order of
// construction and must stay; the client's lambda holds "this", so a Fixture is not to be copied
// or moved.
struct Fixture {
    ManualScheduler time;
    FakeTransport transport{time};
    HttpGateway gateway{AllowList({{QStringLiteral("vercel"), QUrl(QStringLiteral("https://api.vercel.com"))}}), transport};
    RequestWithBackoff request{gateway, time, time};
    AppStore store{time};
    // The workspace is looked up in the store each time the client calls this, so setWorkspaceId
    // works on a client already built.
    VercelClient client{request, QUrl(QStringLiteral("https://api.vercel.com")),
                        [this] { return store.state().workspaceIds.value(vercel::kKey); }};
    ManualNetworkStatus network;
    QueryCache cache{time, time, network};

    Fixture()
    {
        // The mutations are given the store instead of a token, and the status reporter goes by
        // the stored one, so it has to be set before a test starts.
        store.setToken(vercel::kKey, kToken);
        for (QueryKind& kind : vercel::queryKinds())
            cache.registerKind(std::move(kind));
    }

    // Drives the task with the manual clock and hands back what it returned; the dereference
    // expects a finished task. Work started through the cache or a stream has no task to wait for,
    // so those tests call time.advance() themselves.
    template <typename T> T run(QCoro::Task<T>&& task) { return *runTask(std::move(task), time, 10); }
    // The request's path and query, fully encoded: decoded, the %2F of an id would look like a
    // path separator, and the row on an id with a slash could not tell right from wrong. The index
    // counts requests from 0 in the order they were recorded and must be below their number.
    QString pathOf(qsizetype i) const
    {
        const QUrl u = transport.requests.at(i).url;
        return u.path(QUrl::FullyEncoded) + (u.hasQuery() ? QStringLiteral("?") + u.query(QUrl::FullyEncoded) : QString());
    }
    // Gives every later request the same answer and replaces any handler set before. Body and
    // status are copied into the handler, which outlives this call.
    void answer(QByteArray body, int status = 200)
    {
        transport.handler = [body, status](const HttpRequest&) { return Result<HttpResponse>(response(status, body)); };
    }
};

QByteArray json(const QJsonValue& v)
{
    return v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact) : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
}

// Newest first, one millisecond apart, each uid naming its own time: page(20, 5000) runs from
// "d5000" down to "d4981". loadMoreThenRefresh relies on that to tell from a uid which page an
// entry came from.
QList<Deployment> page(int count, qint64 firstCreatedAt)
{
    QList<Deployment> out;
    for (int i = 0; i < count; ++i) {
        Deployment d;
        d.uid = QStringLiteral("d%1").arg(firstCreatedAt - i);
        d.createdAt = Instant{firstCreatedAt - i, {}};
        out.append(d);
    }
    return out;
}

// Drops the value and keeps whether the call succeeded, so that calls with different result types
// fit the one signature of Op. Tests that look at the value or the error call the client directly.
template <class T> QCoro::Task<bool> succeeded(QCoro::Task<Result<T>> work)
{
    const Result<T> r = co_await std::move(work);
    co_return r.ok();
}

using Op = std::function<QCoro::Task<bool>(VercelClient&, const Scope&)>;

// Maps the name in a row of requests_data to the call it stands for. The lambdas copy the two ids,
// because they are called after this function has returned.
QHash<QString, Op> operations()
{
    const QString id = QStringLiteral("dpl_1");
    const QString prj = QStringLiteral("prj_1");
    return {
        {QStringLiteral("listDeployments"), [](VercelClient& c, const Scope& s) { return succeeded(c.listDeployments(s)); }},
        {QStringLiteral("page0"), [](VercelClient& c, const Scope& s) { return succeeded(c.listDeploymentsPage(s, std::nullopt)); }},
        {QStringLiteral("page1"), [](VercelClient& c, const Scope& s) { return succeeded(c.listDeploymentsPage(s, QStringLiteral("1700000000000"))); }},
        {QStringLiteral("getDeployment"), [id](VercelClient& c, const Scope& s) { return succeeded(c.getDeployment(s, id)); }},
        {QStringLiteral("events"), [id](VercelClient& c, const Scope& s) { return succeeded(c.listDeploymentEvents(s, id)); }},
        {QStringLiteral("aliases"), [id](VercelClient& c, const Scope& s) { return succeeded(c.listDeploymentAliases(s, id)); }},
        {QStringLiteral("logs"), [id, prj](VercelClient& c, const Scope& s) { return succeeded(c.listDeploymentLogs(s, prj, id)); }},
        {QStringLiteral("projects"), [](VercelClient& c, const Scope& s) { return succeeded(c.listProjects(s)); }},
        {QStringLiteral("project"), [prj](VercelClient& c, const Scope& s) { return succeeded(c.getProject(s, prj)); }},
        {QStringLiteral("domains"), [prj](VercelClient& c, const Scope& s) { return succeeded(c.listProjectDomains(s, prj)); }},
        {QStringLiteral("env"), [prj](VercelClient& c, const Scope& s) { return succeeded(c.listProjectEnvVars(s, prj)); }},
        {QStringLiteral("envValue"), [prj](VercelClient& c, const Scope& s) { return succeeded(c.getEnvVar(s, prj, QStringLiteral("env_1"))); }},
        {QStringLiteral("webhooks"), [prj](VercelClient& c, const Scope& s) { return succeeded(c.listProjectWebhooks(s, prj)); }},
        {QStringLiteral("user"), [](VercelClient& c, const Scope& s) { return succeeded(c.getUser(s)); }},
        {QStringLiteral("teams"), [](VercelClient& c, const Scope& s) { return succeeded(c.listTeams(s)); }},
        {QStringLiteral("members"), [](VercelClient& c, const Scope& s) { return succeeded(c.listTeamMembers(s, QStringLiteral("team_1"))); }},
        {QStringLiteral("namespaces"), [](VercelClient& c, const Scope& s) { return succeeded(c.listGitNamespaces(s)); }},
        {QStringLiteral("repos"), [](VercelClient& c, const Scope& s) {
             return succeeded(c.listGitRepos(s, QStringLiteral("ns_1"), QStringLiteral("gitlab")));
         }},
        {QStringLiteral("hostile"), [](VercelClient& c, const Scope& s) { return succeeded(c.getDeployment(s, QStringLiteral("a/../x?y"))); }},
        {QStringLiteral("redeployProduction"), [id](VercelClient& c, const Scope& s) {
             // The three redeploys differ in their target alone, and the rows in requests_data pin
             // what each sends. Only production puts a "target" in the body: no target and
             // "staging" send the same two fields.
             return succeeded(c.redeployDeployment(s, id, QStringLiteral("web"), QStringLiteral("production")));
         }},
        {QStringLiteral("redeployPreview"), [id](VercelClient& c, const Scope& s) {
             return succeeded(c.redeployDeployment(s, id, QStringLiteral("web"), std::nullopt));
         }},
        {QStringLiteral("redeployStaging"), [id](VercelClient& c, const Scope& s) {
             return succeeded(c.redeployDeployment(s, id, QStringLiteral("web"), QStringLiteral("staging")));
         }},
        {QStringLiteral("cancel"), [id](VercelClient& c, const Scope& s) { return succeeded(c.cancelDeployment(s, id)); }},
        {QStringLiteral("createProject"), [](VercelClient& c, const Scope& s) {
             return succeeded(c.createProject(s, QJsonObject{{QStringLiteral("name"), QStringLiteral("site")}}));
         }},
        {QStringLiteral("addEnv"), [prj](VercelClient& c, const Scope& s) {
             // newVariable makes the JSON that the row for adding compares in full: the one target
             // becomes a list of one, and the type is "encrypted".
             return succeeded(c.createEnvVar(s, prj, newVariable(QStringLiteral("K"), QStringLiteral("v"), QStringLiteral("production"))));
         }},
        {QStringLiteral("deleteEnv"), [prj](VercelClient& c, const Scope& s) { return succeeded(c.deleteEnvVar(s, prj, QStringLiteral("env_1"))); }},
    };
}

// Every Vercel query, as the views build them.
QList<QueryOptions> everyQuery(VercelClient& c, const QString& t)
{
    const QString id = QStringLiteral("dpl_1");
    const QString prj = QStringLiteral("prj_1");
    // A new query belongs in this list: the tests on keys, on the team sent and on stored secrets
    // run over it and see nothing that is missing here.
    return {deploymentsQuery(c, t),          deploymentQuery(c, t, id),        deploymentEventsQuery(c, t, id),
            deploymentAliasesQuery(c, t, id), deploymentLogsQuery(c, t, prj, id), projectsQuery(c, t),
            projectQuery(c, t, prj),          projectDomainsQuery(c, t, prj),   projectEnvQuery(c, t, prj),
            projectWebhooksQuery(c, t, prj),  userQuery(c, t),                  teamsQuery(c, t),
            teamMembersQuery(c, t, QStringLiteral("team_1")), gitNamespacesQuery(c, t), gitReposQuery(c, t, QStringLiteral("ns_1"), QStringLiteral("github"))};
}

// An answer for every path, each entry carrying fields that look like secrets (as the API adds them).
Result<HttpResponse> secretAnswer(const HttpRequest& r)
{
    // Every planted secret holds the word SECRET, and so does one key, the one inside
    // "protectionBypass", because there the key itself is the secret. persistedCopyHoldsNoSecrets
    // searches for that one word.
    const QJsonObject secrets{{QStringLiteral("token"), QStringLiteral("SECRET_TOKEN_1")},
                              {QStringLiteral("env"), QJsonArray{QJsonObject{{QStringLiteral("key"), QStringLiteral("DB")},
                                                                             {QStringLiteral("value"), QStringLiteral("SECRET_ENV_VALUE")}}}},
                              {QStringLiteral("protectionBypass"), QJsonObject{{QStringLiteral("SECRET_BYPASS_KEY"), QJsonObject{{QStringLiteral("scope"), QStringLiteral("x")}}}}},
                              {QStringLiteral("password"), QStringLiteral("SECRET_PASSWORD")}};
    auto item = [&secrets](QJsonObject o) {
        for (auto it = secrets.begin(); it != secrets.end(); ++it)
            o.insert(it.key(), it.value());
        return o;
    };
    // Secrets are planted at each level, in "meta" and "creator" as well as in the deployment
    // itself, so that dropping unknown fields at the top alone would not pass.
    const QJsonObject deployment = item({{QStringLiteral("uid"), QStringLiteral("dpl_1")}, {QStringLiteral("name"), QStringLiteral("web")},
                                         {QStringLiteral("meta"), item({{QStringLiteral("githubCommitRef"), QStringLiteral("main")}})},
                                         {QStringLiteral("creator"), item({{QStringLiteral("username"), QStringLiteral("ada")}})}});
    const QJsonObject project = item({{QStringLiteral("id"), QStringLiteral("prj_1")}, {QStringLiteral("name"), QStringLiteral("web")},
                                      {QStringLiteral("link"), item({{QStringLiteral("repo"), QStringLiteral("web")}})},
                                      {QStringLiteral("targets"), QJsonObject{{QStringLiteral("production"), item({})}}},
                                      {QStringLiteral("latestDeployments"), QJsonArray{deployment}}});
    const QString p = r.url.path();
    QJsonValue body;
    // Matched first, and by its ending, since the log is read as lines: this body is a single
    // object, not a list in a wrapper.
    if (p.endsWith(u"/runtime-logs"))
        return response(200, json(item({{QStringLiteral("rowId"), QStringLiteral("r1")}, {QStringLiteral("message"), QStringLiteral("GET /")}})));
    // The exact matches matter. "/v10/projects" is compared whole, so "/v10/projects/prj_1/env"
    // falls through to the lists at the end, and the domains path is kept out of the
    // "/v9/projects/" branch for the same reason: it needs a list, not a project.
    if (p == u"/v6/deployments")
        body = QJsonObject{{QStringLiteral("deployments"), QJsonArray{deployment}}};
    else if (p.startsWith(u"/v13/deployments/"))
        body = deployment;
    else if (p.endsWith(u"/events"))
        body = QJsonArray{item({{QStringLiteral("type"), QStringLiteral("stdout")}, {QStringLiteral("payload"), item({{QStringLiteral("text"), QStringLiteral("ok")}})}})};
    else if (p == u"/v10/projects")
        body = QJsonObject{{QStringLiteral("projects"), QJsonArray{project}}};
    else if (p.startsWith(u"/v9/projects/") && !p.endsWith(u"/domains"))
        body = project;
    else if (p == u"/v2/user")
        body = QJsonObject{{QStringLiteral("user"), item({{QStringLiteral("name"), QStringLiteral("Ada")}})}};
    else // every list: one entry with secrets beside its own members
        body = QJsonObject{{QStringLiteral("aliases"), QJsonArray{item({{QStringLiteral("alias"), QStringLiteral("a.example")}})}},
                           {QStringLiteral("domains"), QJsonArray{item({{QStringLiteral("name"), QStringLiteral("a.example")}})}},
                           {QStringLiteral("envs"), QJsonArray{item({{QStringLiteral("key"), QStringLiteral("K")}, {QStringLiteral("value"), QStringLiteral("SECRET_ENV_VALUE")}})}},
                           {QStringLiteral("webhooks"), QJsonArray{item({{QStringLiteral("url"), QStringLiteral("https://h.example")}})}},
                           {QStringLiteral("teams"), QJsonArray{item({{QStringLiteral("id"), QStringLiteral("t")}})}},
                           {QStringLiteral("members"), QJsonArray{item({{QStringLiteral("uid"), QStringLiteral("u")}})}},
                           {QStringLiteral("namespaces"), QJsonArray{item({{QStringLiteral("id"), QStringLiteral("n")}})}},
                           {QStringLiteral("repos"), QJsonArray{item({{QStringLiteral("id"), QStringLiteral("r")}})}}};
    return response(200, json(body));
}
} // namespace

// Each table-driven slot runs once for every row of its "_data" partner, and each run builds a
// fresh Fixture, so requests are counted from zero and nothing cached carries over.
class TestVercelClient : public QObject {
    Q_OBJECT
private slots:
    // One row for each call in operations(): its method, its path with the query in the exact
    // order sent, and its body. The paths are written without a team; requests() adds that part
    // itself.
    void requests_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        // The body defaults to empty, which requests() takes to mean that no body and no
        // Content-Type may be sent.
        auto row = [](const char* name, const char* op, const char* method, const char* path, const char* body = "") {
            QTest::newRow(name) << QString::fromLatin1(op) << QByteArray(method) << QString::fromLatin1(path) << QByteArray(body);
        };
        row("listDeployments", "listDeployments", "GET", "/v6/deployments?limit=20");
        row("page, first", "page0", "GET", "/v6/deployments?limit=20");
        row("page, cursor", "page1", "GET", "/v6/deployments?limit=20&until=1700000000000");
        row("getDeployment", "getDeployment", "GET", "/v13/deployments/dpl_1");
        row("events, every one", "events", "GET", "/v3/deployments/dpl_1/events?direction=forward&limit=-1");
        row("aliases", "aliases", "GET", "/v2/deployments/dpl_1/aliases");
        row("runtime logs", "logs", "GET", "/v1/projects/prj_1/deployments/dpl_1/runtime-logs");
        row("projects", "projects", "GET", "/v10/projects?limit=100");
        row("project", "project", "GET", "/v9/projects/prj_1");
        row("domains", "domains", "GET", "/v9/projects/prj_1/domains?limit=100");
        row("env", "env", "GET", "/v10/projects/prj_1/env");
        row("one variable, decrypted", "envValue", "GET", "/v1/projects/prj_1/env/env_1");
        row("webhooks", "webhooks", "GET", "/v1/webhooks?projectId=prj_1");
        row("user", "user", "GET", "/v2/user");
        row("teams", "teams", "GET", "/v2/teams?limit=100");
        row("members", "members", "GET", "/v3/teams/team_1/members?limit=100");
        // Only the first of its three requests is compared, so the row holds the github one.
        row("namespaces, of each git provider", "namespaces", "GET", "/v1/integrations/git-namespaces?provider=github");
        row("repos", "repos", "GET", "/v1/integrations/search-repo?namespaceId=ns_1&provider=gitlab");
        // The id is "a/../x?y". Unencoded, its slashes would make extra segments, ".." could climb
        // out of the path and "?" would start a query, so that an id could pick another endpoint.
        row("id with a slash stays one segment", "hostile", "GET", "/v13/deployments/a%2F..%2Fx%3Fy");
        row("redeploy to production", "redeployProduction", "POST", "/v13/deployments",
            "{\"deploymentId\":\"dpl_1\",\"name\":\"web\",\"target\":\"production\"}");
        row("redeploy a preview stays a preview", "redeployPreview", "POST", "/v13/deployments", "{\"deploymentId\":\"dpl_1\",\"name\":\"web\"}");
        row("redeploy a staging one stays off production", "redeployStaging", "POST", "/v13/deployments",
            "{\"deploymentId\":\"dpl_1\",\"name\":\"web\"}");
        row("cancel", "cancel", "PATCH", "/v12/deployments/dpl_1/cancel");
        row("create project", "createProject", "POST", "/v11/projects", "{\"name\":\"site\"}");
        // Encrypted: a plain variable is readable in the clear by everyone on the project.
        row("add env", "addEnv", "POST", "/v10/projects/prj_1/env", "{\"key\":\"K\",\"target\":[\"production\"],\"type\":\"encrypted\",\"value\":\"v\"}");
        row("delete env", "deleteEnv", "DELETE", "/v9/projects/prj_1/env/env_1");
    }
    // Each operation's request, and the same request for a team: `teamId` added to every one of them.
    void requests()
    {
        QFETCH(QString, operation);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        // An unknown name gives an empty std::function, so the check on "op" reports a misspelt
        // row instead of calling nothing.
        const Op op = operations().value(operation);
        QVERIFY(op);
        for (const QString& team : {QString(), kTeam}) {
            Fixture f;
            // An answer that reads for every operation: an object, and every list empty.
            f.answer("{\"id\":\"x\",\"deployments\":[],\"projects\":[],\"domains\":[],\"events\":[],\"aliases\":[],\"envs\":[],"
                     "\"webhooks\":[],\"teams\":[],\"members\":[],\"namespaces\":[],\"repos\":[],\"pagination\":{\"next\":null}}");
            // The team comes in the Scope, not from the store, which this test leaves alone. The
            // temporary Scope lasts to the end of the statement and so outlives the run.
            QVERIFY(f.run(op(f.client, Scope(kToken, team))));
            // The namespaces are read for each git provider; every other operation is one request.
            QCOMPARE(f.transport.requests.size(), operation == u"namespaces" ? 3 : 1);
            const HttpRequest& r = f.transport.requests.constFirst();
            QTEST(r.method, "method");
            // "teamId" goes last, after "&" if the path already has a query and after "?" if not:
            // "/v2/user?teamId=team_9", but "/v6/deployments?limit=20&teamId=team_9".
            const QString expected = team.isEmpty() ? path : path + (path.contains(u'?') ? u'&' : u'?') + QStringLiteral("teamId=") + team;
            QCOMPARE(f.pathOf(0), expected);
            QCOMPARE(r.url.host(), QStringLiteral("api.vercel.com"));
            QCOMPARE(headerValue(r.headers, "Authorization"), "Bearer " + kToken.toUtf8());
            QCOMPARE(r.body, body);
            // An exact count: the authorization alone, or with the content type when there is a
            // body. A header added anywhere on the way shows up here.
            QCOMPARE(r.headers.size(), body.isEmpty() ? 1 : 2);
            if (!body.isEmpty())
                QCOMPARE(headerValue(r.headers, "Content-Type"), QByteArray("application/json"));
        }
    }

    void singleObjectsBareOrWrapped_data()
    {
        // Both shapes must give the same deployment. They also differ in names: the bare one has
        // "id" and "ready", the wrapped one "uid" and "readyAt".
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("bare, as published") << QByteArray("{\"id\":\"dpl_1\",\"name\":\"web\",\"ready\":5000,\"projectId\":\"prj_1\"}");
        QTest::newRow("wrapped") << QByteArray("{\"deployment\":{\"uid\":\"dpl_1\",\"name\":\"web\",\"readyAt\":5000,\"projectId\":\"prj_1\"}}");
    }
    void singleObjectsBareOrWrapped()
    {
        QFETCH(QByteArray, body);
        Fixture f;
        f.answer(body);
        const Result<Deployment> d = f.run(f.client.getDeployment(kToken, QStringLiteral("dpl_1")));
        QVERIFY(d);
        QCOMPARE(d.value().uid, QStringLiteral("dpl_1"));
        QCOMPARE(d.value().name, QStringLiteral("web"));
        QCOMPARE(d.value().readyAt.ms, std::optional<qint64>(5000));
        QCOMPARE(d.value().projectId, QStringLiteral("prj_1"));

        // The same row tests a project too, in the shape that matches its deployment, as only the
        // wrapped body contains the text looked for here. The bare project has a
        // "latestDeployments" entry with an id of its own, which must not confuse the reading.
        const QByteArray projectBody = body.contains("deployment\"") ? QByteArray("{\"project\":{\"id\":\"p\",\"name\":\"site\"}}")
                                                                    : QByteArray("{\"id\":\"p\",\"name\":\"site\",\"latestDeployments\":[{\"id\":\"x\"}]}");
        f.answer(projectBody);
        const Result<Project> p = f.run(f.client.getProject(kToken, QStringLiteral("p")));
        QVERIFY(p);
        QCOMPARE(p.value().name, QStringLiteral("site"));
    }

    // A 200 is no proof of a record. A null under the wrapper and an array in place of the object
    // both become failures that name the id asked for, so that no blank record is passed on.
    void missingObjectIsAFailure()
    {
        Fixture f;
        f.answer("{\"project\":null}");
        QCOMPARE(f.run(f.client.getProject(kToken, QStringLiteral("prj_9"))).error().message,
                 QStringLiteral("Vercel project \"prj_9\" not found in response"));
        f.answer("[]");
        QCOMPARE(f.run(f.client.getDeployment(kToken, QStringLiteral("d"))).error().message,
                 QStringLiteral("Vercel deployment \"d\" not found in response"));
    }

    // Every list is boiled down to short texts, so one column can hold what is expected of four
    // types: events as "type:text", webhooks as their url, variables as "key:targets", deployments
    // as "uid:created:ready".
    void listShapes_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("events, bare array") << "events" << QByteArray("[{\"id\":\"1\",\"type\":\"stdout\",\"text\":\"a\"},{\"id\":\"2\",\"type\":\"command\",\"text\":\"b\"}]")
                                            << QStringList{QStringLiteral("stdout:a"), QStringLiteral("command:b")};
        QTest::newRow("events, in events") << "events" << QByteArray("{\"events\":[{\"type\":\"stdout\",\"text\":\"a\"}]}") << QStringList{QStringLiteral("stdout:a")};
        // The entry has type "stderr" and level "error", and the level wins: "error:boom". The
        // text is taken from the payload, as the entry has none of its own.
        QTest::newRow("events, with payload and level") << "events"
            << QByteArray("[{\"type\":\"stderr\",\"level\":\"error\",\"created\":1,\"payload\":{\"id\":\"9\",\"text\":\"boom\",\"date\":1,\"serial\":\"1\",\"deploymentId\":\"d\"}}]")
            << QStringList{QStringLiteral("error:boom")};
        QTest::newRow("webhooks, bare array") << "webhooks" << QByteArray("[{\"id\":\"w\",\"url\":\"https://h\",\"events\":[\"a\"]}]") << QStringList{QStringLiteral("https://h")};
        QTest::newRow("webhooks, in webhooks") << "webhooks" << QByteArray("{\"webhooks\":[{\"id\":\"w\",\"url\":\"https://h\"}]}") << QStringList{QStringLiteral("https://h")};
        QTest::newRow("env, in envs") << "env" << QByteArray("{\"envs\":[{\"id\":\"e\",\"key\":\"A\",\"target\":\"production\"}]}") << QStringList{QStringLiteral("A:production")};
        // A body that is a variable itself, with no list around it, reads as a list with that
        // single entry.
        QTest::newRow("env, one variable") << "env" << QByteArray("{\"id\":\"e\",\"key\":\"B\",\"target\":[\"preview\"]}") << QStringList{QStringLiteral("B:preview")};
        // Two namings of the same fields, mixed in one list. The entry "y" has no ready time,
        // which prints as 0.
        QTest::newRow("deployments, published names") << "deployments"
            << QByteArray("{\"deployments\":[{\"id\":\"x\",\"created\":7,\"ready\":9},{\"uid\":\"y\",\"createdAt\":8}]}")
            << QStringList{QStringLiteral("x:7:9"), QStringLiteral("y:8:0")};
        // An answer without its list is unreadable, never an empty list.
        QTest::newRow("a wrong shape fails") << "events" << QByteArray("{\"events\":\"nope\"}") << QStringList{QStringLiteral("failed")};
    }
    void listShapes()
    {
        QFETCH(QString, list);
        QFETCH(QByteArray, body);
        Fixture f;
        f.answer(body);
        QStringList texts;
        if (list == u"events") {
            const auto events = f.run(f.client.listDeploymentEvents(kToken, QStringLiteral("d")));
            // A failed read leaves this word alone in the list, since valueOr({}) then gives the
            // loop nothing to add.
            if (!events)
                texts << QStringLiteral("failed");
            for (const BuildEvent& e : events.valueOr({}))
                texts << e.type + u':' + e.text;
        } else if (list == u"webhooks") {
            const auto hooks = f.run(f.client.listProjectWebhooks(kToken, QStringLiteral("p"))).value();
            for (const Webhook& w : hooks)
                texts << w.url;
        } else if (list == u"env") {
            const auto vars = f.run(f.client.listProjectEnvVars(kToken, QStringLiteral("p"))).value();
            for (const EnvVar& e : vars)
                texts << e.key + u':' + e.target.join(u',');
        } else {
            const auto deployments = f.run(f.client.listDeployments(kToken)).value();
            for (const Deployment& d : deployments)
                texts << d.uid + u':' + QString::number(d.createdAt.ms.value_or(0)) + u':' + QString::number(d.readyAt.ms.value_or(0));
        }
        QTEST(texts, "texts");
    }

    void runtimeLogLines_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("lines");
        const QByteArray a = "{\"rowId\":\"1\",\"level\":\"info\",\"message\":\"GET /\",\"source\":\"request\",\"timestampInMs\":1000,\"responseStatusCode\":200,\"domain\":\"d\",\"messageTruncated\":false,\"requestMethod\":\"GET\",\"requestPath\":\"/\"}";
        const QByteArray b = "{\"rowId\":\"2\",\"level\":\"error\",\"message\":\"boom\",\"source\":\"serverless\",\"timestampInMs\":2000,\"responseStatusCode\":500}";
        // No level and no status: the missing status prints as 0, and the source "edge-function"
        // turns into the type "edge_function".
        const QByteArray c = "{\"rowId\":\"3\",\"message\":\"edge\",\"source\":\"edge-function\",\"timestampInMs\":3000}";
        QTest::newRow("one object per line") << a + '\n' + b + '\n' + c + '\n'
                                             << QStringList{QStringLiteral("1 request 1000 200 GET /"), QStringLiteral("2 function 2000 500 boom"),
                                                            QStringLiteral("3 edge_function 3000 0 edge")};
        // The middle line is cut inside a key and an empty line follows it; both are passed over,
        // and the line after them is still read.
        QTest::newRow("a broken line is skipped") << a + "\n{\"rowId\":\"x\",\"mess" + "\n\n" + c
                                                  << QStringList{QStringLiteral("1 request 1000 200 GET /"), QStringLiteral("3 edge_function 3000 0 edge")};
        // The whole body is one object with the entries in "logs", under other names: "id",
        // "type", "timestamp" and "statusCode" in place of "rowId", "source", "timestampInMs" and
        // "responseStatusCode".
        QTest::newRow("an older list in logs") << QByteArray("{\"logs\":[{\"id\":\"9\",\"type\":\"request\",\"timestamp\":5,\"message\":\"m\",\"statusCode\":404}]}")
                                               << QStringList{QStringLiteral("9 request 5 404 m")};
        // Without a newline the single line is also a complete JSON document; it must still count
        // as a log line, not as a wrapper with no "logs".
        QTest::newRow("a stream of one line") << a << QStringList{QStringLiteral("1 request 1000 200 GET /")};
        // An empty body means that the log has no lines; unlike the lists that have to be JSON, it
        // is no failure.
        QTest::newRow("nothing") << QByteArray() << QStringList();
    }
    void runtimeLogLines()
    {
        QFETCH(QByteArray, body);
        Fixture f;
        f.transport.handler = [body](const HttpRequest&) {
            return Result<HttpResponse>(response(200, body, {{"Content-Type", "application/stream+json"}}));
        };
        QStringList lines;
        const auto logs = f.run(f.client.listDeploymentLogs(kToken, QStringLiteral("p"), QStringLiteral("d"))).value();
        for (const RuntimeLog& l : logs)
            lines << QStringList{l.id, l.type, QString::number(l.timestamp.ms.value_or(0)), QString::number(l.statusCode.value_or(0)), l.message}.join(u' ');
        QTEST(lines, "lines");
    }

    // The runtime log is a stream: a line shows as soon as it has arrived whole, however the pieces cut it, and the
    // stream stays open until its owner stops it.
    void runtimeStreamShowsLinesAsTheyArrive()
    {
        Fixture f;
        f.transport.chunks = [](const HttpRequest&) {
            return QList<QByteArray>{"{\"rowId\":\"1\",\"mess", "age\":\"first\",\"level\":\"info\"}\n{\"rowId\":\"2\"",
                                     ",\"message\":\"boom\",\"level\":\"error\",\"responseStatusCode\":500}\n"};
        };
        f.transport.chunkGapMs = 100;
        // Keeps the transfer open after the last piece; without it the stream would end and be
        // opened again, as the next test shows.
        f.transport.holdOpen = true;
        RuntimeLogStream stream(f.client, f.time);
        int changes = 0;
        connect(&stream, &RuntimeLogStream::changed, this, [&changes] { ++changes; });
        stream.start(kToken, QStringLiteral("prj_1"), QStringLiteral("dpl_1"));
        QCOMPARE(stream.state(), RuntimeLogStream::State::Connecting);
        f.time.advance(100);
        QCOMPARE(stream.entries().size(), 0); // half a line is no line
        // The first bytes make it live, even though no entry can be shown yet.
        QCOMPARE(stream.state(), RuntimeLogStream::State::Live);
        f.time.advance(100);
        QCOMPARE(stream.entries().size(), 1);
        QCOMPARE(stream.entries().first().message, QStringLiteral("first"));
        f.time.advance(100);
        QCOMPARE(stream.entries().size(), 2);
        // The level survives the turn from log entry to displayed line: the second entry's "error"
        // becomes Level::Error.
        QCOMPARE(runtimeLines(stream.entries()).last().level, logtext::Level::Error);
        QCOMPARE(f.pathOf(0), QStringLiteral("/v1/projects/prj_1/deployments/dpl_1/runtime-logs"));
        // Still open, a minute on; stopping it ends the transfer at once.
        f.time.advance(60000);
        QCOMPARE(stream.state(), RuntimeLogStream::State::Live);
        QCOMPARE(f.transport.requests.size(), 1);
        stream.stop();
        QCOMPARE(stream.state(), RuntimeLogStream::State::Idle);
        // A further minute after stop() shows that no reopening was left waiting on the clock.
        f.time.advance(60000);
        QCOMPARE(f.transport.requests.size(), 1);
        QVERIFY(changes >= 3);
    }

    // A stream the service ends is opened again; the lines it repeats are not shown twice. A refusal stays refused.
    void runtimeStreamReopensWithoutRepeating()
    {
        Fixture f;
        // Nothing holds this transfer open, so it ends after its one piece, and each new opening
        // sends the same two lines again.
        f.transport.chunks = [](const HttpRequest&) {
            return QList<QByteArray>{"{\"rowId\":\"1\",\"message\":\"a\"}\n{\"rowId\":\"2\",\"message\":\"b\"}\n"};
        };
        RuntimeLogStream stream(f.client, f.time);
        stream.start(kToken, QStringLiteral("prj_1"), QStringLiteral("dpl_1"));
        f.time.advance(200);
        QCOMPARE(stream.entries().size(), 2);
        QCOMPARE(stream.state(), RuntimeLogStream::State::Waiting);
        f.time.advance(RuntimeLogStream::kReopenMs + 200);
        QCOMPARE(f.transport.requests.size(), 2);
        // Both lines came twice, with the "rowId" values 1 and 2 again, and are still two entries.
        QCOMPARE(stream.entries().size(), 2);

        // A 403 is final where an ended transfer is not: the state becomes Failed, the service's
        // words are kept in failure(), and ten more waits bring no further request.
        f.answer("{\"error\":{\"message\":\"Not authorized\"}}", 403);
        f.time.advance(RuntimeLogStream::kReopenMs + 200);
        QCOMPARE(stream.state(), RuntimeLogStream::State::Failed);
        QVERIFY(stream.failure().contains(QStringLiteral("Not authorized")));
        const qsizetype asked = f.transport.requests.size();
        f.time.advance(10 * RuntimeLogStream::kReopenMs);
        QCOMPARE(f.transport.requests.size(), asked);
    }

    void runtimeLogsAreBounded()
    {
        QByteArray body;
        // Fifty lines more than are kept, with ids from 0 to kMaxRuntimeLines + 49; the first
        // fifty have to go, so that the last id stays.
        for (int i = 0; i < kMaxRuntimeLines + 50; ++i)
            body += "{\"rowId\":\"" + QByteArray::number(i) + "\",\"message\":\"m\"}\n";
        const QList<RuntimeLog> lines = vercel::runtimeLogLines(body);
        QCOMPARE(lines.size(), kMaxRuntimeLines);
        QCOMPARE(lines.last().id, QString::number(kMaxRuntimeLines + 49)); // the newest are kept
    }

    void readFailures_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("message");
        // The status and its text open the message; what the body adds follows after a dash, and
        // with an empty body even the dash is left out.
        const QString prefix = QStringLiteral("Vercel 500: Internal Server Error");
        QTest::newRow("empty body") << QByteArray() << QByteArray() << prefix;
        QTest::newRow("long body") << QByteArray(300, 'x') << QByteArray() << prefix + QStringLiteral(" — ") + QString(200, u'x');
        QTest::newRow("echoes the token") << ("bad token " + kToken.toUtf8()) << QByteArray() << prefix + QStringLiteral(" — bad token [token]");
        // Masked first, then cut: a token across the 200-character cut leaves none of itself behind.
        QTest::newRow("token across the cut") << (QByteArray(190, 'y') + kToken.toUtf8() + "tail") << QByteArray()
                                              << prefix + QStringLiteral(" — ") + QString(190, u'y') + QStringLiteral("[token]tai");
        // Encoding changes only the space and the slash; the token's own letters, hyphens and
        // underscore need none, so it would stand there in the clear.
        QTest::newRow("percent-encoded echo") << ("redirect?t=" + QUrl::toPercentEncoding(QStringLiteral("a b/") + kToken)) << QByteArray()
                                              << prefix + QStringLiteral(" — redirect?t=a%20b%2F[token]");
        // A proxy's page is named as such, in its words, never its markup.
        QTest::newRow("an HTML page") << QByteArray("<html><head><style>body{x}</style></head><body><h1>502 Bad Gateway</h1><p>nginx</p></body></html>")
                                      << QByteArray("text/html")
                                      << QStringLiteral("Vercel: HTTP 500 de una página web, no de la API (¿un proxy, un cortafuegos o un portal de "
                                                        "acceso?) — 502 Bad Gateway nginx");
        QTest::newRow("Vercel's own message") << QByteArray("{\"error\":{\"code\":\"internal\",\"message\":\"Something broke\"}}")
                                              << QByteArray("application/json") << prefix + QStringLiteral(" — Something broke");
    }
    void readFailures()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        Fixture f;
        f.transport.handler = [body, contentType](const HttpRequest&) {
            HttpResponse r = response(500, body, contentType.isEmpty() ? HttpHeaders{} : HttpHeaders{{"Content-Type", contentType}});
            r.statusText = QStringLiteral("Internal Server Error");
            return Result<HttpResponse>(r);
        };
        const Result<Listed<Project>> r = f.run(f.client.listProjects(kToken));
        QVERIFY(!r);
        QTEST(r.error().message, "message");
        QCOMPARE(r.error().httpStatus, 500);
        // A check for the whole token would miss a piece left by a cut; its first eight characters
        // are enough to find one. In the row with 190 characters before the token, cutting at 200
        // first would leave "vcp_secret".
        QVERIFY(!r.error().message.contains(kToken.left(8)));
    }

    // A refused action names itself before the status and quotes the body whole, while the reads
    // in readFailures open with "Vercel 500:" and show only the message found in a JSON error.
    void refusedActionsFail_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("message");
        QTest::newRow("redeploy") << "redeployProduction" << "Vercel redeploy 403: {\"error\":{\"code\":\"forbidden\"}}";
        QTest::newRow("cancel") << "cancel" << "Vercel cancel 403: {\"error\":{\"code\":\"forbidden\"}}";
        QTest::newRow("add") << "addEnv" << "Vercel add env var 403: {\"error\":{\"code\":\"forbidden\"}}";
        QTest::newRow("delete") << "deleteEnv" << "Vercel delete env var 403: {\"error\":{\"code\":\"forbidden\"}}";
        QTest::newRow("create project") << "createProject" << "Vercel create project 403: {\"error\":{\"code\":\"forbidden\"}}";
    }
    void refusedActionsFail()
    {
        QFETCH(QString, operation);
        Fixture f;
        f.answer("{\"error\":{\"code\":\"forbidden\"}}", 403);
        // Starts as a success, so a branch that assigned nothing would fail the check below.
        Result<QJsonValue> r = QJsonValue();
        // The calls are written out here because operations() passes on only a bool and this test
        // needs the error text.
        if (operation == u"redeployProduction")
            r = f.run(f.client.redeployDeployment(kToken, QStringLiteral("d"), QStringLiteral("n"), QStringLiteral("production")));
        else if (operation == u"cancel")
            r = f.run(f.client.cancelDeployment(kToken, QStringLiteral("d")));
        else if (operation == u"addEnv")
            r = f.run(f.client.createEnvVar(kToken, QStringLiteral("p"), {}));
        else if (operation == u"deleteEnv")
            r = f.run(f.client.deleteEnvVar(kToken, QStringLiteral("p"), QStringLiteral("e")));
        else
            r = f.run(f.client.createProject(kToken, {}));
        QVERIFY(!r);
        QTEST(r.error().message, "message");
    }

    void createProjectWithAnEmptyRefusal()
    {
        Fixture f;
        f.answer("", 400);
        QCOMPARE(f.run(f.client.createProject(kToken, {})).error().message, QStringLiteral("Vercel create project 400: "));
    }

    // The day's count follows `pagination.next` from `since` and stops where it says the list ends, at a cursor that
    // repeats, or after its last page (then a lower bound).
    void dayCount_data()
    {
        // The sizes stand for the service's whole list: an answer names a next page only while
        // another size follows its own.
        QTest::addColumn<QList<int>>("pageSizes"); // entries per answered page, in order
        QTest::addColumn<bool>("stuck");           // the cursor stops moving
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("lowerBound");
        QTest::newRow("one short page") << QList<int>{37} << false << 1 << 37 << false;
        QTest::newRow("two pages, the second short") << QList<int>{100, 4} << false << 2 << 104 << false;
        QTest::newRow("an empty day") << QList<int>{0} << false << 1 << 0 << false;
        // Two pages more than may be read: the count stops at kDayPages times 100 and is marked as
        // a lower bound, since the last page read still named a next one.
        QTest::newRow("more than the pages hold") << QList<int>(kDayPages + 2, 100) << false << kDayPages << kDayPages * 100 << true;
        // Both pages name the same cursor, so no third request is made: 2 requests, 200 entries.
        // That needs kDayPages above 2, or the second page would be the last and name none.
        QTest::newRow("a cursor that repeats") << QList<int>(kDayPages, 100) << true << 2 << 200 << true;
    }
    void dayCount()
    {
        QFETCH(QList<int>, pageSizes);
        QFETCH(bool, stuck);
        Fixture f;
        const qint64 since = 1700000000000;
        const qint64 newest = since + 86400000 - 1;
        f.transport.handler = [&](const HttpRequest&) {
            // The transport has already recorded the request when it calls the handler, so the
            // first call sees a size of 1 and gets index 0.
            const qsizetype i = f.transport.requests.size() - 1;
            int before = 0;
            // Adds up the entries of the earlier pages, so ids and times run on without a break:
            // after a first page of 100 the second begins with "d100".
            for (qsizetype k = 0; k < i; ++k)
                before += pageSizes.value(k);
            QJsonArray items;
            for (int n = 0; n < pageSizes.value(i); ++n)
                items.append(QJsonObject{{QStringLiteral("uid"), QStringLiteral("d%1").arg(before + n)},
                                         {QStringLiteral("createdAt"), double(newest - (before + n) * 60)}});
            const bool more = i + 1 < pageSizes.size();
            // The cursor is the time of the last entry of a full page, 99 steps of 60 ms below its
            // first: after the first page it is newest - 5940. Times of 13 digits fit a JSON
            // double exactly.
            const QJsonValue next = !more ? QJsonValue() : stuck ? QJsonValue(double(newest)) : QJsonValue(double(newest - (before + 99) * 60));
            return Result<HttpResponse>(response(200, json(QJsonObject{{QStringLiteral("deployments"), items},
                                                                       {QStringLiteral("pagination"), QJsonObject{{QStringLiteral("next"), next}}}})));
        };
        const Result<DayDeployments> day = f.run(f.client.countDeploymentsSince(Scope{kToken, {}}, since));
        QVERIFY(day);
        QTEST(int(f.transport.requests.size()), "requests");
        QTEST(day.value().count, "count");
        QTEST(day.value().lowerBound, "lowerBound");
        QCOMPARE(f.pathOf(0), QStringLiteral("/v6/deployments?limit=100&since=1700000000000"));
        // "since" stays in the next page's request beside the cursor; without it the count would
        // run on past the day.
        if (f.transport.requests.size() > 1 && !stuck)
            QCOMPARE(f.pathOf(1), QStringLiteral("/v6/deployments?limit=100&since=1700000000000&until=%1").arg(newest - 99 * 60));
    }

    // A failed build's log is read whole: every event, its cause in the last lines.
    void buildLogIsWhole()
    {
        Fixture f;
        QJsonArray events;
        // 897 ordinary lines take the positions 0 to 896, so the first error line stands at 897
        // and the total is 900.
        for (int i = 0; i < 897; ++i)
            events.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("stdout")}, {QStringLiteral("text"), QStringLiteral("step %1").arg(i)}});
        for (const char* text : {"Type error: x", "  at a.ts:1", "exited with 1"})
            events.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("stderr")}, {QStringLiteral("level"), QStringLiteral("error")},
                                      {QStringLiteral("text"), QLatin1String(text)}});
        f.answer(json(events));
        const auto read = f.run(f.client.listDeploymentEvents(kToken, QStringLiteral("d")));
        QVERIFY(read);
        QCOMPARE(read.value().size(), 900);
        const QList<logtext::Line> lines = buildLines(read.value());
        QCOMPARE(logtext::firstError(lines, logtext::matching(lines, QString())), 897);
    }

    // The decrypting read of one variable, and the git-import shapes as the service answers them.
    void decryptAndGitImportShapes()
    {
        Fixture f;
        f.answer("{\"id\":\"env_1\",\"key\":\"DB\",\"type\":\"encrypted\",\"value\":\"postgres://x\",\"decrypted\":true}");
        const auto v = f.run(f.client.getEnvVar(kToken, QStringLiteral("prj_1"), QStringLiteral("env_1")));
        QVERIFY(v);
        QCOMPARE(v.value().value, QStringLiteral("postgres://x"));

        // Namespaces of GitHub; GitLab not linked (400), Bitbucket answering none.
        f.transport.handler = [](const HttpRequest& r) {
            // One answer per provider, told apart by the query, since listGitNamespaces asks for
            // each of them. The refusal of one must not fail the whole read.
            const QString provider = QUrlQuery(r.url).queryItemValue(QStringLiteral("provider"));
            if (provider == u"gitlab")
                return Result<HttpResponse>(response(400, "{\"error\":{\"message\":\"not linked\"}}"));
            if (provider == u"bitbucket")
                return Result<HttpResponse>(response(200, "[]"));
            // The first id is a number and the second a string; the field is text, so 12 has to
            // read as "12".
            return Result<HttpResponse>(response(200, "[{\"id\":12,\"slug\":\"acme\",\"provider\":\"github\",\"ownerType\":\"Organization\"},"
                                                      "{\"id\":\"u9\",\"slug\":\"ada\",\"name\":\"Ada\",\"provider\":\"github\",\"ownerType\":\"User\"}]"));
        };
        const auto ns = f.run(f.client.listGitNamespaces(kToken));
        QVERIFY(ns);
        QCOMPARE(ns.value().size(), 2);
        QCOMPARE(ns.value().first().id, QStringLiteral("12"));
        QCOMPARE(ns.value().first().slug, QStringLiteral("acme"));
        QCOMPARE(ns.value().last().name, QStringLiteral("Ada"));

        // Two shapes of a repository: the first has its owner as an object and a name, the second
        // an owner as plain text and no name, so its slug "docs" must serve.
        f.answer("{\"gitAccount\":{\"provider\":\"github\"},\"repos\":[{\"id\":7,\"name\":\"web\",\"slug\":\"web\",\"namespace\":\"acme\","
                 "\"owner\":{\"id\":1,\"name\":\"acme\"},\"url\":\"https://github.com/acme/web\",\"private\":true,\"defaultBranch\":\"main\"},"
                 "{\"id\":8,\"slug\":\"docs\",\"namespace\":\"acme\",\"owner\":\"acme\"}]}");
        const auto repos = f.run(f.client.listGitRepos(kToken, QStringLiteral("12"), QStringLiteral("github")));
        QVERIFY(repos);
        QCOMPARE(repos.value().size(), 2);
        QCOMPARE(repos.value().first().owner + u'/' + repos.value().first().name, QStringLiteral("acme/web"));
        QCOMPARE(repos.value().last().owner + u'/' + repos.value().last().name, QStringLiteral("acme/docs"));
        QCOMPARE(repos.value().first().defaultBranch, QStringLiteral("main"));
    }

    void loadMoreThenRefresh()
    {
        Fixture f;
        // First page: 20 from the newest; a second page of 20 after it; then nothing. Each page names the next one
        // in `pagination.next`, as the service does (deployments made in the same millisecond are never skipped).
        int newest = 5000;
        // Holds "newest" by reference, as the test raises it later to play a service with new
        // deployments.
        f.transport.handler = [&newest](const HttpRequest& r) {
            const QString until = QUrlQuery(r.url).queryItemValue(QStringLiteral("until"));
            const qint64 top = until.isEmpty() ? newest : until.toLongLong();
            // With newest at 5000, the first page and the cursor 4980, above 4970, get 20 entries;
            // the next cursor, 4960, gets none. After the rise to 6000 the same holds for 5980 and
            // 5960.
            const int count = until.isEmpty() || top > newest - 30 ? 20 : 0;
            QJsonObject answer{{QStringLiteral("deployments"), record::toJson(page(count, top))}};
            // A full page from 5000 ends at 4981, so it names 4980, the next one down; an empty
            // page names none.
            answer.insert(QStringLiteral("pagination"),
                          QJsonObject{{QStringLiteral("next"), count == 20 ? QJsonValue(double(top - 20)) : QJsonValue()}});
            return Result<HttpResponse>(response(200, json(answer)));
        };
        PagedDeployments paged(f.client, f.cache, kToken);
        f.time.advance(10);
        QCOMPARE(paged.items().size(), 20);
        QVERIFY(paged.hasNextPage());
        paged.loadMore();
        f.time.advance(10);
        QCOMPARE(paged.items().size(), 40);
        QCOMPARE(f.pathOf(1), QStringLiteral("/v6/deployments?limit=20&until=4980"));

        // A refresh re-reads both pages, the second from the cursor the fresh first page named.
        newest = 6000;
        const qsizetype before = f.transport.requests.size();
        paged.refetch();
        f.time.advance(10);
        QCOMPARE(f.transport.requests.size(), before + 2);
        QCOMPARE(f.pathOf(before), QStringLiteral("/v6/deployments?limit=20"));
        // With the old cursor 4980 the list would jump from 5981 straight to 4980 and lose all
        // between.
        QCOMPARE(f.pathOf(before + 1), QStringLiteral("/v6/deployments?limit=20&until=5980"));
        QCOMPARE(paged.items().size(), 40);
        QCOMPARE(paged.items().first().uid, QStringLiteral("d6000"));

        // A next page that comes back empty ends the list and changes nothing shown.
        const QList<Deployment> shown = paged.items();
        paged.loadMore();
        f.time.advance(10);
        QCOMPARE(paged.items(), shown);
        QVERIFY(!paged.hasNextPage());
    }

    void keysHoldTheFingerprintAndTheTeamNeverTheToken()
    {
        Fixture f;
        const QueryOptions o = deploymentsQuery(f.client, kToken);
        QVERIFY(!QString::fromUtf8(QJsonDocument(o.key).toJson()).contains(kToken));
        // The whole key with no team: provider, list, fingerprint, page size. The team is added
        // only when there is one, as the last part.
        QCOMPARE(o.key, (QueryKey{QStringLiteral("vercel"), QStringLiteral("deployments"), tokenFingerprint(kToken), 20}));
        QVERIFY(!projectEnvQuery(f.client, kToken, QStringLiteral("p")).persist);
        // Without a token, or without an id it needs, a query is switched off, which keeps a
        // request with a hole in its path from going out.
        QVERIFY(!deploymentsQuery(f.client, QString()).enabled);
        QVERIFY(!deploymentQuery(f.client, kToken, QString()).enabled);
        QVERIFY(!deploymentLogsQuery(f.client, kToken, QString(), QStringLiteral("d")).enabled);

        // With a Workspace ID every key names the team, so a team's data never shows for the account, and back.
        f.store.setWorkspaceId(vercel::kKey, kTeam);
        // Taking the last part as the team works for all of them only if each builder adds it at
        // the end; a builder that forgot it would share one cache entry between team and account.
        for (const QueryOptions& q : everyQuery(f.client, kToken)) {
            QCOMPARE(q.key.last().toString(), kTeam);
            QVERIFY(!QString::fromUtf8(QJsonDocument(q.key).toJson()).contains(kToken));
        }
        QCOMPARE(pagedDeploymentsKey(f.client.scope(kToken)).last().toString(), kTeam);
        QVERIFY(deploymentsQuery(f.client, kToken).key != o.key);
    }

    // A query built for a team asks for that team, also when the Workspace ID changed since.
    void queriesSendTheirTeam()
    {
        Fixture f;
        f.answer("{}");
        f.store.setWorkspaceId(vercel::kKey, kTeam);
        // The order matters: the queries are built for kTeam, the workspace is changed, and only
        // then are they run, so a query that read the store at request time would send
        // "team_other".
        const QList<QueryOptions> queries = everyQuery(f.client, kToken);
        f.store.setWorkspaceId(vercel::kKey, QStringLiteral("team_other"));
        std::vector<std::unique_ptr<QueryHandle>> handles;
        for (const QueryOptions& q : queries)
            handles.push_back(f.cache.use(q));
        f.time.advance(10);
        // Without the count a query that sent nothing would go unnoticed, as the loop below sees
        // only requests that were made.
        QCOMPARE(f.transport.requests.size(), queries.size());
        for (const HttpRequest& r : std::as_const(f.transport.requests))
            QCOMPARE(QUrlQuery(r.url).queryItemValue(QStringLiteral("teamId")), kTeam);
    }

    void mutationsRefreshTheirListsAndSendTheTeam_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("accepted") << 200;
        QTest::newRow("refused, still refreshed") << 404;
    }
    void mutationsRefreshTheirListsAndSendTheTeam()
    {
        QFETCH(int, answer);
        Fixture f;
        f.store.setWorkspaceId(vercel::kKey, kTeam);
        f.transport.handler = [answer](const HttpRequest& r) {
            return Result<HttpResponse>(r.method == "GET" ? response(200, "{\"id\":\"dpl_1\",\"deployments\":[],\"envs\":[]}") : response(answer, "{}"));
        };
        // The plain list and the paged one ask for the same address but are read separately, so
        // each load of both counts two.
        auto list = f.cache.use(deploymentsQuery(f.client, kToken));
        PagedDeployments paged(f.client, f.cache, kToken);
        auto single = f.cache.use(deploymentQuery(f.client, kToken, QStringLiteral("dpl_1")));
        auto envA = f.cache.use(projectEnvQuery(f.client, kToken, QStringLiteral("A")));
        auto envB = f.cache.use(projectEnvQuery(f.client, kToken, QStringLiteral("B")));
        f.time.advance(10);
        // Counts GETs only, and by the whole encoded address, so that a POST to the same path is
        // not taken for a refresh.
        auto countFor = [&f](const QString& path) {
            int n = 0;
            for (qsizetype i = 0; i < f.transport.requests.size(); ++i)
                n += f.transport.requests.at(i).method == "GET" && f.pathOf(i) == path ? 1 : 0;
            return n;
        };
        const QString team = QStringLiteral("teamId=") + kTeam;
        QCOMPARE(countFor(QStringLiteral("/v13/deployments/dpl_1?") + team), 1);

        auto redeploy = redeployMutation(f.client, f.store, f.cache);
        // The call names no token and no team; the mutation has the client and the store to take
        // them from.
        const Result<QJsonValue> r = f.run(redeploy->mutateAsync({QStringLiteral("dpl_1"), QStringLiteral("web"), std::nullopt}));
        QCOMPARE(r.ok(), answer == 200);
        if (!r.ok())
            QCOMPARE(r.error().message, QStringLiteral("Vercel redeploy 404: {}"));
        // Looked up by method because reads surround it; the distance from the beginning is the
        // index that pathOf wants.
        const auto post = std::find_if(f.transport.requests.cbegin(), f.transport.requests.cend(),
                                       [](const HttpRequest& q) { return q.method == "POST"; });
        QVERIFY(post != f.transport.requests.cend());
        QCOMPARE(f.pathOf(post - f.transport.requests.cbegin()), QStringLiteral("/v13/deployments?") + team);
        f.time.advance(10);
        QCOMPARE(countFor(QStringLiteral("/v6/deployments?limit=20&") + team), 4); // the list and the paged list, twice each
        QCOMPARE(countFor(QStringLiteral("/v13/deployments/dpl_1?") + team), 1);    // the detail keeps its own freshness

        auto add = addEnvVarMutation(f.client, f.store, f.cache);
        QCOMPARE(f.run(add->mutateAsync({QStringLiteral("A"), QJsonObject{{QStringLiteral("key"), QStringLiteral("K")}}})).ok(),
                 answer == 200);
        f.time.advance(10);
        // Only the project that got the variable is read again: A goes from one read to two, B
        // stays at one.
        QCOMPARE(countFor(QStringLiteral("/v10/projects/A/env?") + team), 2);
        QCOMPARE(countFor(QStringLiteral("/v10/projects/B/env?") + team), 1);
    }

    void noTokenNoRequest()
    {
        Fixture f;
        auto list = f.cache.use(deploymentsQuery(f.client, QString()));
        PagedDeployments paged(f.client, f.cache, QString());
        // Two minutes, so a request set off by a timer would show as well as one at the start.
        f.time.advance(120000);
        QVERIFY(f.transport.requests.isEmpty());
        QVERIFY(!list->state().hasData);
    }

    // Every Vercel query with answers full of secret-looking fields: the stored copy holds none of them, and the
    // environment list (whose values are secret by nature) is not stored at all.
    void persistedCopyHoldsNoSecrets()
    {
        Fixture f;
        f.transport.handler = &secretAnswer;
        MemoryLocalStorage storage;
        QueryPersister persister(f.cache, storage, f.time, f.time);
        persister.restore();
        std::vector<std::unique_ptr<QueryHandle>> handles;
        for (const QueryOptions& q : everyQuery(f.client, kToken))
            handles.push_back(f.cache.use(q));
        PagedDeployments paged(f.client, f.cache, kToken);
        f.time.advance(10);
        // A query that failed would have no data to store, and the search for secrets would then
        // pass without proving anything; the key in the message says which one it was.
        for (const auto& h : handles)
            QVERIFY2(h->state().isSuccess(), QJsonDocument(h->options().key).toJson().constData());
        persister.flush();
        const QString stored = storage.getItem(QueryPersister::storageKey()).value_or(QString());
        QVERIFY(stored.contains(QStringLiteral("dpl_1")));   // the records themselves are there
        QVERIFY(stored.contains(QStringLiteral("a.example")));
        // One word finds every planted secret, the key inside "protectionBypass" included; the
        // next line looks for that field's own name.
        QVERIFY(!stored.contains(QStringLiteral("SECRET")));
        QVERIFY(!stored.contains(QStringLiteral("protectionBypass")));
        QVERIFY(!stored.contains(QStringLiteral("project-env")));
        QVERIFY(!stored.contains(kToken));
    }

    // The provider's status follows the answers of its reads: refused, unreachable, connected.
    void statusFollowsTheAnswers_data()
    {
        QTest::addColumn<int>("status"); // 0: no answer at all
        QTest::addColumn<int>("expected");
        QTest::newRow("401") << 401 << int(ServiceStatus::Error);
        QTest::newRow("403") << 403 << int(ServiceStatus::Error);
        QTest::newRow("network error") << 0 << int(ServiceStatus::Unreachable);
        QTest::newRow("success") << 200 << int(ServiceStatus::Ok);
        // A 500 still counts as Ok: the status tells whether the service answers and accepts the
        // token, not whether the read went well.
        QTest::newRow("a server error still answered") << 500 << int(ServiceStatus::Ok);
    }
    void statusFollowsTheAnswers()
    {
        QFETCH(int, status);
        QFETCH(int, expected);
        Fixture f;
        // The fixture does not connect the client to the status, so the reporter is attached here,
        // before the first read.
        f.client.http().observeReads(kit::statusReporter(f.store, vercel::kKey));
        // A value that no row expects, so a status left untouched cannot pass.
        f.store.setServiceStatus(vercel::kKey, ServiceStatus::Checking);
        // The body is "{}" throughout, so the outcome turns on the status. 0 stands for a
        // transport error with no HTTP answer at all.
        f.transport.handler = [status](const HttpRequest&) {
            return status ? Result<HttpResponse>(response(status, "{}")) : Result<HttpResponse>(Error{QStringLiteral("connection refused")});
        };
        (void)f.run(f.client.listProjects(kToken));
        QCOMPARE(int(f.store.state().serviceStatus.value(vercel::kKey)), expected);

        // An answer for a token no longer stored changes nothing.
        f.store.setServiceStatus(vercel::kKey, ServiceStatus::Checking);
        (void)f.run(f.client.listProjects(QStringLiteral("an-old-token")));
        // The handler still gives the row's answer, so only the token differs from the read above;
        // a late answer to a replaced token must not overwrite what holds for the current one.
        QCOMPARE(f.store.state().serviceStatus.value(vercel::kKey), ServiceStatus::Checking);
    }
};

CORVANE_TEST_GUILESS_MAIN(TestVercelClient)

} // namespace tst_vercelclient
#include "tst_vercelclient.moc"
