/*
 * Draws the cards and connecting curves of a workflow canvas as graphics items and keeps them in
 * step with their nodes and edges. A NodeItem paints its card into an image kept in the scene's
 * cardPictures() and copies that image on later frames, so a change to what the card shows has to
 * drop the image first. An EdgeItem registers with both of its nodes, which call updateGeometry()
 * on it when they move or change height. Its drawing is split between item, background and pulse
 * layer by partsIn(), and the scene is told through backgroundChanged() when the edge's area needs
 * drawing again.
 */
#include "sceneitems.h"

#include "ui/icons.h"
#include "ui/theme.h"
#include "topology/canvaslod.h"
#include "topologyscene.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QWidget>

namespace corvane {

using namespace canvas;

namespace {
constexpr qreal kMargin = 16; // room around a card for its glow, alert dot and handles
const QColor kRim = QColor::fromRgb(theme::color::background);

// Takes the colour by value, so the caller's own colour keeps its alpha. The scale is 0 to 255:
// 0x33 is 51, a fifth of full opacity.
QColor withAlpha(QColor c, int alpha255)
{
    c.setAlpha(alpha255);
    return c;
}

// A soft glow: stacked translucent rounded rectangles growing outwards.
void paintGlow(QPainter& p, const QRectF& rect, const QColor& colour, qreal spread, qreal inset)
{
    // A state without a glow has a fully transparent colour, and the four fills are skipped.
    if (colour.alpha() == 0)
        return;
    p.setPen(Qt::NoPen);
    const int steps = 4;
    for (int i = steps; i >= 1; --i) {
        // The largest rectangle comes first. With spread 8 and inset 1.5 the four grow by 6.5,
        // 4.5, 2.5 and 0.5 units; each has a quarter of the colour's alpha, so the overlap is
        // strongest near the card and fades outwards.
        const qreal grow = spread * i / steps - inset;
        QColor c = colour;
        c.setAlphaF(colour.alphaF() / steps);
        p.setBrush(c);
        p.drawRoundedRect(rect.adjusted(-grow, -grow, grow, grow), kNodeRadius + grow, kNodeRadius + grow);
    }
}

// Decides whether a card's kept picture is stale. Position is left out on purpose: a moved card
// looks the same and its picture can be reused. A new field that paintCard() draws has to be added
// here, or the old picture stays on screen after it changes.
bool drawnFieldsDiffer(const WorkflowNode& a, const WorkflowNode& b)
{
    return a.health != b.health || a.latencyMs != b.latencyMs || a.label != b.label || a.latencyHistory != b.latencyHistory ||
           a.resourceType != b.resourceType || a.provider != b.provider;
}
} // namespace

NodeItem::NodeItem(const WorkflowNode& node)
    : m_node(node)
    , m_height(nodeHeight(hasSparkline(node)))
{
    setFlags(ItemIsSelectable | ItemIsMovable | ItemSendsGeometryChanges | ItemIsFocusable);
    // Cards lie above edges, which use 0, or 0.5 while selected.
    setZValue(1);
    setPos(node.position);
    setAcceptHoverEvents(false);
}

NodeItem::~NodeItem()
{
    // The edges hold plain pointers to this node, so they are told before it is destroyed. The
    // base class destructor has not run yet either, so scene() below can still be asked for the
    // picture store.
    for (EdgeItem* e : std::as_const(m_edges))
        e->nodeGone(this);
    if (auto* s = qobject_cast<TopologyScene*>(scene()))
        s->cardPictures().drop(m_node.id);
}

QRectF NodeItem::boundingRect() const
{
    // Local coordinates start at the card's top-left corner, not at the margin's, so this
    // rectangle begins at (-16, -16). makePicture() and paint() both rely on that offset.
    return QRectF(0, 0, kNodeWidth, m_height).adjusted(-kMargin, -kMargin, kMargin, kMargin);
}

QPainterPath NodeItem::shape() const
{
    QPainterPath p;
    // Winding: where a handle overlaps the card, the point is on both, not on neither.
    p.setFillRule(Qt::WindingFill);
    p.addRoundedRect(QRectF(0, 0, kNodeWidth, m_height), kNodeRadius, kNodeRadius);
    // The handles stick out of the card and take presses too.
    const qreal r = kHandleReach;
    p.addEllipse(QPointF(0, m_height / 2), r, r);
    p.addEllipse(QPointF(kNodeWidth, m_height / 2), r, r);
    return p;
}

// Edges start at the right-hand handle and end at the left-hand one. The test uses the same centre
// and radius as the circle in shape(), so a press that reaches the item through that circle is
// also recognised here.
bool NodeItem::onSourceHandle(QPointF local) const
{
    return QLineF(local, QPointF(kNodeWidth, m_height / 2)).length() <= kHandleReach;
}

bool NodeItem::onTargetHandle(QPointF local) const
{
    return QLineF(local, QPointF(0, m_height / 2)).length() <= kHandleReach;
}

void NodeItem::setNode(const WorkflowNode& node)
{
    // Both comparisons need the old node, so they come before m_node is overwritten.
    const bool repaint = drawnFieldsDiffer(m_node, node);
    const bool moved = node.position != m_node.position;
    m_node = node;
    const qreal h = nodeHeight(hasSparkline(node));
    if (h != m_height) {
        // boundingRect() depends on m_height, so Qt has to be told before the height changes. The
        // handles sit at half the height, which is why the attached edges are recomputed even
        // though the card has not moved.
        prepareGeometryChange();
        m_height = h;
        for (EdgeItem* e : std::as_const(m_edges))
            e->updateGeometry();
    }
    // During a drag the item's own position wins; the incoming one is stored in m_node but not
    // applied. Otherwise setPos() reaches itemChange(), which brings the edges along.
    if (moved && !m_dragging)
        setPos(node.position);
    if (repaint)
        pictureOutOfDate();
}

// Drops the kept picture before asking for a repaint. With update() alone, paint() would find the
// old picture and draw it again.
void NodeItem::pictureOutOfDate()
{
    if (auto* s = qobject_cast<TopologyScene*>(scene()))
        s->cardPictures().drop(m_node.id);
    update();
}

void NodeItem::setMarks(const QString& affectedBy, bool silenced, const QString& note)
{
    // The marks are painted into the card's picture, so setting the same values again returns
    // early and keeps that picture.
    if (affectedBy == m_affectedBy && silenced == m_silenced && note == m_note)
        return;
    m_affectedBy = affectedBy;
    m_silenced = silenced;
    m_note = note;
    pictureOutOfDate();
}

QVariant NodeItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // Qt takes the returned value as the new position, so this returns directly rather than
    // passing the unsnapped value to the base class. The change is announced again as
    // ItemPositionHasChanged once it has been applied, and the edges follow then.
    if (change == ItemPositionChange && m_snapping)
        return snapToGrid(value.toPointF());
    if (change == ItemPositionHasChanged)
        for (EdgeItem* e : std::as_const(m_edges))
            e->updateGeometry();
    if (change == ItemSelectedHasChanged) {
        for (EdgeItem* e : std::as_const(m_edges))
            e->update();
        // The selected look is part of the picture, not drawn over it, so a picture made before
        // the change cannot be reused.
        pictureOutOfDate();
    }
    return QGraphicsItem::itemChange(change, value);
}

