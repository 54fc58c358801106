/*
 * Checks the simulated provider accounts of demo mode, from the route table that picks a handler
 * up to a whole program filled from them. A simulator is built from a seed, a start time and the
 * demo accounts, and is asked with a request and a virtual time, so the tests never wait on the
 * wall clock. Many tests ask it directly and read the JSON. Others send through the demo
 * transport, with the real gateway and provider clients on top, on a manual scheduler that a test
 * moves by hand. Requests that change something are kept by the simulator, so within a test the
 * order of the calls matters.
 */
#include "app/demoaccounts.h"
#include "demo/demosimulator.h"
#include "demo/routetable.h"
#include "app/program.h"
#include "core/query/networkstatus.h"
#include "core/manualscheduler.h"
#include "core/net/requestwithbackoff.h"
#include "host/net/httpgateway.h"
#include "core/startup.h"
#include "host/localstorage.h"
#include "host/settings.h"
#include "host/vault.h"
#include "providers/github/githubclient.h"
#include "providers/koyeb/koyebclient.h"
#include "providers/render/renderclient.h"
#include "providers/resend/resendclient.h"
#include "providers/vercel/vercelclient.h"
#include "topology/library.h"
#include "faketransport.h"
#include "tasks.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include "testmain.h"
namespace tst_demosimulator {

using namespace corvane;

namespace {
// Start of the virtual clock in milliseconds, handed to each simulator here. The times in the
// tests are offsets from it, so `kStart + 3 * kMinute` reads as "minute 3 of the demo" whatever
// the real time is.
constexpr qint64 kStart = 1'800'000'000'000;
constexpr qint64 kMinute = 60000;

// `hasBody` is worked out from the stored `r.body`, because the parameter has been moved from by
// then. An empty body means a request without one, so a POST such as a cancel can leave it out,
// while `"{}"` counts as a body.
HttpRequest request(const char* method, const char* url, QByteArray body = {})
{
    HttpRequest r;
    r.method = method;
    r.url = QUrl(QString::fromLatin1(url));
    r.body = std::move(body);
    r.hasBody = !r.body.isEmpty();
    return r;
}

// A body that does not parse gives a null document and so an empty object here. Lookups in it are
// undefined and `toArray()` on them is empty: a wrong answer shows up as an empty list or string
// in the test, not as a crash.
QJsonValue json(const HttpResponse& r)
{
    const QJsonDocument d = QJsonDocument::fromJson(r.body);
    return d.isArray() ? QJsonValue(d.array()) : QJsonValue(d.object());
}

// One of every record the actions create, on the example account.
struct Creation {
    const char* method;
    const char* url;
    const char* body;
};
// Used in two ways: `createAndDeleteChangeTheLists_data` picks bodies by index (0, 1, 2, 4 and 5),
// and `answersHaveThePublishedShapes` sends all of them and unpacks each as method, url, body. A
// new entry belongs at the end, or those indexes must move with it, and the order of the fields
// must stay.
const Creation kCreations[] = {
    {"POST", "https://api.vercel.com/v11/projects", R"({"name":"shop","framework":"nextjs"})"},
    {"POST", "https://api.vercel.com/v10/projects/prj_1/env", R"({"key":"FEATURE_FLAGS","value":"beta","type":"plain","target":["preview"]})"},
    {"POST", "https://api.render.com/v1/services", R"({"type":"web_service","name":"status-page","ownerId":"tea-1"})"},
    {"POST", "https://api.render.com/v1/services/srv-1/deploys", "{}"},
    {"POST", "https://app.koyeb.com/v1/secrets", R"({"name":"SENTRY_DSN","value":"made-up"})"},
    {"POST", "https://app.koyeb.com/v1/apps", R"({"name":"status"})"},
    {"POST", "https://app.koyeb.com/v1/services/svc-api/redeploy", "{}"},
};

// The ids of a list's entries: `member` holds the list (none: the answer is the list), `wrap` each record.
QStringList idsIn(const QJsonValue& answer, const QString& member, const QString& wrap)
{
    // With wrap "service" the id is read from `e["service"]["id"]`, without one from `e["id"]`. An
    // entry without an id still adds an empty string, so the positions match the list, which
    // callers rely on when they compare the first id with a new record.
    QStringList ids;
    for (const QJsonValue& e : member.isEmpty() ? answer.toArray() : answer[member].toArray())
        ids << (wrap.isEmpty() ? e : e[wrap])[QStringLiteral("id")].toString();
    return ids;
}

// The states of the simulated Vercel deployments, newest first, as the list answers them.
QStringList vercelStates(DemoSimulator& sim, qint64 at)
{
    // Only uids that start with "dpl_demo" count, which leaves the other deployments in the answer
    // out of the states and of the counts taken from them. The order of the answer is kept, so
    // `constFirst()` on the result is the newest one.
    QStringList states;
    for (const QJsonValue& d : json(sim.answer(request("GET", "https://api.vercel.com/v6/deployments?limit=20"), at))[QStringLiteral("deployments")].toArray())
        if (d[QStringLiteral("uid")].toString().startsWith(u"dpl_demo"))
            states << d[QStringLiteral("readyState")].toString();
    return states;
}

// Answers with which row took the request and what its `*` segments were.
struct Rows {
    // A pointer wide: gcc's bounds check reads a virtual call through a member-function pointer into a smaller object.
    const void* unused = nullptr;
    // These three have the signature the route table calls through a member pointer. They differ
    // only in the word they put in the answer, which is how a test sees which row was taken.
    HttpResponse first(const demo::Call& call) { return said("first", call); }
    HttpResponse second(const demo::Call& call) { return said("second", call); }
    HttpResponse rest(const demo::Call& call) { return said("rest", call); }
    static HttpResponse said(const char* row, const demo::Call& call)
    {
        // The body is the row's name, a space and the captured segments joined by commas: "second
        // t-1,r-2" for two of them. With none the space stays, so the expected text is "first "
        // with a trailing blank, and an answered request never has an empty body.
        HttpResponse r;
        r.body = QByteArray(row) + ' ' + call.args.join(u',').toUtf8();
        return r;
    }
};
} // namespace

// The class has no fields: each test builds the simulator, scheduler and transport it needs, so
// tests do not see each other's changes. A slot ending in `_data` supplies the rows for the slot
// of the same name, which runs once per row.
class TestDemoSimulator : public QObject {
    Q_OBJECT
private slots:
    // The first row whose method and pattern fit answers; `*` takes one segment, a final `**` any rest, even none.
    void routeTableTakesTheFirstFittingRow_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("answer");
        // Two rows of the table fit this request, the first and the third, which has the same
        // method and pattern. The answer "first " shows that the earlier one wins.
        QTest::newRow("literal") << QByteArray("GET") << QStringLiteral("/v1/things") << QByteArray("first ");
        QTest::newRow("one segment") << QByteArray("POST") << QStringLiteral("/v1/things/t-1/runs/r-2/cancel") << QByteArray("second t-1,r-2");
        QTest::newRow("a star is never empty") << QByteArray("POST") << QStringLiteral("/v1/things//runs/r-2/cancel") << QByteArray("rest ");
        // The path fits the cancel row but that one wants POST. The search goes on to the row
        // whose method is `*`, which takes any.
        QTest::newRow("method decides") << QByteArray("GET") << QStringLiteral("/v1/things/t-1/runs/r-2/cancel") << QByteArray("rest ");
        QTest::newRow("longer than the pattern") << QByteArray("GET") << QStringLiteral("/v1/things/t-1") << QByteArray("rest ");
        QTest::newRow("rest may be none") << QByteArray("DELETE") << QStringLiteral("/") << QByteArray("rest ");
        QTest::newRow("nothing fits") << QByteArray("PUT") << QStringLiteral("/v2") << QByteArray();
    }
    void routeTableTakesTheFirstFittingRow()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, answer);
        // The order of the rows is what is tested: the wide patterns stand last, since placed
        // earlier they would take requests meant for the exact ones.
        const demo::RouteTable<Rows> table{
            {"GET", "/v1/things", &Rows::first},
            {"POST", "/v1/things/*/runs/*/cancel", &Rows::second},
            {"GET", "/v1/things", &Rows::second},
            {"*", "/v1/**", &Rows::rest},
            {"DELETE", "/**", &Rows::rest},
        };
        Rows rows;
        HttpRequest r;
        r.method = method;
        r.url = QUrl(QStringLiteral("https://api.example.test") + path);
        // An empty optional means that no row fitted, which is different from a row that answered.
        // The comparison can fold it into an empty body because each handler writes at least its
        // name.
        const std::optional<HttpResponse> got = table.answer(rows, r, 0);
        QCOMPARE(got ? got->body : QByteArray(), answer);
    }

    // The same seed gives the same account at the same virtual times, however often it is asked in between.
    void seededRunsAgree()
    {
        // `a` is asked at minutes 0, 3, 6 up to 39 before the comparison, `b` for the first time
        // at minute 41. They agree only if a question neither draws on the random sequence nor
        // shifts what happens later.
        DemoSimulator a(7, kStart, demoAccounts());
        DemoSimulator b(7, kStart, demoAccounts());
        for (qint64 m = 0; m <= 40; m += 3)
            vercelStates(a, kStart + m * kMinute);
        QCOMPARE(vercelStates(a, kStart + 41 * kMinute), vercelStates(b, kStart + 41 * kMinute));
        // Two empty lists would be equal as well. Requiring seven deployments by minute 41 makes
        // the comparison above mean something.
        QVERIFY(vercelStates(b, kStart + 41 * kMinute).size() >= 7);
        DemoSimulator other(8, kStart, demoAccounts());
        // Another seed gives other deployments, not only other ids.
        const auto deployments = [](DemoSimulator& sim) {
            // Collects the simulated deployments without `uid` and `url`, so that two accounts
            // compare as different only when something else about their deployments differs.
            QJsonArray made;
            for (const QJsonValue& d : json(sim.answer(request("GET", "https://api.vercel.com/v6/deployments?limit=20"),
                                                       kStart + 41 * kMinute))[QStringLiteral("deployments")].toArray())
                if (d[QStringLiteral("uid")].toString().startsWith(u"dpl_demo")) {
                    QJsonObject o = d.toObject();
                    o.remove(QStringLiteral("uid"));
                    o.remove(QStringLiteral("url"));
                    made.append(o);
                }
            return made;
        };
        QVERIFY(!deployments(b).isEmpty());
        QVERIFY(deployments(other) != deployments(b));
    }

    // A deployment queues, builds and finishes; the account's other moves happen at their minutes.
    void theAccountMoves()
    {
        // Each state is read at a moment inside its phase: nothing at 30 seconds, queued at 61,
        // building at 90, finished at 180. How a build ends is left to the seed, so either result
        // is accepted.
        DemoSimulator sim(1, kStart, demoAccounts());
        QVERIFY(vercelStates(sim, kStart + 30000).isEmpty());
        QCOMPARE(vercelStates(sim, kStart + kMinute + 1000), QStringList{QStringLiteral("QUEUED")});
        QCOMPARE(vercelStates(sim, kStart + kMinute + 30000), QStringList{QStringLiteral("BUILDING")});
        const QString done = vercelStates(sim, kStart + 3 * kMinute).constFirst();
        QVERIFY(done == u"READY" || done == u"ERROR");

        // Finds `srv-4` in the list, where each record sits under "service". A service that is not
        // there gives "missing" rather than an empty list, which would otherwise pass for one that
        // is not suspended.
        const auto renderSuspenders = [&sim](qint64 at) {
            for (const QJsonValue& v : json(sim.answer(request("GET", "https://api.render.com/v1/services?limit=100"), at)).toArray())
                if (v[QStringLiteral("service")][QStringLiteral("id")].toString() == u"srv-4")
                    return v[QStringLiteral("service")][QStringLiteral("suspenders")].toArray().toVariantList();
            return QVariantList{QStringLiteral("missing")};
        };
        // The simulator was asked about minute 3 just before and is now asked about minute 2. The
        // suspension must not show yet, so an answer follows the time it is asked for, not the
        // latest time seen.
        QCOMPARE(renderSuspenders(kStart + 2 * kMinute), QVariantList{});
        QCOMPARE(renderSuspenders(kStart + 3 * kMinute), QVariantList{QStringLiteral("billing")});

        // An empty string means the service is not in the list, which fails each comparison below.
        // The three readings bracket a passing trouble: well at minute 1, degraded at 3, well
        // again at 6.
        const auto koyebApi = [&sim](qint64 at) {
            for (const QJsonValue& v : json(sim.answer(request("GET", "https://app.koyeb.com/v1/services"), at))[QStringLiteral("services")].toArray())
                if (v[QStringLiteral("id")].toString() == u"svc-api")
                    return v[QStringLiteral("status")].toString();
            return QString();
        };
        QCOMPARE(koyebApi(kStart + kMinute), QStringLiteral("HEALTHY"));
        QCOMPARE(koyebApi(kStart + 3 * kMinute), QStringLiteral("DEGRADED"));
        QCOMPARE(koyebApi(kStart + 6 * kMinute), QStringLiteral("HEALTHY"));

        // Takes entry 0 of the list, the newest email. Between minutes 1 and 2 a new one moves to
        // the top as "sent", and by minute 3 the top one has bounced, so the same lookup can
        // follow it without knowing its id.
        const auto newestEmail = [&sim](qint64 at) {
            return json(sim.answer(request("GET", "https://api.resend.com/emails"), at))[QStringLiteral("data")][0][QStringLiteral("last_event")].toString();
        };
        QVERIFY(newestEmail(kStart + kMinute) != u"bounced");
        QCOMPARE(newestEmail(kStart + 2 * kMinute), QStringLiteral("sent"));
        QCOMPARE(newestEmail(kStart + 3 * kMinute), QStringLiteral("bounced"));

        // The simulator is asked by host, so the address is built from the node's name and only
        // its host handed on. The readings below show outages per node: `billing-worker` is down
        // at 5 and back at 8, `mail` is up at 4 and down at 6, while `api-gateway` still answers
        // at 6.
        const auto down = [&sim](const char* name, qint64 at) {
            return sim.healthAddressDown(QUrl(DemoSimulator::healthAddress(QString::fromLatin1(name))).host(), at);
        };
        QVERIFY(!down("billing-worker", kStart + kMinute));
        QVERIFY(down("billing-worker", kStart + 5 * kMinute));
        QVERIFY(!down("billing-worker", kStart + 8 * kMinute));
        QVERIFY(!down("mail", kStart + 4 * kMinute));
        QVERIFY(down("mail", kStart + 6 * kMinute));
        QVERIFY(!down("api-gateway", kStart + 6 * kMinute));
    }

    // The actions change what the account answers afterwards.
    void actionsChangeTheAccount()
    {
        DemoSimulator sim(1, kStart, demoAccounts());
        const qint64 at = kStart + 10 * kMinute;
        // Counted at the same virtual time as the redeploy, so the one deployment more a second
        // later comes from the action and not from the account's own moves.
        const int before = vercelStates(sim, at).size();
        const HttpResponse redeploy = sim.answer(request("POST", "https://api.vercel.com/v13/deployments", R"({"name":"docs","deploymentId":"x"})"), at);
        QCOMPARE(redeploy.status, 200);
        const QString id = json(redeploy)[QStringLiteral("id")].toString();
        QCOMPARE(vercelStates(sim, at + 1000).size(), before + 1);
        QCOMPARE(vercelStates(sim, at + 1000).constFirst(), QStringLiteral("QUEUED"));
        // The cancel comes two seconds after the start, while the deployment is unfinished. Once
        // cancelled it counts as finished, which is why the same request is refused with 400
        // afterwards.
        QCOMPARE(sim.answer(request("PATCH", qPrintable(QStringLiteral("https://api.vercel.com/v12/deployments/%1/cancel").arg(id))), at + 2000).status, 200);
        QCOMPARE(vercelStates(sim, at + 3000).constFirst(), QStringLiteral("CANCELED"));
        // A finished deployment cannot be cancelled.
        QCOMPARE(sim.answer(request("PATCH", qPrintable(QStringLiteral("https://api.vercel.com/v12/deployments/%1/cancel").arg(id))), at + 4000).status, 400);

        QCOMPARE(sim.answer(request("POST", "https://api.render.com/v1/services/srv-0/suspend"), at).status, 202);
        // A service read alone is not wrapped, unlike the entries of the list, so "suspended" is
        // at the top level. It is a string with the values "suspended" and "not_suspended", not a
        // boolean.
        const QJsonValue service = json(sim.answer(request("GET", "https://api.render.com/v1/services/srv-0"), at));
        QCOMPARE(service[QStringLiteral("suspended")].toString(), QStringLiteral("suspended"));
        // Suspend, read and resume all carry the same time `at`. Actions with equal times take
        // effect in the order of the calls.
        sim.answer(request("POST", "https://api.render.com/v1/services/srv-0/resume"), at);
        QCOMPARE(json(sim.answer(request("GET", "https://api.render.com/v1/services/srv-0"), at))[QStringLiteral("suspended")].toString(),
                 QStringLiteral("not_suspended"));
    }

    // Creating puts the record at the top of its list and deleting takes it out, for the lists the actions touch.
    void createAndDeleteChangeTheLists_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("idAt");   // where the answer names the record: "member.id", or the id itself
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("wrap");
        // True where the action creates, and then the record must also be first in the list; false
        // where it deletes and the id must be gone.
        QTest::addColumn<bool>("listed");
        const QString vercelEnv = QStringLiteral("https://api.vercel.com/v10/projects/prj_1/env");
        QTest::newRow("vercel project") << QByteArray("POST") << "https://api.vercel.com/v11/projects" << QByteArray(kCreations[0].body)
                                        << "id" << "https://api.vercel.com/v10/projects" << "projects" << "" << true;
        // The answer to the creation nests the new variable under "created", while the list names
        // variables directly in "envs". Hence the path "created.id" together with an empty wrap.
        QTest::newRow("vercel variable") << QByteArray("POST") << vercelEnv << QByteArray(kCreations[1].body) << "created.id" << vercelEnv
                                         << "envs" << "" << true;
        // A leading `=` gives the id itself, since a deletion is not expected to name the record
        // in its answer.
        QTest::newRow("vercel variable deleted") << QByteArray("DELETE") << "https://api.vercel.com/v9/projects/prj_1/env/e2" << QByteArray()
                                                 << "=e2" << vercelEnv << "envs" << "" << false;
        QTest::newRow("render service") << QByteArray("POST") << "https://api.render.com/v1/services" << QByteArray(kCreations[2].body)
                                        << "service.id" << "https://api.render.com/v1/services" << "" << "service" << true;
        // The answer to the creation carries the id at its top level, but the list wraps each
        // deploy in "deploy" and is itself a bare array, so the member is empty.
        QTest::newRow("render deploy") << QByteArray("POST") << "https://api.render.com/v1/services/srv-1/deploys" << QByteArray("{}") << "id"
                                       << "https://api.render.com/v1/services/srv-1/deploys" << "" << "deploy" << true;
        QTest::newRow("koyeb secret") << QByteArray("POST") << "https://app.koyeb.com/v1/secrets" << QByteArray(kCreations[4].body)
                                      << "secret.id" << "https://app.koyeb.com/v1/secrets" << "secrets" << "" << true;
        QTest::newRow("koyeb secret deleted") << QByteArray("DELETE") << "https://app.koyeb.com/v1/secrets/sec-2" << QByteArray() << "=sec-2"
                                              << "https://app.koyeb.com/v1/secrets" << "secrets" << "" << false;
        QTest::newRow("koyeb app") << QByteArray("POST") << "https://app.koyeb.com/v1/apps" << QByteArray(kCreations[5].body) << "app.id"
                                   << "https://app.koyeb.com/v1/apps" << "apps" << "" << true;
        // A redeploy of a service creates a deployment, so the new record is looked for in the
        // deployments, narrowed to this service by the query, and not among the services.
        QTest::newRow("koyeb redeploy") << QByteArray("POST") << "https://app.koyeb.com/v1/services/svc-api/redeploy" << QByteArray("{}")
                                        << "deployment.id" << "https://app.koyeb.com/v1/deployments?service_id=svc-api" << "deployments" << ""
                                        << true;
    }
    // Performs the action, works out the id of the record, then reads the list a second later. The
    // repeat at the end is only for deletions and for addresses ending in `/projects`, `/env` or
    // `/secrets`; services, apps and deploys are not sent twice.
    void createAndDeleteChangeTheLists()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, action);
        QFETCH(QByteArray, body);
        QFETCH(QString, idAt);
        QFETCH(QString, list);
        QFETCH(QString, member);
        QFETCH(QString, wrap);
        QFETCH(bool, listed);
        DemoSimulator sim(2, kStart, demoAccounts());
        const qint64 at = kStart + 5 * kMinute;
        const HttpResponse done = sim.answer(request(method.constData(), qPrintable(action), body), at);
        QVERIFY2(done.status >= 200 && done.status < 300, done.body.constData());
        // This value is right only for the `=` form: "=e2" becomes "e2". For a path it is replaced
        // below by walking the answer, so "created.id" reads `created` and then `id`. A missing
        // step gives undefined and in the end an empty id.
        QString id = idAt.mid(1);
        if (!idAt.startsWith(u'=')) {
            QJsonValue v = json(done);
            for (const QString& step : idAt.split(u'.'))
                v = v[step];
            id = v.toString();
        }
        // Without this check an answer that lost its id would go on as an empty string, which
        // `idsIn` also produces for entries without one, and the search could then match by
        // accident.
        QVERIFY(!id.isEmpty());
        const QStringList ids = idsIn(json(sim.answer(request("GET", qPrintable(list)), at + 1000)), member, wrap);
        QCOMPARE(ids.contains(id), listed);
        if (listed)
            QCOMPARE(ids.constFirst(), id);
        // Doing it again: a second delete finds nothing, a second create of the same name is refused.
        if (method == "DELETE" || action.endsWith(u"/projects") || action.endsWith(u"/env") || action.endsWith(u"/secrets"))
            QVERIFY(sim.answer(request(method.constData(), qPrintable(action), body), at + 2000).status >= 400);
    }

    // A deploy started through the actions builds and goes live on Render and Koyeb as on Vercel, and one that is
    // still building can be cancelled, once.
    void startedBuildsMoveAndCancel()
    {
        DemoSimulator sim(2, kStart, demoAccounts());
        const qint64 at = kStart + 5 * kMinute;
        // Looks up the status of one record at a given time. The empty string stands for "no
        // member" or "no wrapper" and is tested by its first character, so a null pointer must not
        // be passed. A record that is not found gives an empty status, which none of the
        // comparisons accept.
        const auto status = [&sim](const char* list, const char* member, const char* wrap, const QString& id, qint64 when) {
            const QJsonValue answer = json(sim.answer(request("GET", list), when));
            for (const QJsonValue& e : *member ? answer[QLatin1String(member)].toArray() : answer.toArray()) {
                const QJsonValue record = *wrap ? e[QLatin1String(wrap)] : e;
                if (record[QStringLiteral("id")].toString() == id)
                    return record[QStringLiteral("status")].toString();
            }
            return QString();
        };
        const char* renderDeploys = "https://api.render.com/v1/services/srv-2/deploys";
        const QString deploy = json(sim.answer(request("POST", renderDeploys, "{}"), at))[QStringLiteral("id")].toString();
        QCOMPARE(status(renderDeploys, "", "deploy", deploy, at), QStringLiteral("created"));
        // Read exactly `kQueuedMs` after the start: that instant already belongs to the build, no
        // longer to the queue.
        QCOMPARE(status(renderDeploys, "", "deploy", deploy, at + DemoSimulator::kQueuedMs), QStringLiteral("build_in_progress"));
        QCOMPARE(status(renderDeploys, "", "deploy", deploy, at + 3 * kMinute), QStringLiteral("live"));
        const char* koyebDeployments = "https://app.koyeb.com/v1/deployments";
        const QString redeploy = json(sim.answer(request("POST", "https://app.koyeb.com/v1/services/svc-web/redeploy", "{}"), at))
                                     [QStringLiteral("deployment")][QStringLiteral("id")].toString();
        // The same course as on Render, in the words of the other provider: PENDING where Render
        // says "created" and HEALTHY where it says "live".
        QCOMPARE(status(koyebDeployments, "deployments", "", redeploy, at), QStringLiteral("PENDING"));
        QCOMPARE(status(koyebDeployments, "deployments", "", redeploy, at + 3 * kMinute), QStringLiteral("HEALTHY"));

        // A second deploy, for the cancelling. It is read again at three minutes, when the first
        // one had gone live, so "canceled" there shows that the cancel stops the course for good.
        const QString again = json(sim.answer(request("POST", renderDeploys, "{}"), at))[QStringLiteral("id")].toString();
        const QByteArray cancel = QStringLiteral("https://api.render.com/v1/services/srv-2/deploys/%1/cancel").arg(again).toLatin1();
        QCOMPARE(sim.answer(request("POST", cancel.constData()), at + 1000).status, 200);
        QCOMPARE(status(renderDeploys, "", "deploy", again, at + 3 * kMinute), QStringLiteral("canceled"));
        QCOMPARE(sim.answer(request("POST", cancel.constData()), at + 2000).status, 400);
        // An example deploy that was building when the demo started can be cancelled too; a finished one cannot.
        QCOMPARE(sim.answer(request("POST", "https://api.render.com/v1/services/srv-1/deploys/dep-10/cancel"), at).status, 200);
        QCOMPARE(status("https://api.render.com/v1/services/srv-1/deploys", "", "deploy", QStringLiteral("dep-10"), at), QStringLiteral("canceled"));
        QCOMPARE(sim.answer(request("POST", "https://api.render.com/v1/services/srv-1/deploys/dep-11/cancel"), at).status, 400);
        QCOMPARE(sim.answer(request("POST", "https://app.koyeb.com/v1/deployments/dep-svc-web-2/cancel"), at).status, 200);
        QCOMPARE(status(koyebDeployments, "deployments", "", QStringLiteral("dep-svc-web-2"), at), QStringLiteral("CANCELED"));
    }

    // The real clients read every simulated list whole: as many records as the answer holds, none dropped by a
    // reader that did not recognise its shape.
    void clientsReadTheSimulatedAnswers()
    {
        const AppSettings settings = buildSettings(QString()).value();
        const auto base = [&settings](const char* key) { return settings.apiBaseUrls.value(QString::fromLatin1(key)); };
        // The scheduler starts ten minutes after the simulator, so the clients read an account in
        // which the early moves have already happened.
        ManualScheduler time(kStart + 10 * kMinute);
        DemoSimulator sim(3, kStart, demoAccounts());
        DemoTransport transport(sim, time, time);
        // The way of a read is the client, the retrying request, the gateway, the demo transport
        // and then the simulator. The gateway's allow list comes from the same settings as the
        // clients' base addresses, so both have to agree for a request to get through.
        HttpGateway gateway(AllowList(settings.apiBaseUrls), transport);
        RequestWithBackoff request(gateway, time, time);
        // Runs a client call to its end on the virtual clock. The star takes the result without
        // asking whether there is one, so the task has to finish within the run.
        const auto run = [&time](auto&& task) { return *test::runTask(std::move(task), time, 10); };
        // Counts the records by asking the simulator directly, past the clients, which gives the
        // number a client's list has to match. A null member means that the answer itself is the
        // list.
        const auto entries = [&sim, &time](const QUrl& url, const char* member) {
            HttpRequest r;
            r.url = url;
            const QJsonDocument d = QJsonDocument::fromJson(sim.answer(r, time.nowMs()).body);
            return member ? d.object().value(QLatin1String(member)).toArray().size() : d.array().size();
        };
        const QString token = QStringLiteral("demo-token");

        VercelClient vercel(request, base("vercel"));
        const auto deployments = run(vercel.listDeployments(token, 100));
        QVERIFY2(deployments.ok(), qPrintable(deployments.errorMessage()));
        QCOMPARE(deployments.value().size(), entries(QUrl(base("vercel").toString() + QStringLiteral("/v6/deployments")), "deployments"));
        QVERIFY(run(vercel.getDeployment(token, deployments.value().constFirst().uid)).ok());
        const auto projects = run(vercel.listProjects(token));
        QVERIFY(projects.ok() && projects.value().size() == 3);

        RenderClient render(request, base("render"));
        const auto services = run(render.listServices(token));
        QVERIFY2(services.ok(), qPrintable(services.errorMessage()));
        QCOMPARE(services.value().size(), 6);
        QVERIFY(run(render.listDeploys(token, QStringLiteral("srv-1"))).ok());

        KoyebClient koyeb(request, base("koyeb"));
        const auto koyebServices = run(koyeb.listServices(token));
        QVERIFY2(koyebServices.ok(), qPrintable(koyebServices.errorMessage()));
        QCOMPARE(koyebServices.value().size(), 6);
        QVERIFY(run(koyeb.listApps(token)).ok());
        // What the actions answer reads too, and the lists read afterwards hold the new records.
        const auto secret = run(koyeb.createSecret(token, koyeb::NewSecret(QStringLiteral("SENTRY_DSN"), QStringLiteral("made-up"))));
        QVERIFY2(secret.ok(), qPrintable(secret.errorMessage()));
        // The answer to a new secret must not carry its value back as a string.
        QVERIFY(!secret.value()[QStringLiteral("value")].isString());
        QCOMPARE(run(koyeb.listSecrets(token)).value().constFirst().name, QStringLiteral("SENTRY_DSN"));
        QVERIFY(run(vercel.createEnvVar(token, QStringLiteral("prj_2"), QJsonObject{{QStringLiteral("key"), QStringLiteral("A")},
                                                                                   {QStringLiteral("value"), QStringLiteral("1")},
                                                                                   {QStringLiteral("type"), QStringLiteral("plain")}}))
                    .ok());
        QCOMPARE(run(vercel.listProjectEnvVars(token, QStringLiteral("prj_2"))).value().constFirst().key, QStringLiteral("A"));
        QVERIFY(run(render.createService(token, QJsonObject{{QStringLiteral("name"), QStringLiteral("status-page")},
                                                            {QStringLiteral("type"), QStringLiteral("web_service")}}))
                    .ok());
        // The six services counted earlier and the one just created. The count also shows that the
        // reader accepts a record made by an action, built from only a name and a type.
        QCOMPARE(run(render.listServices(token)).value().size(), 7);

        ResendClient resend(request, base("resend"));
        const auto emails = run(resend.listEmails(token, 100));
        QVERIFY2(emails.ok(), qPrintable(emails.errorMessage()));
        QCOMPARE(emails.value().size(), 25); // the 24 examples and the one sent at minute 2
        QVERIFY(run(resend.listDomains(token)).ok());

        GitHubClient github(request, base("github"));
        const auto repos = run(github.listRepos(token));
        QVERIFY2(repos.ok(), qPrintable(repos.errorMessage()));
        QCOMPARE(repos.value().size(), 8);
    }

    // The whole program on the demo account: a resource library opened before the tokens are read fills once they
    // are, with the account's resources.
    void libraryFillsOnceTheTokensArrive()
    {
        const AppSettings settings = buildSettings(QString()).value();
        ManualScheduler time(kStart);
        DemoSimulator sim(1, kStart, demoAccounts());
        DemoTransport transport(sim, time, time);
        MemoryLocalStorage storage;
        ManualNetworkStatus network;
        Program program({settings, time, time, storage, demoSecrets(settings.productName), transport, network});
        ResourceSource& library = program.topology.resources;
        // The returned handle is kept in a variable so that it lives to the end of the test.
        // Dropped, it would be released in the same statement, before the tokens come.
        const std::shared_ptr<void> held = library.keepInUse();
        // The starting point for the check at the end: the library is in use but no token is set,
        // so it has nothing to show.
        QVERIFY(library.entries().isEmpty());
        // One made-up token for each provider key the store knows. They go in with a single
        // `setTokens`, after the library is in use, which is the order this test is about.
        TokenMap tokens;
        for (const ProviderKey& key : program.store.providerKeys())
            tokens.insert(key, QStringLiteral("demo-") + providerKeyName(key));
        program.store.setTokens(tokens);
        // Answers are delayed on this scheduler, so nothing arrives until it is moved. Five
        // virtual seconds leave room for the reads that the tokens start.
        time.advance(5000);
        QStringList names;
        for (const ResourceEntry& e : library.entries())
            names << e.provider + u':' + e.resourceName;
        QVERIFY2(names.contains(QStringLiteral("koyeb:shop")) && names.contains(QStringLiteral("vercel:web-app")) &&
                     names.contains(QStringLiteral("render:api-gateway")),
                 qPrintable(names.join(u", ")));
    }

    // Every entry of the simulated lists carries the members the published descriptions require, and every member
    // the descriptions know has their type (the fixture holds them as taken from the descriptions: "string",
    // "number?" for one that may be null, ...). Records the actions add are checked with the rest.
    void answersHaveThePublishedShapes()
    {
        // `CORVANE_TEST_FIXTURES` has to name the folder of the fixtures. If it is unset the path
        // begins at `/demo`, the file does not open and the failure prints that path.
        QFile file(qEnvironmentVariable("CORVANE_TEST_FIXTURES") + QStringLiteral("/demo/published-shapes.json"));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QJsonObject shapes = QJsonDocument::fromJson(file.readAll()).object();
        // Text that does not parse gives an empty object, and the loop over the shapes would then
        // pass without checking anything.
        QVERIFY(!shapes.isEmpty());
        DemoSimulator sim(5, kStart, demoAccounts());
        const qint64 at = kStart + 10 * kMinute;
        for (const auto& [method, url, body] : kCreations)
            QVERIFY2(sim.answer(request(method, url, body), at).status < 300, url);
        // "number?" accepts null, and otherwise loses its mark and is checked as "number". A
        // member that is absent is undefined, not null, so even a type with `?` requires it to be
        // there. A type name not listed here is false, so a misspelt one in the fixture fails the
        // test.
        const auto typeOk = [](const QJsonValue& v, QString type) {
            if (type.endsWith(u'?')) {
                if (v.isNull())
                    return true;
                type.chop(1);
            }
            return type == u"any" ? !v.isUndefined()
                 : type == u"string" ? v.isString()
                 : type == u"number" ? v.isDouble()
                 : type == u"bool"   ? v.isBool()
                 : type == u"array"  ? v.isArray()
                 : type == u"object" ? v.isObject()
                                     : false;
        };
        // Each key of the fixture is the address of a list. Its value says where the list sits
        // ("list"), what wraps an entry ("wrap"), which members must be there ("required") and the
        // types of the known ones ("types").
        for (auto it = shapes.begin(); it != shapes.end(); ++it) {
            const QJsonObject shape = it.value().toObject();
            HttpRequest r;
            r.url = QUrl(it.key());
            const QJsonValue answer = json(sim.answer(r, at + kMinute));
            const QString member = shape[QStringLiteral("list")].toString();
            const QJsonArray list = member.isEmpty() ? answer.toArray() : answer[member].toArray();
            // An empty list would satisfy the loops below without a single check.
            QVERIFY2(!list.isEmpty(), qPrintable(it.key()));
            const QJsonObject required = shape[QStringLiteral("required")].toObject();
            const QJsonObject types = shape[QStringLiteral("types")].toObject();
            const QString wrap = shape[QStringLiteral("wrap")].toString();
            for (const QJsonValue& entry : list) {
                const QJsonObject o = wrap.isEmpty() ? entry.toObject() : entry[wrap].toObject();
                // Runs over the required members, so one that the entry lacks is found here. The
                // loop after it runs over the members the entry has, and lets those pass that the
                // fixture does not know.
                for (auto field = required.begin(); field != required.end(); ++field)
                    QVERIFY2(typeOk(o.value(field.key()), field.value().toString()),
                             qPrintable(it.key() + QStringLiteral(": ") + field.key()));
                for (auto field = o.begin(); field != o.end(); ++field)
                    QVERIFY2(!types.contains(field.key()) || typeOk(field.value(), types[field.key()].toString()),
                             qPrintable(it.key() + QStringLiteral(": ") + field.key() + QStringLiteral(" is not ") +
                                        types[field.key()].toString()));
            }
        }
    }

    // Demo mode never opens the person's own storage or credential store: the factories of both fail the test if
    // called. Outside demo mode each is made once.
    void demoProfileLeavesTheOwnOneAlone()
    {
        // Raised by both factories. It must stay 0 after the demo profile and be 2 after the
        // ordinary one, one call for each factory.
        int made = 0;
        const auto ownStorage = [&made]() -> std::unique_ptr<LocalStorage> {
            ++made;
            return std::make_unique<MemoryLocalStorage>();
        };
        const auto ownSecrets = [&made]() -> std::unique_ptr<SecretBackend> {
            ++made;
            return std::make_unique<MemorySecretBackend>();
        };
        Profile demo = chooseProfile(true, QStringLiteral("Corvane"), ownStorage, ownSecrets);
        QCOMPARE(made, 0);
        // The demo storage starts with the onboarding flag set. The ordinary profile at the end
        // has none, so the flag is written for the demo only and not for each new storage.
        QCOMPARE(demo.storage->getItem(onboardingFlagKey()), std::optional<QString>(QStringLiteral("true")));
        QVERIFY(dynamic_cast<MemoryLocalStorage*>(demo.storage.get()));
        QVERIFY(dynamic_cast<MemorySecretBackend*>(demo.secrets.get()));
        Profile own = chooseProfile(false, QStringLiteral("Corvane"), ownStorage, ownSecrets);
        QCOMPARE(made, 2);
        QVERIFY(!own.storage->getItem(onboardingFlagKey()));
    }

    // Demo tokens are placeholders in memory, one per provider; nothing reaches a credential store.
    void demoTokensStayInMemory()
    {
        auto secrets = demoSecrets(QStringLiteral("Corvane"));
        // The cast is needed to see the entries behind the general interface, and it is a check as
        // well: another kind of backend gives null and the next line fails.
        auto* memory = dynamic_cast<MemorySecretBackend*>(secrets.get());
        QVERIFY(memory);
        QCOMPARE(memory->entries.size(), 5);
        // An entry is named by the provider and then the product name given above, joined by a
        // dot; its value is "demo-" and the provider.
        QCOMPARE(memory->entries.value(QStringLiteral("vercel.Corvane")), QStringLiteral("demo-vercel"));
    }

    // Through the transport seam the answers take their time on the project's scheduler, and an abort ends the wait.
    void transportWaitsOnTheScheduler()
    {
        ManualScheduler time(kStart);
        DemoSimulator sim(1, kStart, demoAccounts());
        DemoTransport transport(sim, time, time);
        std::optional<Result<HttpResponse>> got;
        QCoro::connect(transport.send(request("GET", "https://api.resend.com/domains"), {}), QCoreApplication::instance(),
                       [&got](const Result<HttpResponse>& r) { got = r; });
        // Sending alone must not deliver the answer: it is due only after the delay, and the
        // scheduler has not moved yet.
        QVERIFY(!got);
        // Moves on by exactly the delay of an equal request built anew. This works because the
        // delay is the same for two requests with the same content.
        time.advance(sim.delayFor(request("GET", "https://api.resend.com/domains")));
        QVERIFY(got && got->ok());
        QCOMPARE(got->value().status, 200);

        // Handed over by address, so it has to live as long as the request is waiting.
        AbortSignal abort;
        std::optional<Result<HttpResponse>> aborted;
        QCoro::connect(transport.send(request("GET", "https://api.resend.com/domains"), &abort), QCoreApplication::instance(),
                       [&aborted](const Result<HttpResponse>& r) { aborted = r; });
        // The scheduler is not moved between this and the check, so the failure comes from the
        // abort at once and not at the end of the delay.
        abort.abort();
        QVERIFY(aborted && !aborted->ok());

        // A health address that is down refuses the connection rather than answering.
        time.advance(5 * kMinute);
        // The clock now stands a little past minute 5. With seed 1 `billing-worker` is down at
        // that time and up again by minute 8, so moving the jump above by a few minutes would make
        // this probe succeed.
        std::optional<Result<HttpResponse>> refused;
        HttpRequest probe;
        probe.url = QUrl(DemoSimulator::healthAddress(QStringLiteral("billing-worker")));
        QCoro::connect(transport.send(probe, {}), QCoreApplication::instance(), [&refused](const Result<HttpResponse>& r) { refused = r; });
        time.advance(sim.delayFor(probe));
        QVERIFY(refused && !refused->ok());
    }

    // The simulator answers only for the account it plays: an address the person typed is probed for real (through
    // the outside transport) or refused, never answered as if it were up.
    void onlyItsOwnHostsAreAnswered_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("withOutside");
        QTest::addColumn<QString>("outcome"); // "simulator", "outside" or "refused"
        const QString example = DemoSimulator::healthAddress(QStringLiteral("api-gateway"));
        QTest::newRow("an example node") << example << false << "simulator";
        // An outside transport is given here although it must not be used: a provider's address
        // goes to the simulator even when the real network is within reach.
        QTest::newRow("a provider's API") << "https://api.render.com/v1/services" << true << "simulator";
        QTest::newRow("a typed address, no network") << "https://status.example.com/health" << false << "refused";
        QTest::newRow("a typed address, probed for real") << "https://status.example.com/health" << true << "outside";
        // The host has "demo.invalid" only at its front and ends in "example.com". Matching by
        // prefix or by containing text would wrongly claim it for the simulator.
        QTest::newRow("a look-alike host") << "https://demo.invalid.example.com/" << true << "outside";
    }
    void onlyItsOwnHostsAreAnswered()
    {
        QFETCH(QString, url);
        QFETCH(bool, withOutside);
        QFETCH(QString, outcome);
        ManualScheduler time(kStart);
        DemoSimulator sim(1, kStart, demoAccounts());
        test::FakeTransport outside(time);
        // Status 418 marks an answer as coming from outside, so the status alone tells the two
        // sources apart.
        outside.handler = [](const HttpRequest&) { return Result<HttpResponse>(test::response(418)); };
        // The transport takes a function that returns the outside transport, and an empty function
        // means there is none. The test owns `outside`, declared before the transport, so it
        // outlives it.
        DemoTransport transport(sim, time, time, withOutside ? std::function<Transport*()>([&outside] { return &outside; })
                                                             : std::function<Transport*()>());
        HttpRequest probe;
        probe.url = QUrl(url);
        const auto got = test::runTask(transport.send(probe, {}), time);
        QVERIFY(got);
        // Looks at the traffic and not only at the answer: a simulated or refused request must not
        // have reached the outside either.
        QCOMPARE(outside.requests.size(), outcome == u"outside" ? 1 : 0);
        if (outcome == u"refused") {
            QVERIFY(!got->ok());
            QCOMPARE(got->error().message, DemoTransport::refusedText());
        } else {
            QVERIFY(got->ok());
            // Compares two truths, so one line covers both cases: 418 when the answer should come
            // from outside, any other status when it should come from the simulator.
            QCOMPARE(got->value().status == 418, outcome == u"outside");
        }
    }

    // The big account for measuring: every list of an answer reaches the length, with ids of its own, and a read
    // past the first page finds nothing more (so a reader that pages stops at once).
    void aBigAccountLengthensEveryListOnce_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("length"); // of the list read back
        // The one deployment has to become 50. Its `meta` holds an "id" too, but the record is
        // identified by `uid`, and that is what must differ between the copies.
        QTest::newRow("a list member")
            << QByteArray(R"({"deployments":[{"uid":"dpl_1","name":"web","meta":{"id":"m"}}],"pagination":{"next":null}})")
            << QStringLiteral("https://api.vercel.com/v6/deployments?limit=100") << 50;
        QTest::newRow("a bare list of wrappers")
            << QByteArray(R"([{"cursor":"c1","service":{"id":"srv-1","name":"api"}}])")
            << QStringLiteral("https://api.render.com/v1/services?limit=100") << 50;
        // The `cursor` in the address marks a read past the first page. The body still holds a
        // record, yet the result must be empty, or a reader that pages would go on.
        QTest::newRow("a later page") << QByteArray(R"([{"cursor":"c1","service":{"id":"srv-1"}}])")
                                      << QStringLiteral("https://api.render.com/v1/services?limit=100&cursor=c1-x9") << 0;
        // There is no record to copy, so the list stays at 0 although 50 is asked for.
        QTest::newRow("an empty list stays empty") << QByteArray(R"({"data":[]})") << QStringLiteral("https://api.resend.com/emails") << 0;
    }
    void aBigAccountLengthensEveryListOnce()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, url);
        QFETCH(int, length);
        HttpResponse answer;
        answer.status = 200;
        answer.body = body;
        const QJsonDocument doc = QJsonDocument::fromJson(DemoSimulator::lengthened(answer, QUrl(url), 50).body);
        // The list is either the whole document or the member that is an array. Each body above
        // has one such member, so it can be found without its name.
        QJsonArray list = doc.isArray() ? doc.array() : QJsonArray();
        for (const QString& key : doc.object().keys())
            if (doc.object().value(key).isArray())
                list = doc.object().value(key).toArray();
        QCOMPARE(list.size(), length);
        // Collects the ids from inside the "service" wrapper where there is one, and prefers `uid`
        // to `id`. Being a set, it has as many entries as the list only if no two ids are equal;
        // missing ids would fall together into one empty string.
        QSet<QString> ids;
        for (const QJsonValue& item : list) {
            const QJsonObject o = item.toObject();
            const QJsonObject inner = o.contains(QStringLiteral("service")) ? o.value(QStringLiteral("service")).toObject() : o;
            ids.insert(inner.value(inner.contains(QStringLiteral("uid")) ? QStringLiteral("uid") : QStringLiteral("id")).toString());
        }
        QCOMPARE(ids.size(), length);
        // Lengthening must leave the paging member as it was: `next` stays null, which tells a
        // reader that there is no further page.
        if (doc.isObject() && doc.object().contains(QStringLiteral("pagination")))
            QCOMPARE(doc.object().value(QStringLiteral("pagination")), QJsonValue(QJsonObject{{QStringLiteral("next"), QJsonValue::Null}}));
    }
};

// No test here makes a widget, so the variant without a GUI is enough. An application object must
// still exist, as `transportWaitsOnTheScheduler` uses it as the context of its callbacks.
CORVANE_TEST_GUILESS_MAIN(TestDemoSimulator)

} // namespace tst_demosimulator
#include "tst_demosimulator.moc"
