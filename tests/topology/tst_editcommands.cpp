/*
 * Pushes canvas edit commands onto a QUndoStack over an in-memory WorkflowStore and checks that
 * undo and redo bring back whole Workflow values, not only the field a command touched. The stack
 * runs a command when it is pushed, so the tests read results straight from the store, copy the
 * workflow as a snapshot and compare it after moving along the stack. Fixed steps try the edits
 * one at a time; seeded random sequences then mix them. The remaining tests call the store
 * directly.
 */
#include "core/manualscheduler.h"
#include "host/localstorage.h"
#include "providers/kit/catalogue.h"
#include "topology/editcommands.h"
#include "topology/workflowstore.h"

#include <QRandomGenerator>
#include <QUndoStack>
#include <QRegularExpression>
#include <QtTest>

#include "testmain.h"
namespace tst_editcommands {

using namespace corvane;

namespace {
// Members are built top to bottom, so storage and time exist before the store. The stack is
// destroyed first, while the store its commands were given is still alive.
struct Fixture {
    ManualScheduler time{1767225600000};
    MemoryLocalStorage storage;
    WorkflowStore store{storage, time, time};
    QUndoStack stack;
    QString id = store.createWorkflow(QStringLiteral("W"));

    const Workflow& w() const { return *store.workflow(id); }
    QString add(const QString& name, QPointF at = {})
    {
        // push() hands the command to the stack and runs its redo(). Reading the id through c
        // afterwards relies on the stack having kept the command, not merged it into the one
        // before.
        auto* c = new AddNodeCommand(store, id, nodeFromResource({QStringLiteral("render"), QStringLiteral("render_service"), name, name,
                                                                  std::nullopt, std::nullopt}, at));
        stack.push(c);
        return c->nodeId();
    }
    QString connect(const QString& a, const QString& b)
    {
        auto* c = new AddEdgeCommand(store, id, newEdge(w(), a, b));
        stack.push(c);
        return c->edgeId();
    }
};

// What must hold after any sequence of canvas operations.
void checkInvariants(const Workflow& w)
{
    // Node ids are gathered first because the edge loop needs the full set to find dangling ends.
    // A failed check returns only from this helper, so a caller that loops must ask
    // QTest::currentTestFailed() itself.
    QSet<QString> nodes;
    for (const WorkflowNode& n : w.nodes) {
        QVERIFY2(!nodes.contains(n.id), "duplicate node id");
        QCOMPARE(n.workflowId, w.id);
        nodes.insert(n.id);
    }
    QSet<QString> edges;
    for (const WorkflowEdge& e : w.edges) {
        QVERIFY2(!edges.contains(e.id), "duplicate edge id");
        QVERIFY2(nodes.contains(e.source) && nodes.contains(e.target), "dangling edge");
        QCOMPARE(e.workflowId, w.id);
        edges.insert(e.id);
    }
}
} // namespace

class TestEditCommands : public QObject {
    Q_OBJECT
private slots:
    void eachStepUndoesAndRedoesExactly_data()
    {
        // The number selects a case in the test's switch. A row without a case would change
        // nothing and fail at the check that after differs from before.
        QTest::addColumn<int>("step");
        QTest::newRow("add") << 0;
        QTest::newRow("move") << 1;
        QTest::newRow("connect") << 2;
        QTest::newRow("delete node with edges") << 3;
        QTest::newRow("delete edge") << 4;
        QTest::newRow("retype") << 5;
        QTest::newRow("rename") << 6;
    }
    void eachStepUndoesAndRedoesExactly()
    {
        QFETCH(int, step);
        Fixture f;
        const QString a = f.add(QStringLiteral("a"), {0, 0});
        const QString b = f.add(QStringLiteral("b"), {400, 0});
        const QString c = f.add(QStringLiteral("c"), {800, 0});
        const QString ab = f.connect(a, b);
        f.connect(b, c);
        // Closes the ring a>b>c>a: deleting b must take two edges and leave this one.
        f.connect(c, a);
        f.time.advance(60000); // a step that renews updatedAt shows it
        const Workflow before = f.w();
        switch (step) {
        case 0: f.add(QStringLiteral("d"), {10, 10}); break;
        // The first map holds the positions to go back to, so it has to match those given to add()
        // above.
        case 1: f.stack.push(new MoveNodesCommand(f.store, f.id, {{a, {0, 0}}, {c, {800, 0}}}, {{a, {32, 48}}, {c, {0, 96}}}, QStringLiteral("Mover"))); break;
        case 2: f.connect(a, c); break;
        case 3: f.stack.push(new DeleteItemsCommand(f.store, f.id, {b}, {})); break;
        case 4: f.stack.push(new DeleteItemsCommand(f.store, f.id, {}, {ab})); break;
        case 5: f.stack.push(new RetypeEdgeCommand(f.store, f.id, ab, QStringLiteral("database"))); break;
        case 6: f.stack.push(new RenameWorkflowCommand(f.store, f.id, QStringLiteral("Prod"))); break;
        }
        const Workflow after = f.w();
        // A step without effect would pass the undo and redo checks for nothing.
        QVERIFY(after != before);
        // Moving the clock before undo and again before redo exposes a command that stamps the
        // current time instead of putting back the recorded one.
        f.time.advance(60000);
        f.stack.undo();
        QCOMPARE(f.w(), before);
        f.time.advance(60000);
        f.stack.redo();
        QCOMPARE(f.w(), after);
        checkInvariants(f.w());
    }
    void deletingANodeTakesItsEdgesAndUndoPutsThemBackInPlace()
    {
        Fixture f;
        const QString a = f.add(QStringLiteral("a"));
        const QString b = f.add(QStringLiteral("b"));
        const QString c = f.add(QStringLiteral("c"));
        f.connect(a, b);
        f.connect(b, c);
        f.connect(a, c);
        // The edge between a and c hangs on both deleted nodes and must come back once. The nodes
        // return to indexes 0 and 2 around b, not to the end of the list.
        f.stack.push(new DeleteItemsCommand(f.store, f.id, {a, c}, {}));
        QCOMPARE(f.w().nodes.size(), 1);
        QVERIFY(f.w().edges.isEmpty());
        f.stack.undo();
        QCOMPARE(f.w().nodes.size(), 3);
        QCOMPARE(f.w().nodes[0].id, a);
        QCOMPARE(f.w().nodes[2].id, c);
        QCOMPARE(f.w().edges.size(), 3);
    }
    void nudgesOfOneSelectionAreOneStep()
    {
        Fixture f;
        const QString a = f.add(QStringLiteral("a"), {0, 0});
        const QString b = f.add(QStringLiteral("b"), {0, 0});
        for (int i = 0; i < 3; ++i) {
            // Each push starts where the last one ended: 0 to 16, 16 to 32, 32 to 48. Merged, they
            // form one step from 0 to 48, which a single undo takes back.
            const QPointF at(16 * i, 0);
            f.stack.push(new MoveNodesCommand(f.store, f.id, {{a, at}}, {{a, at + QPointF(16, 0)}}, QStringLiteral("Mover"), kNudgeMergeKey));
        }
        f.stack.push(new MoveNodesCommand(f.store, f.id, {{b, {}}}, {{b, {0, 16}}}, QStringLiteral("Mover"), kNudgeMergeKey));
        QCOMPARE(f.stack.count(), 4); // two adds, a's nudges, b's nudge
        f.stack.undo();
        f.stack.undo();
        QCOMPARE(f.w().nodes[0].position, QPointF(0, 0));
    }
    void storeEditsForUndo()
    {
        Fixture f;
        const QString a = f.add(QStringLiteral("a"));
        WorkflowNode copy = *f.w().node(a);
        // Restoring a record that is present is ignored; an index past the end appends.
        f.store.restoreNode(f.id, copy, 0);
        QCOMPARE(f.w().nodes.size(), 1);
        copy.id = QStringLiteral("other");
        f.store.restoreNode(f.id, copy, 99);
        QCOMPARE(f.w().nodes.last().id, QStringLiteral("other"));
        // One batch of positions is one change and one write.
        QSignalSpy changes(&f.store, &WorkflowStore::changed);
        // The unknown id is passed over and does not stop the other two from moving.
        f.store.updateNodePositions(f.id, {{a, {5, 5}}, {QStringLiteral("other"), {7, 7}}, {QStringLiteral("ghost"), {1, 1}}});
        QCOMPARE(changes.size(), 1);
        QCOMPARE(f.w().nodes[0].position, QPointF(5, 5));
        QCOMPARE(f.w().nodes[1].position, QPointF(7, 7));
    }
    void randomSequencesKeepTheStoreSound()
    {
        for (quint32 seed = 1; seed <= 40; ++seed) {
            QRandomGenerator rng(seed);
            Fixture f;
            // The workflow was created outside the stack, so undoing everything ends here, at an
            // empty canvas that still exists.
            const Workflow start = f.w();
            for (int step = 0; step < 60; ++step) {
                const Workflow& w = f.w();
                // Returns a copy of the id, which stays valid when the push changes the list. The
                // list must not be empty; the callers check that first.
                const auto pick = [&](const auto& list) { return list[rng.bounded(int(list.size()))].id; };
                switch (rng.bounded(8)) {
                case 0:
                case 1: f.add(QStringLiteral("n%1").arg(step), QPointF(rng.bounded(500), rng.bounded(500))); break;
                case 2:
                    if (w.nodes.size() >= 2)
                        f.connect(pick(w.nodes), pick(w.nodes));
                    break;
                case 3:
                    if (!w.nodes.isEmpty()) {
                        const QString n = pick(w.nodes);
                        f.stack.push(new MoveNodesCommand(f.store, f.id, {{n, w.node(n)->position}}, {{n, {16, 32}}}, QStringLiteral("Mover")));
                    }
                    break;
                case 4: {
                    // The edge may hang on the chosen node, and on an empty canvas both lists are
                    // empty; the command has to bear both.
                    QStringList nodes, edges;
                    if (!w.nodes.isEmpty())
                        nodes << pick(w.nodes);
                    if (!w.edges.isEmpty())
                        edges << pick(w.edges);
                    f.stack.push(new DeleteItemsCommand(f.store, f.id, nodes, edges));
                    break;
                }
                case 5:
                    if (!w.edges.isEmpty())
                        f.stack.push(new RetypeEdgeCommand(f.store, f.id, pick(w.edges), QStringLiteral("auth")));
                    break;
                case 6: f.stack.undo(); break;
                case 7: f.stack.redo(); break;
                }
                checkInvariants(f.w());
                if (QTest::currentTestFailed())
                    QFAIL(qPrintable(QStringLiteral("seed %1 step %2").arg(seed).arg(step)));
            }
            // Steps left undone by case 6 are redone first, so that end is the state at the top of
            // the stack.
            while (f.stack.canRedo())
                f.stack.redo();
            checkInvariants(f.w());
            const Workflow end = f.w();
            while (f.stack.canUndo())
                f.stack.undo();
            QCOMPARE(f.w(), start);
            while (f.stack.canRedo())
                f.stack.redo();
            QCOMPARE(f.w(), end);
        }
    }
    void unreadableSaveIsToldOnce()
    {
        ManualScheduler time;
        MemoryLocalStorage storage;
        storage.items.insert(WorkflowStore::storageKey(), QStringLiteral("{not json"));
        // Must be set before the store exists, since the warning may come while it is being built.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^saved workflows do not match the saved form")));
        WorkflowStore store(storage, time, time);
        QVERIFY(store.takeUnreadableNotice());
        QVERIFY(!store.takeUnreadableNotice());
        MemoryLocalStorage fine;
        WorkflowStore fresh(fine, time, time);
        // Nothing saved is not the same as an unreadable save.
        QVERIFY(!fresh.takeUnreadableNotice());
    }
};

CORVANE_TEST_GUILESS_MAIN(TestEditCommands)

} // namespace tst_editcommands
#include "tst_editcommands.moc"
