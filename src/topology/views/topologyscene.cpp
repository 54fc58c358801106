/*
 * Turns a workflow record into cards and curves, and pointer input into signals. sync matches
 * items to the record by id, so a card or edge that stays in the record normally keeps its item
 * between calls. Press, move and release handlers share the press positions, the drag flag and the
 * connection's source, and lead either to a drag or to a new connection. Painting draws on one
 * budget per frame, refilled by beginFrame and used up by card pictures and by edges drawn in
 * full, while a version counter tells holders of ready-drawn edges when these are out of date.
 */
#include "topologyscene.h"
#include "core/views/theme.h"

#include "sceneitems.h"
#include "topology/canvasgeometry.h"
#include "topology/paneltext.h"
#include "topology/staleness.h"

#include <QGraphicsPathItem>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPen>
#include <QStyleOptionGraphicsItem>

namespace corvane {

namespace {
// Pictures kept between frames: several screens' worth of cards at the common zooms.
constexpr qsizetype kPictureBytes = 24 * 1024 * 1024;
// Device pixels one frame may draw anew: about ten card pictures at the fit zoom, or forty edges in full (each
// picture counted at least as a small card's worth).
constexpr qint64 kFramePixels = 320 * 1000;
constexpr qint64 kPictureFloor = 8 * 1000;
} // namespace

TopologyScene::TopologyScene(QObject* parent)
    : QGraphicsScene(parent)
    , m_pictures(kPictureBytes)
    , m_budget(kFramePixels, kPictureFloor)
{
    // Every frame asks which of a thousand items it shows, the cached background which edges lie in a strip;
    // items move only under a drag, a few at a time.
    setItemIndexMethod(QGraphicsScene::BspTreeIndex);
}

TopologyScene::~TopologyScene()
{
    // Set before the first delete, so that edgeAreaChanged no longer invalidates a scene that is
    // being torn down.
    m_closing = true;
    // Edges first, so no edge outlives the cards it points at.
    for (EdgeItem* e : std::as_const(m_edges))
        delete e;
    // Leaves no dangling pointers behind. The cards are not deleted here: QGraphicsScene's own
    // destructor deletes the items still in the scene, after this class's members are gone.
    m_edges.clear();
}

void TopologyScene::sync(const Workflow& w, std::optional<qint64> staleAt)
{
    QSet<QString> liveNodes;
    for (const WorkflowNode& n : w.nodes)
        liveNodes.insert(n.id);
    // An edge is live only if both ends exist and differ; an edge from a node to itself gets no
    // item.
    QSet<QString> liveEdges;
    for (const WorkflowEdge& e : w.edges)
        if (liveNodes.contains(e.source) && liveNodes.contains(e.target) && e.source != e.target)
            liveEdges.insert(e.id);

    // Edges go before cards, so an edge that names a removed node is deleted while that card still
    // exists.
    for (auto it = m_edges.begin(); it != m_edges.end();) {
        if (!liveEdges.contains(it.key())) {
            delete it.value();
            it = m_edges.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_nodes.begin(); it != m_nodes.end();) {
        if (!liveNodes.contains(it.key())) {
            if (it.value() == m_connectFrom)
                endConnection({});
            // Pictures are kept by card id; without this a later node with the same id could be
            // shown with the old card's picture.
            m_pictures.drop(it.key());
            delete it.value();
            it = m_nodes.erase(it);
        } else {
            ++it;
        }
    }
    // Existing cards are updated in place, because edge items hold pointers to them and are
    // compared by those pointers below.
    for (const WorkflowNode& n : w.nodes) {
        NodeItem* item = m_nodes.value(n.id);
        if (item) {
            item->setNode(n);
        } else {
            item = new NodeItem(n);
            addItem(item);
            m_nodes.insert(n.id, item);
        }
        // The affecting node is named only while it is still in the workflow. Silence counts if
        // set on the node or on the whole workflow. The stale text needs both a lost network and a
        // node whose health is stale; otherwise an empty text is passed.
        item->setMarks(n.affectedBy && w.node(*n.affectedBy) ? inspector::nodeName(w, *n.affectedBy) : QString(),
                       n.silence.on || w.settings.silence.on,
                       staleAt && n.health == u"stale" ? staleText(n, *staleAt) : QString());
    }
    // Runs after the node loop, since a new edge item needs the cards of both its ends.
    for (const WorkflowEdge& e : w.edges) {
        if (!liveEdges.contains(e.id))
            continue;
        EdgeItem* item = m_edges.value(e.id);
        // An edge whose ends changed (never through the editor, but a record may) is drawn anew.
        if (item && (item->sourceItem() != m_nodes.value(e.source) || item->targetItem() != m_nodes.value(e.target))) {
            // The map still holds the deleted pointer until the insert below replaces it under the
            // same id, so nothing in between may look this edge up.
            delete item;
            item = nullptr;
        }
        if (item) {
            item->setEdge(e);
        } else {
            auto* created = new EdgeItem(e, m_nodes.value(e.source), m_nodes.value(e.target), &m_labelTexts);
            addItem(created);
            m_edges.insert(e.id, created);
        }
    }
}

void TopologyScene::setZooming(bool on)
{
    // Repeated calls during one zoom gesture must not raise the version, or the pulse layer would
    // be out of date at each step.
    if (on == m_zooming)
        return;
    m_zooming = on;
    // The pulse layer holds lines drawn for the other state; the views refine their backgrounds themselves.
    ++m_edgesVersion;
}

// The zoom test comes first, so a refusal during a zoom never reaches the budget and is not
// counted there as work left over.
bool TopologyScene::mayMakePicture(QSize size) { return !m_zooming && m_budget.take(size); }

void TopologyScene::edgeAreaChanged(const QRectF& area)
{
    // Counted even for an empty area or while closing; only the repaint below depends on those.
    // Just the background layer is invalidated, as that is where these edges are drawn.
    ++m_edgesVersion;
    if (!m_closing && !area.isEmpty())
        invalidate(area, BackgroundLayer);
}

void TopologyScene::drawBackground(QPainter* painter, const QRectF& rect)
{
    // The zoom is read from the painter rather than from a view, so the same code serves whichever
    // target is being painted.
    const qreal zoom = QStyleOptionGraphicsItem::levelOfDetailFromTransform(painter->worldTransform());
    const EdgeDetail detail = zoom < canvas::kEdgeDetailZoom ? EdgeDetail::Hairline : m_backgroundDetail;
    const QList<QGraphicsItem*> found = items(rect, Qt::IntersectsItemBoundingRect, Qt::AscendingOrder);
    painter->save();
    if (zoom < canvas::kEdgeShapeZoom) {
        // Far out: straight hairlines, one batch per colour.
        QHash<QRgb, QList<QLineF>> byColour;
        for (QGraphicsItem* item : found)
            if (item->type() == EdgeItem::Type && item->isVisible()) {
                const auto* edge = static_cast<EdgeItem*>(item);
                // Edges whose line is not the background's to draw, such as those drawn live as
                // items, are left out here.
                if (edge->partsIn(EdgeLayer::Background, zoom) & LinePart)
                    byColour[canvas::edgeStroke(edge->edge(), false).colour.rgba()].append(
                        QLineF(edge->curve().source, edge->curve().target));
            }
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setOpacity(0.8);
        for (auto it = byColour.cbegin(); it != byColour.cend(); ++it) {
            QPen hair(QColor::fromRgba(it.key()), 1);
            // A cosmetic pen ignores the transform, so the line stays one pixel wide however far
            // out the zoom is.
            hair.setCosmetic(true);
            painter->setPen(hair);
            painter->drawLines(it.value());
        }
    } else {
        int full = 0;
        for (QGraphicsItem* item : found)
            if (item->type() == EdgeItem::Type && item->isVisible()) {
                const auto* edge = static_cast<EdgeItem*>(item);
                const int parts = edge->partsIn(EdgeLayer::Background, zoom);
                edge->draw(*painter, detail, parts);
                full += detail == EdgeDetail::Full && parts != NoPart;
            }
        // Charged after the fact: the background is drawn whatever it costs, and the cards painted
        // after it get what remains. Ten edges in full cost 80 000 of the frame's 320 000 pixels;
        // hairlines cost nothing.
        m_budget.spend(full * kEdgeCost);
    }
    painter->restore();
}

QStringList TopologyScene::selectedNodeIds() const
{
    QStringList ids;
    for (QGraphicsItem* item : selectedItems())
        if (item->type() == NodeItem::Type)
            ids << static_cast<NodeItem*>(item)->id();
    return ids;
}

QStringList TopologyScene::selectedEdgeIds() const
{
    QStringList ids;
    for (QGraphicsItem* item : selectedItems())
        if (item->type() == EdgeItem::Type)
            ids << static_cast<EdgeItem*>(item)->id();
    return ids;
}

void TopologyScene::selectOnly(const QString& nodeId, const QString& edgeId)
{
    // An id without an item selects nothing, so two unknown ids simply clear the selection.
    clearSelection();
    if (NodeItem* n = m_nodes.value(nodeId))
        n->setSelected(true);
    if (EdgeItem* e = m_edges.value(edgeId))
        e->setSelected(true);
}

QRectF TopologyScene::drawingRect() const
{
    // Measured from card positions and sizes, not from bounding rectangles, and edges do not
    // count. Without cards the result is a null rectangle.
    QRectF r;
    for (NodeItem* n : std::as_const(m_nodes)) {
        const QRectF card(n->pos(), QSizeF(canvas::kNodeWidth, n->height()));
        r = r.isNull() ? card : r.united(card);
    }
    return r;
}

bool TopologyScene::hasPulsingEdges() const
{
    for (EdgeItem* e : std::as_const(m_edges))
        if (e->pulses())
            return true;
    return false;
}

void TopologyScene::setPulseTime(qint64 ms)
{
    // Ten steps a second are enough for a slow breath and repaint far less than every frame.
    const qreal factor = canvas::edgePulse(ms - ms % 100);
    // Times from 1200 to 1299 ms all round down to 1200 and give the same factor, so most calls
    // end here without a repaint.
    if (qFuzzyCompare(factor, m_pulse))
        return;
    m_pulse = factor;
    // Only selected pulsing edges are repainted as items; the others are left to the listeners of
    // pulseChanged.
    for (EdgeItem* e : std::as_const(m_edges))
        if (e->pulses() && e->isSelected())
            e->update();
    emit pulseChanged();
}

NodeItem* TopologyScene::targetAt(QPointF scenePos, const NodeItem* except) const
{
    // A little more forgiving than the handle itself: a release near the left edge of a card connects.
    constexpr qreal kReach = 20;
    NodeItem* best = nullptr;
    qreal bestDistance = kReach;
    for (NodeItem* n : std::as_const(m_nodes)) {
        if (n == except)
            continue;
        const qreal d = QLineF(scenePos, n->targetPoint()).length();
        // The reach shrinks to the best distance so far, so the nearest handle wins: with handles
        // 18 and 12 away, the one at 12 is returned in either order. A handle exactly 20 away
        // still counts.
        if (d <= bestDistance) {
            best = n;
            bestDistance = d;
        }
    }
    return best;
}

void TopologyScene::beginConnection(NodeItem* source, QPointF scenePos)
{
    m_connectFrom = source;
    if (!m_rubberEdge) {
        m_rubberEdge = new QGraphicsPathItem;
        QPen pen(QColor::fromRgb(theme::color::accent), 2, Qt::DashLine);
        m_rubberEdge->setPen(pen);
        m_rubberEdge->setZValue(2);
        addItem(m_rubberEdge);
    }
    // Gives the dashed line its path at once, so it has a shape before the pointer first moves.
    moveConnection(scenePos);
}

void TopologyScene::moveConnection(QPointF scenePos)
{
    if (!m_connectFrom || !m_rubberEdge)
        return;
    m_rubberEdge->setPath(canvas::edgeCurve(m_connectFrom->sourcePoint(), scenePos).path());
}

void TopologyScene::endConnection(QPointF scenePos)
{
    // Both members are cleared before the signal goes out, so a slot that calls back into the
    // scene finds no connection in progress. No edge is created here; it appears when sync sees it
    // in the workflow.
    NodeItem* from = std::exchange(m_connectFrom, nullptr);
    delete std::exchange(m_rubberEdge, nullptr);
    if (!from)
        return;
    if (NodeItem* to = targetAt(scenePos, from))
        emit connectRequested(from->id(), to->id());
}

void TopologyScene::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    m_pressPositions.clear();
    m_pressOnNode = false;
    QGraphicsItem* hit = nullptr;
    // Takes the topmost card or edge and passes over other items, such as the dashed connection
    // line.
    for (QGraphicsItem* item : items(event->scenePos(), Qt::IntersectsItemShape, Qt::DescendingOrder)) {
        if (item->type() == NodeItem::Type || item->type() == EdgeItem::Type) {
            hit = item;
            break;
        }
    }
    if (event->button() == Qt::LeftButton && hit && hit->type() == NodeItem::Type) {
        auto* node = static_cast<NodeItem*>(hit);
        const QPointF local = node->mapFromScene(event->scenePos());
        if (node->onSourceHandle(local)) {
            // The base handler is skipped, so a press on the handle neither changes the selection
            // nor starts moving the card.
            beginConnection(node, event->scenePos());
            event->accept();
            return;
        }
    }
    // The base handler updates the selection, so it must run before the positions of the selected
    // cards are noted below.
    QGraphicsScene::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    if (hit && hit->type() == NodeItem::Type) {
        m_pressOnNode = true;
        for (QGraphicsItem* item : selectedItems())
            if (item->type() == NodeItem::Type)
                m_pressPositions.insert(static_cast<NodeItem*>(item)->id(), item->pos());
        emit clicked(static_cast<NodeItem*>(hit)->id(), QString());
    } else if (hit) {
        emit clicked(QString(), static_cast<EdgeItem*>(hit)->id());
    } else {
        emit clicked(QString(), QString());
    }
}

void TopologyScene::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_connectFrom) {
        moveConnection(event->scenePos());
        event->accept();
        return;
    }
    // A drag begins with the first move, not with the press, so a plain click never emits
    // dragStarted.
    if (m_pressOnNode && (event->buttons() & Qt::LeftButton) && !m_dragging) {
        m_dragging = true;
        // Looked up by id again, as a sync since the press may have removed a card.
        for (const QString& id : m_pressPositions.keys())
            if (NodeItem* n = m_nodes.value(id)) {
                n->setSnapping(true);
                n->setDragging(true);
            }
        emit dragStarted();
    }
    // Comes after snapping is switched on, so that the first step of the drag is snapped too.
    QGraphicsScene::mouseMoveEvent(event);
}

void TopologyScene::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_connectFrom) {
        endConnection(event->scenePos());
        event->accept();
        return;
    }
    QGraphicsScene::mouseReleaseEvent(event);
    if (!m_dragging)
        return;
    m_dragging = false;
    QHash<QString, QPointF> from, to;
    for (auto it = m_pressPositions.cbegin(); it != m_pressPositions.cend(); ++it) {
        NodeItem* n = m_nodes.value(it.key());
        if (!n)
            continue;
        n->setSnapping(false);
        n->setDragging(false);
        // Only cards that really moved are reported: one pressed at (100, 40) and released at
        // (120, 40) appears in both maps, one brought back to its start in neither.
        if (n->pos() != it.value()) {
            from.insert(it.key(), it.value());
            to.insert(it.key(), n->pos());
        }
    }
    m_pressPositions.clear();
    m_pressOnNode = false;
    // Emitted even with empty maps, so that listeners told of the drag's start also learn of its
    // end.
    emit dragFinished(from, to);
}

} // namespace corvane
