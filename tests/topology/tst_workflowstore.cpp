#include "core/manualscheduler.h"
#include "host/localstorage.h"
#include "topology/catalogue.h"
#include "topology/workflowstore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace corvane;

namespace {
struct Fixture {
    ManualScheduler time{1767225600000}; // the wall clock starts at 2026-01-01
    MemoryLocalStorage storage;
    std::unique_ptr<WorkflowStore> store;

    WorkflowStore& open()
    {
        store = std::make_unique<WorkflowStore>(storage, time, time);
        return *store;
    }
    QJsonObject saved() const
    {
        return QJsonDocument::fromJson(storage.items.value(WorkflowStore::storageKey()).toUtf8()).object();
    }
};

WorkflowNode node(const QString& name, const QString& endpoint = {})
{
    ResourceEntry e{QStringLiteral("render"), QStringLiteral("render_service"), name, name, std::nullopt, std::nullopt};
    if (!endpoint.isEmpty())
        e.healthEndpoint = endpoint;
    return nodeFromResource(e, QPointF(10, 20));
}
} // namespace

class TestWorkflowStore : public QObject {
    Q_OBJECT
private slots:
    void creationDefaults()
    {
        Fixture f;
        WorkflowStore& s = f.open();
        const QString id = s.createWorkflow(QStringLiteral("  Prod  "), QStringLiteral("   "));
        QCOMPARE(id.size(), 36);
        QCOMPARE(s.activeWorkflowId(), std::optional<QString>(id));
        const Workflow& w = *s.workflow(id);
        QCOMPARE(w.name, QStringLiteral("Prod"));
        QVERIFY(!w.description);
        QCOMPARE(w.createdAt, QStringLiteral("2026-01-01T00:00:00.000Z"));
        QCOMPARE(w.updatedAt, w.createdAt);
        QCOMPARE(w.settings, WorkflowSettings{});
        QVERIFY(!toJson(w).contains(QStringLiteral("description")));

        const QString a = s.addNode(id, node(QStringLiteral("a")));
        const QString b = s.addNode(id, customNode(QStringLiteral(" box "), {}, QStringLiteral("0123456789")));
        const WorkflowNode& custom = s.workflow(id)->nodes[1];
        QCOMPARE(custom.resourceId, QStringLiteral("custom-01234567"));
        QCOMPARE(custom.label, QStringLiteral("box"));
        QCOMPARE(custom.health, QStringLiteral("unknown"));
        QVERIFY(custom.tags.isEmpty());
        QCOMPARE(s.workflow(id)->nodes[0].tags, QStringList{QStringLiteral("render")});
        QCOMPARE(s.workflow(id)->nodes[0].health, QStringLiteral("healthy"));
        const EdgeInput e = newEdge(*s.workflow(id), a, b);
        QCOMPARE(e.label, QStringLiteral("a → box"));
        QCOMPARE(e.connectionType, QStringLiteral("http_call"));
        QCOMPARE(e.latencyThresholdMs, 500);
        QVERIFY(e.downtimeAlert && !e.alertEnabled);
        QCOMPARE(newEdge(*s.workflow(id), a, QStringLiteral("gone")).label, QString());
    }

