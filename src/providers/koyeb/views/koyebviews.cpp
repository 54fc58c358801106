/*
 * Draws the Koyeb logo, a tile with three chevrons on it, and returns the ProviderViews object
 * that pairs this painter with a factory for KoyebView, built on the module's client.
 */
#include "koyebviews.h"

#include "koyebview.h"
#include "core/views/theme.h"
#include <QPainter>
#include <QPainterPath>

namespace corvane {

namespace {

// Three stacked layers: open chevrons pointing up, one above the other.
void paintChevrons(QPainter& p, QPointF c, qreal side, const QColor& colour)
{
    p.save();
    p.setPen(QPen(colour, std::max<qreal>(1.5, side / 11), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const qreal w = side / 2;
    const qreal rise = side / 5;
    for (int i = 0; i < 3; ++i) {
        // The half-rise offset centres the whole stack on c. With side 22 the rise is 4.4, so the
        // feet lie at -3.3, 2.2 and 7.7 from the centre and the tips 4.4 higher, which makes the
        // drawing span -7.7 to 7.7.
        const qreal y = c.y() - side / 4 + i * side / 4 + rise / 2;
        QPainterPath path;
        path.moveTo(c.x() - w, y);
        path.lineTo(c.x(), y - rise);
        path.lineTo(c.x() + w, y);
        p.drawPath(path);
    }
    p.restore();
}

void paintMark(QPainter& p, const QRectF& tile, LogoSize size)
{
    const QColor green = QColor::fromRgb(theme::color::koyebMint);
    if (size == LogoSize::Welcome) {
        paintLogoTile(p, tile, size, QColor::fromRgb(theme::color::resendTile), false);
        paintChevrons(p, tile.center(), 18, green);
        return;
    }
    const bool large = size == LogoSize::Large;
    paintLogoTile(p, tile, size, QColor::fromRgb(theme::color::card), large);
    paintChevrons(p, tile.center(), large ? 22 : 15, green);
}

} // namespace

std::unique_ptr<ProviderViews> koyebViews(KoyebModule& module)
{
    return std::make_unique<ModuleViews<KoyebModule>>(
        module, [](UiContext& ui, KoyebModule& m) { return new KoyebView(ui, m.client()); }, &paintMark);
}

} // namespace corvane
