// `corvane status` end to end on the logic alone: tokens, one read of each list, the workflows' probes, and the
// exit code, on the demo account and on scripted answers, in virtual time.
#include "app/exampleworkflow.h"
#include "app/demoaccounts.h"
#include "demo/demosimulator.h"
#include "app/runtime.h"
#include "app/statusread.h"
#include "core/manualscheduler.h"
#include "core/query/networkstatus.h"
#include "host/localstorage.h"
#include "host/settings.h"
#include "host/vault.h"
#include "faketransport.h"

#include <QtTest>

#include "testmain.h"
namespace tst_status {

using namespace corvane;
using namespace Qt::StringLiterals;
using namespace corvane::test;

namespace {
constexpr qint64 kStart = 1'767'225'600'000; // 2026-01-01 00:00 UTC

// Runs the reader to its report: the vault answers on its thread, the rest on virtual time.
std::optional<StatusReport> readStatus(Runtime& runtime, ManualScheduler& time)
{
    std::optional<StatusReport> out;
    StatusReader reader(runtime);
    QObject::connect(&reader, &StatusReader::finished, &reader, [&out](const StatusReport& r) { out = r; });
    reader.start();
    // Virtual time waits for the tokens: the vault serves its commands in order, so once a later one is done the
    // reads are too, and their answers are delivered as events.
    const QFuture<Result<QString>> later = runtime.vault.getToken(u"github"_s);
    if (!QTest::qWaitFor([&later] { return later.isFinished(); }, 10000))
        return std::nullopt;
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    for (int i = 0; !out && i < 2000; ++i) {
        QCoreApplication::processEvents();
        time.advance(100);
    }
    return out;
}

std::unique_ptr<SecretBackend> tokens(const QStringList& providers)
{
    auto backend = std::make_unique<MemorySecretBackend>();
    for (const QString& p : providers)
        (void)backend->write(CredentialId{QStringLiteral("Corvane"), p}, QStringLiteral("made-up-") + p);
    return backend;
}
} // namespace

class TestStatus : public QObject {
    Q_OBJECT
private slots:
    // The demo account's Koyeb worker is degraded from the start: something is down.
    void demoAccountSaysWhatIsDown()
    {
        const AppSettings settings = buildSettings(QString()).value();
        ManualScheduler time(kStart);
        DemoSimulator sim(1, kStart, demoAccounts());
        DemoTransport transport(sim, time, time);
        MemoryLocalStorage storage;
        ManualNetworkStatus network;
        Runtime runtime({settings, time, time, storage, demoSecrets(settings.productName), transport, network});
        demo::addExampleWorkflow(runtime.workflows, QStringLiteral("Producción"), 0, true);
        const auto report = readStatus(runtime, time);
        QVERIFY(report);
        QCOMPARE(statusExitCode(*report), kStatusSomethingDown);
        for (const ProviderStatusLine& l : report->providers)
            QVERIFY2(l.health == ProviderHealth::Ok || l.health == ProviderHealth::Down, qPrintable(providerKeyName(l.key)));
    }

