#include "core/appstore.h"
#include "core/manualscheduler.h"
#include "faketransport.h"
#include "host/localstorage.h"
#include "host/net/httpgateway.h"
#include "topology/catalogue.h"
#include "topology/healthpolling.h"
#include "topology/workflowstore.h"

#include <QtTest>

using namespace corvane;
using namespace corvane::test;

namespace {
struct Fixture {
    ManualScheduler time;
    MemoryLocalStorage storage;
    WorkflowStore workflows{storage, time, time};
    AppStore app{time};
    FakeTransport transport{time};
    HttpGateway gateway{AllowList({}), transport};
    HealthPoller poller{workflows, app, gateway, time, time};
    QHash<QString, qint64> delays;  // by host
    QSet<QString> failing;          // hosts that refuse
    QString id;

    Fixture()
    {
        transport.delayFor = [this](const HttpRequest& r) { return delays.value(r.url.host(), 10); };
        transport.handler = [this](const HttpRequest& r) {
            if (failing.contains(r.url.host()))
                return Result<HttpResponse>(Error{QStringLiteral("connection refused")});
            return Result<HttpResponse>(response(503, "down"));
        };
        id = workflows.createWorkflow(QStringLiteral("W"));
    }

    QString addNode(const QString& name, bool probed = true)
    {
        if (!probed)
            return workflows.addNode(id, customNode(name, {}, QStringLiteral("abcdefgh")));
        ResourceEntry e{QStringLiteral("render"), QStringLiteral("render_service"), name, name,
                        QStringLiteral("https://") + name + QStringLiteral(".example/health"), std::nullopt};
        return workflows.addNode(id, nodeFromResource(e, {}));
    }
    const WorkflowNode& node(const QString& nodeId) const { return *workflows.workflow(id)->node(nodeId); }
    const WorkflowEdge& edge(int i) const { return workflows.workflow(id)->edges[i]; }
    // One whole pass: opening runs one at once; the deadline bounds how long it can take.
    void pass()
    {
        poller.open(id);
        time.advance(kProbeDeadlineMs + 1);
    }
};
} // namespace

class TestHealthPolling : public QObject {
    Q_OBJECT
private slots:
    void classification_data()
    {
        QTest::addColumn<qint64>("latency");
        QTest::addColumn<QString>("health");
        QTest::newRow("failed") << qint64(-1) << "unhealthy";
        QTest::newRow("0") << qint64(0) << "healthy";
        QTest::newRow("499") << qint64(499) << "healthy";
        QTest::newRow("500") << qint64(500) << "degraded";
        QTest::newRow("1499") << qint64(1499) << "degraded";
        QTest::newRow("1500") << qint64(1500) << "unhealthy";
    }
    void classification()
    {
        QFETCH(qint64, latency);
        QTEST(classifyLatency(latency), "health");
    }

