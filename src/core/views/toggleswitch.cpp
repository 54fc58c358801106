/*
 * Paints a checkable button as a sliding switch; the base class holds the checked state, and every
 * paint reads it to place the knob.
 */
#include "toggleswitch.h"

#include "theme.h"

#include <QPainter>

namespace corvane {

using namespace theme;

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(sizeHint());
}

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(isEnabled() ? 1.0 : 0.5);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(hasFocus() ? QPen(alpha(color::accentLight, 0.6), 1) : Qt::NoPen);
    p.setBrush(isChecked() ? QColor::fromRgb(color::secondary) : QColor::fromRgb(color::borderStrong));
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const qreal d = height() - 6;
    // The knob keeps a 3-pixel margin: in a 40 by 22 widget it is 16 wide and starts at 3 or 21.
    const qreal x = isChecked() ? width() - 3 - d : 3;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgb(color::white));
    p.drawEllipse(QRectF(x, 3, d, d));
}

} // namespace corvane