// Renders the card, margin included, at the band's scale, which counts device pixels per canvas
// unit. The image size is that scale times the bounds, rounded up so that no partial pixel row or
// column is lost.
QImage NodeItem::makePicture(int band, qreal dpr)
{
    const qreal scale = kCardBands[size_t(band)];
    const QRectF bounds = boundingRect();
    QImage picture(QSize(int(std::ceil(bounds.width() * scale)), int(std::ceil(bounds.height() * scale))),
                   QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The image's pixel ratio already multiplies what the painter draws, so it is divided out
    // here. At scale 3 and ratio 2 the painter scales by 1.5 and the image doubles that to 3
    // pixels per unit. The translation then brings the margin's corner to the image's origin.
    p.scale(scale / dpr, scale / dpr);
    p.translate(-bounds.topLeft());
    paintCard(p, isSelected(), scale);
    return picture;
}

void NodeItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    QPainter& p = *painter;
    const qreal zoom = option->levelOfDetailFromTransform(p.worldTransform());
    auto* canvas = qobject_cast<TopologyScene*>(scene());
    if (!widget || !canvas) {
        // A picture of the whole drawing (the export): every card in full, nothing kept.
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        paintCard(p, isSelected(), zoom);
        return;
    }
    const qreal dpr = widget->devicePixelRatioF();
    // Bands are chosen by device pixels per unit: zoom 0.5 on a screen of ratio 2 needs the same
    // detail as zoom 1 on a screen of ratio 1.
    const int band = cardBand(zoom * dpr);
    CardPictures& pictures = canvas->cardPictures();
    const QImage* picture = pictures.find(m_node.id, band);
    int drawnBand = band;
    if (!picture) {
        // While the zoom moves, or once this frame has made its share, a picture of another band stands in
        // (shrunk or grown) and the right one follows in a later frame.
        const QRectF bounds = boundingRect();
        const qreal scale = kCardBands[size_t(band)];
        // The same size as makePicture() will allocate, worked out beforehand so the scene can
        // weigh the cost. The two formulas have to stay alike.
        const QSize size(int(std::ceil(bounds.width() * scale)), int(std::ceil(bounds.height() * scale)));
        if (canvas->mayMakePicture(size)) {
            // The new picture is looked up again after the insert, so that the pointer refers to
            // the kept image and not to a temporary. Should the lookup give null, the plain blocks
            // below are drawn.
            pictures.insert(m_node.id, band, makePicture(band, dpr));
            picture = pictures.find(m_node.id, band);
        } else {
            picture = pictures.nearest(m_node.id, band, &drawnBand);
        }
    }
    if (!picture) {
        // Never drawn yet and no time for its picture: the card's fill and its state's colour, two plain blocks.
        const BadgeStyle badge = badgeStyle(m_node.health);
        p.fillRect(QRectF(0, 0, kNodeWidth, m_height), cardFill(isSelected()));
        p.fillRect(QRectF(kNodePadding, kNodePadding + kHeaderHeight + kRowGap, 90, kStatusHeight), badge.background);
        return;
    }
    const QTransform world = p.worldTransform();
    // A plain copy needs the right band, a picture made for this screen's ratio, a zoom that
    // matches the band's scale and no rotation or shear. If one of these fails, the picture is
    // stretched to the bounds with smoothing.
    const bool pixelForPixel = drawnBand == band && picture->devicePixelRatio() == dpr &&
                               std::abs(kCardBands[size_t(band)] - zoom * dpr) < 1e-3 && world.type() <= QTransform::TxScale;
    if (pixelForPixel) {
        // Lands on whole device pixels: a plain copy, no filtering.
        const QPointF at = world.map(boundingRect().topLeft()) * dpr;
        p.setWorldTransform(QTransform());
        // Rounding is done in device pixels and then taken back to logical ones. At ratio 2, x =
        // 10.3 becomes 20.6, rounds to 21 and is drawn at 10.5. The world transform is cleared so
        // it is not applied twice, then put back for the painter's later use.
        p.drawImage(QPointF(std::round(at.x()), std::round(at.y())) / dpr, *picture);
        p.setWorldTransform(world);
    } else {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(boundingRect(), *picture);
    }
}

