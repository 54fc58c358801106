#include "ui/list/rowpaint.h"

#include "ui/icons.h"
#include "ui/theme.h"

#include <QPainter>

namespace corvane {

using namespace theme;

namespace rowpaint {

QRect pill(QPainter& p, const QRect& cell, const QString& text, const QFont& font, const QColor& colour,
           const QColor& background, qreal radius, int padX, int padY, const QString& icon)
{
    const QFontMetrics fm(font);
    const int iconPx = icon.isEmpty() ? 0 : fm.height() - 2;
    const int w = padX * 2 + fm.horizontalAdvance(text) + (iconPx > 0 ? iconPx + 4 : 0);
    const int h = fm.height() + padY * 2;
    const QRect r(cell.left(), cell.center().y() - h / 2, std::min(w, cell.width()), h);
    p.setPen(Qt::NoPen);
    p.setBrush(background);
    p.drawRoundedRect(r, std::min<qreal>(radius, h / 2.0), std::min<qreal>(radius, h / 2.0));
    int x = r.left() + padX;
    if (iconPx > 0) {
        p.drawPixmap(x, r.center().y() - iconPx / 2, icons::pixmap(icon, colour, iconPx, p.device()->devicePixelRatioF()));
        x += iconPx + 4;
    }
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QRect(x, r.top(), r.right() - x, r.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
    return r;
}

void tile(QPainter& p, const QRect& rect, qreal radius, const QColor& background, const QString& icon, const QColor& iconColour,
          int iconPx)
{
    p.setPen(Qt::NoPen);
    p.setBrush(background);
    p.drawRoundedRect(rect, radius, radius);
    if (!icon.isEmpty())
        p.drawPixmap(rect.center().x() - iconPx / 2 + 1, rect.center().y() - iconPx / 2 + 1,
                     icons::pixmap(icon, iconColour, iconPx, p.device()->devicePixelRatioF()));
}

void rule(QPainter& p, const QRect& row)
{
    p.fillRect(QRect(row.left(), row.bottom(), row.width(), 1), QColor::fromRgb(color::card));
}

void chevron(QPainter& p, const QRect& cell, bool expanded, int px)
{
    const QPixmap pm = icons::pixmap(expanded ? QStringLiteral("chevron-up") : QStringLiteral("chevron-down"),
                                     QColor::fromRgb(color::outlineVariant), px, p.device()->devicePixelRatioF());
    p.drawPixmap(cell.center().x() - px / 2, cell.center().y() - px / 2, pm);
}

} // namespace rowpaint

} // namespace corvane
