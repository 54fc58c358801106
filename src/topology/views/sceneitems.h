// The canvas's scene items: a node card and a curved edge. Each mirrors one record of the store and repaints
// only when what it draws changes. A card is drawn from its picture for the zoom band, kept by the scene; an edge
// is drawn in three layers: the scene's background (cached by the view) holds what stays still, the view's pulse
// layer the lines that pulse, the item itself only a selected edge.
#pragma once

#include "topology/canvasgeometry.h"
#include "topology/canvasstyle.h"
#include "topology/workflow.h"

#include <QGraphicsItem>
#include <QHash>
#include <QStaticText>

#include <optional>

namespace corvane {

class EdgeItem;

// Edge label texts laid out once each: most edges of a big drawing show the same few ("120ms / —"). Owned by the
// scene, so the laid-out texts go before the fonts do.
class LabelTexts {
public:
    struct Text {
        QStaticText text;
        qreal width = 0;
    };
    const Text& get(const QString& text, bool mono);

private:
    QHash<QString, Text> m_texts[2];
};

class NodeItem final : public QGraphicsItem {
public:
    enum { Type = UserType + 1 };
    explicit NodeItem(const WorkflowNode& node);
    ~NodeItem() override;

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    const WorkflowNode& node() const { return m_node; }
    QString id() const { return m_node.id; }
    // Takes a new record; repaints only when a drawn field changed. Moves the card unless it is being dragged.
    void setNode(const WorkflowNode& node);
    // What the alert rules add to the card: the root cause of its outage ("afectado por …") and a silenced bell;
    // and a note in place of the latency ("último dato hace 5 min" while our network is gone).
    void setMarks(const QString& affectedBy, bool silenced, const QString& note = {});
    QString noteMark() const { return m_note; }
    QString affectedMark() const { return m_affectedBy; }
    bool silencedMark() const { return m_silenced; }
    qreal height() const { return m_height; }
    QPointF sourcePoint() const { return canvas::sourceHandle(pos(), m_height); }
    QPointF targetPoint() const { return canvas::targetHandle(pos(), m_height); }
    // Is the item-local point on the source (right) or target (left) handle?
    bool onSourceHandle(QPointF local) const;
    bool onTargetHandle(QPointF local) const;

    void addEdge(EdgeItem* edge) { m_edges.insert(edge); }
    void removeEdge(EdgeItem* edge) { m_edges.remove(edge); }
    const QSet<EdgeItem*>& edges() const { return m_edges; }

    // While true, positions the user gives snap to the grid.
    void setSnapping(bool on) { m_snapping = on; }
    bool dragging() const { return m_dragging; }
    void setDragging(bool on) { m_dragging = on; }

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

    // The card drawn straight onto `p` at `scale` device pixels per canvas unit: its words only where they are
    // big enough to read.
    void paintCard(QPainter& p, bool selected, qreal scale);
    // The card's picture for a band, `dpr` device pixels per logical one.
    QImage makePicture(int band, qreal dpr);

private:
    void pictureOutOfDate();
    void paintFrame(QPainter& p, const QRectF& card, const canvas::BadgeStyle& badge, bool selected) const;
    void paintHandles(QPainter& p, const canvas::BadgeStyle& badge) const;
    void paintHeader(QPainter& p, const canvas::BadgeStyle& badge, qreal dpr) const;
    void paintStatusRow(QPainter& p, const canvas::BadgeStyle& badge, qreal rowY, qreal dpr) const;
    void paintSparkline(QPainter& p, const canvas::BadgeStyle& badge, qreal rowY) const;
    void paintAlertDot(QPainter& p) const;

    WorkflowNode m_node;
    QString m_affectedBy;
    bool m_silenced = false;
    QString m_note;
    qreal m_height;
    QSet<EdgeItem*> m_edges;
    bool m_snapping = false;
    bool m_dragging = false;
};

// How much of an edge is drawn: all of it, or (far out, or while the zoom moves) a hairline and its arrowhead.
enum class EdgeDetail { Full, Hairline };
// The parts of an edge: the troubled edge's glow (it stays while the line pulses) and the line with its arrowhead
// and label.
enum EdgePart { NoPart = 0, GlowPart = 1, LinePart = 2, AllParts = 3 };
enum class EdgeLayer { Background, Pulse, Item };

class EdgeItem final : public QGraphicsItem {
public:
    enum { Type = UserType + 2 };
    EdgeItem(const WorkflowEdge& edge, NodeItem* source, NodeItem* target, LabelTexts* texts = nullptr);
    ~EdgeItem() override;

    int type() const override { return Type; }
    QRectF boundingRect() const override { return m_bounds; }
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    const WorkflowEdge& edge() const { return m_edge; }
    QString id() const { return m_edge.id; }
    NodeItem* sourceItem() const { return m_source; }
    NodeItem* targetItem() const { return m_target; }
    void setEdge(const WorkflowEdge& edge);
    // Follows its two cards.
    void updateGeometry();
    bool pulses() const { return m_pulses; }
    // The parts of the edge `layer` draws at `zoom`: a selected edge is the item's alone; the line of a troubled
    // edge is in the pulse layer where the pulse shows, its glow in the background; all else in the background.
    int partsIn(EdgeLayer layer, qreal zoom) const;
    // `pulse`: the opacity factor of a pulsing line.
    void draw(QPainter& p, EdgeDetail detail, int parts, qreal pulse = 1) const;
    const canvas::EdgeCurve& curve() const { return m_curve; }
    QRectF labelRect() const { return m_labelRect; }
    // A card is going away: forget it (normally the edge goes first).
    void nodeGone(NodeItem* node)
    {
        if (m_source == node)
            m_source = nullptr;
        if (m_target == node)
            m_target = nullptr;
    }

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    // Where the edge was or now is must be drawn anew in the cached background.
    void backgroundChanged() const;
    void drawHairline(QPainter& p, const canvas::EdgeStroke& s) const;
    // The curve in `pen`, then its arrow head, at `opacity`.
    void strokeWithArrow(QPainter& p, const QPen& pen, qreal opacity) const;
    void drawGlow(QPainter& p, const QColor& glow) const;
    void drawLine(QPainter& p, const canvas::EdgeStroke& s, qreal pulse) const;
    void drawLabel(QPainter& p) const;

    WorkflowEdge m_edge;
    NodeItem* m_source;
    NodeItem* m_target;
    canvas::EdgeCurve m_curve;
    QPainterPath m_path;
    // Made on the first hit test after a move: most edges of a big drawing are never pointed at.
    mutable std::optional<QPainterPath> m_hit;
    LabelTexts* m_texts;
    QPolygonF m_arrow;
    QRectF m_bounds;
    QRectF m_labelRect;
    canvas::EdgeLabel m_label;
    // Laid out once per label change; drawing them again costs no text shaping.
    QStaticText m_labelText;
    QStaticText m_latencyText;
    bool m_pulses = false;
};

} // namespace corvane
