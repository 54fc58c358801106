/*
 * Draws a ring with a turning quarter arc, taking its angle from animation ticks between the show
 * and hide events.
 */
#include "spinner.h"
#include "core/views/theme.h"

#include <QPainter>

namespace corvane {

Spinner::Spinner(AnimationDriver* driver, QWidget* parent) : QWidget(parent), m_driver(driver)
{
    setFixedSize(32, 32);
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF ring = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(QPen(QColor::fromRgb(theme::color::line), 2));
    p.drawEllipse(ring);
    // The top quarter of the ring, turned by the current angle (Qt angles run counter-clockwise).
    p.setPen(QPen(QColor::fromRgb(theme::color::accent), 2, Qt::SolidLine, Qt::FlatCap));
    // Qt counts in sixteenths of a degree. At angle 0 the arc runs from 135 to 45 degrees, across
    // the top; at 90 it runs from 45 to -45, on the right.
    const int start = static_cast<int>((135.0 - m_angle) * 16);
    p.drawArc(ring, start, -90 * 16);
}

void Spinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_driver)
        m_turn = m_driver->subscribe([this](qint64 now) {
            // Taken from the time itself, so missed ticks do not slow the turn.
            m_angle = 360.0 * qreal(now % kTurnMs) / kTurnMs;
            update();
        });
}

void Spinner::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_turn.reset();
}

} // namespace corvane
