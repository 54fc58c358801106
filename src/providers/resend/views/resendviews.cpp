#include "resendviews.h"

#include "resendview.h"
#include "core/views/icons.h"
#include "core/views/theme.h"
#include <QPainter>

namespace corvane {

namespace {

void paintMark(QPainter& p, const QRectF& tile, LogoSize size)
{
    if (size == LogoSize::Welcome) {
        const QPointF c = tile.center();
        paintLogoTile(p, tile, size, QColor::fromRgb(theme::color::black), false);
        p.drawPixmap(QPointF(c.x() - 9, c.y() - 9), icons::pixmap(u"mail", QColor::fromRgb(theme::color::white), 18, p.device()->devicePixelRatioF()));
        return;
    }
    const bool large = size == LogoSize::Large;
    paintLogoTile(p, tile, size, QColor::fromRgb(theme::color::card), large);
    p.setPen(QColor::fromRgb(theme::color::brandName));
    p.setFont(theme::display(large ? 22 : 15));
    p.drawText(tile, Qt::AlignCenter, QStringLiteral("R"));
}

} // namespace

std::unique_ptr<ProviderViews> resendViews(ResendModule& module)
{
    return std::make_unique<ModuleViews<ResendModule>>(
        module, [](UiContext& ui, ResendModule& m) { return new ResendView(ui, m.client()); }, &paintMark);
}

} // namespace corvane
