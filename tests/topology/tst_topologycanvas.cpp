#include "topology/autolayout.h"
#include "topology/canvaslod.h"
#include "topology/views/sidepanels.h"
#include "topology/views/sceneitems.h"
#include "topology/views/topologyscene.h"
#include "topologyfixture.h"

#include <QAbstractButton>
#include <QGraphicsSceneMouseEvent>
#include <QMimeData>
#include <QUndoStack>
#include <QtTest>

#include "testmain.h"
namespace tst_topologycanvas {

using namespace corvane;
using namespace corvane::test;

namespace {
struct Canvas : TopologyFixture {
    QString id = workflows->createWorkflow(QStringLiteral("W"));
    QString api = addNode(id, QStringLiteral("API"), {0, 0});
    QString db = addNode(id, QStringLiteral("DB"), {400, 0});
    std::unique_ptr<TopologyView> view;
    // Borrowed from view and not deleted here. A test that closes the workflow must not use these
    // two pointers afterwards.
    EditorScreen* editor = nullptr;
    TopologyCanvas* canvas = nullptr;

    Canvas()
    {
        view = std::make_unique<TopologyView>(ui, topology, &window);
        view->setGeometry(window.rect());
        view->show();
        editor = view->editor();
        canvas = editor->canvas();
        QCoreApplication::processEvents();
    }
    QWidget* viewport() const { return canvas->view()->viewport(); }
    QPoint at(QPointF scene) const { return canvas->view()->mapFromScene(scene); }
    NodeItem* item(const QString& nodeId) const { return canvas->scene()->nodeItem(nodeId); }
    void press(QPointF scene, Qt::KeyboardModifiers mods = {}) { QTest::mousePress(viewport(), Qt::LeftButton, mods, at(scene)); }
    void move(QPointF scene)
    {
        QMouseEvent e(QEvent::MouseMove, at(scene), viewport()->mapToGlobal(at(scene)), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(viewport(), &e);
    }
    void release(QPointF scene, Qt::KeyboardModifiers mods = {}) { QTest::mouseRelease(viewport(), Qt::LeftButton, mods, at(scene)); }
    void connect(const QString& from, const QString& to)
    {
        press(item(from)->sourcePoint());
        move(item(from)->sourcePoint() + QPointF(40, 10));
        move(item(to)->targetPoint() + QPointF(3, 2));
        release(item(to)->targetPoint() + QPointF(3, 2));
    }
    QPointF centreOf(const QString& nodeId) const { return item(nodeId)->pos() + QPointF(140, 30); }
    // One painted frame of the canvas.
    void frame() const { viewport()->grab(); }
    // Forty more cards, all in sight at zoom 1, painted once: more than one frame makes pictures for.
    void manyCardsInSight()
    {
        for (int i = 0; i < 40; ++i)
            addNode(id, QStringLiteral("n%1").arg(i), {qreal(i % 8) * 300, qreal(i / 8) * 140 + 200});
        time.runDue();
        canvas->view()->setZoom(1);
        canvas->view()->centerOn(QPointF(1200, 400));
        frame();
    }
    const QImage* picture(const QString& nodeId) const
    {
        return canvas->scene()->cardPictures().find(nodeId, canvas::cardBand(canvas->zoom() * viewport()->devicePixelRatioF()));
    }
};
} // namespace

class TestTopologyCanvas : public QObject {
    Q_OBJECT
private slots:
    void dropAddsANodeExactlyAtTheDropPoint()
    {
        Canvas f;
        const ResourceEntry e{QStringLiteral("vercel"), QStringLiteral("vercel_project"), QStringLiteral("prj"), QStringLiteral("web"),
                              QStringLiteral("https://web.example"), std::nullopt};
        QMimeData data;
        data.setText(library::toPayload(e));
        const QPoint point = f.at(QPointF(123, 245));
        QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(f.viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QCOMPARE(enter.dropAction(), Qt::CopyAction);
        QDropEvent drop(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(f.viewport(), &drop);
        const Workflow& w = f.w(f.id);
        QCOMPARE(w.nodes.size(), 3);
        const WorkflowNode& n = w.nodes.last();
        QCOMPARE(n.position, f.canvas->view()->mapToScene(point));
        QCOMPARE(n.resourceId, QStringLiteral("prj"));
        QCOMPARE(n.health, QStringLiteral("healthy"));
        QCOMPARE(n.tags, QStringList{QStringLiteral("vercel")});
        QVERIFY(f.item(n.id));
        // Not an entry: nothing is added, the log says why, the person sees nothing.
        // Dropped onto a card, it takes the nearest free spot instead of hiding it.
        QVERIFY(f.canvas->dropPayload(library::toPayload(e), f.centreOf(f.api)));
        const QRectF added = canvas::nodeRect(f.w(f.id).nodes.last());
        for (const WorkflowNode& other : f.w(f.id).nodes.first(3))
            QVERIFY(!added.intersects(canvas::nodeRect(other)));
        QVERIFY(QLineF(added.topLeft(), f.centreOf(f.api)).length() < 300);
        QTest::ignoreMessage(QtWarningMsg, "Failed to add node from dropped data.");
        QVERIFY(!f.canvas->dropPayload(QStringLiteral("just some text"), QPointF(10, 10)));
        QCOMPARE(f.w(f.id).nodes.size(), 4);
        QVERIFY(!f.ui.popups.currentToast());
    }
    void connectingRightHandleToLeftHandleAddsATypedEdge()
    {
        Canvas f;
        // Just inside the card, where handle and card overlap, the press takes the handle.
        f.press(f.item(f.api)->sourcePoint() - QPointF(1, 0));
        QVERIFY(f.canvas->scene()->connecting());
        f.release(QPointF(-500, -500));
        f.connect(f.api, f.db);
        const Workflow& w = f.w(f.id);
        QCOMPARE(w.edges.size(), 1);
        const WorkflowEdge& e = w.edges.first();
        QCOMPARE(e.source, f.api);
        QCOMPARE(e.target, f.db);
        QCOMPARE(e.label, QStringLiteral("API → DB"));
        QCOMPARE(e.connectionType, QStringLiteral("http_call"));
        QVERIFY(!e.alertEnabled);
        QVERIFY(e.downtimeAlert);
        QCOMPARE(e.latencyThresholdMs, 500);
        QCOMPARE(e.edgeStatus, QStringLiteral("healthy"));
        // Drawn at once, in the http colour, arrow at DB.
        EdgeItem* drawn = f.canvas->scene()->edgeItem(e.id);
        QVERIFY(drawn);
        QCOMPARE(canvas::edgeStroke(drawn->edge(), false).colour.name(), QStringLiteral("#818cf8"));
        QCOMPARE(drawn->curve().target, f.item(f.db)->targetPoint());
        // A release away from any left handle, or on the node's own, connects nothing.
        f.press(f.item(f.db)->sourcePoint());
        f.move(QPointF(900, 600));
        f.release(QPointF(900, 600));
        f.press(f.item(f.db)->sourcePoint());
        f.release(f.item(f.db)->targetPoint());
        QCOMPARE(f.w(f.id).edges.size(), 1);
    }
    void deleteKeysRemoveTheSelectionAndItsEdges_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Delete") << int(Qt::Key_Delete);
        QTest::newRow("Backspace") << int(Qt::Key_Backspace);
    }
    void deleteKeysRemoveTheSelectionAndItsEdges()
    {
        QFETCH(int, key);
        Canvas f;
        const QString cache = f.addNode(f.id, QStringLiteral("Cache"), {400, 300});
        f.canvas->connectNodes(f.api, f.db);
        f.canvas->connectNodes(f.api, cache);
        f.canvas->connectNodes(f.db, cache);
        f.press(f.centreOf(f.api));
        f.release(f.centreOf(f.api));
        QCOMPARE(f.editor->selectedNode(), std::optional<QString>(f.api));
        QTest::keyClick(f.canvas->view(), Qt::Key(key));
        const Workflow& w = f.w(f.id);
        QCOMPARE(w.nodes.size(), 2);
        QCOMPARE(w.edges.size(), 1);
        QVERIFY(!f.item(f.api));
        // The panel that showed it returns to the summary.
        f.time.runDue();
        QCOMPARE(f.editor->shownPanel(), static_cast<QWidget*>(f.editor->summaryPanel()));
        // Undo puts node and edges back exactly; redo removes them again.
        const Workflow after = w;
        f.editor->undoStack().undo();
        QCOMPARE(f.w(f.id).nodes.size(), 3);
        QCOMPARE(f.w(f.id).edges.size(), 3);
        QCOMPARE(f.w(f.id).nodes.first().id, f.api);
        f.editor->undoStack().redo();
        QCOMPARE(f.w(f.id), after);
    }
    void draggingSnapsAndWritesOnceAtTheEnd()
    {
        Canvas f;
        QSignalSpy changes(f.workflows.get(), &WorkflowStore::changed);
        const QPointF start = f.centreOf(f.db);
        f.press(start);
        f.move(start + QPointF(10, 5));
        QVERIFY(f.canvas->dragging());
        f.move(start + QPointF(37, 21));
        QCOMPARE(changes.size(), 0);
        QCOMPARE(f.w(f.id).node(f.db)->position, QPointF(400, 0));
        f.release(start + QPointF(37, 21));
        QVERIFY(!f.canvas->dragging());
        QCOMPARE(changes.size(), 1);
        const QPointF p = f.w(f.id).node(f.db)->position;
        QCOMPARE(p, canvas::snapToGrid(p));
        QVERIFY(p != QPointF(400, 0));
        // One step, however far it went.
        f.editor->undoStack().undo();
        QCOMPARE(f.w(f.id).node(f.db)->position, QPointF(400, 0));
        f.time.runDue();
        QCOMPARE(f.item(f.db)->pos(), QPointF(400, 0));
    }
    void pollingResultsWaitWhileDragging()
    {
        Canvas f;
        const QPointF start = f.centreOf(f.api);
        f.press(start);
        f.move(start + QPointF(30, 0));
        QVERIFY(f.canvas->dragging());
        // The editor told the polling, which drops what it measured meanwhile.
        f.workflows->updateNodeHealth(f.id, f.db, QStringLiteral("degraded"), 700, QStringLiteral("x"));
        f.time.runDue();
        QCOMPARE(f.item(f.api)->pos(), canvas::snapToGrid(QPointF(30, 0)));
        f.release(start + QPointF(30, 0));
        QCOMPARE(f.item(f.db)->node().health, QStringLiteral("degraded"));
    }
    void selectionCallbackAndEscape()
    {
        Canvas f;
        f.canvas->connectNodes(f.api, f.db);
        const QString edge = f.w(f.id).edges.first().id;
        f.press(f.centreOf(f.db));
        f.release(f.centreOf(f.db));
        QCOMPARE(f.editor->selectedNode(), std::optional<QString>(f.db));
        QCOMPARE(f.editor->shownPanel(), static_cast<QWidget*>(f.editor->nodePanel()));
        const QPointF onEdge = f.canvas->scene()->edgeItem(edge)->curve().pointAt(0.3);
        f.press(onEdge);
        f.release(onEdge);
        QCOMPARE(f.editor->selectedEdge(), std::optional<QString>(edge));
        QVERIFY(!f.editor->selectedNode());
        QCOMPARE(f.editor->shownPanel(), static_cast<QWidget*>(f.editor->edgePanel()));
        f.press(QPointF(200, 500));
        f.release(QPointF(200, 500));
        QVERIFY(!f.editor->selectedEdge());
        QCOMPARE(f.editor->shownPanel(), static_cast<QWidget*>(f.editor->summaryPanel()));
        // Escape clears the selection.
        f.press(f.centreOf(f.db));
        f.release(f.centreOf(f.db));
        QTest::keyClick(f.canvas->view(), Qt::Key_Escape);
        QVERIFY(f.canvas->scene()->selectedItems().isEmpty());
        QVERIFY(!f.editor->selectedNode());
    }
    void shiftBoxAndCtrlAddSelectSeveral()
    {
        Canvas f;
        f.press(f.centreOf(f.api));
        f.release(f.centreOf(f.api));
        f.press(f.centreOf(f.db), Qt::ControlModifier);
        f.release(f.centreOf(f.db), Qt::ControlModifier);
        QCOMPARE(f.canvas->scene()->selectedNodeIds().size(), 2);
        f.canvas->clearSelection();
        f.press(QPointF(-50, -50), Qt::ShiftModifier);
        QMouseEvent drag(QEvent::MouseMove, f.at(QPointF(800, 200)), f.viewport()->mapToGlobal(f.at(QPointF(800, 200))), Qt::NoButton,
                         Qt::LeftButton, Qt::ShiftModifier);
        QCoreApplication::sendEvent(f.viewport(), &drag);
        f.release(QPointF(800, 200), Qt::ShiftModifier);
        QCOMPARE(f.canvas->scene()->selectedNodeIds().size(), 2);
    }
    void arrowKeysNudgeByTheGridAsOneStep()
    {
        Canvas f;
        f.canvas->scene()->selectOnly(f.api, {});
        f.canvas->view()->setFocus();
        QTest::keyClick(f.canvas->view(), Qt::Key_Right);
        QTest::keyClick(f.canvas->view(), Qt::Key_Right);
        QTest::keyClick(f.canvas->view(), Qt::Key_Down);
        QCOMPARE(f.w(f.id).node(f.api)->position, QPointF(32, 16));
        f.editor->undoStack().undo();
        QCOMPARE(f.w(f.id).node(f.api)->position, QPointF(0, 0));
    }
    void doubleClickAsksForACustomNode_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<int>("added");
        QTest::newRow("cancelled") << QStringList{} << 0;
        QTest::newRow("blanks") << QStringList{QStringLiteral("   ")} << 0;
        QTest::newRow("Cache") << QStringList{QStringLiteral(" Cache ")} << 1;
    }
    void doubleClickAsksForACustomNode()
    {
        QFETCH(QStringList, answers);
        QFETCH(int, added);
        Canvas f;
        f.answers = answers;
        const qreal zoom = f.canvas->zoom();
        QTest::mouseDClick(f.viewport(), Qt::LeftButton, {}, f.at(QPointF(600, 400)));
        QCOMPARE(f.asked, QStringList{QStringLiteral("Nombre del nuevo servicio:")});
        // The empty pane also zooms in.
        QVERIFY(f.canvas->zoom() > zoom);
        QCOMPARE(f.w(f.id).nodes.size(), 2 + added);
        if (added) {
            const WorkflowNode& n = f.w(f.id).nodes.last();
            QCOMPARE(n.label, QStringLiteral("Cache"));
            // In the middle of the view, clear of the cards there.
            QVERIFY(QLineF(canvas::nodeRect(n).center(), f.canvas->view()->centre()).length() < 300);
            for (const WorkflowNode& other : f.w(f.id).nodes.first(2))
                QVERIFY(!canvas::nodeRect(n).intersects(canvas::nodeRect(other)));
            QCOMPARE(n.health, QStringLiteral("unknown"));
            QCOMPARE(n.provider, QStringLiteral("external"));
            QVERIFY(n.resourceId.startsWith(QStringLiteral("custom-")));
            QCOMPARE(canvas::nodeLabelColour(n.health).name(), QStringLiteral("#dde3eb"));
        }
    }
    void undoAndRedoKeys()
    {
        Canvas f;
        const Workflow before = f.w(f.id);
        f.canvas->connectNodes(f.api, f.db);
        const Workflow after = f.w(f.id);
        f.canvas->view()->setFocus();
        QTest::keyClick(f.canvas->view(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.w(f.id), before);
        QTest::keyClick(f.canvas->view(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(f.w(f.id), after);
        f.time.runDue();
        QCOMPARE(f.canvas->scene()->edgeCount(), 1);
    }
    void autoLayoutButtonPlacesAndUndoes()
    {
        Canvas f;
        f.canvas->connectNodes(f.api, f.db);
        const Workflow before = f.w(f.id);
        f.canvas->toolButton(QStringLiteral("Auto-layout"))->click();
        const QList<QPointF> expected = autoLayoutPositions(before);
        QCOMPARE(f.w(f.id).node(f.api)->position, expected[0]);
        QCOMPARE(f.w(f.id).node(f.db)->position, expected[1]);
        QCOMPARE(f.item(f.db)->pos(), expected[1]);
        f.editor->undoStack().undo();
        QCOMPARE(f.w(f.id), before);
    }
    void minimapToggles()
    {
        Canvas f;
        QAbstractButton* b = f.canvas->toolButton(QStringLiteral("Minimap on"));
        QVERIFY(b);
        QVERIFY(!f.canvas->minimapShown());
        b->click();
        QVERIFY(f.canvas->minimapShown());
        QCOMPARE(b->toolTip(), QStringLiteral("Minimap off"));
        QCOMPARE(f.canvas->minimap()->scene(), f.canvas->view()->scene());
        // A press in the minimap moves the main view there.
        const QPointF before = f.canvas->view()->centre();
        QTest::mouseClick(f.canvas->minimap()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(f.canvas->view()->centre() != before);
        b->click();
        QVERIFY(!f.canvas->minimapShown());
        QCOMPARE(b->toolTip(), QStringLiteral("Minimap on"));
    }
    void zoomStaysInRange()
    {
        Canvas f;
        for (int i = 0; i < 40; ++i)
            f.canvas->view()->zoomBy(1.5, QPointF(10, 10));
        QCOMPARE(f.canvas->zoom(), canvas::kMaxZoom);
        for (int i = 0; i < 40; ++i)
            f.canvas->view()->zoomBy(0.5, QPointF(10, 10));
        QCOMPARE(f.canvas->zoom(), canvas::kMinZoom);
        f.canvas->fitView(true);
        f.time.advance(250);
        QVERIFY(f.canvas->zoom() > canvas::kMinZoom);
    }
    // The picture is the drawing with a margin, at twice its canvas size, whatever the view shows; cards are
    // opaque and drawn over the edges that pass beneath them.
    void exportPngIsCroppedToTheDrawing()
    {
        Canvas f;
        f.canvas->connectNodes(f.api, f.db);
        // Over the edge's straight middle, in the free band between its header and status rows.
        const QString over = f.addNode(f.id, QStringLiteral("Cache"), {200, -7});
        f.time.runDue();
        f.canvas->view()->setZoom(0.2); // far out: the picture does not care
        f.savePath = f.dir.filePath(QStringLiteral("out.png"));
        f.canvas->toolButton(QStringLiteral("Export PNG"))->click();
        QVERIFY(!QFile::exists(f.savePath));
        f.time.advance(150);
        QCOMPARE(f.suggestedNames, QStringList{QStringLiteral("workflow-") + f.id + QStringLiteral(".png")});
        const QImage saved(f.savePath);
        const QRectF area = f.canvas->exportRect();
        QCOMPARE(saved.size(), (area.size() * 2).toSize());
        QRectF cards;
        for (const WorkflowNode& n : f.w(f.id).nodes)
            cards |= canvas::nodeRect(n);
        QVERIFY(area.contains(cards.adjusted(-canvas::kExportMargin, -canvas::kExportMargin, canvas::kExportMargin,
                                             canvas::kExportMargin)));
        QVERIFY(area.width() < cards.width() + 4 * canvas::kExportMargin); // cropped, not the view
        QVERIFY(area.height() < cards.height() + 4 * canvas::kExportMargin);
        const QPointF underCard = f.item(f.api)->sourcePoint() + QPointF(60, 0);
        QVERIFY(f.canvas->scene()->edgeItem(f.w(f.id).edges.first().id)->curve().path().intersects(
            QRectF(underCard - QPointF(1, 1), QSizeF(2, 2))));
        const QPoint pixel = ((underCard - area.topLeft()) * 2).toPoint();
        QCOMPARE(saved.pixelColor(pixel).rgb(), canvas::cardFill(false).rgb());
        QVERIFY(f.item(over));
        // Cancelled dialog: nothing written.
        f.savePath.clear();
        f.canvas->exportPng();
        f.time.advance(150);
        QCOMPARE(f.suggestedNames.size(), 2);
    }
    void canvasGoneBeforeTheExportFires()
    {
        Canvas f;
        f.savePath = f.dir.filePath(QStringLiteral("late.png"));
        f.canvas->exportPng();
        f.workflows->setActiveWorkflow(std::nullopt);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        f.time.advance(200);
        QVERIFY(!QFile::exists(f.savePath));
    }
    // A card's picture is made once per band and dropped when what the card shows changes: its health, its
    // selection, its marks; a card that goes takes its pictures along.
    void cardPicturesFollowWhatTheCardShows()
    {
        Canvas f;
        f.canvas->view()->setZoom(1);
        f.frame();
        const QImage* first = f.picture(f.api);
        QVERIFY(first);
        const qint64 key = first->cacheKey();
        f.frame();
        QCOMPARE(f.picture(f.api)->cacheKey(), key); // kept, not made again
        f.workflows->updateNodeHealth(f.id, f.api, QStringLiteral("unhealthy"), 900, QString());
        f.time.runDue();
        QVERIFY(!f.picture(f.api));
        QVERIFY(f.picture(f.db)); // the other card is untouched
        f.frame();
        QVERIFY(f.picture(f.api));
        f.item(f.api)->setSelected(true);
        QVERIFY(!f.picture(f.api));
        f.frame();
        QVERIFY(f.picture(f.api));
        f.item(f.api)->setMarks(QStringLiteral("DB"), true);
        QVERIFY(!f.picture(f.api));
        f.frame();
        f.canvas->scene()->selectOnly(f.db, QString());
        f.frame();
        QVERIFY(f.picture(f.db));
        f.canvas->deleteSelection();
        QVERIFY(!f.canvas->scene()->cardPictures().nearest(f.db, 0, nullptr));
    }
    // While the wheel turns no picture is made (no words laid out): cards show the band at hand; once the zoom
    // rests, the frames make the pictures for the zoom reached.
    void zoomGestureDrawsFromWhatIsAtHand()
    {
        Canvas f;
        f.canvas->view()->setZoom(1);
        f.frame();
        f.canvas->scene()->cardPictures().clear();
        f.canvas->view()->zoomBy(1 / 1.2, QRectF(f.viewport()->rect()).center());
        QVERIFY(f.canvas->scene()->zooming());
        f.frame();
        QCOMPARE(f.canvas->scene()->cardPictures().count(), 0);
        f.time.advance(TopologyCanvas::kZoomRestMs - 1);
        f.canvas->view()->zoomBy(1 / 1.2, QRectF(f.viewport()->rect()).center()); // the gesture goes on
        f.time.advance(TopologyCanvas::kZoomRestMs - 1);
        QVERIFY(f.canvas->scene()->zooming());
        f.time.advance(1);
        QVERIFY(!f.canvas->scene()->zooming());
        f.frame();
        QVERIFY(f.picture(f.api));
        QVERIFY(f.picture(f.db));
    }
    // A new zoom's first frame draws the edges as hairlines; the next frames draw the background again in full,
    // a band at a time, and then no more frames are asked for.
    void aNewZoomIsRefinedBandByBand()
    {
        Canvas f;
        f.canvas->connectNodes(f.api, f.db);
        f.canvas->view()->setZoom(1);
        QVERIFY(f.canvas->view()->frameLeftWork());
        int frames = 0;
        while (f.canvas->view()->frameLeftWork() && frames < 10) {
            f.frame();
            f.time.runDue();
            ++frames;
        }
        QCOMPARE(frames, 1 + CanvasView::kBackgroundBands);
        QVERIFY(!f.canvas->view()->frameLeftWork());
    }
    // Many cards coming into sight at once: each frame makes its share, the next frame follows by itself, and
    // within a few frames every card is sharp.
    void manyNewCardsAreMadeOverSeveralFrames()
    {
        Canvas f;
        f.manyCardsInSight();
        QVERIFY(f.canvas->view()->frameLeftWork());
        const int made = f.canvas->scene()->cardPictures().count();
        QVERIFY(made > 0);
        int frames = 1;
        while (f.canvas->view()->frameLeftWork() && frames < 20) {
            f.time.runDue(); // the follow-up frame is asked for on the next turn
            f.frame();
            ++frames;
        }
        QVERIFY(frames > 1);
        QVERIFY(!f.canvas->view()->frameLeftWork());
        const QRectF seen = f.canvas->view()->mapToScene(f.viewport()->rect()).boundingRect();
        for (const WorkflowNode& n : f.w(f.id).nodes)
            if (seen.intersects(f.item(n.id)->sceneBoundingRect()))
                QVERIFY2(f.picture(n.id), qPrintable(n.label));
    }
    // The scene's index finds a card and its edge where they are after a move, not where they were.
    void movedCardsAreFoundWhereTheyAre()
    {
        Canvas f;
        f.canvas->connectNodes(f.api, f.db);
        EdgeItem* edge = f.canvas->scene()->edgeItem(f.w(f.id).edges.first().id);
        const QRectF before = edge->sceneBoundingRect();
        f.workflows->updateNodePosition(f.id, f.db, QPointF(400, 2000));
        f.time.runDue();
        const QList<QGraphicsItem*> there = f.canvas->scene()->items(QRectF(400, 2000, 10, 10));
        QVERIFY(there.contains(f.item(f.db)));
        QVERIFY(f.canvas->scene()->items(QPointF(420, 20)).isEmpty() || !f.canvas->scene()->items(QPointF(420, 20)).contains(f.item(f.db)));
        QVERIFY(f.canvas->scene()->items(QRectF(300, 1000, 20, 20), Qt::IntersectsItemBoundingRect).contains(edge));
        QVERIFY(edge->sceneBoundingRect() != before);
    }
    // Which layer draws which part of an edge: a selected edge is the item's alone; a troubled one keeps its
    // glow in the cached background and pulses its line in the pulse layer, except far out where nothing pulses.
    void edgeLayers_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<qreal>("zoom");
        QTest::addColumn<int>("background");
        QTest::addColumn<int>("pulse");
        QTest::addColumn<int>("item");
        QTest::newRow("healthy") << "healthy" << false << 1.0 << int(AllParts) << int(NoPart) << int(NoPart);
        QTest::newRow("unhealthy") << "unhealthy" << false << 1.0 << int(GlowPart) << int(LinePart) << int(NoPart);
        QTest::newRow("degraded at the detail zoom") << "degraded" << false << canvas::kEdgeDetailZoom << int(GlowPart)
                                                     << int(LinePart) << int(NoPart);
        QTest::newRow("unhealthy far out") << "unhealthy" << false << 0.3 << int(AllParts) << int(NoPart) << int(NoPart);
        QTest::newRow("selected unhealthy") << "unhealthy" << true << 1.0 << int(NoPart) << int(NoPart) << int(AllParts);
        QTest::newRow("selected far out") << "healthy" << true << 0.2 << int(NoPart) << int(NoPart) << int(AllParts);
    }
    void edgeLayers()
    {
        QFETCH(QString, status);
        QFETCH(bool, selected);
        QFETCH(qreal, zoom);
        QFETCH(int, background);
        QFETCH(int, pulse);
        QFETCH(int, item);
        Canvas f;
        f.canvas->connectNodes(f.api, f.db);
        const QString id = f.w(f.id).edges.first().id;
        f.workflows->updateEdgeStatus(f.id, id, status, std::nullopt, std::nullopt);
        f.time.runDue();
        EdgeItem* edge = f.canvas->scene()->edgeItem(id);
        edge->setSelected(selected);
        QCOMPARE(edge->partsIn(EdgeLayer::Background, zoom), background);
        QCOMPARE(edge->partsIn(EdgeLayer::Pulse, zoom), pulse);
        QCOMPARE(edge->partsIn(EdgeLayer::Item, zoom), item);
    }
    // The pulse layer shows the pulsing line and nothing else: the pane around it keeps its colour, between dots
    // and on them, however far the pulse has gone.
    void pulseLayerLeavesThePaneAsItIs()
    {
        Canvas f;
        f.canvas->view()->setZoom(1);
        f.canvas->view()->centerOn(QPointF(0, 0));
        // Near the view's top-left corner, clear of the cards: a dot (on multiples of 24) and a point between dots.
        const QPointF corner = f.canvas->view()->mapToScene(QPoint(4, 4));
        const QPointF onDot(std::ceil(corner.x() / 24) * 24, std::ceil(corner.y() / 24) * 24);
        const QPoint dot = f.at(onDot), between = f.at(onDot + QPointF(10, 10));
        const QImage before = f.viewport()->grab().toImage();
        f.canvas->connectNodes(f.api, f.db);
        f.workflows->updateEdgeStatus(f.id, f.w(f.id).edges.first().id, QStringLiteral("unhealthy"), std::nullopt, std::nullopt);
        f.time.runDue();
        f.canvas->scene()->setPulseTime(0); // the faintest
        const QImage after = f.viewport()->grab().toImage();
        QCOMPARE(after.pixelColor(between).rgb(), QColor(0x0e, 0x14, 0x1a).rgb());
        QCOMPARE(after.pixelColor(between), before.pixelColor(between));
        QCOMPARE(after.pixelColor(dot), before.pixelColor(dot));
        QVERIFY(before.pixelColor(dot) != before.pixelColor(between)); // a dot is there to see
        const QPoint onLine = f.at(f.canvas->scene()->edgeItem(f.w(f.id).edges.first().id)->curve().pointAt(0.2));
        QVERIFY(after.pixelColor(onLine) != before.pixelColor(onLine));
    }
    // The saved picture is drawn in full whatever the view shows just then: a new zoom's first, coarse frame
    // leaves it as it was.
    void exportIgnoresTheViewsCoarseFrame()
    {
        Canvas f;
        f.canvas->connectNodes(f.api, f.db);
        f.time.runDue();
        for (int i = 0; i < 10 && (i == 0 || f.canvas->view()->frameLeftWork()); ++i) {
            f.frame();
            f.time.runDue();
        }
        QVERIFY(!f.canvas->view()->frameLeftWork());
        const QImage settled = f.canvas->renderPicture();
        f.canvas->view()->setZoom(1.7);
        f.frame();
        QVERIFY(f.canvas->view()->frameLeftWork()); // the view is coarse now
        QCOMPARE(f.canvas->renderPicture(), settled);
    }
    // The pulsing line is in the picture the export saves, though no view's pulse layer draws it there.
    void exportDrawsThePulsingLine()
    {
        Canvas f;
        f.canvas->connectNodes(f.api, f.db);
        const QString id = f.w(f.id).edges.first().id;
        f.workflows->updateEdgeStatus(f.id, id, QStringLiteral("degraded"), std::nullopt, std::nullopt);
        f.time.runDue();
        const QImage picture = f.canvas->renderPicture();
        EdgeItem* edge = f.canvas->scene()->edgeItem(id);
        // On the line, clear of the label box in its middle.
        const QPoint pixel = ((edge->curve().pointAt(0.2) - f.canvas->exportRect().topLeft()) * 2).toPoint();
        const QColor drawn = picture.pixelColor(pixel);
        const QColor line = canvas::edgeStatusColour(QStringLiteral("degraded"));
        QVERIFY2(qAbs(drawn.red() - line.red()) < 40 && qAbs(drawn.green() - line.green()) < 40,
                 qPrintable(drawn.name() + QStringLiteral(" vs ") + line.name()));
    }
    // The zoom's rest and the follow-up frame are timers of the canvas: it going first cancels them.
    void canvasGoneWhileTheZoomRestsAndAFrameIsDue()
    {
        Canvas f;
        f.manyCardsInSight();
        QVERIFY(f.canvas->view()->frameLeftWork());
        f.canvas->view()->zoomBy(1.2, QPointF(10, 10));
        f.workflows->setActiveWorkflow(std::nullopt);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        f.time.advance(TopologyCanvas::kZoomRestMs);
    }
    void troubledEdgesPulseAndDashes()
    {
        Canvas f;
        f.canvas->connectNodes(f.api, f.db);
        const QString edge = f.w(f.id).edges.first().id;
        QVERIFY(!f.canvas->scene()->hasPulsingEdges());
        f.workflows->updateEdgeStatus(f.id, edge, QStringLiteral("unhealthy"), std::nullopt, 120);
        f.time.runDue();
        EdgeItem* item = f.canvas->scene()->edgeItem(edge);
        QVERIFY(item->pulses());
        QVERIFY(item->labelRect().isValid());
        QVERIFY(f.ui.animations.isTicking());
        // Only the label's latencies come from the store; the canvas shows "— / 120ms".
        QCOMPARE(canvas::edgeLabel(item->edge()).latencies, QStringLiteral("— / 120ms"));
        f.workflows->updateEdgeStatus(f.id, edge, QStringLiteral("healthy"), std::nullopt, std::nullopt);
        f.time.runDue();
        QVERIFY(!f.canvas->scene()->hasPulsingEdges());
    }
};

CORVANE_TEST_MAIN(TestTopologyCanvas)

} // namespace tst_topologycanvas
#include "tst_topologycanvas.moc"
