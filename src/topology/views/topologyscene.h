// The scene that mirrors one workflow of the store: one card per node, one curve per edge, kept in step by
// `sync`. It never writes the store: drags, new connections and clicks come out as signals for the canvas.
#pragma once

#include "topology/canvaslod.h"
#include "topology/workflow.h"

#include <QGraphicsScene>
#include <QHash>

#include "sceneitems.h"

class QGraphicsPathItem;

namespace corvane {

class EdgeItem;
class NodeItem;

class TopologyScene final : public QGraphicsScene {
    Q_OBJECT
public:
    explicit TopologyScene(QObject* parent = nullptr);
    ~TopologyScene() override;

    // Creates, updates and removes items so that they match the workflow; a card being dragged keeps its
    // drag position. Edges whose ends are missing are not drawn.
    // `staleAt`: our network is gone (the time now); the stale cards say how old their last result is.
    void sync(const Workflow& workflow, std::optional<qint64> staleAt = std::nullopt);
    NodeItem* nodeItem(const QString& id) const { return m_nodes.value(id); }
    EdgeItem* edgeItem(const QString& id) const { return m_edges.value(id); }
    int nodeCount() const { return int(m_nodes.size()); }
    int edgeCount() const { return int(m_edges.size()); }
    QStringList selectedNodeIds() const;
    QStringList selectedEdgeIds() const;
    void selectOnly(const QString& nodeId, const QString& edgeId);
    // The union of the cards, the drawing the view fits and exports.
    QRectF drawingRect() const;

    // Animation of the troubled edges' pulse: the opacity factor of their lines now.
    bool hasPulsingEdges() const;
    void setPulseTime(qint64 ms);
    qreal pulse() const { return m_pulse; }
    // Counts every change of an edge: a layer made before a change is out of date.
    quint64 edgesVersion() const { return m_edgesVersion; }

    // Connections, driven by the pointer (the view's mouse events land here) or directly by tests.
    void beginConnection(NodeItem* source, QPointF scenePos);
    void moveConnection(QPointF scenePos);
    void endConnection(QPointF scenePos);
    bool connecting() const { return m_connectFrom != nullptr; }
    // The card whose target handle is within reach of `scenePos`, other than `except`.
    NodeItem* targetAt(QPointF scenePos, const NodeItem* except) const;

    bool dragging() const { return m_dragging; }

    // What a frame draws. The cards' pictures, by card and zoom band; while the zoom moves none are made (no
    // words are laid out), else each frame makes its share and the rest follow in the next frames.
    canvas::CardPictures& cardPictures() { return m_pictures; }
    void setZooming(bool on);
    bool zooming() const { return m_zooming; }
    void beginFrame() { m_budget.reset(); }
    bool mayMakePicture(QSize size);
    // What is left of this frame's budget for other work drawn anew (the pulse layer).
    canvas::FrameBudget& frameBudget() { return m_budget; }
    // What drawing one edge in full is reckoned to cost, in the budget's device pixels.
    static constexpr qint64 kEdgeCost = 8000;
    // The frame drew stand-ins it had no time to replace: another frame should follow.
    bool frameLeftWork() const { return m_budget.refused(); }
    // How the background draws edges now (the view says: coarse while its zoom is new).
    void setBackgroundDetail(EdgeDetail detail) { m_backgroundDetail = detail; }
    // An edge drawn with the background appeared, moved, changed or went within `area`.
    void edgeAreaChanged(const QRectF& area);

signals:
    // The selection callback: a node, an edge, or (both empty) the empty pane was clicked.
    void clicked(const QString& nodeId, const QString& edgeId);
    void dragStarted();
    // A drag ended; positions by node id before and after (snapped).
    void dragFinished(const QHash<QString, QPointF>& from, const QHash<QString, QPointF>& to);
    void connectRequested(const QString& sourceId, const QString& targetId);
    void pulseChanged();

protected:
    // The dotted pane is the view's; here, every edge that is not drawn live as an item.
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void removeEdgeItem(const QString& id);

    QHash<QString, NodeItem*> m_nodes;
    QHash<QString, EdgeItem*> m_edges;
    // Press state of a possible drag.
    QHash<QString, QPointF> m_pressPositions;
    bool m_pressOnNode = false;
    bool m_dragging = false;
    NodeItem* m_connectFrom = nullptr;
    QGraphicsPathItem* m_rubberEdge = nullptr;
    canvas::CardPictures m_pictures;
    LabelTexts m_labelTexts;
    canvas::FrameBudget m_budget;
    bool m_zooming = false;
    bool m_closing = false;
    EdgeDetail m_backgroundDetail = EdgeDetail::Full;
    qreal m_pulse = 1;
    quint64 m_edgesVersion = 0;
};

} // namespace corvane
