/*
 * Checks the Render client from the exact HTTP request it sends to the objects, messages and cache
 * effects that come back. A fixture joins the real gateway, retry layer and query cache to a
 * scripted transport, so each test sets an answer, runs one client task to its end under virtual
 * time, and inspects the result beside the recorded requests. The request and failure tables share
 * one map from operation names to client calls. The later tests cover paging, the accepted answer
 * shapes, query keys, and which lists are read again after a change.
 */
#include "core/appstore.h"
#include "core/manualscheduler.h"
#include "core/net/requestwithbackoff.h"
#include "core/query/networkstatus.h"
#include "core/tokenfingerprint.h"
#include "faketransport.h"
#include "host/net/httpgateway.h"
#include "providers/render/renderqueries.h"
#include "providers/render/services.h"
#include "tasks.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>
#include "providers/render/key.h"

#include "testmain.h"
namespace tst_renderclient {

using namespace corvane;
using namespace corvane::test;
using namespace corvane::render;

namespace {
// Distinctive text, so the tests can search messages and query keys for it and be sure a match is
// the token.
const QString kToken = QStringLiteral("rnd_secret-token-value");
const QString kBase = QStringLiteral("https://api.render.com/v1");

// Anything that is not an array goes through toObject, so a bare string or number would come out
// as "{}" instead of failing.
QByteArray json(const QJsonValue& v)
{
    return v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                       : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
}

// Builds one entry of a list reply: the item under its own member name, with its cursor beside it.
// wrap("service", item, "c99") gives {"service":{...},"cursor":"c99"}.
QJsonObject wrap(const char* member, QJsonObject item, const QString& cursor)
{
    return {{QLatin1String(member), item}, {QStringLiteral("cursor"), cursor}};
}

// Numbers run from from up to, but not including, from + count: servicesPage(100, 100) holds
// srv-100 to srv-199, and its last cursor is c199. The next request has to carry that last cursor.
QJsonArray servicesPage(int from, int count)
{
    QJsonArray out;
    for (int i = from; i < from + count; ++i)
        out.append(wrap("service", {{QStringLiteral("id"), QStringLiteral("srv-%1").arg(i)}, {QStringLiteral("name"), QStringLiteral("s%1").arg(i)}},
                        QStringLiteral("c%1").arg(i)));
    return out;
}

struct Fixture {
    ManualScheduler time;
    FakeTransport transport{time};
    // The allow list and the client below are built from the same base, the only address this
    // fixture admits.
    HttpGateway gateway{AllowList({{QStringLiteral("render"), QUrl(kBase)}}), transport};
    RequestWithBackoff request{gateway, time, time};
    AppStore store{time};
    RenderClient client{request, QUrl(kBase)};
    ManualNetworkStatus network;
    QueryCache cache{time, time, network};

