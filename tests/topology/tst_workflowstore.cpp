/*
 * Checks WorkflowStore from outside: its defaults, its edits, and what it writes to and reads back
 * from a local storage held in memory. A test opens a store through Fixture, changes it, moves the
 * manual clock forward so that the delayed save falls due, and then inspects either the store or
 * the saved JSON. The same clock supplies the timestamps and triggers the saves, so the amount a
 * test advances decides both. Saves are expected 500 ms after the last change, or at once through
 * saveNow(). Tests with a _data twin run once for each row of its table.
 */
#include "core/manualscheduler.h"
#include "host/localstorage.h"
#include "providers/kit/catalogue.h"
#include "topology/workflowstore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QtTest>

#include <cmath>

#include "testmain.h"
namespace tst_workflowstore {

using namespace corvane;

namespace {
// Holds what a store needs to live. Members are destroyed in reverse order, so the store goes
// first, while the storage and the clock it was built on still exist; keep it declared last.
struct Fixture {
    ManualScheduler time{1767225600000}; // the wall clock starts at 2026-01-01
    MemoryLocalStorage storage;
    std::unique_ptr<WorkflowStore> store;

    // Opens a store on the current storage and replaces the one before. The new store is built
    // before the old one is destroyed, and references handed out earlier are dead afterwards.
    // Calling it a second time stands for a restart of the program, because the storage stays.
    WorkflowStore& open()
    {
        // The scheduler is passed twice: one object serves both as wall clock and as timer, so a
        // single advance() moves the timestamps and fires a save that is due.
        store = std::make_unique<WorkflowStore>(storage, time, time);
        return *store;
    }
    // Parses the saved text afresh on each call. Absent or unparsable text gives an empty object,
    // which is why the tests read the version with toInt(-1): a missing version shows as -1 and
    // can't pass for the expected 0.
    QJsonObject saved() const
    {
        return QJsonDocument::fromJson(storage.items.value(WorkflowStore::storageKey()).toUtf8()).object();
    }
};

// Builds a node from a resource whose name is used for both text fields. Without an endpoint
// healthEndpoint stays unset instead of becoming an empty string.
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
    // Covers what a caller gets without asking for it: trimmed names, a blank description treated
    // as none, the new workflow made active, and the starting values of nodes and edges.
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
        // The clock has not moved since creation, so both stamps must be the same text.
        QCOMPARE(w.updatedAt, w.createdAt);
        // A new workflow tells an outage once, then its recovery; the rest is the saved form's default.
        WorkflowSettings defaults;
        defaults.repeatAlerts = false;
        QCOMPARE(w.settings, defaults);
        // An unset description is left out of the JSON altogether, not written as null.
        QVERIFY(!toJson(w).contains(QStringLiteral("description")));

        const QString a = s.addNode(id, node(QStringLiteral("a")));
        const QString b = s.addNode(id, customNode(QStringLiteral(" box "), {}, QStringLiteral("0123456789")));
        // Taken only after both nodes are in, because a growing list can move its elements and
        // leave an earlier reference dangling.
        const WorkflowNode& custom = s.workflow(id)->nodes[1];
        // The id is "custom-" followed by the first eight characters of the given text: 0123456789
        // gives 01234567.
        QCOMPARE(custom.resourceId, QStringLiteral("custom-01234567"));
        QCOMPARE(custom.label, QStringLiteral("box"));
        QCOMPARE(custom.health, QStringLiteral("unknown"));
        QVERIFY(custom.tags.isEmpty());
        QCOMPARE(s.workflow(id)->nodes[0].tags, QStringList{QStringLiteral("render")});
        QCOMPARE(s.workflow(id)->nodes[0].health, QStringLiteral("unknown")); // nothing is known before a probe
        const EdgeInput e = newEdge(*s.workflow(id), a, b);
        // The label is built from the labels of the two nodes, and the second was trimmed from "
        // box " when the node was made.
        QCOMPARE(e.label, QStringLiteral("a → box"));
        QCOMPARE(e.connectionType, QStringLiteral("http_call"));
        QCOMPARE(e.latencyThresholdMs, 500);
        QVERIFY(e.downtimeAlert && !e.alertEnabled);
        // An end that is not in the workflow gives an empty label, not half of one such as "a → ".
        QCOMPARE(newEdge(*s.workflow(id), a, QStringLiteral("gone")).label, QString());
    }