    void exitCodes_data()
    {
        QTest::addColumn<QStringList>("tokens");
        QTest::addColumn<int>("answer"); // status of every provider answer; 0: the transport fails
        QTest::addColumn<bool>("nodeDown");
        QTest::addColumn<int>("code");
        const QStringList all{u"vercel"_s, u"render"_s, u"resend"_s, u"koyeb"_s};
        QTest::newRow("empty lists: all well") << all << 200 << false << kStatusAllWell;
        QTest::newRow("a node's health address fails") << all << 200 << true << kStatusSomethingDown;
        QTest::newRow("no token at all") << QStringList{} << 200 << false << kStatusUnknown;
        QTest::newRow("tokens refused") << all << 401 << false << kStatusUnknown;
        QTest::newRow("offline") << all << 0 << false << kStatusUnknown;
    }
    void exitCodes()
    {
        QFETCH(QStringList, tokens);
        QFETCH(int, answer);
        QFETCH(bool, nodeDown);
        QFETCH(int, code);
        const AppSettings settings = buildSettings(QString()).value();
        ManualScheduler time(kStart);
        FakeTransport transport(time);
        transport.handler = [answer](const HttpRequest& r) -> Result<HttpResponse> {
            if (r.url.host() == u"status.example.com")
                return Error{QStringLiteral("connection refused")};
            if (answer == 0)
                return Error{QStringLiteral("Host not found")};
            const QByteArray path = r.url.path().toUtf8();
            if (answer != 200)
                return response(answer, R"({"error":{"message":"invalid token"}})");
            if (path.contains("deployments"))
                return response(200, R"({"deployments":[],"pagination":{"next":null}})");
            if (path.contains("emails"))
                return response(200, R"({"object":"list","data":[],"has_more":false})");
            if (path.contains("services") && r.url.host() == u"app.koyeb.com")
                return response(200, R"({"services":[],"has_more":false})");
            return response(200, "[]");
        };
        MemoryLocalStorage storage;
        ManualNetworkStatus network;
        Runtime runtime({settings, time, time, storage, tst_status::tokens(tokens), transport, network});
        const QString id = runtime.workflows.createWorkflow(QStringLiteral("Producción"));
        NodeInput node = customNode(QStringLiteral("api"), {0, 0}, QStringLiteral("abcdefgh"));
        node.healthEndpoint = nodeDown ? QStringLiteral("https://status.example.com/health") : QString();
        runtime.workflows.addNode(id, node);
        const auto report = readStatus(runtime, time);
        QVERIFY(report);
        QVERIFY2(statusExitCode(*report) == code, qPrintable(statusText(*report)));
        QCOMPARE(report->outages.size(), nodeDown ? 1 : 0);
        // Read once: nothing kept of the answers in the profile.
        QVERIFY(!storage.items.contains(QStringLiteral("CORVANE_QUERY_CACHE")));
    }

    // The service probes every workflow whose alerts are on, not only one: an outage in each is raised.
    void serviceWatchesEveryAlertingWorkflow()
    {
        const AppSettings settings = buildSettings(QString()).value();
        ManualScheduler time(kStart);
        FakeTransport transport(time);
        // The nodes are down; the providers' hosts answer, so it is not our network.
        transport.handler = [](const HttpRequest& r) -> Result<HttpResponse> {
            if (r.url.host() == u"status.example.com")
                return Error{u"connection refused"_s};
            return response(200);
        };
        MemoryLocalStorage storage;
        ManualNetworkStatus network;
        Runtime runtime({settings, time, time, storage, tst_status::tokens({}), transport, network});
        for (const QString& name : {u"Producción"_s, u"Staging"_s, u"Sin alertas"_s}) {
            const QString id = runtime.workflows.createWorkflow(name);
            NodeInput node = customNode(u"api"_s, {0, 0}, u"abcdefgh"_s);
            node.healthEndpoint = u"https://status.example.com/"_s + name.left(3).toLower();
            runtime.workflows.addNode(id, node);
            WorkflowSettingsPatch alerts;
            alerts.alertsEnabled = name != u"Sin alertas";
            runtime.workflows.updateWorkflowSettings(id, alerts);
        }
        runtime.watchWorkflows();
        QCOMPARE(runtime.workflowPollers.size(), size_t(2));
        time.advance(10000);
        QStringList raised;
        for (const Notification& n : runtime.store.state().notifications)
            if (!n.topic.isEmpty() && !n.read)
                raised << n.body;
        raised.sort();
        QCOMPARE(raised, (QStringList{u"Workflow: Producción"_s, u"Workflow: Staging"_s}));
    }
};

CORVANE_TEST_GUILESS_MAIN(TestStatus)

} // namespace tst_status
#include "tst_status.moc"
