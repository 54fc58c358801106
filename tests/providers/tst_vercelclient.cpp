#include "core/manualscheduler.h"
#include "core/net/requestwithbackoff.h"
#include "core/query/networkstatus.h"
#include "core/appstore.h"
#include "core/tokenfingerprint.h"
#include "faketransport.h"
#include "host/net/httpgateway.h"
#include "providers/vercel/vercelqueries.h"
#include "tasks.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace corvane;
using namespace corvane::test;

namespace {
const QString kToken = QStringLiteral("vcp_secret-token-value");

struct Fixture {
    ManualScheduler time;
    FakeTransport transport{time};
    HttpGateway gateway{AllowList({{QStringLiteral("vercel"), QUrl(QStringLiteral("https://api.vercel.com"))}}), transport};
    RequestWithBackoff request{gateway, time, time};
    VercelClient client{request, QUrl(QStringLiteral("https://api.vercel.com"))};
    ManualNetworkStatus network;
    QueryCache cache{time, time, network};
    AppStore store{time};

    Fixture() { store.setToken(ProviderKey::Vercel, kToken); }

    template <typename T> T run(QCoro::Task<T>&& task) { return *runTask(std::move(task), time, 10); }
    QString pathOf(int i) const
    {
        const QUrl u = transport.requests.at(i).url;
        return u.path(QUrl::FullyEncoded) + (u.hasQuery() ? QStringLiteral("?") + u.query(QUrl::FullyEncoded) : QString());
    }
};

QJsonObject page(int count, qint64 firstCreatedAt)
{
    QJsonArray deployments;
    for (int i = 0; i < count; ++i)
        deployments.append(QJsonObject{{QStringLiteral("uid"), QStringLiteral("d%1").arg(firstCreatedAt - i)},
                                       {QStringLiteral("createdAt"), double(firstCreatedAt - i)}});
    return {{QStringLiteral("deployments"), deployments}};
}
} // namespace

