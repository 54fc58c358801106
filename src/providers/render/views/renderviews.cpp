/*
 * Joins the Render module to the views layer by supplying a page factory and a logo painter.
 * paintMark() draws a two by two grid on the Welcome tile and a single square on the other sizes.
 */
#include "renderviews.h"
#include "core/views/theme.h"

#include "renderview.h"
#include <QPainter>

namespace corvane {

namespace {

void paintMark(QPainter& p, const QRectF& tile, LogoSize size)
{
    const QColor green = QColor::fromRgb(theme::color::renderMint);
    const QPointF c = tile.center();
    if (size == LogoSize::Welcome) {
        paintLogoTile(p, tile, size, theme::withAlpha(theme::color::renderMint, 26), false);
        const qreal s = 7, gap = 3;
        for (int i = 0; i < 4; ++i) {
            // With s = 7 and gap = 3 the squares start 8.5 left of the centre and 1.5 right of it,
            // a 17 wide block centred on the tile. i % 2 picks the column, i / 2 the row.
            const QRectF sq(c.x() - s - gap / 2 + (i % 2) * (s + gap), c.y() - s - gap / 2 + (i / 2) * (s + gap), s, s);
            p.setPen(Qt::NoPen);
            p.setBrush(green);
            p.drawRoundedRect(sq, 2, 2);
        }
        return;
    }
    const bool large = size == LogoSize::Large;
    paintLogoTile(p, tile, size, QColor::fromRgb(theme::color::black), large);
    const qreal s = large ? 22 : 14;
    p.setPen(Qt::NoPen);
    p.setBrush(green);
    p.drawRoundedRect(QRectF(c.x() - s / 2, c.y() - s / 2, s, s), large ? 4 : 3, large ? 4 : 3);
}

} // namespace

std::unique_ptr<ProviderViews> renderViews(RenderModule& module)
{
    // The page is created without a parent, so whoever calls the factory has to take ownership.
    return std::make_unique<ModuleViews<RenderModule>>(
        module, [](UiContext& ui, RenderModule& m) { return new RenderView(ui, m.client()); }, &paintMark);
}

} // namespace corvane