    // Lists which operations renew updatedAt. The stamp decides which copy wins when two stores
    // save the same workflow, so moving a row to the other list also changes the outcome of
    // savesMergeByIdAndUpdatedAt().
    void updatedAtRules_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("renews");
        // Each name must match a branch in updatedAtRules(). A name without a branch would run no
        // operation, and updatedAt would simply stay as it was.
        for (const char* op : {"rename", "settings", "addNode"})
            QTest::newRow(op) << QString::fromLatin1(op) << true;
        for (const char* op : {"position", "health", "history", "addEdge", "edgeStatus", "edgeAlerts", "edgeType", "removeEdge",
                               "removeNode", "description", "active"})
            QTest::newRow(op) << QString::fromLatin1(op) << false;
    }
    // Runs one operation on a workflow with two nodes and one edge, then compares the stamp with
    // the one taken before it.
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
        // A copy taken after the setup, since adding the nodes renews the stamp as well.
        const QString before = s.workflow(id)->updatedAt;
        // Without this step a renewed stamp would be the same text as the old one and the rows
        // that expect a change would fail.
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

    // A copy gets a workflow id of its own, but its nodes and edges keep theirs and only their
    // workflowId is changed. Node and edge ids are therefore unique within one workflow only, and
    // a lookup needs the workflow id too.
    void duplicateKeepsNodeAndEdgeIds()
    {
        Fixture f;
        WorkflowStore& s = f.open();
        const QString id = s.createWorkflow(QStringLiteral("Prod"));
        const QString a = s.addNode(id, node(QStringLiteral("a")));
        const QString b = s.addNode(id, node(QStringLiteral("b")));
        const QString e = s.addEdge(id, newEdge(*s.workflow(id), a, b));
        const QString copy = s.duplicateWorkflow(id);
        // Duplicating leaves the original active, unlike creating.
        QCOMPARE(s.activeWorkflowId(), std::optional<QString>(id));
        const Workflow& w = *s.workflow(copy);
        QCOMPARE(w.name, QStringLiteral("Prod (copia)"));
        QCOMPARE(w.nodes[0].id, a);
        QCOMPARE(w.nodes[1].workflowId, copy);
        QCOMPARE(w.edges[0].id, e);
        QCOMPARE(w.edges[0].workflowId, copy);
        QCOMPARE(s.workflows().size(), 2);
        // An unknown id yields an empty string and no copy.
        QCOMPARE(s.duplicateWorkflow(QStringLiteral("nope")), QString());
    }

    // Follows the active workflow through deletions. With A, B and C and B active, deleting B
    // falls back to A, the first one left; deleting C, which is not active, leaves A alone;
    // deleting A, the last, leaves none active.
    void deletingMovesTheActiveWorkflow()
    {
        Fixture f;
        WorkflowStore& s = f.open();
        const QString a = s.createWorkflow(QStringLiteral("A"));
        const QString b = s.createWorkflow(QStringLiteral("B"));
        const QString c = s.createWorkflow(QStringLiteral("C"));
        // Set explicitly so that the next deletion hits the active workflow while it has a
        // neighbour on either side. That shows the choice falls on the first in the list, not on
        // the one that followed.
        s.setActiveWorkflow(b);
        s.deleteWorkflow(b);
        QCOMPARE(s.activeWorkflowId(), std::optional<QString>(a));
        s.deleteWorkflow(QStringLiteral("nope"));
        s.deleteWorkflow(c);
        QCOMPARE(s.activeWorkflowId(), std::optional<QString>(a));
        s.deleteWorkflow(a);
        QVERIFY(!s.activeWorkflowId());
    }

    // The node is the start of one removed edge and the end of the other, so both directions are
    // covered. The edge from b to c doesn't touch it and must survive with its id.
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
        // 25 samples go in with their own number as value. The five oldest fall out, so 6 to 25
        // remain, oldest first, and latencyMs follows the newest, 25.
        for (int i = 1; i <= 25; ++i)
            s.updateNodeLatencyHistory(id, a, i);
        const WorkflowNode& n = s.workflow(id)->nodes[0];
        QCOMPARE(n.latencyHistory.size(), 20);
        QCOMPARE(n.latencyHistory.first(), 6);
        QCOMPARE(n.latencyMs, std::optional<qint64>(25));
    }

    // Shows that the save delay restarts with every change and that a burst ends in one write
    // holding the last state.
    void burstsAreWrittenOnce()
    {
        Fixture f;
        WorkflowStore& s = f.open();
        const QString id = s.createWorkflow(QStringLiteral("W"));
        const QString a = s.addNode(id, node(QStringLiteral("a")));
        // Lets the save caused by the setup happen first, so the count taken next isn't disturbed
        // by it.
        f.time.advance(1000);
        const int before = f.storage.writes;
        for (int i = 0; i < 30; ++i) {
            s.updateNodePosition(id, a, QPointF(i, i));
            f.time.advance(13); // 30 changes within 400 ms
        }
        QCOMPARE(f.storage.writes, before);
        // The last move happened at 377 ms and the clock now stands at 390, so the save is due at
        // 877. This step stops at 876, well past 500 ms from the first move, and still nothing may
        // have been written; one more millisecond brings the write.
        f.time.advance(500 - 13 - 1);
        QCOMPARE(f.storage.writes, before);
        f.time.advance(1);
        QCOMPARE(f.storage.writes, before + 1);
        // The last turn of the loop set x to 29, so the one write must hold the final position and
        // none of the earlier ones.
        QCOMPARE(f.saved().value(QStringLiteral("state")).toObject().value(QStringLiteral("workflows")).toArray()[0]
                     .toObject().value(QStringLiteral("nodes")).toArray()[0].toObject().value(QStringLiteral("position")).toObject()
                     .value(QStringLiteral("x")).toDouble(),
                 29.0);
        // The explicit save writes at once.
        s.renameWorkflow(id, QStringLiteral("Now"));
        QVERIFY(s.saveNow());
        QCOMPARE(f.storage.writes, before + 2);
        // The explicit save also covers the rename that was waiting, so no delayed write is left
        // over for the same change.
        QVERIFY(!s.savePending());
    }

    // Saves, reopens and compares the whole state, with values that are easily lost: a polling
    // interval of 0, unset node fields and an edge from a node to itself.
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
            // Exactly the save delay, so the automatic save runs here and saveNow() isn't needed.
            f.time.advance(500);
        }
        const QJsonObject saved = f.saved();
        QCOMPARE(saved.value(QStringLiteral("version")).toInt(-1), 0);
        const QJsonObject n = saved[QStringLiteral("state")][QStringLiteral("workflows")][0][QStringLiteral("nodes")][0].toObject();
        // isNull() is false for a member that is absent, so these three checks demand that the
        // unset fields are really written, as null.
        QVERIFY(n.value(QStringLiteral("latencyMs")).isNull());
        QVERIFY(n.value(QStringLiteral("lastChecked")).isNull());
        QVERIFY(n.value(QStringLiteral("serviceUrl")).isNull());
        // Has to be a copy: the next open() destroys the store it comes from.
        const WorkflowStoreState before = f.store->state();
        WorkflowStore& again = f.open();
        QCOMPARE(again.state(), before);
        // Zero is a valid setting of its own and must not be mistaken for a missing value and
        // replaced by the default.
        QCOMPARE(again.workflow(id)->settings.pollingIntervalMs, 0);
    }

    // The alert rules are saved only where they differ from the defaults: a workflow that keeps them is saved in
    // exactly the members the previous version wrote, and one that changes them loses nothing else to a reader
    // that ignores the new members.
    void alertRulesRoundTrip()
    {
        const QStringList previousSettings{QStringLiteral("pollingIntervalMs"), QStringLiteral("showLatencyLabels"),
                                           QStringLiteral("showHealthBadges"), QStringLiteral("alertsEnabled"),
                                           QStringLiteral("globalLatencyThresholdMs"), QStringLiteral("layoutAlgorithm"),
                                           QStringLiteral("color")};
        const QStringList previousNode{QStringLiteral("id"), QStringLiteral("workflowId"), QStringLiteral("provider"),
                                       QStringLiteral("resourceType"), QStringLiteral("resourceId"), QStringLiteral("resourceName"),
                                       QStringLiteral("label"), QStringLiteral("position"), QStringLiteral("health"),
                                       QStringLiteral("latencyMs"), QStringLiteral("latencyHistory"), QStringLiteral("lastChecked"),
                                       QStringLiteral("tags"), QStringLiteral("healthEndpoint"), QStringLiteral("serviceUrl")};
        // QJsonObject::keys() returns its names in sorted order, so the lists above, written in
        // reading order, must be sorted before they can be compared.
        auto sorted = [](QStringList l) {
            l.sort();
            return l;
        };
        QCOMPARE(toJson(WorkflowSettings{}).keys(), sorted(previousSettings));
        QCOMPARE(toJson(WorkflowNode{}).keys(), sorted(previousNode));

        Fixture f;
        QString id;
        QString a;
        {
            WorkflowStore& s = f.open();
            id = s.createWorkflow(QStringLiteral("W"));
            a = s.addNode(id, node(QStringLiteral("a"), QStringLiteral("https://a.example/health")));
            // The workflow is silenced until a given time, and the node below without an end, so
            // both forms of Silence go through the saved text.
            s.updateWorkflowSettings(id, {.failuresToDown = 3, .passesToRecover = 2, .rootCauseOnly = false, .repeatAlerts = false,
                                          .silence = Silence{true, QStringLiteral("2026-12-16T08:00:00.000Z")}});
            s.updateNodeAlerts(id, a, {.failuresToDown = 4, .expectedStatus = QStringLiteral("200, 204"), .silence = Silence{true, {}}});
            // No node called root is added here, yet the reference must come back unchanged after
            // reopening.
            s.updateNodeAffectedBy(id, a, QStringLiteral("root"));
            f.time.advance(500);
        }
        const WorkflowStoreState before = f.store->state();
        QCOMPARE(f.open().state(), before);

        // What a reader of the previous format keeps: every member it knows, with the same values.
        QJsonObject w = f.saved()[QStringLiteral("state")][QStringLiteral("workflows")][0].toObject();
        QJsonObject settings = w[QStringLiteral("settings")].toObject();
        // The loop walks the list that keys() returned, so members can be removed from the object
        // on the way.
        for (const QString& k : settings.keys())
            if (!previousSettings.contains(k))
                settings.remove(k);
        QJsonArray nodes = w[QStringLiteral("nodes")].toArray();
        QJsonObject n = nodes[0].toObject();
        for (const QString& k : n.keys())
            if (!previousNode.contains(k))
                n.remove(k);
        // QJsonArray and QJsonObject are values: the trimmed node was a copy and has to be put
        // back into the array, and the array into the workflow, or the removals would be lost.
        nodes[0] = n;
        w[QStringLiteral("settings")] = settings;
        w[QStringLiteral("nodes")] = nodes;
        ReadIssues issues;
        const Workflow previous = workflowFromJson(w, &issues);
        // Text without the newer members must read without a single problem; otherwise a file from
        // the previous format would be treated as damaged and set aside.
        QVERIFY(issues.clean());
        Workflow expected = before.workflows.constFirst();
        // A member that is absent reads as the default of WorkflowSettings, not as the value
        // createWorkflow() gives. The two differ for repeatAlerts, so the expectation is built
        // from this object.
        const WorkflowSettings defaults;
        expected.settings.failuresToDown = defaults.failuresToDown;
        expected.settings.passesToRecover = defaults.passesToRecover;
        expected.settings.rootCauseOnly = defaults.rootCauseOnly;
        expected.settings.repeatAlerts = defaults.repeatAlerts;
        expected.settings.silence = defaults.silence;
        WorkflowNode& en = expected.nodes[0];
        // Reset to unset instead of to a number, since at node level these fields are optional.
        en.failuresToDown.reset();
        en.expectedStatus = WorkflowNode().expectedStatus;
        en.silence = {};
        en.affectedBy.reset();
        QCOMPARE(previous, expected);
    }

    // Hostile or damaged saved text: the store starts with whatever workflows it can read, says so once, and
    // keeps the original aside before its first write, so nothing is ever lost to an overwrite.
    void savedTextTable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");    // the workflows the store starts with
        QTest::addColumn<bool>("aside");           // the original is kept aside before the first write
        const QString old = QStringLiteral("{\"id\":\"x\",\"name\":\"Old\"}");
        // Wraps a workflows value in a complete saved text. Both parts go through one arg() call,
        // which replaces them in a single pass, so a percent sign and digit inside the first would
        // not be filled in again.
        auto saved = [](const QString& workflows, const QString& extra = {}) {
            return QStringLiteral("{\"state\":{\"workflows\":%1%2},\"version\":0}").arg(workflows, extra);
        };
        // Puts the damage inside a workflow that is otherwise readable. The rows built with it
        // expect Old to survive, so one bad member never costs the whole workflow.
        auto one = [&](const QString& members) {
            return saved(QStringLiteral("[{\"id\":\"x\",\"name\":\"Old\",%1}]").arg(members));
        };
        const QStringList none;
        const QStringList oldOnly{QStringLiteral("Old")};
        QTest::newRow("clean") << saved(QLatin1Char('[') + old + QLatin1Char(']')) << oldOnly << false;
        QTest::newRow("empty object") << "{}" << none << false;
        // Its workflow is readable, but a different version number means the content isn't
        // interpreted at all. A version that is no number, a few rows below, is only reported and
        // the workflows are still read.
        QTest::newRow("version 1") << "{\"state\":{\"workflows\":[{\"id\":\"x\",\"name\":\"Old\"}]},\"version\":1}" << none << true;
        QTest::newRow("not json") << "{broken" << none << true;
        QTest::newRow("null") << "null" << none << true;
        QTest::newRow("a list") << "[1,2]" << none << true;
        QTest::newRow("version not a number") << QStringLiteral("{\"state\":{\"workflows\":[") + old + QStringLiteral("],\"activeWorkflowId\":\"x\"},\"version\":\"v\"}")
                                              << oldOnly << true;
        QTest::newRow("state is text") << "{\"state\":\"{}\",\"version\":0}" << none << true;
        QTest::newRow("workflows an object") << saved(QStringLiteral("{\"x\":") + old + QLatin1Char('}')) << none << true;
        QTest::newRow("numbers as items") << saved(QStringLiteral("[1,2,") + old + QLatin1Char(']')) << oldOnly << true;
        QTest::newRow("item without id") << saved(QStringLiteral("[{\"name\":\"Blank\"},") + old + QLatin1Char(']'))
                                         << oldOnly << true;
        // The first item with an id wins and the later one is dropped.
        QTest::newRow("id used twice") << saved(QLatin1Char('[') + old + QStringLiteral(",{\"id\":\"x\",\"name\":\"Twin\"}]"))
                                       << oldOnly << true;
        // Nothing known is damaged here, but the next write would drop the extra member, so the
        // original still has to be kept aside.
        QTest::newRow("unknown root member") << QStringLiteral("{\"state\":{\"workflows\":[") + old + QStringLiteral("]},\"version\":0,\"extra\":1}")
                                             << oldOnly << true;
        QTest::newRow("unknown workflow member") << one(QStringLiteral("\"owner\":\"me\"")) << oldOnly << true;
        // This row and the next try the count just below and just above what is accepted; neither
        // value may be taken over, and the workflow stays.
        QTest::newRow("failures to down 0") << one(QStringLiteral("\"settings\":{\"failuresToDown\":0}")) << oldOnly << true;
        QTest::newRow("passes to recover 11") << one(QStringLiteral("\"nodes\":[{\"id\":\"n\",\"passesToRecover\":11}]")) << oldOnly << true;
        QTest::newRow("expected status unreadable") << one(QStringLiteral("\"nodes\":[{\"id\":\"n\",\"expectedStatus\":\"ok\"}]")) << oldOnly << true;
        QTest::newRow("silenced until no time") << one(QStringLiteral("\"settings\":{\"silenced\":true,\"silencedUntil\":\"soon\"}")) << oldOnly << true;
        QTest::newRow("nodes an object") << one(QStringLiteral("\"nodes\":{}")) << oldOnly << true;
        QTest::newRow("node a number") << one(QStringLiteral("\"nodes\":[7]")) << oldOnly << true;
        QTest::newRow("latency at the minimum") << one(QStringLiteral("\"nodes\":[{\"id\":\"n\",\"latencyMs\":-9223372036854775808}]"))
                                                << oldOnly << true;
        // Such a value is a valid double but doesn't fit a 64-bit integer, and converting it
        // unchecked is undefined in C++. The range has to be checked before the conversion.
        QTest::newRow("latency 1e300") << one(QStringLiteral("\"nodes\":[{\"id\":\"n\",\"latencyMs\":1e300}]")) << oldOnly << true;
        // Mixes values that are too large and negative with a usable one, so entries have to be
        // judged one by one.
        QTest::newRow("history huge") << one(QStringLiteral("\"nodes\":[{\"id\":\"n\",\"latencyHistory\":[1e19,-1,5]}]"))
                                      << oldOnly << true;
        QTest::newRow("position huge") << one(QStringLiteral("\"nodes\":[{\"id\":\"n\",\"position\":{\"x\":1e308,\"y\":2}}]"))
                                       << oldOnly << true;
        // Just above the largest 64-bit integer, about 9.22e18, so a limit that is only slightly
        // too generous shows up.
        QTest::newRow("threshold huge") << one(QStringLiteral("\"edges\":[{\"id\":\"e\",\"latencyThresholdMs\":9.3e18}]"))
                                        << oldOnly << true;
        QTest::newRow("polling every millisecond") << one(QStringLiteral("\"settings\":{\"pollingIntervalMs\":1}")) << oldOnly << true;
        QTest::newRow("description a number") << one(QStringLiteral("\"description\":5")) << oldOnly << true;
        QTest::newRow("active a number") << saved(QLatin1Char('[') + old + QLatin1Char(']'), QStringLiteral(",\"activeWorkflowId\":3"))
                                         << oldOnly << true;
        // The padding alone is 8 × 1,048,576 characters, and the JSON around it takes the text
        // over the limit. It is well formed and holds a readable workflow, yet nothing is read
        // from it because of its size.
        QTest::newRow("over 8 MiB") << saved(QLatin1Char('[') + old + QLatin1Char(']'), QStringLiteral(",\"activeWorkflowId\":\"") +
                                                                                   QString(8 << 20, u'x') + QLatin1Char('"'))
                                    << none << true;
    }
    // Opens a store on the row's text, checks what was read, then makes two changes, each followed
    // by a save, to see that the original is set aside exactly once.
    void savedTextTable()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        QFETCH(bool, aside);
        Fixture f;
        // Must be in the storage before open(), as the expected workflows are checked straight
        // after it.
        f.storage.items.insert(WorkflowStore::storageKey(), text);
        // size() counts UTF-16 units, which equals the bytes here because the texts are plain
        // ASCII.
        const bool tooLarge = text.size() > WorkflowStore::kMaxStoredBytes;
        if (aside && !tooLarge)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^saved workflows do not match the saved form")));
        WorkflowStore& s = f.open();
        QStringList read;
        for (const Workflow& w : s.workflows())
            read << w.name;
        QCOMPARE(read, names);
        // Whatever the row contained, the values that reach the store must lie within their
        // ranges, so later code can use them without checking again.
        for (const Workflow& w : s.workflows()) {
            for (const WorkflowNode& n : w.nodes) {
                QVERIFY(!n.latencyMs || *n.latencyMs >= 0);
                QVERIFY(std::abs(n.position.x()) <= kMaxCanvasCoordinate);
                // Up to 2^53 a double holds every whole number exactly, so a latency below it
                // comes through JSON unchanged.
                for (qint64 l : n.latencyHistory)
                    QVERIFY(l >= 0 && l < (qint64(1) << 53));
            }
            QVERIFY(w.settings.pollingIntervalMs == 0 || w.settings.pollingIntervalMs >= kMinPollingIntervalMs);
        }
        if (!tooLarge)
            QCOMPARE(f.storage.items.value(WorkflowStore::storageKey()), text); // untouched until the next change

        s.createWorkflow(QStringLiteral("New"));
        // The first save after a change is the moment the original would be overwritten, so the
        // copy must exist once this step is over.
        f.time.advance(500);
        QCOMPARE(f.saved().value(QStringLiteral("version")).toInt(-1), 0);
        QStringList keptAside;
        for (auto it = f.storage.items.cbegin(); it != f.storage.items.cend(); ++it)
            if (it.key().startsWith(QStringLiteral("corvane-workflows.aside-")))
                keptAside << it.value();
        // Compares the full text, so the copy must be identical to the original, and a clean text
        // must leave no copy behind.
        QCOMPARE(keptAside, aside ? QStringList{text} : QStringList());
        // Kept once only; the readable workflows were saved with the new one.
        s.renameWorkflow(s.workflows()[0].id, QStringLiteral("Again"));
        f.time.advance(500);
        // The main entry plus one copy, or the main entry alone. A second copy made by the second
        // save would raise the count to 3.
        QCOMPARE(f.storage.items.size(), aside ? 2 : 1);
        QCOMPARE(f.saved()[QStringLiteral("state")][QStringLiteral("workflows")].toArray().size(), names.size() + 1);
    }

    // The copy has to succeed before the main entry may be replaced. When it can't be made, the
    // save fails as a whole and the old text stays; a later attempt makes the copy and then saves.
    void savedTextIsNeverOverwrittenWhenItCannotBeKeptAside()
    {
        Fixture f;
        const QString text = QStringLiteral("{\"state\":{\"workflows\":[7]},\"version\":0}");
        f.storage.items.insert(WorkflowStore::storageKey(), text);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^saved workflows do not match")));
        WorkflowStore& s = f.open();
        // Switched on only after opening, so the text is read normally and just the writing fails.
        f.storage.refuseWrites = true;
        s.createWorkflow(QStringLiteral("New"));
        // Must be announced before saveNow(), which is where the warning is raised; QtTest also
        // fails the test if an announced message never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not keep the unreadable saved workflows aside")));
        QVERIFY(!s.saveNow());
        QCOMPARE(f.storage.items.value(WorkflowStore::storageKey()), text);
        f.storage.refuseWrites = false;
        // No new change is made in between: the failed attempt left the workflow waiting, so a
        // plain retry is enough.
        QVERIFY(s.saveNow());
        QCOMPARE(f.storage.items.value(QStringLiteral("corvane-workflows.aside-1")), text);
    }

    // A write that fails says why and leaves the changes unsaved; the next successful one clears it.
    void aFailedSaveSaysWhy()
    {
        Fixture f;
        WorkflowStore& s = f.open();
        // Counts the signal over the whole test. It is expected only when saving starts to fail
        // and when it works again, not for every attempt.
        QSignalSpy state(&s, &WorkflowStore::saveStateChanged);
        f.storage.refuseWrites = true;
        const QString id = s.createWorkflow(QStringLiteral("W"));
        f.time.advance(500); // the automatic save fails too
        QCOMPARE(s.saveError(), QStringLiteral("No space left on device"));
        QCOMPARE(state.size(), 1);
        const Status explicitSave = s.saveNow();
        QCOMPARE(explicitSave.errorMessage(), QStringLiteral("No space left on device"));
        QCOMPARE(state.size(), 1); // still failing: nothing new to tell
        f.storage.refuseWrites = false;
        // A new change is what starts the delay for another automatic save. That save writes the
        // whole state, including the workflow whose first save failed.
        s.renameWorkflow(id, QStringLiteral("V"));
        f.time.advance(500);
        QVERIFY(s.saveError().isEmpty());
        QCOMPARE(state.size(), 2);
        QCOMPARE(f.saved()[QStringLiteral("state")][QStringLiteral("workflows")][0][QStringLiteral("name")].toString(),
                 QStringLiteral("V"));
    }

    // Two stores on one profile (two programs) each save their whole state; neither loses what the other made.
    void savesMergeByIdAndUpdatedAt_data()
    {
        QTest::addColumn<QString>("script"); // what the second store does after the first has saved
        QTest::addColumn<QStringList>("names"); // saved at the end, in order
        // B's own workflow comes after those already in the storage, so the order is Shared, A, B.
        QTest::newRow("each creates one") << "create" << QStringList{QStringLiteral("Shared"), QStringLiteral("A"), QStringLiteral("B")};
        // Moving a node doesn't renew updatedAt, so the copy renamed by A is the newer one and
        // replaces B's, although B changed its copy later.
        QTest::newRow("the other renamed later") << "move" << QStringList{QStringLiteral("Renamed by A"), QStringLiteral("A")};
        QTest::newRow("this one renamed later") << "rename" << QStringList{QStringLiteral("Renamed by B"), QStringLiteral("A")};
        // The storage still holds the shared workflow when B saves. B has to remember that it
        // deleted it, or the merge would bring it back.
        QTest::newRow("this one deleted it") << "delete" << QStringList{QStringLiteral("A")};
    }
    void savesMergeByIdAndUpdatedAt()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, names);
        Fixture f;
        QString shared;
        {
            WorkflowStore& first = f.open();
            shared = first.createWorkflow(QStringLiteral("Shared"));
            first.addNode(shared, node(QStringLiteral("n")));
            // Saved at once, so that both stores built below start from the same shared workflow.
            QVERIFY(first.saveNow());
        }
        WorkflowStore a(f.storage, f.time, f.time);
        WorkflowStore b(f.storage, f.time, f.time);
        // Separates the stamps: the shared workflow is the oldest, A's changes come 1000 ms later
        // and B's another 1000 ms after that, so each comparison has a clear winner.
        f.time.advance(1000);
        a.createWorkflow(QStringLiteral("A"));
        // In the rename row A renames as well, so B's later rename has a real rival to win
        // against.
        if (script == u"move" || script == u"rename")
            a.renameWorkflow(shared, QStringLiteral("Renamed by A"));
        f.time.advance(1000); // A saves
        if (script == u"create")
            b.createWorkflow(QStringLiteral("B"));
        else if (script == u"move")
            b.updateNodePosition(shared, b.workflow(shared)->nodes[0].id, QPointF(99, 99)); // leaves updatedAt
        else if (script == u"rename")
            b.renameWorkflow(shared, QStringLiteral("Renamed by B"));
        else
            b.deleteWorkflow(shared);
        f.time.advance(1000); // B saves
        QStringList saved;
        for (const QJsonValue& w : f.saved()[QStringLiteral("state")][QStringLiteral("workflows")].toArray())
            saved << w[QStringLiteral("name")].toString();
        QCOMPARE(saved, names);
        // B now shows what it saved.
        QStringList shown;
        for (const Workflow& w : b.workflows())
            shown << w.name;
        // After its save B must have taken over the merged result in memory too; otherwise its
        // next save would start from an outdated list.
        QCOMPARE(shown, names);
    }

    // Calls the reader directly, without a store, to see that each bad value is dropped alone
    // while its neighbours are kept.
    void readerRangeChecksEveryNumber()
    {
        ReadIssues issues;
        const WorkflowNode n = nodeFromJson(
            QJsonDocument::fromJson("{\"latencyMs\":1e19,\"position\":{\"x\":-1e300,\"y\":12.5},\"latencyHistory\":[1,2,3,4,5,6,7,8,9,"
                                    "10,11,12,13,14,15,16,17,18,19,20,21,22],\"tags\":[\"a\",1]}")
                .object(),
            &issues, QStringLiteral("n"));
        QVERIFY(!n.latencyMs);
        // Only x falls back to 0; the usable y of the same point is kept.
        QCOMPARE(n.position, QPointF(0, 12.5));
        QCOMPARE(n.latencyHistory.size(), kLatencyHistory);
        // The 22 samples are cut down to the limit from the front, so the newest stays at the end.
        QCOMPARE(n.latencyHistory.constLast(), 22);
        QCOMPARE(n.tags, QStringList{QStringLiteral("a")});
        QCOMPARE(issues.count, 4);
        // The text passed as the last argument is the start of the path in each message, so a
        // problem names the place where it was found.
        QVERIFY(issues.problems.contains(QStringLiteral("n.latencyMs: not a usable whole number")));
        ReadIssues none;
        // What the writer makes of a default Workflow must read without a problem, or the store
        // would set aside text it had written itself.
        workflowFromJson(toJson(Workflow{}), &none);
        QVERIFY(none.clean());
    }

    // Tries an unknown id at each level: workflow, node and edge. Such calls are ignored, and
    // addNode() tells the caller by returning an empty id.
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
        // Compares the whole state, so a change to the known workflow would be noticed as well.
        QCOMPARE(s.state(), before);
    }
};

CORVANE_TEST_APPLESS_MAIN(TestWorkflowStore)

} // namespace tst_workflowstore
#include "tst_workflowstore.moc"