// Paints in card units and leaves scaling to the painter; lod only decides how much detail is
// drawn. The order matters: handles cover the frame's border, and the alert dot goes last so that
// it lies on top at the corner.
void NodeItem::paintCard(QPainter& p, bool selected, qreal lod)
{
    const BadgeStyle badge = badgeStyle(m_node.health);
    const QRectF card(0, 0, kNodeWidth, m_height);
    paintFrame(p, card, badge, selected);
    paintHandles(p, badge);

    // Far out, the words are too small to read: the card's frame and colours carry the state.
    if (lod < kCardDetailZoom) {
        p.fillRect(QRectF(kNodePadding, kNodePadding, 30, 30), iconTileFill(m_node.health));
        p.fillRect(QRectF(kNodePadding, kNodePadding + kHeaderHeight + kRowGap, 90, kStatusHeight), badge.background);
        return;
    }
    // The pixel density at which icons are requested, so they stay sharp when enlarged. It does
    // not fall below 1.
    const qreal dpr = std::max<qreal>(1, lod * (p.device() ? p.device()->devicePixelRatioF() : 1));
    paintHeader(p, badge, dpr);
    const qreal rowY = kNodePadding + kHeaderHeight + kRowGap;
    paintStatusRow(p, badge, rowY, dpr);
    if (hasSparkline(m_node))
        paintSparkline(p, badge, rowY);
    if (showsAlertDot(m_node.health))
        paintAlertDot(p);
}

