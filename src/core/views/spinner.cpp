#include "spinner.h"

#include <QPainter>
#include <QVariantAnimation>

namespace corvane {

Spinner::Spinner(QWidget* parent) : QWidget(parent), m_turn(new QVariantAnimation(this))
{
    setFixedSize(32, 32);
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(800);
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_angle = v.toReal();
        update();
    });
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF ring = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(QPen(QColor(0x24, 0x2b, 0x31), 2));
    p.drawEllipse(ring);
    // The top quarter of the ring, turned by the current angle (Qt angles run counter-clockwise).
    p.setPen(QPen(QColor(0x81, 0x8c, 0xf8), 2, Qt::SolidLine, Qt::FlatCap));
    const int start = static_cast<int>((135.0 - m_angle) * 16);
    p.drawArc(ring, start, -90 * 16);
}

void Spinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_turn->start();
}

void Spinner::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_turn->stop();
}

} // namespace corvane