class TestVercelClient : public QObject {
    Q_OBJECT
private slots:
    void requests_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("listDeployments") << "listDeployments" << QByteArray("GET") << "/v6/deployments?limit=20" << QByteArray();
        QTest::newRow("page, first") << "page0" << QByteArray("GET") << "/v6/deployments?limit=20" << QByteArray();
        QTest::newRow("page, cursor") << "page1" << QByteArray("GET") << "/v6/deployments?limit=20&until=1700000000000" << QByteArray();
        QTest::newRow("getDeployment") << "getDeployment" << QByteArray("GET") << "/v6/deployments/dpl_1" << QByteArray();
        QTest::newRow("events") << "events" << QByteArray("GET") << "/v1/deployments/dpl_1/events?direction=forward&limit=200" << QByteArray();
        QTest::newRow("aliases") << "aliases" << QByteArray("GET") << "/v1/deployments/dpl_1/aliases" << QByteArray();
        QTest::newRow("logs") << "logs" << QByteArray("GET") << "/v1/deployments/dpl_1/logs" << QByteArray();
        QTest::newRow("projects") << "projects" << QByteArray("GET") << "/v9/projects?limit=50" << QByteArray();
        QTest::newRow("domains") << "domains" << QByteArray("GET") << "/v9/projects/prj_1/domains" << QByteArray();
        QTest::newRow("env") << "env" << QByteArray("GET") << "/v9/projects/prj_1/env" << QByteArray();
        QTest::newRow("webhooks") << "webhooks" << QByteArray("GET") << "/v1/projects/prj_1/webhooks" << QByteArray();
        QTest::newRow("user") << "user" << QByteArray("GET") << "/v2/user" << QByteArray();
        QTest::newRow("teams") << "teams" << QByteArray("GET") << "/v2/teams" << QByteArray();
        QTest::newRow("members") << "members" << QByteArray("GET") << "/v1/teams/team_1/members" << QByteArray();
        QTest::newRow("namespaces") << "namespaces" << QByteArray("GET") << "/v1/integrations/git/namespaces" << QByteArray();
        QTest::newRow("repos") << "repos" << QByteArray("GET") << "/v1/integrations/git/repos?namespace_id=ns_1" << QByteArray();
        QTest::newRow("id with a slash stays one segment") << "hostile" << QByteArray("GET") << "/v6/deployments/a%2F..%2Fx%3Fy" << QByteArray();
        QTest::newRow("redeploy") << "redeploy" << QByteArray("POST") << "/v13/deployments"
                                  << QByteArray("{\"deploymentId\":\"dpl_1\",\"name\":\"web\",\"target\":\"production\"}");
        QTest::newRow("cancel") << "cancel" << QByteArray("PATCH") << "/v12/deployments/dpl_1/cancel" << QByteArray();
        QTest::newRow("create project") << "createProject" << QByteArray("POST") << "/v9/projects" << QByteArray("{\"name\":\"site\"}");
        QTest::newRow("add env") << "addEnv" << QByteArray("POST") << "/v9/projects/prj_1/env"
                                 << QByteArray("{\"key\":\"K\",\"target\":[\"production\"],\"type\":\"plain\",\"value\":\"v\"}");
        QTest::newRow("delete env") << "deleteEnv" << QByteArray("DELETE") << "/v9/projects/prj_1/env/env_1" << QByteArray();
    }
    void requests()
    {
        QFETCH(QString, operation);
        Fixture f;
        VercelClient& c = f.client;
        const QString t = kToken;
        const QHash<QString, std::function<QCoro::Task<Result<QJsonValue>>()>> ops = {
            {QStringLiteral("listDeployments"), [&] { return c.listDeployments(t); }},
            {QStringLiteral("page0"), [&] { return c.listDeploymentsPage(t, std::nullopt); }},
            {QStringLiteral("page1"), [&] { return c.listDeploymentsPage(t, 1700000000000); }},
            {QStringLiteral("getDeployment"), [&] { return c.getDeployment(t, QStringLiteral("dpl_1")); }},
            {QStringLiteral("events"), [&] { return c.listDeploymentEvents(t, QStringLiteral("dpl_1")); }},
            {QStringLiteral("aliases"), [&] { return c.listDeploymentAliases(t, QStringLiteral("dpl_1")); }},
            {QStringLiteral("logs"), [&] { return c.listDeploymentLogs(t, QStringLiteral("dpl_1")); }},
            {QStringLiteral("projects"), [&] { return c.listProjects(t); }},
            {QStringLiteral("domains"), [&] { return c.listProjectDomains(t, QStringLiteral("prj_1")); }},
            {QStringLiteral("env"), [&] { return c.listProjectEnvVars(t, QStringLiteral("prj_1")); }},
            {QStringLiteral("webhooks"), [&] { return c.listProjectWebhooks(t, QStringLiteral("prj_1")); }},
            {QStringLiteral("user"), [&] { return c.getUser(t); }},
            {QStringLiteral("teams"), [&] { return c.listTeams(t); }},
            {QStringLiteral("members"), [&] { return c.listTeamMembers(t, QStringLiteral("team_1")); }},
            {QStringLiteral("namespaces"), [&] { return c.listGitNamespaces(t); }},
            {QStringLiteral("repos"), [&] { return c.listGitRepos(t, QStringLiteral("ns_1")); }},
            {QStringLiteral("hostile"), [&] { return c.getDeployment(t, QStringLiteral("a/../x?y")); }},
            {QStringLiteral("redeploy"), [&] { return c.redeployDeployment(t, QStringLiteral("dpl_1"), QStringLiteral("web")); }},
            {QStringLiteral("cancel"), [&] { return c.cancelDeployment(t, QStringLiteral("dpl_1")); }},
            {QStringLiteral("createProject"), [&] { return c.createProject(t, QJsonObject{{QStringLiteral("name"), QStringLiteral("site")}}); }},
            {QStringLiteral("addEnv"), [&] {
                 return c.createEnvVar(t, QStringLiteral("prj_1"),
                                       QJsonObject{{QStringLiteral("key"), QStringLiteral("K")}, {QStringLiteral("value"), QStringLiteral("v")},
                                                   {QStringLiteral("target"), QJsonArray{QStringLiteral("production")}},
                                                   {QStringLiteral("type"), QStringLiteral("plain")}});
             }},
            {QStringLiteral("deleteEnv"), [&] { return c.deleteEnvVar(t, QStringLiteral("prj_1"), QStringLiteral("env_1")); }},
        };
        QVERIFY(ops.contains(operation));
        QVERIFY(f.run(ops.value(operation)()));
        QCOMPARE(f.transport.requests.size(), 1);
        const HttpRequest& r = f.transport.requests.constFirst();
        QTEST(r.method, "method");
        QTEST(f.pathOf(0), "path");
        QCOMPARE(r.url.host(), QStringLiteral("api.vercel.com"));
        QCOMPARE(headerValue(r.headers, "Authorization"), "Bearer " + kToken.toUtf8());
        QFETCH(QByteArray, body);
        QCOMPARE(r.body, body);
        QCOMPARE(r.headers.size(), body.isEmpty() ? 1 : 2);
        if (!body.isEmpty())
            QCOMPARE(headerValue(r.headers, "Content-Type"), QByteArray("application/json"));
    }

    void readsReturnTheirMember()
    {
        Fixture f;
        f.transport.handler = [](const HttpRequest&) {
            return Result<HttpResponse>(response(200, "{\"deployments\":[{\"uid\":\"a\"}],\"pagination\":{}}"));
        };
        QCOMPARE(f.run(f.client.listDeployments(kToken)).value(), QJsonValue(QJsonArray{QJsonObject{{QStringLiteral("uid"), QStringLiteral("a")}}}));
        QVERIFY(f.run(f.client.listDeploymentsPage(kToken, std::nullopt)).value().toObject().contains(QStringLiteral("pagination")));
        QVERIFY(f.run(f.client.getUser(kToken)).value().isUndefined()); // absent member: absent result
    }

    void readFailures_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty body") << QByteArray() << "Vercel 500: Internal Server Error";
        QTest::newRow("long body") << QByteArray(300, 'x') << QStringLiteral("Vercel 500: Internal Server Error — ") + QString(200, u'x');
        QTest::newRow("echoes the token") << ("bad token " + kToken.toUtf8()) << "Vercel 500: Internal Server Error — bad token [token]";
    }
    void readFailures()
    {
        QFETCH(QByteArray, body);
        Fixture f;
        f.transport.handler = [body](const HttpRequest&) {
            HttpResponse r = response(500, body);
            r.statusText = QStringLiteral("Internal Server Error");
            return Result<HttpResponse>(r);
        };
        const Result<QJsonValue> r = f.run(f.client.listProjects(kToken));
        QVERIFY(!r);
        QTEST(r.error().message, "message");
        QCOMPARE(r.error().httpStatus, 500);
    }

    void projectWithoutProjectMember()
    {
        Fixture f;
        f.transport.handler = [](const HttpRequest&) { return Result<HttpResponse>(response(200, "{\"project\":null}")); };
        const Result<QJsonValue> r = f.run(f.client.getProject(kToken, QStringLiteral("prj_9")));
        QVERIFY(!r);
        QCOMPARE(r.error().message, QStringLiteral("Vercel project \"prj_9\" not found in response"));
    }

    void refusedActionsFail_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("message");
        QTest::newRow("redeploy") << "redeploy" << "Vercel redeploy 403: {\"error\":{\"code\":\"forbidden\"}}";
        QTest::newRow("cancel") << "cancel" << "Vercel cancel 403: {\"error\":{\"code\":\"forbidden\"}}";
        QTest::newRow("add") << "add" << "Vercel add env var 403: {\"error\":{\"code\":\"forbidden\"}}";
        QTest::newRow("delete") << "delete" << "Vercel delete env var 403: {\"error\":{\"code\":\"forbidden\"}}";
        QTest::newRow("create project") << "create" << "Vercel create project 403: {\"error\":{\"code\":\"forbidden\"}}";
    }
    void refusedActionsFail()
    {
        QFETCH(QString, operation);
        Fixture f;
        f.transport.handler = [](const HttpRequest&) { return Result<HttpResponse>(response(403, "{\"error\":{\"code\":\"forbidden\"}}")); };
        Result<QJsonValue> r = QJsonValue();
        if (operation == u"redeploy")
            r = f.run(f.client.redeployDeployment(kToken, QStringLiteral("d"), QStringLiteral("n")));
        else if (operation == u"cancel")
            r = f.run(f.client.cancelDeployment(kToken, QStringLiteral("d")));
        else if (operation == u"add")
            r = f.run(f.client.createEnvVar(kToken, QStringLiteral("p"), {}));
        else if (operation == u"delete")
            r = f.run(f.client.deleteEnvVar(kToken, QStringLiteral("p"), QStringLiteral("e")));
        else
            r = f.run(f.client.createProject(kToken, {}));
        QVERIFY(!r);
        QTEST(r.error().message, "message");
    }

    void createProjectWithAnEmptyRefusal()
    {
        Fixture f;
        f.transport.handler = [](const HttpRequest&) { return Result<HttpResponse>(response(400, "")); };
        QCOMPARE(f.run(f.client.createProject(kToken, {})).error().message, QStringLiteral("Vercel create project 400: "));
    }

    void pagingCursors()
    {
        QCOMPARE(vercel::nextCursorOf(page(20, 5000)), std::optional<qint64>(4981));
        QCOMPARE(vercel::nextCursorOf(page(19, 5000)), std::nullopt);
        QCOMPARE(vercel::nextCursorOf(QJsonObject{}), std::nullopt);
        QJsonObject noTime = page(20, 5000);
        QJsonArray list = noTime.value(QStringLiteral("deployments")).toArray();
        list[19] = QJsonObject{{QStringLiteral("uid"), QStringLiteral("x")}};
        noTime.insert(QStringLiteral("deployments"), list);
        QCOMPARE(vercel::nextCursorOf(noTime), std::nullopt);
    }

    void loadMoreThenRefresh()
    {
        Fixture f;
        // First page: 20 from 5000; a second page of 20 from 4980; then nothing.
        int newest = 5000;
        f.transport.handler = [&newest](const HttpRequest& r) {
            const QString until = QUrlQuery(r.url).queryItemValue(QStringLiteral("until"));
            if (until.isEmpty())
                return Result<HttpResponse>(response(200, QJsonDocument(page(20, newest)).toJson()));
            const qint64 cursor = until.toLongLong();
            const int count = cursor > newest - 30 ? 20 : 0;
            return Result<HttpResponse>(response(200, QJsonDocument(page(count, cursor - 1)).toJson()));
        };
        vercel::PagedDeployments paged(f.client, f.cache, kToken);
        f.time.advance(10);
        QCOMPARE(paged.items().size(), 20);
        QVERIFY(paged.hasNextPage());
        paged.loadMore();
        f.time.advance(10);
        QCOMPARE(paged.items().size(), 40);
        QCOMPARE(f.pathOf(1), QStringLiteral("/v6/deployments?limit=20&until=4981"));

        // A refresh re-reads both pages, the second with the cursor of the freshly read first page.
        newest = 6000;
        const int before = int(f.transport.requests.size());
        paged.refetch();
        f.time.advance(10);
        QCOMPARE(int(f.transport.requests.size()), before + 2);
        QCOMPARE(f.pathOf(before), QStringLiteral("/v6/deployments?limit=20"));
        QCOMPARE(f.pathOf(before + 1), QStringLiteral("/v6/deployments?limit=20&until=5981"));
        QCOMPARE(paged.items().size(), 40);
        QCOMPARE(paged.items().first().toObject().value(QStringLiteral("uid")).toString(), QStringLiteral("d6000"));

        // A next page that comes back empty ends the list and changes nothing shown.
        const QJsonArray shown = paged.items();
        paged.loadMore();
        f.time.advance(10);
        QCOMPARE(paged.items(), shown);
        QVERIFY(!paged.hasNextPage());
    }

    void keysHoldTheFingerprintNeverTheToken()
    {
        Fixture f;
        const QueryOptions o = vercel::deploymentsQuery(f.client, kToken);
        const QString text = QString::fromUtf8(QJsonDocument(o.key).toJson());
        QVERIFY(!text.contains(kToken));
        QCOMPARE(o.key, (QueryKey{QStringLiteral("vercel"), QStringLiteral("deployments"), tokenFingerprint(kToken), 20}));
        QVERIFY(!vercel::projectEnvQuery(f.client, kToken, QStringLiteral("p")).persist);
        QVERIFY(!vercel::deploymentsQuery(f.client, QString()).enabled);
        QVERIFY(!vercel::deploymentQuery(f.client, kToken, QString()).enabled);
    }

    void mutationsRefreshTheirLists_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("accepted") << 200;
        QTest::newRow("refused, still refreshed") << 404;
    }
    void mutationsRefreshTheirLists()
    {
        QFETCH(int, answer);
        Fixture f;
        f.transport.handler = [answer](const HttpRequest& r) {
            return Result<HttpResponse>(response(r.method == "GET" ? 200 : answer, "{}"));
        };
        auto list = f.cache.use(vercel::deploymentsQuery(f.client, kToken));
        vercel::PagedDeployments paged(f.client, f.cache, kToken);
        auto single = f.cache.use(vercel::deploymentQuery(f.client, kToken, QStringLiteral("dpl_1")));
        auto envA = f.cache.use(vercel::projectEnvQuery(f.client, kToken, QStringLiteral("A")));
        auto envB = f.cache.use(vercel::projectEnvQuery(f.client, kToken, QStringLiteral("B")));
        f.time.advance(10);
        auto countFor = [&f](const QString& path) {
            int n = 0;
            for (int i = 0; i < f.transport.requests.size(); ++i)
                n += f.transport.requests.at(i).method == "GET" && f.pathOf(i) == path ? 1 : 0;
            return n;
        };
        QCOMPARE(countFor(QStringLiteral("/v6/deployments/dpl_1")), 1);

        auto redeploy = vercel::redeployMutation(f.client, f.store, f.cache);
        const Result<QJsonValue> r = f.run(redeploy->mutateAsync({QStringLiteral("dpl_1"), QStringLiteral("web")}));
        QCOMPARE(r.ok(), answer == 200);
        if (!r.ok())
            QCOMPARE(r.error().message, QStringLiteral("Vercel redeploy 404: {}"));
        f.time.advance(10);
        QCOMPARE(countFor(QStringLiteral("/v6/deployments?limit=20")), 4); // the list and the paged list, twice each
        QCOMPARE(countFor(QStringLiteral("/v6/deployments/dpl_1")), 1);   // the detail keeps its own freshness

        auto add = vercel::addEnvVarMutation(f.client, f.store, f.cache);
        f.run(add->mutateAsync({QStringLiteral("A"), QJsonObject{{QStringLiteral("key"), QStringLiteral("K")}}}));
        f.time.advance(10);
        QCOMPARE(countFor(QStringLiteral("/v9/projects/A/env")), 2);
        QCOMPARE(countFor(QStringLiteral("/v9/projects/B/env")), 1);
    }

    void noTokenNoRequest()
    {
        Fixture f;
        auto list = f.cache.use(vercel::deploymentsQuery(f.client, QString()));
        vercel::PagedDeployments paged(f.client, f.cache, QString());
        f.time.advance(120000);
        QVERIFY(f.transport.requests.isEmpty());
        QVERIFY(!list->state().hasData);
    }
};

QTEST_GUILESS_MAIN(TestVercelClient)
#include "tst_vercelclient.moc"