void NodeItem::paintFrame(QPainter& p, const QRectF& card, const BadgeStyle& badge, bool selected) const
{
    paintGlow(p, card, badge.glow, selected ? 8 : 6, 1.5);
    if (selected) {
        p.setPen(QPen(withAlpha(badge.border, 0x44), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(card.adjusted(-2, -2, 2, 2), kNodeRadius + 2, kNodeRadius + 2);
    }
    p.setPen(selected ? QPen(badge.border, 1.5) : QPen(theme::withAlpha(theme::color::borderStrong, 128), 1));
    p.setBrush(cardFill(selected));
    // The inset is half of the selected pen's 1.5 width, so the outer edge of that stroke falls
    // exactly on the card's edge instead of spilling over it.
    p.drawRoundedRect(card.adjusted(0.75, 0.75, -0.75, -0.75), kNodeRadius, kNodeRadius);
}

void NodeItem::paintHandles(QPainter& p, const BadgeStyle& badge) const
{
    p.setOpacity(0.9);
    p.setPen(QPen(kRim, 2));
    p.setBrush(badge.colour);
    p.drawEllipse(QPointF(0, m_height / 2), kHandleSize / 2, kHandleSize / 2);
    p.drawEllipse(QPointF(kNodeWidth, m_height / 2), kHandleSize / 2, kHandleSize / 2);
    // Opacity is painter state, so it is put back here; otherwise the header and status row would
    // be drawn at 0.9 as well.
    p.setOpacity(1);
}

// The icon tile, the resource's caption and the node's label.
void NodeItem::paintHeader(QPainter& p, const BadgeStyle& badge, qreal dpr) const
{
    const QRectF tile(kNodePadding, kNodePadding, 30, 30);
    p.setPen(QPen(withAlpha(badge.border, 0x33), 1));
    p.setBrush(iconTileFill(m_node.health));
    p.drawRoundedRect(tile.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    const QPixmap icon = icons::pixmap(resourceType(m_node.resourceType).icon, badge.colour, 16, dpr);
    p.drawPixmap(QRectF(tile.center() - QPointF(8, 8), QSizeF(16, 16)), icon, icon.rect());

    const qreal textX = tile.right() + 10;
    // A silenced card gives up 18 units of text width: 12 for the bell and 6 as a gap. Both texts
    // are elided to this width with the font they are drawn in, so a long label ends in an
    // ellipsis before it reaches the bell.
    const qreal textW = kNodeWidth - textX - kNodePadding - (m_silenced ? 18 : 0);
    if (m_silenced) {
        const QPixmap bell = icons::pixmap(u"bell-off", QColor::fromRgb(theme::color::outline), 12, dpr);
        p.drawPixmap(QRectF(kNodeWidth - kNodePadding - 12, tile.top() + 1, 12, 12), bell, bell.rect());
    }
    QFont caption = theme::sans(9, QFont::DemiBold);
    caption.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    p.setFont(caption);
    p.setPen(QColor::fromRgb(theme::color::outline));
    p.drawText(QRectF(textX, tile.top() - 1, textW, 13), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(caption).elidedText(resourceCaption(m_node.resourceType), Qt::ElideRight, int(textW)));
    const QFont labelFont = theme::sans(13, QFont::DemiBold);
    p.setFont(labelFont);
    p.setPen(nodeLabelColour(m_node.health));
    p.drawText(QRectF(textX, tile.top() + 12, textW, 19), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(labelFont).elidedText(m_node.label, Qt::ElideRight, int(textW)));
}

// The badge pill on the left; the latency, or else the note or the upstream fault, on the right.
void NodeItem::paintStatusRow(QPainter& p, const BadgeStyle& badge, qreal rowY, qreal dpr) const
{
    const QFont pillFont = theme::sans(9, QFont::Bold);
    // The 26 extra units are split around the text: it starts 16 in, after the dot that spans 6 to
    // 12, and leaves 10 on the right.
    const qreal pillW = QFontMetricsF(pillFont).horizontalAdvance(badge.label) + 8 + 6 + 12;
    const QRectF pill(kNodePadding, rowY, pillW, kStatusHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(badge.background);
    p.drawRoundedRect(pill, kStatusHeight / 2, kStatusHeight / 2);
    p.setBrush(badge.colour);
    p.drawEllipse(QPointF(pill.left() + 9, pill.center().y()), 3, 3);
    p.setFont(pillFont);
    p.setPen(badge.colour);
    p.drawText(pill.adjusted(16, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, badge.label);
    // Tests whether a latency is present, not its value, so a latency of 0 is still drawn. When
    // there is one, the note and the upstream fault are not shown; of those two, the note comes
    // first.
    if (m_node.latencyMs) {
        const QColor c = cardLatencyColour(*m_node.latencyMs);
        const QFont f = theme::mono(11, QFont::DemiBold);
        const QString text = cardLatencyText(*m_node.latencyMs);
        const qreal w = QFontMetricsF(f).horizontalAdvance(text);
        const qreal right = kNodeWidth - kNodePadding;
        p.setFont(f);
        p.setPen(c);
        p.drawText(QRectF(right - w, rowY, w, kStatusHeight), Qt::AlignRight | Qt::AlignVCenter, text);
        const QPixmap activity = icons::pixmap(u"activity", c, 12, dpr);
        p.drawPixmap(QRectF(right - w - 16, rowY + 4, 12, 12), activity, activity.rect());
    } else if (!m_note.isEmpty() || !m_affectedBy.isEmpty()) {
        const QFont f = theme::sans(10, QFont::Medium);
        const qreal left = pill.right() + 8;
        const qreal width = kNodeWidth - kNodePadding - left;
        p.setFont(f);
        p.setPen(m_note.isEmpty() ? QColor::fromRgb(theme::color::warning)
                                  : QColor::fromRgb(theme::color::outline));
        const QString text = m_note.isEmpty() ? QStringLiteral("afectado por ") + m_affectedBy : m_note;
        p.drawText(QRectF(left, rowY, width, kStatusHeight), Qt::AlignRight | Qt::AlignVCenter,
                   QFontMetrics(f).elidedText(text, Qt::ElideRight, int(width)));
    }
}

// The latency history, aligned right under the status row.
void NodeItem::paintSparkline(QPainter& p, const BadgeStyle& badge, qreal rowY) const
{
    const QPointF origin(kNodeWidth - kNodePadding - kSparkWidth, rowY + kStatusHeight + 6);
    const QList<QPointF> points = sparklinePoints(m_node.latencyHistory, kSparkWidth, kSparkHeight);
    QPolygonF line;
    for (const QPointF& pt : points)
        line << origin + pt;
    p.setPen(QPen(badge.colour, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(line);
}

// Overhangs the top-right corner.
void NodeItem::paintAlertDot(QPainter& p) const
{
    const QPointF c(kNodeWidth - 1, 1);
    p.setPen(QPen(kRim, 2));
    p.setBrush(QColor::fromRgb(theme::color::error));
    p.drawEllipse(c, kAlertDot / 2, kAlertDot / 2);
    QPolygonF triangle({c + QPointF(0, -3.2), c + QPointF(3, 2.4), c + QPointF(-3, 2.4)});
    p.setPen(Qt::NoPen);
    p.setBrush(kRim);
    p.drawPolygon(triangle);
}

// Keeps laid-out label texts so that edges with the same text share the work of layout. The
// returned reference points into the hash and lasts only until a later call for the same font adds
// a text, since that may clear or regrow the hash.
const LabelTexts::Text& LabelTexts::get(const QString& text, bool mono)
{
    QHash<QString, Text>& texts = m_texts[mono ? 1 : 0];
    auto it = texts.find(text);
    if (it == texts.end()) {
        // Latencies change with every pass: the texts of long ago are let go now and then.
        if (texts.size() > 4096)
            texts.clear();
        const QFont font = mono ? theme::mono(9) : theme::sans(9);
        Text t{QStaticText(text), QFontMetricsF(font).horizontalAdvance(text)};
        // Without this, a label containing markup characters could be laid out as rich text.
        t.text.setTextFormat(Qt::PlainText);
        t.text.prepare(QTransform(), font);
        it = texts.insert(text, t);
    }
    return *it;
}

EdgeItem::EdgeItem(const WorkflowEdge& edge, NodeItem* source, NodeItem* target, LabelTexts* texts)
    : m_edge(edge)
    , m_source(source)
    , m_target(target)
    , m_texts(texts)
{
    setFlags(ItemIsSelectable | ItemIsFocusable);
    setZValue(0);
    m_source->addEdge(this);
    m_target->addEdge(this);
    // updateGeometry() reads m_label to size the chip, so the label has to be set first.
    m_label = edgeLabel(edge);
    updateGeometry();
}

EdgeItem::~EdgeItem()
{
    // Reported here because, once the base class destructor runs, itemChange() of this class is no
    // longer called. Without it the background could keep showing the deleted edge. Either end may
    // be null by now, hence the checks below.
    backgroundChanged();
    if (m_source)
        m_source->removeEdge(this);
    if (m_target)
        m_target->removeEdge(this);
}

void EdgeItem::setEdge(const WorkflowEdge& edge)
{
    const bool labelChanged = edge.label != m_edge.label || edge.sourceLatencyMs != m_edge.sourceLatencyMs ||
                              edge.targetLatencyMs != m_edge.targetLatencyMs;
    const bool styleChanged = edge.edgeStatus != m_edge.edgeStatus || edge.connectionType != m_edge.connectionType;
    m_edge = edge;
    // One branch is enough even if both changed: updateGeometry() also refreshes m_pulses and
    // reports the area. A change of style alone leaves the curve as it is and skips that work.
    if (labelChanged) {
        m_label = edgeLabel(edge);
        updateGeometry();
    } else if (styleChanged) {
        m_pulses = edgeStroke(m_edge, false).pulses;
        backgroundChanged();
        update();
    }
}

void EdgeItem::backgroundChanged() const
{
    if (auto* s = qobject_cast<TopologyScene*>(scene()))
        s->edgeAreaChanged(m_bounds);
}

QPainterPath EdgeItem::shape() const
{
    // Built at the first hit test after a change and kept until updateGeometry() resets it, so
    // dragging a card does not rebuild it for moves where nothing asks for the shape.
    if (!m_hit)
        m_hit = edgeHitArea(m_curve);
    return *m_hit;
}

// Shares out the drawing so that no part is painted by two layers. A selected edge is drawn wholly
// by the item. One that does not pulse, or is seen from far out, belongs wholly to the background.
// A pulsing edge up close leaves its glow in the background and its line, arrow and label to the
// pulse layer, so the pulse can repaint without the glow.
int EdgeItem::partsIn(EdgeLayer layer, qreal zoom) const
{
    if (isSelected())
        return layer == EdgeLayer::Item ? AllParts : NoPart;
    if (!m_pulses || zoom < kEdgeDetailZoom)
        return layer == EdgeLayer::Background ? AllParts : NoPart;
    return layer == EdgeLayer::Background ? GlowPart : layer == EdgeLayer::Pulse ? LinePart : NoPart;
}

void EdgeItem::updateGeometry()
{
    if (!m_source || !m_target)
        return;
    // Called before and after the change: this call reports the old bounds, where the former curve
    // has to be erased, and the last one reports the new bounds. prepareGeometryChange() likewise
    // has to come before m_bounds is altered.
    backgroundChanged();
    prepareGeometryChange();
    m_curve = edgeCurve(m_source->sourcePoint(), m_target->targetPoint());
    m_path = m_curve.path();
    m_hit.reset();
    m_arrow = arrowHead(m_curve);
    m_pulses = edgeStroke(m_edge, false).pulses;
    m_bounds = m_path.boundingRect().united(m_arrow.boundingRect()).adjusted(-6, -6, 6, 6);
    m_labelRect = {};
    if (m_label.shown()) {
        LabelTexts own;
        LabelTexts& texts = m_texts ? *m_texts : own;
        const LabelTexts::Text& label = texts.get(m_label.text, false);
        // The label and the latencies come from separate hashes, one per font, so this call cannot
        // invalidate the reference held in label.
        const LabelTexts::Text& latencies = texts.get(m_label.latencies, true);
        m_labelText = label.text;
        m_latencyText = latencies.text;
        qreal w = label.width + (m_label.latencies.isEmpty() ? 0 : latencies.width);
        if (!m_label.text.isEmpty() && !m_label.latencies.isEmpty())
            w += 6;
        // Six units of padding at both ends, plus a gap of six if both texts are present. Widths
        // of 40 and 30 give w = 76 and a chip 88 wide, starting 44 left of the curve's midpoint.
        const QSizeF size(w + 12, 18);
        m_labelRect = QRectF(m_curve.midpoint() - QPointF(size.width() / 2, size.height() / 2), size);
        m_bounds = m_bounds.united(m_labelRect.adjusted(-1, -1, 1, 1));
    }
    backgroundChanged();
}

QVariant EdgeItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemSelectedHasChanged)
        setZValue(value.toBool() ? 0.5 : 0);
    // Selected, shown, hidden, added or taken away: drawn now by the item, or by the background, or not at all.
    if (change == ItemSelectedHasChanged || change == ItemVisibleHasChanged || change == ItemSceneChange ||
        change == ItemSceneHasChanged)
        backgroundChanged();
    return QGraphicsItem::itemChange(change, value);
}

void EdgeItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    const qreal zoom = option->levelOfDetailFromTransform(painter->worldTransform());
    // Without a view (the export) there is no pulse layer: the item draws the line itself.
    const int parts = partsIn(EdgeLayer::Item, zoom) | (widget ? NoPart : partsIn(EdgeLayer::Pulse, zoom));
    if (parts == NoPart)
        return;
    const auto* canvas = qobject_cast<TopologyScene*>(scene());
    // While the zoom is moving, edges are drawn as hairlines too, trading detail for speed until
    // it settles. Outside a TopologyScene there is no pulse, and a factor of 1 draws a pulsing
    // line at full opacity.
    draw(*painter, zoom < kEdgeDetailZoom || (canvas && canvas->zooming()) ? EdgeDetail::Hairline : EdgeDetail::Full,
         parts, canvas ? canvas->pulse() : 1);
}

void EdgeItem::draw(QPainter& p, EdgeDetail detail, int parts, qreal pulseFactor) const
{
    if (!m_source || !m_target || parts == NoPart)
        return;
    p.setRenderHint(QPainter::Antialiasing);
    const EdgeStroke s = edgeStroke(m_edge, isSelected());
    if (detail == EdgeDetail::Hairline) {
        if (parts & LinePart)
            drawHairline(p, s);
        return;
    }
    if (s.glow && (parts & GlowPart))
        drawGlow(p, *s.glow);
    if (!(parts & LinePart)) {
        // drawGlow() leaves its low opacity on the painter. It is reset here when no line follows;
        // otherwise strokeWithArrow() sets its own opacity and ends at 1, so the label is drawn
        // opaque.
        p.setOpacity(1);
        return;
    }
    drawLine(p, s, pulseFactor);
    if (!m_labelRect.isNull())
        drawLabel(p);
}

// Far out a curve is a hairline: a one-pixel cosmetic stroke in the same colour, without glow, dashes or
// label, costs a fraction of the full stroke and looks the same at that size.
void EdgeItem::drawHairline(QPainter& p, const EdgeStroke& s) const
{
    QPen hair(s.colour, 1);
    hair.setCosmetic(true);
    strokeWithArrow(p, hair, s.opacity);
}

void EdgeItem::strokeWithArrow(QPainter& p, const QPen& pen, qreal opacity) const
{
    p.setOpacity(opacity);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(m_path);
    p.setPen(Qt::NoPen);
    p.setBrush(arrowColour(m_edge.connectionType));
    p.drawPolygon(m_arrow);
    p.setOpacity(1);
}

// The glow holds the pulse's middle opacity: a wide soft stroke repainted ten times a second would cost
// most of every frame.
void EdgeItem::drawGlow(QPainter& p, const QColor& glow) const
{
    p.setOpacity(0.2 * 0.8);
    p.setPen(QPen(glow, 6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(m_path);
}

void EdgeItem::drawLine(QPainter& p, const EdgeStroke& s, qreal pulse) const
{
    QPen pen(s.colour, s.width, Qt::SolidLine, Qt::FlatCap);
    // Qt measures dashes in pen widths, so dividing by the width gives dashes and gaps of 4 units
    // at any thickness: a pen of width 2 gets the pattern 2, 2. The flat cap keeps dashes from
    // growing into the gaps.
    if (s.dashed)
        pen.setDashPattern({4 / s.width, 4 / s.width});
    strokeWithArrow(p, pen, s.pulses ? pulse : s.opacity);
}

// The connection's type and latencies in a chip at the curve's middle.
void EdgeItem::drawLabel(QPainter& p) const
{
    const QColor type(connectionColour(m_edge.connectionType));
    p.setPen(QPen(withAlpha(type, 0x33), 1));
    p.setBrush(theme::withAlpha(theme::color::background, 217));
    p.drawRoundedRect(m_labelRect, 4, 4);
    // Walks through the chip with the padding and gap that updateGeometry() reserved. The two
    // fonts must match those in LabelTexts::get(): the static texts were prepared with them, and
    // another font would force a new layout and no longer fit the measured chip.
    qreal x = m_labelRect.left() + 6;
    if (!m_label.text.isEmpty()) {
        p.setFont(theme::sans(9));
        p.setPen(QColor::fromRgb(theme::color::onSurface));
        const QSizeF size = m_labelText.size();
        p.drawStaticText(QPointF(x, m_labelRect.center().y() - size.height() / 2), m_labelText);
        x += size.width() + 6;
    }
    if (!m_label.latencies.isEmpty()) {
        p.setFont(theme::mono(9));
        p.setPen(QColor::fromRgb(theme::color::bodyText));
        p.drawStaticText(QPointF(x, m_labelRect.center().y() - m_latencyText.size().height() / 2), m_latencyText);
    }
}

} // namespace corvane
