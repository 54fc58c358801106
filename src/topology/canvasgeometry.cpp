#include "canvasgeometry.h"

#include <QPainterPathStroker>
#include <Qt>

#include <algorithm>
#include <cmath>
#include <optional>

namespace corvane::canvas {

qreal nodeHeight(bool withSparkline)
{
    // Without a sparkline the card is 30 + 10 + 20 plus 2 × 16 padding, so 92 high; with one, 6 +
    // 16 more, so 114.
    const qreal body = kHeaderHeight + kRowGap + kStatusHeight + (withSparkline ? 6 + kSparkHeight : 0);
    return kNodePadding * 2 + body;
}

bool hasSparkline(const WorkflowNode& node) { return node.latencyHistory.size() >= 2; }

QRectF nodeRect(const WorkflowNode& node)
{
    return {node.position, QSizeF(kNodeWidth, nodeHeight(hasSparkline(node)))};
}

QPointF targetHandle(QPointF topLeft, qreal height) { return {topLeft.x(), topLeft.y() + height / 2}; }
QPointF sourceHandle(QPointF topLeft, qreal height) { return {topLeft.x() + kNodeWidth, topLeft.y() + height / 2}; }

QPainterPath EdgeCurve::path() const
{
    QPainterPath p(source);
    p.cubicTo(c1, c2, target);
    return p;
}

QPointF EdgeCurve::pointAt(qreal t) const
{
    const qreal u = 1 - t;
    // The four weights sum to 1, so t = 0 gives the source and t = 1 the target. Equal steps of t
    // are not equal distances along the curve.
    return u * u * u * source + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * target;
}

EdgeCurve edgeCurve(QPointF source, QPointF target, qreal curvature)
{
    // Both arms are horizontal. When the target lies to the right, each arm reaches half the way; when it lies
    // behind the source, the arms grow with the root of the overlap so the curve loops round instead of folding.
    const qreal dx = target.x() - source.x();
    // With curvature 0.25, a target 200 to the right gives arms of 100, and one 100 behind gives
    // 0.25 × 25 × 10 = 62.5.
    const qreal arm = dx >= 0 ? dx / 2 : curvature * 25 * std::sqrt(-dx);
    return {source, source + QPointF(arm, 0), target - QPointF(arm, 0), target};
}

QPolygonF arrowHead(const EdgeCurve& curve)
{
    // The last tangent is along c2 → target; with coincident points fall back to pointing right.
    QPointF dir = curve.target - curve.c2;
    // When source and target share an x, the arm is 0 and c2 falls on the target, so the straight
    // line between the ends gives the direction.
    if (std::hypot(dir.x(), dir.y()) < 1e-6)
        dir = curve.target - curve.source;
    qreal len = std::hypot(dir.x(), dir.y());
    if (len < 1e-6) {
        dir = {1, 0};
        len = 1;
    }
    const QPointF unit = dir / len;
    const QPointF normal(-unit.y(), unit.x());
    const QPointF base = curve.target - unit * kArrowLength;
    return QPolygonF({curve.target, base + normal * kArrowHalfWidth, base - normal * kArrowHalfWidth, curve.target});
}

QPainterPath edgeHitArea(const EdgeCurve& curve, qreal width)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    return stroker.createStroke(curve.path());
}

// Halves round away from zero: on a grid of 16, 24 goes to 32 and -24 to -32.
QPointF snapToGrid(QPointF p, qreal grid)
{
    return {std::round(p.x() / grid) * grid, std::round(p.y() / grid) * grid};
}

qreal clampZoom(qreal zoom) { return std::clamp(zoom, kMinZoom, kMaxZoom); }

QRectF drawingBounds(const Workflow& workflow)
{
    QRectF bounds;
    for (const WorkflowNode& n : workflow.nodes)
        bounds = bounds.isNull() ? nodeRect(n) : bounds.united(nodeRect(n));
    return bounds;
}

QTransform fitTransform(const QRectF& bounds, QSizeF viewport, qreal padding)
{
    if (bounds.isEmpty() || viewport.isEmpty())
        return {};
    const qreal free = 1 - 2 * padding;
    // The tighter side decides: 1000 × 500 in an 800 × 600 view with padding 0.1 gives min(0.64,
    // 0.96) = 0.64.
    const qreal zoom = clampZoom(std::min(viewport.width() * free / bounds.width(), viewport.height() * free / bounds.height()));
    const QPointF centre = bounds.center();
    QTransform t;
    t.translate(viewport.width() / 2 - centre.x() * zoom, viewport.height() / 2 - centre.y() * zoom);
    t.scale(zoom, zoom);
    return t;
}

