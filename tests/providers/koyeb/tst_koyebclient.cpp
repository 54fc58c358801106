/*
 * Runs the Koyeb client against a fake transport on a hand-driven clock and checks the requests it
 * sends and how it reads the replies. A Fixture chains clock, transport, gateway, backoff and
 * client. A test that sends something first sets the transport's handler, then runs the client's
 * task to its end, then looks at the recorded requests and the Result. Two table-driven tests
 * share one map of named calls, so a call is written once and checked both for its request and for
 * its error text. The last tests go through the query cache, where keys, persistence and the
 * refetch after a refused action are decided.
 */
#include "core/appstore.h"
#include "core/manualscheduler.h"
#include "core/net/requestwithbackoff.h"
#include "core/query/networkstatus.h"
#include "core/tokenfingerprint.h"
#include "faketransport.h"
#include "host/net/httpgateway.h"
#include "providers/koyeb/koyebqueries.h"
#include "tasks.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>
#include "providers/koyeb/key.h"

#include "testmain.h"
namespace tst_koyebclient {

using namespace corvane;
using namespace corvane::test;
using namespace corvane::koyeb;

namespace {
// Requests carry this text as the bearer token, and error messages and query keys are searched for
// it, so it has to be a string that could not turn up in them by chance.
const QString kToken = QStringLiteral("koyeb-secret-token-value");
// The path already holds `/v1`, which is why the expected paths below all start with it. The
// fixture gives the same URL to the gateway's allow list and to the client, so both agree on where
// requests may go.
const QUrl kBase(QStringLiteral("https://app.koyeb.com/v1"));

// Members are built in the order they are declared, and the later ones take the earlier ones as
// constructor arguments: transport needs `time`, the gateway needs `transport`, `request` needs
// the gateway, and the client needs `request`. Moving a line up past something it uses would hand
// over an object that is not built yet. Destruction runs in reverse, so the users go before what
// they use.
struct Fixture {
    ManualScheduler time;
    FakeTransport transport{time};
    HttpGateway gateway{AllowList({{QStringLiteral("koyeb"), kBase}}), transport};
    RequestWithBackoff request{gateway, time, time};
    AppStore store{time};
    KoyebClient client{request, kBase};
    ManualNetworkStatus network;
    QueryCache cache{time, time, network};

