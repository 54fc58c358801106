#include "ui/list/headings.h"

#include "ui/theme.h"
#include "ui/list/elision.h"

#include <QPainter>

namespace corvane {

using namespace theme;

ColumnHeadings::ColumnHeadings(ColumnGrid grid, HeadingLook look, QWidget* parent)
    : QWidget(parent)
    , m_grid(std::move(grid))
    , m_look(look)
{
    setFixedHeight(m_look.height);
}

void ColumnHeadings::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_look.fill.alpha() > 0)
        p.fillRect(rect(), m_look.fill);
    QFont f = sans(10, QFont::Bold);
    f.setLetterSpacing(m_look.absolute ? QFont::AbsoluteSpacing : QFont::PercentageSpacing, m_look.spacing);
    const QList<QRect> cells = m_grid.rects(rect());
    for (qsizetype i = 0; i < m_grid.columns.size(); ++i) {
        const Column& c = m_grid.columns.at(i);
        if (!c.label.isEmpty())
            drawElided(p, cells.at(i), c.label.toUpper(), f, QColor::fromRgb(color::outlineVariant), c.headingAlign | Qt::AlignVCenter);
    }
}

} // namespace corvane