    Fixture()
    {
        // The mutations are given the store and no token, so it has to be there before one of them
        // runs. Queries and direct calls receive kToken as an argument.
        store.setToken(render::kKey, kToken);
        for (QueryKind& kind : render::queryKinds())
            cache.registerKind(std::move(kind));
    }
    // The result is dereferenced unchecked, so this suits only tasks that runTask brings to their
    // end. A test that wants to see an unfinished task must call runTask itself.
    template <typename T> T run(QCoro::Task<T>&& task) { return *runTask(std::move(task), time, 10); }
    // Gives path and query in encoded form, so that %2F stays distinct from a real slash. The host
    // is left out, and i must be the index of a request already made.
    QString pathOf(qsizetype i) const
    {
        const QUrl u = transport.requests.at(i).url;
        return u.path(QUrl::FullyEncoded) + (u.hasQuery() ? QStringLiteral("?") + u.query(QUrl::FullyEncoded) : QString());
    }
    // Replaces the answer for all later requests until the next call. Requests already recorded
    // stay in the list, so counts continue across several answers in one test.
    void answer(QByteArray body, int status = 200)
    {
        transport.handler = [body, status](const HttpRequest&) { return Result<HttpResponse>(response(status, body)); };
    }
};

// Turns results of different types into one string, "ok" or the error message, so that all
// operations fit the same table. The task is taken by value, which keeps it alive in this
// coroutine while it is awaited.
template <class T> QCoro::Task<QString> outcome(QCoro::Task<Result<T>> work)
{
    const Result<T> r = co_await std::move(work);
    co_return r.ok() ? QStringLiteral("ok") : r.error().message;
}

using Op = std::function<QCoro::Task<QString>(RenderClient&)>;

// The keys must match the operation names used in the data tables. An unknown name yields an empty
// std::function, and calling that throws. The id is captured by value because the lambdas outlive
// this function.
QHash<QString, Op> operations()
{
    const QString id = QStringLiteral("srv-1");
    return {
        {QStringLiteral("services"), [](RenderClient& c) { return outcome(c.listServices(kToken)); }},
        {QStringLiteral("service"), [id](RenderClient& c) { return outcome(c.getService(kToken, id)); }},
        {QStringLiteral("hostile"), [](RenderClient& c) { return outcome(c.getService(kToken, QStringLiteral("a/../x?y"))); }},
        {QStringLiteral("deploys"), [id](RenderClient& c) { return outcome(c.listDeploys(kToken, id)); }},
        {QStringLiteral("deploys50"), [id](RenderClient& c) { return outcome(c.listDeploys(kToken, id, 50)); }},
        {QStringLiteral("owner"), [](RenderClient& c) { return outcome(c.getOwner(kToken)); }},
        {QStringLiteral("envvars"), [id](RenderClient& c) { return outcome(c.listEnvVars(kToken, id)); }},
        {QStringLiteral("domains"), [id](RenderClient& c) { return outcome(c.listCustomDomains(kToken, id)); }},
        {QStringLiteral("logs"), [id](RenderClient& c) {
             // The two instants are milliseconds since 1970: 1700000000000 is 2023-11-14 22:13:20
             // UTC, and 600000 more is ten minutes later, 22:23:20. The expected path spells out
             // both.
             return outcome(c.listLogs(kToken, QStringLiteral("tea-1"), id, 1700000000000, 1700000600000));
         }},
        {QStringLiteral("deploy"), [id](RenderClient& c) { return outcome(c.triggerDeploy(kToken, id)); }},
        {QStringLiteral("deployCommit"), [id](RenderClient& c) {
             return outcome(c.triggerDeploy(kToken, id, DeployOptions{true, QStringLiteral("abc")}));
         }},
        {QStringLiteral("cancel"), [id](RenderClient& c) { return outcome(c.cancelDeploy(kToken, id, QStringLiteral("dep 1"))); }},
        {QStringLiteral("suspend"), [id](RenderClient& c) { return outcome(c.suspendService(kToken, id)); }},
        {QStringLiteral("resume"), [id](RenderClient& c) { return outcome(c.resumeService(kToken, id)); }},
        {QStringLiteral("create"), [](RenderClient& c) {
             // Only four fields are filled. The blanks around the name must be trimmed, and the
             // plan, region, runtime and type in the expected body come from what
             // createServiceBody makes of an untouched form.
             CreateServiceForm f;
             f.ownerId = QStringLiteral("tea-1");
             f.name = QStringLiteral(" api ");
             f.repo = QStringLiteral("https://github.com/user/repo");
             f.startCommand = QStringLiteral("npm start");
             return outcome(c.createService(kToken, createServiceBody(f)));
         }},
    };
}
} // namespace

class TestRenderClient : public QObject {
    Q_OBJECT
private slots:
    void requests_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        // Leaving out the body means that the request must have none, and then no Content-Type
        // either.
        auto row = [](const char* op, const char* method, const char* path, const char* body = "") {
            QTest::newRow(op) << QString::fromLatin1(op) << QByteArray(method) << QString::fromLatin1(path) << QByteArray(body);
        };
        row("services", "GET", "/v1/services?limit=100");
        row("service", "GET", "/v1/services/srv-1");
        // The id "a/../x?y" has to stay a single path segment. Left unencoded, the dots would lead
        // to /v1/services/x and "y" would become a query, so a different resource would be asked
        // for.
        row("hostile", "GET", "/v1/services/a%2F..%2Fx%3Fy");
        row("deploys", "GET", "/v1/services/srv-1/deploys?limit=5");
        row("deploys50", "GET", "/v1/services/srv-1/deploys?limit=50");
        row("owner", "GET", "/v1/owners?limit=100");
        row("envvars", "GET", "/v1/services/srv-1/env-vars?limit=100");
        row("domains", "GET", "/v1/services/srv-1/custom-domains?limit=100");
        row("logs", "GET", "/v1/logs?ownerId=tea-1&resource=srv-1&direction=forward&limit=100&startTime=2023-11-14T22%3A13%3A20.000Z"
                           "&endTime=2023-11-14T22%3A23%3A20.000Z");
        // Without options the cache is kept and no commitId is sent. The next row sets both, which
        // changes the word to "clear" and adds the commit.
        row("deploy", "POST", "/v1/services/srv-1/deploys", "{\"clearCache\":\"do_not_clear\"}");
        row("deployCommit", "POST", "/v1/services/srv-1/deploys", "{\"clearCache\":\"clear\",\"commitId\":\"abc\"}");
        // The id is "dep 1", and its space must arrive as %20.
        row("cancel", "POST", "/v1/services/srv-1/deploys/dep%201/cancel");
        row("suspend", "POST", "/v1/services/srv-1/suspend");
        row("resume", "POST", "/v1/services/srv-1/resume");
        // Bodies are compared byte for byte, so key order counts: the expected text lists the keys
        // alphabetically at each level. The build command was never set and is still sent, as an
        // empty string.
        row("create", "POST", "/v1/services",
            "{\"name\":\"api\",\"ownerId\":\"tea-1\",\"repo\":\"https://github.com/user/repo\",\"serviceDetails\":{\"envSpecificDetails\":{\"buildCommand\":\"\",\"startCommand\":\"npm start\"},\"plan\":\"starter\",\"region\":\"oregon\",\"runtime\":\"node\"},\"type\":\"web_service\"}");
    }
    void requests()
    {
        QFETCH(QString, operation);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        Fixture f;
        // An empty list of owners is an error of its own, so that operation gets one entry. For
        // the others an empty array is enough, because only the request is examined.
        f.answer(operation == u"owner" ? json(QJsonArray{wrap("owner", {{QStringLiteral("id"), QStringLiteral("o")}}, {})})
                                       : QByteArray("[]"));
        // The outcome is dropped on purpose. The map entry is a temporary that lives to the end of
        // this statement, so its captured id lasts as long as the run.
        f.run(operations().value(operation)(f.client));
        // Exactly one request: an empty or short page must not lead to a second read.
        QCOMPARE(f.transport.requests.size(), 1);
        const HttpRequest& r = f.transport.requests.first();
        QCOMPARE(r.method, method);
        QCOMPARE(f.pathOf(0), path);
        QCOMPARE(headerValue(r.headers, "Authorization"), "Bearer " + kToken.toUtf8());
        QCOMPARE(r.body, body);
        QCOMPARE(headerValue(r.headers, "Content-Type"), body.isEmpty() ? QByteArray() : QByteArray("application/json"));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("message");
        // The answer is 500 characters long and actions quote just the first 200. Reads give the
        // status alone for such a plain text body, which is why their rows end after the number.
        const QString excerpt(200, QLatin1Char('x'));
        auto row = [](const char* op, QString message) { QTest::newRow(op) << QString::fromLatin1(op) << message; };
        row("services", QStringLiteral("Render API error: 409"));
        row("service", QStringLiteral("Render service error: 409"));
        row("deploys", QStringLiteral("Render deployments error: 409"));
        row("owner", QStringLiteral("Render owner error: 409"));
        row("envvars", QStringLiteral("Render env-vars error: 409"));
        row("domains", QStringLiteral("Render custom-domains error: 409"));
        row("logs", QStringLiteral("Render logs error: 409"));
        row("deploy", QStringLiteral("Render deploy error 409: ") + excerpt);
        row("suspend", QStringLiteral("Render suspend error 409: ") + excerpt);
        row("resume", QStringLiteral("Render resume error 409: ") + excerpt);
        row("cancel", QStringLiteral("Render cancel deploy error 409: ") + excerpt);
        row("create", QStringLiteral("Render create service 409: ") + excerpt);
    }
    void failures()
    {
        QFETCH(QString, operation);
        QFETCH(QString, message);
        Fixture f;
        f.answer(QByteArray(500, 'x'), 409);
        QCOMPARE(f.run(operations().value(operation)(f.client)), message);
        // A body that echoes the token never brings it into a message.
        f.answer(kToken.toUtf8(), 409);
        QVERIFY(!f.run(operations().value(operation)(f.client)).contains(kToken));
    }

