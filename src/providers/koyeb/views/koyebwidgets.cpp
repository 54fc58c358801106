/*
 * Paints the status pill and the icon tile. paintPill() does the drawing for KoyebStatusPill as
 * well as for callers that have just a painter, and pillSize() gives both the same measurements.
 * The widget adds the animation: syncPulse() subscribes to the driver while a pulsing dot is on
 * screen, and each tick stores an opacity for the next paint.
 */
#include "koyebwidgets.h"

#include "ui/icons.h"
#include "ui/theme.h"

#include <QPainter>

namespace corvane {

using namespace theme;

namespace koyebview {

namespace {
QFont pillFont() { return sans(10, QFont::DemiBold); }
constexpr int kDot = 5;
} // namespace

QSize pillSize(const koyeb::StatusLook& look, bool dot)
{
    const QFontMetrics fm(pillFont());
    // 16 is the 8 px padding on both sides, and the dot adds its own 5 px plus a 5 px gap. A label
    // 40 wide gives 66 by 20 with a dot and 56 by 20 without. paintPill() uses the same steps, so
    // change them together.
    return {fm.horizontalAdvance(look.label) + 16 + (dot ? kDot + 5 : 0), 20};
}

void paintPill(QPainter& p, QPoint topLeft, const koyeb::StatusLook& look, bool dot, qreal dotOpacity)
{
    const QSize size = pillSize(look, dot);
    // A 1 px pen is centred on its path, so the half-pixel inset keeps the border inside the size
    // that pillSize() reports.
    const QRectF r(QPointF(topLeft) + QPointF(0.5, 0.5), QSizeF(size) - QSizeF(1, 1));
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(fromCss(look.border), 1));
    p.setBrush(fromCss(look.background));
    p.drawRoundedRect(r, 10, 10);
    const QColor colour = fromCss(look.colour);
    qreal x = r.left() + 8;
    if (dot) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.setOpacity(dotOpacity);
        p.drawEllipse(QRectF(x, r.center().y() - kDot / 2.0, kDot, kDot));
        p.setOpacity(1);
        x += kDot + 5;
    }
    p.setFont(pillFont());
    p.setPen(colour);
    p.drawText(QRectF(x, r.top(), r.right() - x, r.height()), Qt::AlignVCenter | Qt::AlignLeft, look.label);
    p.restore();
}

} // namespace koyebview

KoyebStatusPill::KoyebStatusPill(AnimationDriver& driver, QWidget* parent) : QWidget(parent), m_driver(driver) {}

void KoyebStatusPill::setLook(const koyeb::StatusLook& look, bool dot)
{
    if (look == m_look && dot == m_dot)
        return;
    m_look = look;
    m_dot = dot;
    // The size hint depends on the label and the dot, so the layout has to be told before the
    // repaint.
    updateGeometry();
    syncPulse();
    update();
}

QSize KoyebStatusPill::sizeHint() const { return koyebview::pillSize(m_look, m_dot); }

void KoyebStatusPill::syncPulse()
{
    // Called on show, on hide and on a new look, so a hidden pill holds no subscription. One that
    // is already active is kept, and stopping sets the opacity back to 1 so the dot is not left
    // half faded.
    if (m_look.pulses && m_dot && isVisible()) {
        if (!m_pulse.active())
            m_pulse = m_driver.subscribe([this](qint64 now) {
                m_opacity = pulse(now, timing::kDotPulseMs, 0.3);
                update();
            });
    } else {
        m_pulse.reset();
        m_opacity = 1;
    }
}

void KoyebStatusPill::showEvent(QShowEvent*) { syncPulse(); }
void KoyebStatusPill::hideEvent(QHideEvent*) { syncPulse(); }

void KoyebStatusPill::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    koyebview::paintPill(p, QPoint(0, (height() - 20) / 2), m_look, m_dot, m_opacity);
}

IconTile::IconTile(int side, qreal radius, const QString& icon, int iconPx, QWidget* parent)
    : QWidget(parent), m_radius(radius), m_icon(icon), m_iconPx(iconPx)
{
    setFixedSize(side, side);
}

void IconTile::setColours(const QColor& fillFrom, const QColor& fillTo, const QColor& iconColour)
{
    m_from = fillFrom;
    m_to = fillTo;
    m_iconColour = iconColour;
    update();
}

void IconTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::diagonalGradient(rect(), m_from, m_to));
    p.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    const int at = (width() - m_iconPx) / 2;
    p.drawPixmap(at, at, icons::pixmap(m_icon, m_iconColour, m_iconPx, devicePixelRatioF()));
}

} // namespace corvane