    void edgeStatusFromItsEnds_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("status");
        QTest::newRow("healthy both") << "healthy" << "healthy" << "healthy";
        QTest::newRow("one degraded") << "healthy" << "degraded" << "degraded";
        QTest::newRow("unhealthy wins") << "degraded" << "unhealthy" << "unhealthy";
        QTest::newRow("unknown is neither") << "unknown" << "healthy" << "healthy";
    }
    void edgeStatusFromItsEnds()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QTEST(edgeStatusFor(a, b), "status");
        QTEST(edgeStatusFor(b, a), "status");
    }

    void probeMeasuresTheAnswerWhateverItsStatus_data()
    {
        QTest::addColumn<qint64>("delay");
        QTest::addColumn<QString>("health");
        QTest::newRow("120 ms, 503") << qint64(120) << "healthy";
        QTest::newRow("499") << qint64(499) << "healthy";
        QTest::newRow("500") << qint64(500) << "degraded";
        QTest::newRow("1499") << qint64(1499) << "degraded";
        QTest::newRow("1500") << qint64(1500) << "unhealthy";
    }
    void probeMeasuresTheAnswerWhateverItsStatus()
    {
        QFETCH(qint64, delay);
        Fixture f;
        const QString a = f.addNode(QStringLiteral("api"));
        f.delays.insert(QStringLiteral("api.example"), delay);
        f.poller.open(f.id);
        f.time.advance(delay);
        QTEST(f.node(a).health, "health");
        QCOMPARE(f.node(a).latencyMs, std::optional<qint64>(delay));
        QCOMPARE(f.node(a).latencyHistory, QList<qint64>{delay});
        QVERIFY(f.node(a).lastChecked);
        // No credentials of any kind go to a health address.
        const HttpRequest& sent = f.transport.requests.constFirst();
        QCOMPARE(sent.method, QByteArray("GET"));
        QVERIFY(sent.headers.isEmpty());
        QVERIFY(!sent.hasBody);
    }

    void deadlineMakesTheNodeUnhealthy()
    {
        Fixture f;
        const QString a = f.addNode(QStringLiteral("slow"));
        f.workflows.updateNodeLatencyHistory(f.id, a, 42);
        f.delays.insert(QStringLiteral("slow.example"), 6000);
        f.pass();
        QCOMPARE(f.node(a).health, QStringLiteral("unhealthy"));
        QVERIFY(!f.node(a).latencyMs);
        QCOMPARE(f.node(a).latencyHistory, QList<qint64>{42});
        QVERIFY(f.node(a).lastChecked);
        QCOMPARE(f.transport.requests.size(), 1);
    }

    void customNodesAreNotProbed()
    {
        Fixture f;
        const QString custom = f.addNode(QStringLiteral("box"), false);
        const QString api = f.addNode(QStringLiteral("api"));
        f.workflows.addEdge(f.id, newEdge(*f.workflows.workflow(f.id), custom, api));
        f.pass();
        QCOMPARE(f.transport.requests.size(), 1);
        QCOMPARE(f.node(custom).health, QStringLiteral("unknown"));
        QCOMPARE(f.edge(0).edgeStatus, QStringLiteral("healthy"));
        QCOMPARE(f.edge(0).targetLatencyMs, std::optional<qint64>(10));
        QVERIFY(!f.edge(0).sourceLatencyMs);
    }

    void downtimeAlerts_data()
    {
        QTest::addColumn<bool>("downtime");
        QTest::addColumn<int>("notifications");
        QTest::newRow("alerts and downtime on") << true << 2;
        QTest::newRow("downtime off") << false << 0;
    }
    void downtimeAlerts()
    {
        QFETCH(bool, downtime);
        Fixture f;
        const QString source = f.addNode(QStringLiteral("db"));
        const QString target = f.addNode(QStringLiteral("web"));
        const QString e = f.workflows.addEdge(f.id, newEdge(*f.workflows.workflow(f.id), source, target));
        f.workflows.updateEdgeAlerts(f.id, e, {.alertEnabled = true, .downtimeAlert = downtime});
        f.failing.insert(QStringLiteral("db.example"));
        f.pass();
        QCOMPARE(f.edge(0).edgeStatus, QStringLiteral("unhealthy")); // in the same pass as its end
        f.pass();
        QTEST(int(f.app.state().notifications.size()), "notifications");
        if (downtime) {
            const Notification& n = f.app.state().notifications.constFirst();
            QCOMPARE(n.title, QStringLiteral("web está caído"));
            QCOMPARE(n.service, QStringLiteral("render"));
            QCOMPARE(n.severity, QStringLiteral("error"));
            QCOMPARE(n.body, QStringLiteral("Workflow: W"));
        }
    }

    void aPassFinishingDuringADragWritesNothing()
    {
        Fixture f;
        const QString a = f.addNode(QStringLiteral("api"));
        f.delays.insert(QStringLiteral("api.example"), 300);
        f.poller.open(f.id);
        f.poller.setDragging(true);
        f.time.advance(300);
        QCOMPARE(f.node(a).health, QStringLiteral("healthy")); // the library default, untouched
        QVERIFY(!f.node(a).lastChecked);
        f.poller.setDragging(false);
        f.poller.refresh();
        f.time.advance(300);
        QVERIFY(f.node(a).lastChecked);
    }

    void timerRules()
    {
        Fixture f;
        f.addNode(QStringLiteral("api"));
        f.poller.open(f.id);
        QCOMPARE(f.poller.passesStarted(), 1u);
        f.time.advance(60000);
        QCOMPARE(f.poller.passesStarted(), 2u);
        f.poller.refresh(); // an extra pass; the rhythm stays
        QCOMPARE(f.poller.passesStarted(), 3u);
        f.time.advance(60000);
        QCOMPARE(f.poller.passesStarted(), 4u);

        f.workflows.updateWorkflowSettings(f.id, {.pollingIntervalMs = 300000});
        QCOMPARE(f.poller.passesStarted(), 5u); // at once
        f.time.advance(299999);
        QCOMPARE(f.poller.passesStarted(), 5u);
        f.time.advance(1);
        QCOMPARE(f.poller.passesStarted(), 6u);

        f.workflows.updateWorkflowSettings(f.id, {.pollingIntervalMs = 0}); // manual
        QCOMPARE(f.poller.passesStarted(), 7u);
        QVERIFY(!f.poller.timerActive());
        f.time.advance(600000);
        QCOMPARE(f.poller.passesStarted(), 7u);

        f.workflows.updateWorkflowSettings(f.id, {.pollingIntervalMs = 30000});
        f.poller.close();
        QVERIFY(!f.poller.timerActive());
        const quint64 passes = f.poller.passesStarted();
        f.time.advance(120000);
        QCOMPARE(f.poller.passesStarted(), passes);
    }

    void anOlderPassNeverOverwritesANewerOne()
    {
        Fixture f;
        const QString a = f.addNode(QStringLiteral("api"));
        int calls = 0;
        f.transport.delayFor = [&calls](const HttpRequest&) { return ++calls == 1 ? 3000 : 100; };
        f.poller.open(f.id);   // pass 1: slow, answers at 3000 ms
        f.time.advance(1000);
        f.poller.refresh();    // pass 2: answers at 1100 ms
        f.time.advance(100);
        QCOMPARE(f.node(a).latencyMs, std::optional<qint64>(100));
        f.time.advance(2000);  // pass 1 finishes last; its older result is dropped
        QCOMPARE(f.node(a).latencyMs, std::optional<qint64>(100));
        QCOMPARE(f.node(a).latencyHistory, QList<qint64>{100});
    }

    void aDeletedWorkflowEndsThePass()
    {
        Fixture f;
        f.addNode(QStringLiteral("api"));
        f.delays.insert(QStringLiteral("api.example"), 200);
        f.poller.open(f.id);
        f.workflows.deleteWorkflow(f.id);
        f.time.advance(200);
        QVERIFY(f.workflows.workflows().isEmpty());
        QVERIFY(f.app.state().notifications.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestHealthPolling)
#include "tst_healthpolling.moc"