    void deployAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // An accepted deploy may come back with or without a description of it. An empty body
        // under 202 must not be reported as a failure, since the deploy has been started.
        QTest::newRow("201 with the deploy") << 201 << QByteArray("{\"id\":\"dep-1\",\"status\":\"created\"}");
        QTest::newRow("202 without a body") << 202 << QByteArray();
    }
    void deployAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        Fixture f;
        f.answer(body, status);
        QCOMPARE(f.run(outcome(f.client.triggerDeploy(kToken, QStringLiteral("srv-1")))), QStringLiteral("ok"));
    }

    void servicesFollowCursorUntilShortPage()
    {
        Fixture f;
        f.transport.handler = [](const HttpRequest& r) {
            const QString cursor = QUrlQuery(r.url).queryItemValue(QStringLiteral("cursor"));
            // Three pages: no cursor gives 0 to 99, c99 gives 100 to 199, and c199 gives the 7
            // from 200 on. Seven is below the limit of 100, so no fourth request follows, and the
            // total is 207 with srv-206 last.
            const QJsonArray page = cursor.isEmpty() ? servicesPage(0, 100) : cursor == u"c99" ? servicesPage(100, 100) : servicesPage(200, 7);
            return Result<HttpResponse>(response(200, json(page)));
        };
        const auto r = f.run(f.client.listServices(kToken));
        QVERIFY(r.ok());
        QCOMPARE(r.value().size(), 207);
        QCOMPARE(r.value().last().id, QStringLiteral("srv-206"));
        QCOMPARE(f.transport.requests.size(), 3);
        QCOMPARE(f.pathOf(1), QStringLiteral("/v1/services?limit=100&cursor=c99"));
        QCOMPARE(f.pathOf(2), QStringLiteral("/v1/services?limit=100&cursor=c199"));
    }

    void servicesStopAtTheBound()
    {
        Fixture f;
        int served = 0;
        // Always returns a full page with new ids, so only the client's own bounds can end the
        // loop. The counter is captured by reference, which holds because the run ends inside this
        // test.
        f.transport.handler = [&served](const HttpRequest&) {
            served += 100;
            return Result<HttpResponse>(response(200, json(servicesPage(served - 100, 100))));
        };
        const auto r = f.run(f.client.listServices(kToken));
        QCOMPARE(r.value().size(), paging::kMaxItems);
        // Tells the caller that the list was cut off and is not the whole.
        QVERIFY(r.value().more);
        QCOMPARE(f.transport.requests.size(), paging::kMaxRequests);
    }

    void servicesReadPublishedShape()
    {
        Fixture f;
        // Branch and suspension stand at the top level, while instance count, health check path,
        // plan and url are nested in serviceDetails. Being suspended for billing is read from the
        // suspenders list, not from the suspended word alone.
        const QJsonObject service{{QStringLiteral("id"), QStringLiteral("srv-1")},
                                  {QStringLiteral("name"), QStringLiteral("api")},
                                  {QStringLiteral("type"), QStringLiteral("web_service")},
                                  {QStringLiteral("branch"), QStringLiteral("develop")},
                                  {QStringLiteral("suspended"), QStringLiteral("suspended")},
                                  {QStringLiteral("suspenders"), QJsonArray{QStringLiteral("billing")}},
                                  {QStringLiteral("serviceDetails"), QJsonObject{{QStringLiteral("numInstances"), 3},
                                                                                 {QStringLiteral("healthCheckPath"), QStringLiteral("/hz")},
                                                                                 {QStringLiteral("plan"), QStringLiteral("pro")},
                                                                                 {QStringLiteral("url"), QStringLiteral("https://api.onrender.com")}}}};
        f.answer(json(QJsonArray{wrap("service", service, QStringLiteral("c"))}));
        // Held as a copy, because the result it comes from is a temporary that ends with this
        // statement.
        const Service s = f.run(f.client.listServices(kToken)).value().first();
        QCOMPARE(s.branchName(), QStringLiteral("develop"));
        QCOMPARE(s.instances(), 3);
        QCOMPARE(s.healthCheck(), QStringLiteral("/hz"));
        QCOMPARE(s.serviceDetails.plan, QStringLiteral("pro"));
        QVERIFY(s.suspendedForBilling());
        QCOMPARE(hostOf(s.serviceDetails.url), QStringLiteral("api.onrender.com"));
    }

    // A refused read keeps Render's own words after the status.
    void readFailuresKeepRendersMessage()
    {
        Fixture f;
        f.answer("{\"id\":\"not-found\",\"message\":\"Service srv-9 not found\"}", 404);
        QCOMPARE(f.run(f.client.getService(kToken, QStringLiteral("srv-9"))).error().message,
                 QStringLiteral("Render service error: 404: Service srv-9 not found"));
        // An action has no "error:" before the status but treats the body the same way: from JSON
        // it takes the message member and leaves out the id and the braces.
        f.answer("{\"id\":\"payment\",\"message\":\"Payment information required\"}", 402);
        QCOMPARE(f.run(f.client.resumeService(kToken, QStringLiteral("srv-9"))).error().message,
                 QStringLiteral("Render resume error 402: Payment information required"));
    }

    // A deploy's log between two instants, paged by `nextStartTime`, with each record's level from its labels.
    void logsPageAndReadTheirLabels()
    {
        Fixture f;
        f.transport.handler = [](const HttpRequest& r) {
            // Tells the two pages apart by their start time. The value is fully decoded first,
            // because its colons travel as %3A.
            const bool first = QUrlQuery(r.url).queryItemValue(QStringLiteral("startTime"), QUrl::FullyDecoded) == u"2023-11-14T22:13:20.000Z";
            QJsonArray logs;
            logs.append(QJsonObject{{QStringLiteral("id"), first ? QStringLiteral("l1") : QStringLiteral("l2")},
                                    {QStringLiteral("message"), first ? QStringLiteral("==> Building") : QStringLiteral("npm ERR! code 1")},
                                    {QStringLiteral("timestamp"), QStringLiteral("2023-11-14T22:14:00Z")},
                                    {QStringLiteral("labels"), QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("level")},
                                                                                      {QStringLiteral("value"), first ? QStringLiteral("info") : QStringLiteral("error")}},
                                                                          QJsonObject{{QStringLiteral("name"), QStringLiteral("type")},
                                                                                      {QStringLiteral("value"), QStringLiteral("build")}}}}});
            // Both pages name a next start time, but only the first says hasMore. The client has
            // to stop on that flag; following nextStartTime alone would never end.
            return Result<HttpResponse>(response(200, json(QJsonObject{{QStringLiteral("hasMore"), first},
                                                                       {QStringLiteral("nextStartTime"), QStringLiteral("2023-11-14T22:14:00Z")},
                                                                       {QStringLiteral("nextEndTime"), QStringLiteral("2023-11-14T22:23:20Z")},
                                                                       {QStringLiteral("logs"), logs}})));
        };
        const auto r = f.run(f.client.listLogs(kToken, QStringLiteral("tea-1"), QStringLiteral("srv-1"), 1700000000000, 1700000600000));
        QVERIFY(r);
        QCOMPARE(r.value().size(), 2);
        QVERIFY(!r.value().more);
        // Labels are found by name: "level" becomes the level and "type" becomes the stream.
        QCOMPARE(r.value().last().level, QStringLiteral("error"));
        QCOMPARE(r.value().last().stream, QStringLiteral("build"));
        // The second request repeats the server's instants as they were given, without
        // milliseconds, unlike the first request, which formats its own as 20.000Z.
        QVERIFY(f.pathOf(1).contains(QStringLiteral("startTime=2023-11-14T22%3A14%3A00Z")));
        QVERIFY(f.pathOf(1).contains(QStringLiteral("endTime=2023-11-14T22%3A23%3A20Z")));
    }

    void answerShapes()
    {
        Fixture f;
        // A single service is accepted both bare and inside a "service" member. Without an id it
        // counts as not found, although the status was 200.
        f.answer("{\"id\":\"srv-1\",\"name\":\"bare\"}");
        QCOMPARE(f.run(f.client.getService(kToken, QStringLiteral("srv-1"))).value().name, QStringLiteral("bare"));
        f.answer("{\"service\":{\"id\":\"srv-1\",\"name\":\"wrapped\"}}");
        QCOMPARE(f.run(f.client.getService(kToken, QStringLiteral("srv-1"))).value().name, QStringLiteral("wrapped"));
        f.answer("{\"name\":\"no id\"}");
        QCOMPARE(f.run(f.client.getService(kToken, QStringLiteral("srv-1"))).error().message,
                 QStringLiteral("Render service not found: srv-1"));
        f.answer("[]");
        QCOMPARE(f.run(f.client.getOwner(kToken)).error().message, QStringLiteral("No workspace found"));
        // A list has to be a JSON array. An object is reported as a failure, since reading it as
        // an empty list would look like an account without services.
        f.answer("{\"services\":[]}");
        QVERIFY(!f.run(f.client.listServices(kToken)).ok());
        // Deploys belong to the service asked for, whatever the answer says.
        f.answer("[{\"deploy\":{\"id\":\"d1\",\"status\":\"live\",\"serviceId\":\"srv-other\"},\"cursor\":\"x\"}]");
        QCOMPARE(f.run(f.client.listDeploys(kToken, QStringLiteral("srv-1"))).value().first().serviceId, QStringLiteral("srv-1"));
    }

    void envVarsUnwrapAndPage()
    {
        Fixture f;
        f.transport.handler = [](const HttpRequest& r) {
            QJsonArray page;
            // The first page is full, so its last cursor, e99, is followed. The second holds one
            // entry and ends the paging: 100 + 1 = 101.
            if (!QUrlQuery(r.url).hasQueryItem(QStringLiteral("cursor"))) {
                for (int i = 0; i < 100; ++i)
                    page.append(wrap("envVar", {{QStringLiteral("key"), QStringLiteral("K%1").arg(i)}, {QStringLiteral("value"), QStringLiteral("v")}},
                                     QStringLiteral("e%1").arg(i)));
            } else {
                // Sent without a value, and expected back as an empty one instead of being
                // dropped.
                page.append(wrap("envVar", {{QStringLiteral("key"), QStringLiteral("LAST")}}, QStringLiteral("z")));
            }
            return Result<HttpResponse>(response(200, json(page)));
        };
        const QList<EnvVar> vars = f.run(f.client.listEnvVars(kToken, QStringLiteral("srv-1"))).value();
        QCOMPARE(vars.size(), 101);
        QCOMPARE(vars.first(), (EnvVar{QStringLiteral("K0"), QStringLiteral("v")}));
        QCOMPARE(vars.last(), (EnvVar{QStringLiteral("LAST"), QString()}));
        QCOMPARE(f.pathOf(1), QStringLiteral("/v1/services/srv-1/env-vars?limit=100&cursor=e99"));
        // The older shapes read the same.
        QCOMPARE(envVarsOf(QJsonDocument::fromJson("{\"envVars\":[{\"key\":\"A\",\"value\":\"1\"}]}").object()),
                 (QList<EnvVar>{{QStringLiteral("A"), QStringLiteral("1")}}));
        QCOMPARE(envVarsOf(QJsonDocument::fromJson("[{\"key\":\"A\"}]").array()), (QList<EnvVar>{{QStringLiteral("A"), QString()}}));
        // An object with neither shape gives an empty list, not an error.
        QVERIFY(envVarsOf(QJsonObject{}).isEmpty());
    }

    void customDomains()
    {
        // The second entry leaves out most members, so the missing ones must not spoil the read.
        const auto list = customDomainsOf(QJsonDocument::fromJson(
            "[{\"customDomain\":{\"id\":\"cdm-1\",\"name\":\"www.example.com\",\"publicSuffix\":\"example.com\",\"redirectForName\":\"example.com\","
"                \"verificationStatus\":\"verified\",\"createdAt\":\"2025-01-01T00:00:00Z\",\"domainType\":\"subdomain\"},\"cursor\":\"c\"},"
"               {\"customDomain\":{\"id\":\"cdm-2\",\"name\":\"example.com\",\"verificationStatus\":\"unverified\"},\"cursor\":\"d\"}]").array());
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0).domain, QStringLiteral("www.example.com"));
        QCOMPARE(list.at(0).redirectFor, QStringLiteral("example.com"));
        QVERIFY(list.at(0).verified);
        QVERIFY(list.at(0).createdAt.isValid());
        // "unverified" contains "verified", so the status has to be compared as a whole word.
        QVERIFY(!list.at(1).verified);
    }

    void keysCarryTheFingerprintAndEnvVarsAreNeverStored()
    {
        Fixture f;
        const QList<QueryOptions> all = {servicesQuery(f.client, kToken), serviceQuery(f.client, kToken, QStringLiteral("s")),
                                         deploysQuery(f.client, kToken, QStringLiteral("s"), 10), ownersQuery(f.client, kToken),
                                         envVarsQuery(f.client, kToken, QStringLiteral("s")),
                                         customDomainsQuery(f.client, kToken, QStringLiteral("s"))};
        for (const QueryOptions& o : all) {
            QVERIFY(o.enabled);
            // In a key, position 1 names the kind of query and position 2 holds the token's
            // fingerprint. Two accounts therefore never share a cached answer, and the token
            // itself appears nowhere in the key.
            QCOMPARE(o.key.at(2).toString(), tokenFingerprint(kToken));
            QVERIFY(!QString::fromUtf8(QJsonDocument(o.key).toJson()).contains(kToken));
            // Every kind may be persisted except the environment variables, whose values are often
            // secrets.
            QCOMPARE(o.persist, o.key.at(1).toString() != u"envvars");
        }
        // The limit is part of the key; otherwise a read of 10 deploys could be served where 50
        // were asked for.
        QVERIFY(deploysQuery(f.client, kToken, QStringLiteral("s"), 10).key != deploysQuery(f.client, kToken, QStringLiteral("s"), 50).key);
        // Without a token, or without the id it needs, a query is disabled instead of sending a
        // request that can't succeed.
        QVERIFY(!servicesQuery(f.client, QString()).enabled);
        QVERIFY(!serviceQuery(f.client, kToken, QString()).enabled);
    }

    void mutationsInvalidateTheirLists()
    {
        Fixture f;
        f.answer("[]");
        // Both handles are held to the end of the test, so the two queries stay in use while the
        // mutations run.
        auto services = f.cache.use(servicesQuery(f.client, kToken));
        auto deploys = f.cache.use(deploysQuery(f.client, kToken, QStringLiteral("srv-1"), 5));
        f.time.advance(10);
        const qsizetype before = f.transport.requests.size();
        auto suspend = suspendMutation(f.client, f.store, f.cache);
        f.answer({}, 202);
        QVERIFY(f.run(suspend->mutateAsync(QStringLiteral("srv-1"))).ok());
        f.time.advance(10);
        // Counted from before: 0 is the suspend and 1 is the fresh read of the services. A total
        // of before + 2 shows that the deploys were left alone.
        QCOMPARE(f.pathOf(before), QStringLiteral("/v1/services/srv-1/suspend"));
        QCOMPARE(f.pathOf(before + 1), QStringLiteral("/v1/services?limit=100"));
        QCOMPARE(f.transport.requests.size(), before + 2);
        auto deploy = deployMutation(f.client, f.store, f.cache);
        QVERIFY(f.run(deploy->mutateAsync(DeployInput{QStringLiteral("srv-1")})).ok());
        f.time.advance(10);
        // The deploy itself was before + 2, and this is the read of the deploy list that follows
        // it, with the same limit as the query in use.
        QCOMPARE(f.pathOf(before + 3), QStringLiteral("/v1/services/srv-1/deploys?limit=5"));
        // A refused action changes nothing.
        f.answer("no", 403);
        auto resume = resumeMutation(f.client, f.store, f.cache);
        QVERIFY(!f.run(resume->mutateAsync(QStringLiteral("srv-1"))).ok());
        f.time.advance(10);
        // The refused resume adds only its own request, before + 4. A sixth one would mean that a
        // list was read again although nothing had changed.
        QCOMPARE(f.transport.requests.size(), before + 5);
    }
};

CORVANE_TEST_GUILESS_MAIN(TestRenderClient)

} // namespace tst_renderclient
#include "tst_renderclient.moc"
