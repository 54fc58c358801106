// Where things are on the topology canvas: card sizes, handles, the curved edge with its arrowhead and hit
// area, snapping, zoom limits, fitting and the sparkline's points. Plain functions; the scene items bind them.
#pragma once

#include "workflow.h"

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QTransform>

namespace corvane::canvas {

inline constexpr qreal kNodeWidth = 280;
inline constexpr qreal kNodeRadius = 12;
inline constexpr qreal kNodePadding = 16;
inline constexpr qreal kHeaderHeight = 30;
inline constexpr qreal kStatusHeight = 20;
inline constexpr qreal kRowGap = 10;
inline constexpr qreal kSparkWidth = 80;
inline constexpr qreal kSparkHeight = 16;
inline constexpr qreal kHandleSize = 8;
inline constexpr qreal kAlertDot = 14;
inline constexpr qreal kGrid = 16;
inline constexpr qreal kMinZoom = 0.15;
inline constexpr qreal kMaxZoom = 3;
inline constexpr qreal kCurvature = 0.25;
inline constexpr qreal kArrowLength = 10;
inline constexpr qreal kArrowHalfWidth = 5;
inline constexpr qreal kEdgeHitWidth = 14;
inline constexpr qreal kFitPadding = 0.1; // share of the view left free around the fitted drawing
inline constexpr qreal kDotGap = 24;
inline constexpr qreal kDotSize = 1.5;
// Below these zooms the words on cards, and the edges' glow, dashes, pulse and labels, are too small to see and
// are left out.
inline constexpr qreal kCardDetailZoom = 0.3;
inline constexpr qreal kEdgeDetailZoom = 0.5;
// Below this an edge is a straight hairline from card to card, without its arrowhead: the curve's bend and the
// arrow are a pixel or two.
inline constexpr qreal kEdgeShapeZoom = 0.3;
// How far from a handle's centre a press or a release still counts as on the handle.
inline constexpr qreal kHandleReach = 10;
// "Fit view" stops here: below it a card's label is too small to read. A bigger drawing is panned.
inline constexpr qreal kReadableZoom = 0.75;
// Free space kept between a new card and the cards already there, and around an exported picture's content.
inline constexpr qreal kPlacementGap = 32;
inline constexpr qreal kExportMargin = 40;

// Card height: taller when the card holds a sparkline.
qreal nodeHeight(bool withSparkline);
bool hasSparkline(const WorkflowNode& node);
QRectF nodeRect(const WorkflowNode& node); // in canvas units, at the node's position

// The left (target) and right (source) handle centres of a card whose top-left is `topLeft`.
QPointF targetHandle(QPointF topLeft, qreal height);
QPointF sourceHandle(QPointF topLeft, qreal height);

// The cubic curve from a source handle (leaving to the right) to a target handle (entering from the left).
struct EdgeCurve {
    QPointF source, c1, c2, target;
    QPainterPath path() const;
    QPointF pointAt(qreal t) const;
    QPointF midpoint() const { return pointAt(0.5); }
};
EdgeCurve edgeCurve(QPointF source, QPointF target, qreal curvature = kCurvature);
// The closed arrowhead whose tip is the curve's end, pointing along its last tangent.
QPolygonF arrowHead(const EdgeCurve& curve);
// The band around the curve that takes the pointer.
QPainterPath edgeHitArea(const EdgeCurve& curve, qreal width = kEdgeHitWidth);

QPointF snapToGrid(QPointF p, qreal grid = kGrid);
qreal clampZoom(qreal zoom);

// The union of the nodes' rectangles; empty for no nodes.
QRectF drawingBounds(const Workflow& workflow);
// The view transform (scale, then translation) that shows `bounds` centred in a viewport of `viewport` size,
// leaving `padding` of it free, the scale kept within the zoom limits. Empty bounds: zoom 1 at the origin.
QTransform fitTransform(const QRectF& bounds, QSizeF viewport, qreal padding = kFitPadding);
// What "fit view" shows: `bounds` whole, as fitTransform fits it, when that zoom is readable; else the drawing
// at kReadableZoom from its top-left corner (centred along an axis where it fits), the rest reached by panning.
// `centre` is the canvas point at the viewport's centre. Empty bounds: zoom 1 around the viewport's centre.
struct ViewFit {
    qreal zoom = 1;
    QPointF centre;
};
ViewFit readableFit(const QRectF& bounds, QSizeF viewport, qreal padding = kFitPadding);

// Where a new card of `size` goes: `preferred` (its top-left) when the card, with `gap` around it, overlaps none
// of `taken`; else the nearest free top-left on rings of `gap` steps around it.
QPointF freePlace(QPointF preferred, const QList<QRectF>& taken, QSizeF size = QSizeF(kNodeWidth, nodeHeight(false)),
                  qreal gap = kPlacementGap);
// The top-left that centres a new card on `centre`.
QPointF cardAround(QPointF centre, QSizeF size = QSizeF(kNodeWidth, nodeHeight(false)));

// The part of the canvas an exported picture shows: everything drawn (`drawn`: cards with their glow, edges,
// labels) with `margin` around it; empty for an empty drawing.
QRectF exportArea(const QRectF& drawn, qreal margin = kExportMargin);

// Zoom by `factor` about `anchor` (viewport coordinates), the result kept within the limits.
QTransform zoomAbout(const QTransform& current, qreal factor, QPointF anchor);

// The polyline of a sparkline in a `width` × `height` box; nothing for fewer than two values.
QList<QPointF> sparklinePoints(const QList<qint64>& values, qreal width, qreal height);

// The dotted pane as a repeating tile of `dots` × `dots` dots whose side is a whole number of device pixels, at
// least `minSide`: filled without a transform it is a plain copy. The dots sit `side / dots` apart, within a
// fraction of a pixel per tile of `period`, the gap at the zoom.
struct DotTiling {
    int side = 0;
    int dots = 0;
};
DotTiling dotTiling(qreal period, int minSide = 128);

// A step of the arrow keys: one grid cell in the key's direction.
QPointF nudgeStep(int key);

} // namespace corvane::canvas
