// Outline icons from the bundled set, tinted at runtime. Names are the set's file names ("bell", "shield-check").
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace corvane::icons {

// A square pixmap of the icon in the colour at `px` logical pixels for the given device pixel ratio. An
// unknown name gives a null pixmap.
QPixmap pixmap(QStringView name, const QColor& colour, int px, qreal devicePixelRatio = 1.0);
QIcon icon(QStringView name, const QColor& colour, int px);
bool exists(QStringView name);

} // namespace corvane::icons
