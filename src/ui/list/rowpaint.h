// The small painters of a list row: pills, icon tiles, the rule under a row, the unfold chevron.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

namespace corvane {

namespace rowpaint {
// A pill at the left of a cell (vertically centred): optional icon, then the text. Returns its rectangle.
QRect pill(QPainter& p, const QRect& cell, const QString& text, const QFont& font, const QColor& colour,
           const QColor& background, qreal radius, int padX, int padY, const QString& icon = {});
// A rounded square tile with an icon in its middle.
void tile(QPainter& p, const QRect& rect, qreal radius, const QColor& background, const QString& icon,
          const QColor& iconColour, int iconPx);
// The rule under a row.
void rule(QPainter& p, const QRect& row);
// The chevron at the centre of a cell, pointing up when expanded.
void chevron(QPainter& p, const QRect& cell, bool expanded, int px);
} // namespace rowpaint

} // namespace corvane
