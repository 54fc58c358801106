// What the Koyeb tabs share: the status pill (dot and label in the status's colours, the dot pulsing for the
// statuses on the move), painted as a widget or straight into a list row.
#pragma once

#include "core/views/animationdriver.h"
#include "providers/koyeb/status.h"

#include <QWidget>

class QPainter;

namespace corvane {

namespace koyebview {
// The pill's size for a look.
QSize pillSize(const koyeb::StatusLook& look, bool dot);
// Paints the pill at `topLeft`; `dotOpacity` for the pulse.
void paintPill(QPainter& p, QPoint topLeft, const koyeb::StatusLook& look, bool dot, qreal dotOpacity = 1.0);
} // namespace koyebview

class KoyebStatusPill final : public QWidget {
    Q_OBJECT
public:
    KoyebStatusPill(AnimationDriver& driver, QWidget* parent = nullptr);
    void setLook(const koyeb::StatusLook& look, bool dot = true);
    const koyeb::StatusLook& look() const { return m_look; }
    QString text() const { return m_look.label; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void hideEvent(QHideEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    void syncPulse();

    AnimationDriver& m_driver;
    koyeb::StatusLook m_look;
    bool m_dot = true;
    qreal m_opacity = 1;
    AnimationDriver::Subscription m_pulse;
};

// A tile with an outline icon: round (the overview's avatar) or rounded square, flat or on a gradient.
class IconTile final : public QWidget {
    Q_OBJECT
public:
    IconTile(int side, qreal radius, const QString& icon, int iconPx, QWidget* parent = nullptr);
    void setColours(const QColor& fillFrom, const QColor& fillTo, const QColor& iconColour);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    qreal m_radius;
    QString m_icon;
    int m_iconPx;
    QColor m_from, m_to, m_iconColour;
};

} // namespace corvane
