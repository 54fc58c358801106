/*
 * Shows a provider's mark in a fixed square widget and supplies shapes for drawing marks.
 * ProviderLogo keeps a painter callback and hands it the widget's rectangle and size on each
 * paint.
 */
#include "providerlogo.h"

#include "theme.h"

#include <QPainter>
#include <QPainterPath>

namespace corvane {

static int tileSide(LogoSize size)
{
    switch (size) {
    case LogoSize::Large: return 48;
    case LogoSize::Small: return 32;
    case LogoSize::Welcome: return 36;
    }
    // Reached only by a value outside the enum, which is treated as Large.
    return 48;
}

void paintLogoTile(QPainter& p, const QRectF& tile, LogoSize size, const QColor& fill, bool bordered)
{
    const qreal radius = size == LogoSize::Small ? 8 : (size == LogoSize::Welcome ? 10 : 12);
    p.setPen(bordered ? QPen(QColor::fromRgb(theme::color::borderStrong), 1) : QPen(Qt::NoPen));
    p.setBrush(fill);
    // The half-pixel inset keeps the 1 px border inside the tile: on a 48 px tile its centre line
    // runs from 0.5 to 47.5.
    p.drawRoundedRect(tile.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

void paintTriangle(QPainter& p, QPointF c, qreal side, const QColor& colour)
{
    // An equilateral triangle's height, about 0.866 of its side: 20 gives 17.32. The centre is
    // halfway up that height, not the centroid.
    const qreal h = side * 0.866;
    QPainterPath path;
    path.moveTo(c.x(), c.y() - h / 2);
    path.lineTo(c.x() + side / 2, c.y() + h / 2);
    path.lineTo(c.x() - side / 2, c.y() + h / 2);
    path.closeSubpath();
    p.fillPath(path, colour);
}

ProviderLogo::ProviderLogo(MarkPainter mark, LogoSize size, QWidget* parent)
    : QWidget(parent)
    , m_mark(std::move(mark))
    , m_size(size)
{
    setFixedSize(tileSide(size), tileSide(size));
}

void ProviderLogo::setMark(MarkPainter mark)
{
    m_mark = std::move(mark);
    update();
}

void ProviderLogo::setOpacity(qreal opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

void ProviderLogo::paintEvent(QPaintEvent*)
{
    // Calling an empty std::function would throw.
    if (!m_mark)
        return;
    QPainter p(this);
    p.setOpacity(m_opacity);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    m_mark(p, rect(), m_size);
    p.restore();
}

} // namespace corvane
