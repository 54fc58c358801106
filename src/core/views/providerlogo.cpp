#include "providerlogo.h"

#include "icons.h"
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
    return 48;
}

void paintTriangle(QPainter& p, QPointF c, qreal side, const QColor& colour)
{
    const qreal h = side * 0.866;
    QPainterPath path;
    path.moveTo(c.x(), c.y() - h / 2);
    path.lineTo(c.x() + side / 2, c.y() + h / 2);
    path.lineTo(c.x() - side / 2, c.y() + h / 2);
    path.closeSubpath();
    p.fillPath(path, colour);
}

static void paintChevrons(QPainter& p, QPointF c, qreal side, const QColor& colour)
{
    // Three stacked layers: open chevrons pointing up, one above the other.
    p.save();
    p.setPen(QPen(colour, std::max<qreal>(1.5, side / 11), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const qreal w = side / 2;
    const qreal rise = side / 5;
    for (int i = 0; i < 3; ++i) {
        const qreal y = c.y() - side / 4 + i * side / 4 + rise / 2;
        QPainterPath path;
        path.moveTo(c.x() - w, y);
        path.lineTo(c.x(), y - rise);
        path.lineTo(c.x() + w, y);
        p.drawPath(path);
    }
    p.restore();
}

void paintProviderLogo(QPainter& p, const QRectF& tile, ProviderKey key, LogoSize size)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const bool large = size == LogoSize::Large;
    const qreal radius = size == LogoSize::Small ? 8 : (size == LogoSize::Welcome ? 10 : 12);
    const QPointF c = tile.center();
    auto drawTile = [&](const QColor& fill, bool bordered) {
        p.setPen(bordered ? QPen(QColor::fromRgb(theme::color::borderStrong), 1) : QPen(Qt::NoPen));
        p.setBrush(fill);
        p.drawRoundedRect(tile.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    };

    if (size == LogoSize::Welcome) {
        switch (key) {
        case ProviderKey::Vercel:
            drawTile(QColor::fromRgb(theme::color::white), false);
            paintTriangle(p, c + QPointF(0, 1), 18, QColor::fromRgb(theme::color::black));
            break;
        case ProviderKey::Render: {
            drawTile(theme::withAlpha(theme::color::renderMint, 26), false);
            const qreal s = 7, gap = 3;
            for (int i = 0; i < 4; ++i) {
                const QRectF sq(c.x() - s - gap / 2 + (i % 2) * (s + gap), c.y() - s - gap / 2 + (i / 2) * (s + gap), s, s);
                p.setPen(Qt::NoPen);
                p.setBrush(QColor::fromRgb(theme::color::renderMint));
                p.drawRoundedRect(sq, 2, 2);
            }
            break;
        }
        case ProviderKey::Resend:
            drawTile(QColor::fromRgb(theme::color::black), false);
            p.drawPixmap(QPointF(c.x() - 9, c.y() - 9),
                         icons::pixmap(u"mail", QColor::fromRgb(theme::color::white), 18,
                                       p.device()->devicePixelRatioF()));
            break;
        case ProviderKey::Koyeb:
            drawTile(QColor::fromRgb(theme::color::resendTile), false);
            paintChevrons(p, c, 18, QColor::fromRgb(theme::color::koyebMint));
            break;
        case ProviderKey::Github:
            drawTile(QColor::fromRgb(theme::color::githubTile), false);
            p.drawPixmap(QPointF(c.x() - 9, c.y() - 9),
                         icons::pixmap(u"github", QColor::fromRgb(theme::color::white), 18,
                                       p.device()->devicePixelRatioF()));
            break;
        }
        p.restore();
        return;
    }

    switch (key) {
    case ProviderKey::Vercel:
        drawTile(QColor::fromRgb(theme::color::white), large);
        paintTriangle(p, c + QPointF(0, 1), large ? 22 : 14, QColor::fromRgb(theme::color::black));
        break;
    case ProviderKey::Render: {
        drawTile(QColor::fromRgb(theme::color::black), large);
        const qreal s = large ? 22 : 14;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgb(theme::color::renderMint));
        p.drawRoundedRect(QRectF(c.x() - s / 2, c.y() - s / 2, s, s), large ? 4 : 3, large ? 4 : 3);
        break;
    }
    case ProviderKey::Resend:
        drawTile(QColor::fromRgb(theme::color::card), large);
        p.setPen(QColor::fromRgb(theme::color::brandName));
        p.setFont(theme::display(large ? 22 : 15));
        p.drawText(tile, Qt::AlignCenter, QStringLiteral("R"));
        break;
    case ProviderKey::Koyeb:
        drawTile(QColor::fromRgb(theme::color::card), large);
        paintChevrons(p, c, large ? 22 : 15, QColor::fromRgb(theme::color::koyebMint));
        break;
    case ProviderKey::Github: {
        drawTile(QColor::fromRgb(theme::color::githubTile), large);
        const int s = large ? 24 : 16;
        p.drawPixmap(QPointF(c.x() - s / 2.0, c.y() - s / 2.0),
                     icons::pixmap(u"github", QColor::fromRgb(theme::color::white), s,
                                   p.device()->devicePixelRatioF()));
        break;
    }
    }
    p.restore();
}

ProviderLogo::ProviderLogo(ProviderKey key, LogoSize size, QWidget* parent)
    : QWidget(parent)
    , m_key(key)
    , m_size(size)
{
    setFixedSize(tileSide(size), tileSide(size));
}

void ProviderLogo::setProvider(ProviderKey key)
{
    m_key = key;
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
    QPainter p(this);
    p.setOpacity(m_opacity);
    paintProviderLogo(p, rect(), m_key, m_size);
}

} // namespace corvane