ViewFit readableFit(const QRectF& bounds, QSizeF viewport, qreal padding)
{
    if (bounds.isEmpty() || viewport.isEmpty())
        return {1, QPointF(viewport.width() / 2, viewport.height() / 2)};
    const qreal fitted = fitTransform(bounds, viewport, padding).m11();
    if (fitted >= kReadableZoom)
        return {fitted, bounds.center()};
    // Too big to read whole: the top-left of the drawing, inside the same free border, and pan for the rest.
    const QSizeF seen = viewport / kReadableZoom;
    const QPointF corner = bounds.topLeft() - QPointF(seen.width(), seen.height()) * padding;
    QPointF centre = corner + QPointF(seen.width(), seen.height()) / 2;
    // Along an axis where the drawing does fit, keep it centred.
    if (bounds.width() <= seen.width() * (1 - 2 * padding))
        centre.setX(bounds.center().x());
    if (bounds.height() <= seen.height() * (1 - 2 * padding))
        centre.setY(bounds.center().y());
    return {kReadableZoom, centre};
}

QPointF cardAround(QPointF centre, QSizeF size) { return centre - QPointF(size.width(), size.height()) / 2; }

QPointF freePlace(QPointF preferred, const QList<QRectF>& taken, QSizeF size, qreal gap)
{
    const auto isFree = [&](QPointF topLeft) {
        const QRectF card = QRectF(topLeft, size).adjusted(-gap, -gap, gap, gap);
        return std::none_of(taken.cbegin(), taken.cend(), [&card](const QRectF& t) { return card.intersects(t); });
    };
    if (isFree(preferred))
        return preferred;
    const qreal step = std::max<qreal>(gap, kGrid);
    // Ring by ring outwards; in each ring the spot nearest the wanted one wins. Wide enough for any drawing: a
    // ring past every card is always free.
    for (int ring = 1;; ++ring) {
        std::optional<QPointF> best;
        qreal bestDistance = 0;
        for (int i = -ring; i <= ring; ++i)
            for (int j = -ring; j <= ring; ++j) {
                if (std::max(std::abs(i), std::abs(j)) != ring)
                    continue;
                const QPointF spot = preferred + QPointF(i * step, j * step);
                const qreal distance = std::hypot(i * step, j * step);
                if ((!best || distance < bestDistance) && isFree(spot)) {
                    best = spot;
                    bestDistance = distance;
                }
            }
        if (best)
            return *best;
    }
}

QRectF exportArea(const QRectF& drawn, qreal margin)
{
    if (drawn.isEmpty())
        return {};
    return drawn.adjusted(-margin, -margin, margin, margin);
}

QTransform zoomAbout(const QTransform& current, qreal factor, QPointF anchor)
{
    // Reading the zoom from m11 alone requires a transform with equal scales and no rotation.
    const qreal zoom = current.m11();
    const qreal next = clampZoom(zoom * factor);
    // At a zoom limit the view stays put instead of drifting towards the anchor.
    if (qFuzzyCompare(next, zoom))
        return current;
    // Keep the canvas point under the anchor where it is.
    const QPointF scenePoint = current.inverted().map(anchor);
    QTransform t;
    t.translate(anchor.x() - scenePoint.x() * next, anchor.y() - scenePoint.y() * next);
    t.scale(next, next);
    return t;
}

QList<QPointF> sparklinePoints(const QList<qint64>& values, qreal width, qreal height)
{
    const qsizetype n = values.size();
    if (n < 2)
        return {};
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    // Equal values would divide by zero; a range of 1 draws them as a flat line near the bottom.
    const qreal range = *hi - *lo == 0 ? 1 : qreal(*hi - *lo);
    QList<QPointF> points;
    points.reserve(n);
    // One unit stays free above and below: 10, 20, 30 in an 80 × 16 box give y = 15, 8, 1 at x =
    // 0, 40, 80.
    for (qsizetype i = 0; i < n; ++i)
        points.append({qreal(i) * width / qreal(n - 1), height - qreal(values[i] - *lo) / range * (height - 2) - 1});
    return points;
}

DotTiling dotTiling(qreal period, int minSide)
{
    if (period <= 0)
        return {};
    // Of the next sixteen counts that reach the side, the one whose tile is nearest a whole number of pixels.
    const int first = std::max(1, int(std::ceil(minSide / period)));
    DotTiling best;
    qreal bestError = 1;
    for (int k = first; k < first + 16; ++k) {
        const qreal side = k * period;
        const qreal error = std::abs(side - std::round(side));
        if (error < bestError - 1e-9) {
            bestError = error;
            best = {int(std::round(side)), k};
        }
    }
    return best;
}

QPointF nudgeStep(int key)
{
    switch (key) {
    case Qt::Key_Left:
        return {-kGrid, 0};
    case Qt::Key_Right:
        return {kGrid, 0};
    case Qt::Key_Up:
        return {0, -kGrid};
    case Qt::Key_Down:
        return {0, kGrid};
    default:
        return {};
    }
}

} // namespace corvane::canvas