    void updatedAtRules_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("renews");
        for (const char* op : {"rename", "settings", "addNode"})
            QTest::newRow(op) << QString::fromLatin1(op) << true;
        for (const char* op : {"position", "health", "history", "addEdge", "edgeStatus", "edgeAlerts", "edgeType", "removeEdge",
                               "removeNode", "description", "active"})
            QTest::newRow(op) << QString::fromLatin1(op) << false;
    }
    void updatedAtRules()
    {
        QFETCH(QString, operation);
        QFETCH(bool, renews);
        Fixture f;
        WorkflowStore& s = f.open();
        const QString id = s.createWorkflow(QStringLiteral("W"));
        const QString a = s.addNode(id, node(QStringLiteral("a")));
        const QString b = s.addNode(id, node(QStringLiteral("b")));
        const QString e = s.addEdge(id, newEdge(*s.workflow(id), a, b));
        const QString before = s.workflow(id)->updatedAt;
        f.time.advance(5000);
        if (operation == u"rename")
            s.renameWorkflow(id, QStringLiteral("X"));
        else if (operation == u"settings")
            s.updateWorkflowSettings(id, {.alertsEnabled = true});
        else if (operation == u"addNode")
            s.addNode(id, node(QStringLiteral("c")));
        else if (operation == u"position")
            s.updateNodePosition(id, a, {1, 2});
        else if (operation == u"health")
            s.updateNodeHealth(id, a, QStringLiteral("degraded"), 700, QStringLiteral("t"));
        else if (operation == u"history")
            s.updateNodeLatencyHistory(id, a, 5);
        else if (operation == u"addEdge")
            s.addEdge(id, newEdge(*s.workflow(id), b, a));
        else if (operation == u"edgeStatus")
            s.updateEdgeStatus(id, e, QStringLiteral("unhealthy"), 1, std::nullopt);
        else if (operation == u"edgeAlerts")
            s.updateEdgeAlerts(id, e, {.alertEnabled = true});
        else if (operation == u"edgeType")
            s.updateEdgeConnectionType(id, e, QStringLiteral("database"));
        else if (operation == u"removeEdge")
            s.removeEdge(id, e);
        else if (operation == u"removeNode")
            s.removeNode(id, a);
        else if (operation == u"description")
            s.setWorkflowDescription(id, QStringLiteral("d"));
        else if (operation == u"active")
            s.setActiveWorkflow(std::nullopt);
        QCOMPARE(s.workflow(id)->updatedAt != before, renews);
    }

    void duplicateKeepsNodeAndEdgeIds()
    {
        Fixture f;
        WorkflowStore& s = f.open();
        const QString id = s.createWorkflow(QStringLiteral("Prod"));
        const QString a = s.addNode(id, node(QStringLiteral("a")));
        const QString b = s.addNode(id, node(QStringLiteral("b")));
        const QString e = s.addEdge(id, newEdge(*s.workflow(id), a, b));
        const QString copy = s.duplicateWorkflow(id);
        QCOMPARE(s.activeWorkflowId(), std::optional<QString>(id));
        const Workflow& w = *s.workflow(copy);
        QCOMPARE(w.name, QStringLiteral("Prod (copia)"));
        QCOMPARE(w.nodes[0].id, a);
        QCOMPARE(w.nodes[1].workflowId, copy);
        QCOMPARE(w.edges[0].id, e);
        QCOMPARE(w.edges[0].workflowId, copy);
        QCOMPARE(s.workflows().size(), 2);
        QCOMPARE(s.duplicateWorkflow(QStringLiteral("nope")), QString());
    }

    void deletingMovesTheActiveWorkflow()
    {
        Fixture f;
        WorkflowStore& s = f.open();
        const QString a = s.createWorkflow(QStringLiteral("A"));
        const QString b = s.createWorkflow(QStringLiteral("B"));
        const QString c = s.createWorkflow(QStringLiteral("C"));
        s.setActiveWorkflow(b);
        s.deleteWorkflow(b);
        QCOMPARE(s.activeWorkflowId(), std::optional<QString>(a));
        s.deleteWorkflow(QStringLiteral("nope"));
        s.deleteWorkflow(c);
        QCOMPARE(s.activeWorkflowId(), std::optional<QString>(a));
        s.deleteWorkflow(a);
        QVERIFY(!s.activeWorkflowId());
    }

    void removingANodeRemovesItsEdges()
    {
        Fixture f;
        WorkflowStore& s = f.open();
        const QString id = s.createWorkflow(QStringLiteral("W"));
        const QString a = s.addNode(id, node(QStringLiteral("a")));
        const QString b = s.addNode(id, node(QStringLiteral("b")));
        const QString c = s.addNode(id, node(QStringLiteral("c")));
        s.addEdge(id, newEdge(*s.workflow(id), a, b));
        s.addEdge(id, newEdge(*s.workflow(id), c, a));
        const QString kept = s.addEdge(id, newEdge(*s.workflow(id), b, c));
        s.removeNode(id, a);
        QCOMPARE(s.workflow(id)->nodes.size(), 2);
        QCOMPARE(s.workflow(id)->edges.size(), 1);
        QCOMPARE(s.workflow(id)->edges[0].id, kept);
    }

    void latencyHistoryKeepsTheLastTwenty()
    {
        Fixture f;
        WorkflowStore& s = f.open();
        const QString id = s.createWorkflow(QStringLiteral("W"));
        const QString a = s.addNode(id, node(QStringLiteral("a")));
        for (int i = 1; i <= 25; ++i)
            s.updateNodeLatencyHistory(id, a, i);
        const WorkflowNode& n = s.workflow(id)->nodes[0];
        QCOMPARE(n.latencyHistory.size(), 20);
        QCOMPARE(n.latencyHistory.first(), 6);
        QCOMPARE(n.latencyMs, std::optional<qint64>(25));
    }

    void burstsAreWrittenOnce()
    {
        Fixture f;
        WorkflowStore& s = f.open();
        const QString id = s.createWorkflow(QStringLiteral("W"));
        const QString a = s.addNode(id, node(QStringLiteral("a")));
        f.time.advance(1000);
        const int before = f.storage.writes;
        for (int i = 0; i < 30; ++i) {
            s.updateNodePosition(id, a, QPointF(i, i));
            f.time.advance(13); // 30 changes within 400 ms
        }
        QCOMPARE(f.storage.writes, before);
        f.time.advance(500 - 13 - 1);
        QCOMPARE(f.storage.writes, before);
        f.time.advance(1);
        QCOMPARE(f.storage.writes, before + 1);
        QCOMPARE(f.saved().value(QStringLiteral("state")).toObject().value(QStringLiteral("workflows")).toArray()[0]
                     .toObject().value(QStringLiteral("nodes")).toArray()[0].toObject().value(QStringLiteral("position")).toObject()
                     .value(QStringLiteral("x")).toDouble(),
                 29.0);
        // The explicit save writes at once.
        s.renameWorkflow(id, QStringLiteral("Now"));
        QVERIFY(s.saveNow());
        QCOMPARE(f.storage.writes, before + 2);
        QVERIFY(!s.savePending());
    }

    void savedStateRoundTrips()
    {
        Fixture f;
        QString id;
        {
            WorkflowStore& s = f.open();
            id = s.createWorkflow(QStringLiteral("W"), QStringLiteral("desc"));
            const QString a = s.addNode(id, node(QStringLiteral("a"), QStringLiteral("https://a.example/health")));
            s.addEdge(id, newEdge(*s.workflow(id), a, a));
            s.updateWorkflowSettings(id, {.pollingIntervalMs = 0, .layoutAlgorithm = QStringLiteral("dagre-tb")});
            f.time.advance(500);
        }
        const QJsonObject saved = f.saved();
        QCOMPARE(saved.value(QStringLiteral("version")).toInt(-1), 0);
        const QJsonObject n = saved[QStringLiteral("state")][QStringLiteral("workflows")][0][QStringLiteral("nodes")][0].toObject();
        QVERIFY(n.value(QStringLiteral("latencyMs")).isNull());
        QVERIFY(n.value(QStringLiteral("lastChecked")).isNull());
        QVERIFY(n.value(QStringLiteral("serviceUrl")).isNull());
        const WorkflowStoreState before = f.store->state();
        WorkflowStore& again = f.open();
        QCOMPARE(again.state(), before);
        QCOMPARE(again.workflow(id)->settings.pollingIntervalMs, 0);
    }

    void unusableSavedTextIsKeptAside_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("kept");
        QTest::newRow("version 1") << "{\"state\":{\"workflows\":[{\"id\":\"x\",\"name\":\"Old\"}]},\"version\":1}" << true;
        QTest::newRow("not json") << "{broken" << true;
        QTest::newRow("null") << "null" << true;
        QTest::newRow("version not a number") << "{\"state\":{\"workflows\":[{\"id\":\"x\",\"name\":\"Old\"}],\"activeWorkflowId\":\"x\"},\"version\":\"v\"}"
                                              << false;
    }
    void unusableSavedTextIsKeptAside()
    {
        QFETCH(QString, text);
        QFETCH(bool, kept);
        Fixture f;
        f.storage.items.insert(WorkflowStore::storageKey(), text);
        if (kept)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("saved workflows could not be read")));
        WorkflowStore& s = f.open();
        QCOMPARE(s.workflows().isEmpty(), kept);
        if (!kept) {
            QCOMPARE(s.workflows()[0].name, QStringLiteral("Old"));
            QCOMPARE(s.activeWorkflowId(), std::optional<QString>(QStringLiteral("x")));
            return;
        }
        QCOMPARE(f.storage.items.value(WorkflowStore::storageKey()), text); // untouched until the next change
        s.createWorkflow(QStringLiteral("New"));
        f.time.advance(500);
        QCOMPARE(f.saved().value(QStringLiteral("version")).toInt(-1), 0);
        QStringList aside;
        for (auto it = f.storage.items.cbegin(); it != f.storage.items.cend(); ++it)
            if (it.key().startsWith(QStringLiteral("corvane-workflows.unreadable-")))
                aside << it.value();
        QCOMPARE(aside, QStringList{text});
        // Kept once only.
        s.renameWorkflow(s.workflows()[0].id, QStringLiteral("Again"));
        f.time.advance(500);
        QCOMPARE(f.storage.items.size(), 2);
    }

    void unknownIdsChangeNothing()
    {
        Fixture f;
        WorkflowStore& s = f.open();
        const QString id = s.createWorkflow(QStringLiteral("W"));
        const WorkflowStoreState before = s.state();
        s.renameWorkflow(QStringLiteral("x"), QStringLiteral("y"));
        s.updateNodePosition(id, QStringLiteral("x"), {});
        s.removeEdge(id, QStringLiteral("x"));
        QCOMPARE(s.addNode(QStringLiteral("x"), node(QStringLiteral("a"))), QString());
        QCOMPARE(s.state(), before);
    }
};

QTEST_APPLESS_MAIN(TestWorkflowStore)
#include "tst_workflowstore.moc"