    // Leaves a signed-in store and a cache that knows the Koyeb query kinds, so the tests that use
    // `cache.use` or a mutation need no setup of their own.
    Fixture()
    {
        // The query builders are given the token as an argument, but `pauseMutation` is given the
        // store instead, so the token has to be stored under this key before an action runs.
        store.setToken(koyeb::kKey, kToken);
        // The loop variable is a non-const reference because each kind is moved into the cache; a
        // kind must not be read again after its registration.
        for (QueryKind& kind : koyeb::queryKinds())
            cache.registerKind(std::move(kind));
    }
    // Runs a client call to its end by moving the manual clock, so delays in `request` pass in
    // simulated time. The result is dereferenced straight away, so the task has to be one that
    // finishes.
    template <typename T> T run(QCoro::Task<T>&& task) { return *runTask(std::move(task), time, 10); }
    // Gives path and query as they go on the wire, which is what the encoding checks compare. The
    // index counts requests in the order sent and has to be below `requests.size()`.
    QString pathOf(qsizetype i) const
    {
        const QUrl u = transport.requests.at(i).url;
        // A decoded path would turn `svc%2F1` back into `svc/1` and hide a missing escape. The "?"
        // is added only when there is a query, so `/v1/secrets` compares without a trailing mark.
        return u.path(QUrl::FullyEncoded) + (u.hasQuery() ? QStringLiteral("?") + u.query(QUrl::FullyEncoded) : QString());
    }
    // Names are compared without regard to case, as HTTP header names are. The first match wins,
    // so a repeated header does not show here.
    QByteArray header(qsizetype i, const QByteArray& name) const
    {
        for (const auto& h : transport.requests.at(i).headers)
            if (h.first.toLower() == name.toLower())
                return h.second;
        // A missing header and one with an empty value both read as empty; the check for no
        // Content-Type relies on that.
        return {};
    }
    // Gives the same reply to every request until the handler is replaced, so calling it again in
    // the middle of a test changes what the next call sees.
    void answer(QByteArray body, int status = 200)
    {
        // Body and status are captured by value because the handler runs after this function has
        // returned.
        transport.handler = [body, status](const HttpRequest&) { return Result<HttpResponse>(response(status, body)); };
    }
};

// Reduces a call of any result type to one shape: nothing on success, the error message on
// failure. Without it the calls in `operations()` could not share one map, as `listApps` and
// `createSecret` return different Result types. The task is taken by value so that the coroutine's
// own frame keeps it alive while it is awaited.
template <class T> QCoro::Task<std::optional<QString>> outcome(QCoro::Task<Result<T>> work)
{
    const Result<T> r = co_await std::move(work);
    co_return r ? std::nullopt : std::optional<QString>(r.error().message);
}

using Op = std::function<QCoro::Task<std::optional<QString>>(KoyebClient&)>;

// Names each client call with fixed arguments, so a data row can choose one by text. Several
// arguments hold characters that have to be escaped: `svc/1`, `s 1`, `a&b`, `sec/../x` and `d?1`.
// A name used in a row must exist here, because `value()` on an unknown key gives an empty
// std::function, and calling that throws.
QHash<QString, Op> operations()
{
    const QString t = kToken;
    return {
        {QStringLiteral("apps"), [t](KoyebClient& c) { return outcome(c.listApps(t)); }},
        {QStringLiteral("services"), [t](KoyebClient& c) { return outcome(c.listServices(t)); }},
        {QStringLiteral("service"), [t](KoyebClient& c) { return outcome(c.getService(t, QStringLiteral("svc/1"))); }},
        {QStringLiteral("serviceDeployments"), [t](KoyebClient& c) { return outcome(c.listServiceDeployments(t, QStringLiteral("s 1"))); }},
        {QStringLiteral("allDeployments"), [t](KoyebClient& c) { return outcome(c.listDeployments(t)); }},
        {QStringLiteral("instances"), [t](KoyebClient& c) { return outcome(c.listInstances(t, QStringLiteral("s1"))); }},
        {QStringLiteral("activeInstances"), [t](KoyebClient& c) {
             // The third argument narrows the list to one deployment; the "instances" entry above
             // leaves it out, and the two expected URLs differ only by `deployment_id`.
             return outcome(c.listInstances(t, QStringLiteral("s1"), QStringLiteral("dep-2")));
         }},
        {QStringLiteral("logs"), [t](KoyebClient& c) {
             // The last two arguments are milliseconds since the epoch, 600000 apart, so the
             // expected URL spans ten minutes: 22:13:20 to 22:23:20 UTC.
             return outcome(c.listLogs(t, QStringLiteral("dep-2"), QStringLiteral("build"), 1700000000000, 1700000600000));
         }},
        {QStringLiteral("domains"), [t](KoyebClient& c) { return outcome(c.listDomains(t, QStringLiteral("a&b"))); }},
        {QStringLiteral("allDomains"), [t](KoyebClient& c) { return outcome(c.listDomains(t, QString())); }},
        {QStringLiteral("secrets"), [t](KoyebClient& c) { return outcome(c.listSecrets(t)); }},
        {QStringLiteral("regions"), [t](KoyebClient& c) { return outcome(c.listRegions(t)); }},
        {QStringLiteral("createSecret"), [t](KoyebClient& c) { return outcome(c.createSecret(t, NewSecret(QStringLiteral("DB"), QStringLiteral("hunter2")))); }},
        {QStringLiteral("deleteSecret"), [t](KoyebClient& c) { return outcome(c.deleteSecret(t, QStringLiteral("sec/../x"))); }},
        {QStringLiteral("createApp"), [t](KoyebClient& c) { return outcome(c.createApp(t, QJsonObject{{QStringLiteral("name"), QStringLiteral("web")}})); }},
        {QStringLiteral("redeploy"), [t](KoyebClient& c) { return outcome(c.redeployService(t, QStringLiteral("s1"))); }},
        {QStringLiteral("pause"), [t](KoyebClient& c) { return outcome(c.pauseService(t, QStringLiteral("s1"))); }},
        {QStringLiteral("resume"), [t](KoyebClient& c) { return outcome(c.resumeService(t, QStringLiteral("s1"))); }},
        {QStringLiteral("cancel"), [t](KoyebClient& c) { return outcome(c.cancelDeployment(t, QStringLiteral("d?1"))); }},
    };
}

QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }
} // namespace

// Qt Test runs the private slots as tests and pairs `x_data` with `x`: the data slot fills a table
// and the test runs once for each row. Column names and types have to match the QFETCH lines
// exactly, and values are streamed in column order.
class TestKoyebClient : public QObject {
    Q_OBJECT
private slots:
    // The "service" call is absent because it can send a second request, while this table expects
    // exactly one; it has its own test further down.
    void requests_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("jsonType");
        // Takes plain literals and converts them to the column types. Streamed directly, a `const
        // char*` becomes a QString, which would not fit the two QByteArray columns.
        auto row = [](const char* op, const char* method, const char* path, const char* body, bool jsonType) {
            QTest::newRow(op) << QString::fromLatin1(op) << QByteArray(method) << QString::fromLatin1(path) << QByteArray(body) << jsonType;
        };
        row("apps", "GET", "/v1/apps?limit=100", "", true);
        row("services", "GET", "/v1/services?limit=100", "", true);
        // The space in the id `s 1` has to arrive as `%20`.
        row("serviceDeployments", "GET", "/v1/deployments?service_id=s%201&limit=10", "", true);
        row("allDeployments", "GET", "/v1/deployments?limit=50", "", true);
        row("instances", "GET", "/v1/instances?service_id=s1&limit=100", "", true);
        // Only the active deployment's: without `deployment_id` every past deployment's stopped instances come too.
        row("activeInstances", "GET", "/v1/instances?service_id=s1&deployment_id=dep-2&limit=100", "", true);
        // 1700000000000 ms is 2023-11-14T22:13:20.000Z; the colons are sent as `%3A`, and the
        // milliseconds are written even when they are zero.
        row("logs", "GET", "/v1/streams/logs/query?deployment_id=dep-2&type=build&start=2023-11-14T22%3A13%3A20.000Z"
                           "&end=2023-11-14T22%3A23%3A20.000Z&order=asc&limit=1000", "", true);
        // Left bare, the `&` in `a&b` would end the value and start another parameter, so the
        // filter would ask for app `a`.
        row("domains", "GET", "/v1/domains?app_ids=a%26b&limit=100", "", true);
        // An empty app id drops `app_ids` altogether instead of sending it empty, so the list
        // covers all apps.
        row("allDomains", "GET", "/v1/domains?limit=100", "", true);
        row("secrets", "GET", "/v1/secrets?limit=100", "", true);
        row("regions", "GET", "/v1/catalog/regions?limit=100", "", true);
        // QJsonObject keeps its keys sorted, so the body can be compared byte for byte: name,
        // type, value.
        row("createSecret", "POST", "/v1/secrets", "{\"name\":\"DB\",\"type\":\"SIMPLE\",\"value\":\"hunter2\"}", true);
        // The slashes of `sec/../x` are escaped, so the id stays one path segment and `..` cannot
        // climb to another resource.
        row("deleteSecret", "DELETE", "/v1/secrets/sec%2F..%2Fx", "", true);
        row("createApp", "POST", "/v1/apps", "{\"name\":\"web\"}", true);
        row("redeploy", "POST", "/v1/services/s1/redeploy", "{\"use_cache\":true}", true);
        // The last column does not follow from the body: the GET rows are empty too and still
        // carry the JSON type, while pause, resume and cancel are sent without any Content-Type.
        row("pause", "POST", "/v1/services/s1/pause", "", false);
        row("resume", "POST", "/v1/services/s1/resume", "", false);
        // Unescaped, the `?` in `d?1` would start a query and the `/cancel` part would leave the
        // path.
        row("cancel", "POST", "/v1/deployments/d%3F1/cancel", "", false);
    }
    void requests()
    {
        QFETCH(QString, operation);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(bool, jsonType);
        Fixture f;
        // One body holds an empty list under each key the calls look for, so a single reply serves
        // every row; a list call whose key is missing would fail as unreadable.
        f.answer(R"({"apps":[],"services":[],"deployments":[],"instances":[],"domains":[],"secrets":[],"regions":[],"data":[]})");
        // The looked-up function is a temporary that owns the captured token. It lives until the
        // end of this statement, and `run` finishes inside it, so the call must not be split from
        // the run.
        const std::optional<QString> failure = f.run(operations().value(operation)(f.client));
        QVERIFY2(!failure, qPrintable(failure.value_or(QString())));
        QCOMPARE(f.transport.requests.size(), 1);
        QCOMPARE(f.transport.requests[0].method, method);
        QCOMPARE(f.pathOf(0), path);
        QCOMPARE(f.transport.requests[0].body, body);
        QCOMPARE(f.header(0, "Authorization"), QByteArray("Bearer ") + kToken.toUtf8());
        QCOMPARE(f.header(0, "Content-Type"), jsonType ? QByteArray("application/json") : QByteArray());
        // `header()` stops at the first match, so a second Content-Type has to be looked for by
        // counting.
        int types = 0;
        for (const auto& h : f.transport.requests[0].headers)
            types += h.first.toLower() == "content-type";
        QVERIFY(types <= 1);
    }

    // Reading one service takes two requests: the service first, then the deployment named by its
    // `active_deployment_id`. Port, scaling and regions have to come from that deployment's
    // definition.
    void serviceReadsItsActiveDeployment()
    {
        Fixture f;
        f.transport.handler = [](const HttpRequest& r) {
            // The service's own `port` 1 and region `zz` are decoys: if they were used in place of
            // the deployment's, the result would show 1 instead of 8080.
            if (r.url.path().startsWith(QStringLiteral("/v1/services/")))
                return Result<HttpResponse>(response(200, R"({"service":{"id":"svc/1","name":"api","status":"HEALTHY","version":"7",
                    "app_id":"a1","active_deployment_id":"dep 9","port":1,"regions":["zz"]}})"));
            return Result<HttpResponse>(response(200, R"({"deployment":{"id":"dep 9","definition":{"ports":[{"port":8080,"protocol":"http"}],
                "scalings":[{"scopes":["region:fra"],"min":1,"max":3}],"regions":["fra","was"]}}})"));
        };
        const Result<ServiceDetail> r = f.run(f.client.getService(kToken, QStringLiteral("svc/1")));
        // QVERIFY leaves the test function when it fails, so the `value()` calls below are reached
        // only with a result.
        QVERIFY(r);
        QCOMPARE(f.pathOf(0), QStringLiteral("/v1/services/svc%2F1"));
        QCOMPARE(f.pathOf(1), QStringLiteral("/v1/deployments/dep%209"));
        QCOMPARE(r.value().port, std::optional<qint64>(8080));
        QCOMPARE(r.value().scalings, std::optional<Scaling>(Scaling{1, 3}));
        QCOMPARE(r.value().regions, (QStringList{QStringLiteral("fra"), QStringLiteral("was")}));
        QCOMPARE(r.value().version, QStringLiteral("7"));
    }

    // With no `active_deployment_id` there is nothing further to fetch: a single request is sent,
    // and port, scaling and regions stay empty without making the call fail.
    void serviceWithoutDeploymentShowsPlaceholders()
    {
        Fixture f;
        f.answer(R"({"service":{"id":"s1","status":"PAUSED"}})");
        const Result<ServiceDetail> r = f.run(f.client.getService(kToken, QStringLiteral("s1")));
        QVERIFY(r);
        QCOMPARE(f.transport.requests.size(), 1);
        QVERIFY(!r.value().port);
        QVERIFY(!r.value().scalings);
        QVERIFY(r.value().regions.isEmpty());
    }

    // The usual text is "Koyeb <what> error: <status>", followed by the server's `message` if the
    // body has one. "create app" differs: no "error" word, and the whole body is quoted.
    void failures_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        // The 403 inside this body stays the same while the rows vary the HTTP status, so a 401
        // row expecting "401" shows that the number comes from the response and not from the JSON.
        const QByteArray koyebError = R"({"status":403,"code":"forbidden","message":"Not allowed"})";
        QTest::newRow("apps with message") << "apps" << 403 << koyebError << "Koyeb apps error: 403: Not allowed";
        // The body is wrapped in QByteArray because its column has that type; the bare literals
        // beside it become QString.
        QTest::newRow("apps without body") << "apps" << 404 << QByteArray() << "Koyeb apps error: 404";
        QTest::newRow("services") << "services" << 401 << koyebError << "Koyeb services error: 401: Not allowed";
        QTest::newRow("service") << "service" << 404 << QByteArray("{}") << "Koyeb service error: 404";
        // A body that is not JSON is dropped from the text just like an empty one or one without
        // `message`, leaving only the status.
        QTest::newRow("deployments") << "allDeployments" << 400 << QByteArray("nope") << "Koyeb deployments error: 400";
        QTest::newRow("instances") << "instances" << 403 << koyebError << "Koyeb instances error: 403: Not allowed";
        QTest::newRow("domains") << "domains" << 403 << koyebError << "Koyeb domains error: 403: Not allowed";
        QTest::newRow("secrets") << "secrets" << 403 << koyebError << "Koyeb secrets error: 403: Not allowed";
        QTest::newRow("regions") << "regions" << 404 << QByteArray() << "Koyeb regions error: 404";
        QTest::newRow("create secret") << "createSecret" << 400 << koyebError << "Koyeb create secret error: 400: Not allowed";
        QTest::newRow("delete secret") << "deleteSecret" << 404 << koyebError << "Koyeb delete secret error: 404: Not allowed";
        QTest::newRow("create app") << "createApp" << 409 << QByteArray("{\"message\":\"taken\"}") << "Koyeb create app 409: {\"message\":\"taken\"}";
        QTest::newRow("redeploy refused") << "redeploy" << 403 << koyebError << "Koyeb redeploy error: 403: Not allowed";
        QTest::newRow("pause refused") << "pause" << 403 << koyebError << "Koyeb pause error: 403: Not allowed";
        QTest::newRow("resume refused") << "resume" << 400 << koyebError << "Koyeb resume error: 400: Not allowed";
        QTest::newRow("cancel refused") << "cancel" << 404 << koyebError << "Koyeb cancel error: 404: Not allowed";
        QTest::newRow("token echoed") << "apps" << 401 << (QByteArray("{\"message\":\"bad key ") + kToken.toUtf8() + "\"}")
                                      << "Koyeb apps error: 401: bad key ••••";
    }
    void failures()
    {
        QFETCH(QString, operation);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        Fixture f;
        f.answer(body, status);
        const std::optional<QString> failure = f.run(operations().value(operation)(f.client));
        QVERIFY(failure);
        // The server may repeat the token in its reply, so each message is searched for it,
        // whatever the status.
        QVERIFY2(!failure->contains(kToken), qPrintable(*failure));
        if (operation != u"apps" || status != 401)
            QCOMPARE(*failure, message);
    }

    // The next offset follows what was received, not what was asked for: the client asks for 100,
    // gets two items with `has_next`, and so continues at offset 2 and ends with three items.
    void pagesFollowOffsetWhileHasNext()
    {
        Fixture f;
        f.transport.handler = [](const HttpRequest& r) {
            const bool second = r.url.query().contains(QStringLiteral("offset=2"));
            const QByteArray body = second ? R"({"apps":[{"id":"c","name":"C"}],"limit":2,"offset":2,"count":3,"has_next":false})"
                                           : R"({"apps":[{"id":"a","name":"A"},{"id":"b","name":"B"}],"limit":2,"offset":0,"count":3,"has_next":true})";
            return Result<HttpResponse>(response(200, body));
        };
        const Result<Listed<App>> r = f.run(f.client.listApps(kToken));
        QVERIFY(r);
        QCOMPARE(r.value().size(), 3);
        QCOMPARE(f.pathOf(1), QStringLiteral("/v1/apps?limit=100&offset=2"));
    }

    // A server that always says there is more stops at the item bound, and one that sends a single item a page
    // stops at the page bound (never one request per item).
    void pagingIsBounded_data()
    {
        QTest::addColumn<int>("perPage");
        QTest::addColumn<int>("items");
        // Both rows expect the same number of requests, so with full pages the item bound has to
        // be reached exactly on the last request allowed.
        QTest::newRow("full pages") << kPageSize << paging::kMaxItems;
        QTest::newRow("one item a page") << 1 << paging::kMaxRequests;
    }
    void pagingIsBounded()
    {
        QFETCH(int, perPage);
        QFETCH(int, items);
        Fixture f;
        // The offset is ignored and each page repeats the same ids, so the expected totals also
        // require that items with equal ids are kept.
        f.transport.handler = [perPage](const HttpRequest&) {
            QJsonArray page;
            for (int i = 0; i < perPage; ++i)
                page.append(QJsonObject{{QStringLiteral("id"), QString::number(i)}});
            return Result<HttpResponse>(response(200, json({{QStringLiteral("services"), page}, {QStringLiteral("has_next"), true}})));
        };
        const Result<Listed<Service>> r = f.run(f.client.listServices(kToken));
        QVERIFY(r);
        QCOMPARE(r.value().size(), items);
        // `more` tells the caller that the list was cut short; without it a bounded list would
        // look complete.
        QVERIFY(r.value().more);
        QCOMPARE(f.transport.requests.size(), paging::kMaxRequests);
    }

    // Secret values must be gone both from the listed records and from the reply to a creation,
    // since Koyeb's answers in this test include them.
    void secretValuesAreNeverKept()
    {
        Fixture f;
        f.answer(R"({"secrets":[{"id":"s1","name":"DB","type":"SIMPLE","value":"hunter2",
                    "private_registry":{"username":"u","password":"pw-1"}}]})");
        const Result<Listed<Secret>> list = f.run(f.client.listSecrets(kToken));
        QVERIFY(list);
        // The records are written back to JSON and searched as text, so a value kept under any
        // field name would show, including the nested registry password.
        const QByteArray stored = QJsonDocument(record::toJson(QList<Secret>(list.value())).toArray()).toJson();
        QVERIFY(!stored.contains("hunter2"));
        QVERIFY(!stored.contains("pw-1"));
        f.answer(R"({"secret":{"id":"s2","name":"API","type":"SIMPLE","value":"hunter2"}})");
        const Result<QJsonValue> created = f.run(f.client.createSecret(kToken, NewSecret(QStringLiteral("API"), QStringLiteral("hunter2"))));
        QVERIFY(created);
        QCOMPARE(created.value().toObject().value(QStringLiteral("name")).toString(), QStringLiteral("API"));
        // The created secret is returned as raw JSON and not as a record, so `value` has to be
        // taken out separately.
        QVERIFY(!created.value().toObject().contains(QStringLiteral("value")));
    }

    // Entries of a wrong type do not spoil the list. The string "junk" is left out, so two of
    // three remain; in `d2` the numeric status reads as empty, the numeric version 3 as "3", and
    // the text in place of `metadata` is tolerated.
    void listsReadThePublishedShapes()
    {
        Fixture f;
        f.answer(R"({"deployments":[{"id":"d1","service_id":"s1","status":"HEALTHY","version":"12",
            "created_at":"2024-05-01T10:00:00Z","succeeded_at":"2024-05-01T10:01:05Z",
            "metadata":{"trigger":{"git":{"sha":"abcdef123","message":"fix","branch":"main"}}}},
            {"id":"d2","status":42,"version":3,"metadata":"nope"}, "junk"],"has_next":false})");
        const Result<QList<Deployment>> r = f.run(f.client.listDeployments(kToken));
        QVERIFY(r);
        QCOMPARE(r.value().size(), 2);
        QCOMPARE(r.value()[0].metadata.trigger.git.sha, QStringLiteral("abcdef123"));
        QCOMPARE(r.value()[0].version, QStringLiteral("12"));
        QCOMPARE(r.value()[1].status, QString());
        QCOMPARE(r.value()[1].version, QStringLiteral("3"));
        f.answer(R"({"regions":[{"id":"fra","name":"Frankfurt","status":"AVAILABLE","datacenters":["fra1"],"scope":"metropolitan","coordinates":["1","2"]}]})");
        const Result<Listed<Region>> regions = f.run(f.client.listRegions(kToken));
        QVERIFY(regions);
        QCOMPARE(regions.value().at(0).name, QStringLiteral("Frankfurt"));
        // An answer without its list is unreadable, never an empty account.
        f.answer("{}");
        const Result<Listed<App>> none = f.run(f.client.listApps(kToken));
        QVERIFY(!none);
        QCOMPARE(none.error().message, QStringLiteral("Koyeb: respuesta ilegible (no trae la lista)"));
    }

    // A key is provider, query name, an id if there is one, and the token's fingerprint. Two
    // tokens thus get separate cache entries, and the token itself does not appear in the key.
    void keysCarryTheFingerprint()
    {
        Fixture f;
        const QueryOptions apps = appsQuery(f.client, kToken);
        QCOMPARE(apps.key, (QueryKey{QStringLiteral("koyeb"), QStringLiteral("apps"), tokenFingerprint(kToken)}));
        const QueryOptions service = serviceQuery(f.client, kToken, QStringLiteral("s1"));
        QCOMPARE(service.key, (QueryKey{QStringLiteral("koyeb"), QStringLiteral("service"), QStringLiteral("s1"), tokenFingerprint(kToken)}));
        QVERIFY(!QJsonDocument(service.key).toJson().contains(kToken.toUtf8()));
        // An empty id or token turns the query off, since there is nothing to ask for. Domains are
        // the exception below: there an empty app id means the domains of all apps.
        QVERIFY(!serviceQuery(f.client, kToken, QString()).enabled);
        QVERIFY(!appsQuery(f.client, QString()).enabled);
        QVERIFY(domainsQuery(f.client, kToken, QString()).enabled);
        // Persisting is switched off for secrets, unlike what a cached list might otherwise do.
        QVERIFY(!secretsQuery(f.client, kToken).persist);
    }

    // A refused action must still make the service list be read again, because after a failure the
    // shown state may no longer match the server.
    void refusedActionsFailAndStillRefresh_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("500") << 500;
        QTest::newRow("403") << 403;
    }
    void refusedActionsFailAndStillRefresh()
    {
        QFETCH(int, status);
        Fixture f;
        // Counts only list reads: the pause request is a POST and its path is longer, so it is not
        // included.
        auto reads = [&f] {
            int n = 0;
            for (const HttpRequest& r : f.transport.requests)
                n += r.method == "GET" && r.url.path() == u"/v1/services";
            return n;
        };
        f.answer(R"({"services":[]})");
        // The query is held in a local for the whole test, so the list is still in use when the
        // action asks for a refresh.
        auto services = f.cache.use(servicesQuery(f.client, kToken));
        // The read waits on the manual clock; until time moves, the first GET is not counted.
        f.time.advance(10);
        QCOMPARE(reads(), 1);
        // From here reads still succeed and everything else is refused, so the second GET cannot
        // be confused with the failure. The body says 500 in both rows, yet the message has to
        // show the HTTP status, e.g. "403: boom".
        f.transport.handler = [status](const HttpRequest& r) {
            if (r.method == "GET")
                return Result<HttpResponse>(response(200, R"({"services":[]})"));
            return Result<HttpResponse>(response(status, R"({"status":500,"code":"internal","message":"boom"})"));
        };
        auto pause = pauseMutation(f.client, f.store, f.cache);
        const Result<QJsonValue> r = f.run(pause->mutateAsync(QStringLiteral("s1")));
        QVERIFY(!r);
        QCOMPARE(r.error().message, QStringLiteral("Koyeb pause error: ") + QString::number(status) + QStringLiteral(": boom"));
        // The refresh also runs on the clock. Exactly two reads are expected, so a missing refresh
        // and a repeated one both fail.
        f.time.advance(100);
        QCOMPARE(reads(), 2);
    }
};

// The class is declared in a .cpp, so the moc output has to be included below, once the class is
// complete.
CORVANE_TEST_GUILESS_MAIN(TestKoyebClient)

} // namespace tst_koyebclient
#include "tst_koyebclient.moc"
