#include "columns.h"

#include <algorithm>

namespace corvane {

QList<QRect> ColumnGrid::rects(const QRect& row) const
{
    QList<QRect> out = laid(row, true);
    // A row too narrow for the columns' minimums shares what it has: no column runs under the trailing cell
    // (the row's buttons).
    if (trailing > 0 && out.size() > 1 && out.at(out.size() - 2).right() + 1 > out.last().left() - gap)
        out = laid(row, false);
    return out;
}

QList<QRect> ColumnGrid::laid(const QRect& row, bool withMinimums) const
{
    int fixedWidth = 0;
    qreal shares = 0;
    for (const Column& c : columns) {
        fixedWidth += c.fixed;
        shares += c.fixed > 0 ? 0 : c.share;
    }
    const qsizetype gaps = trailing > 0 ? columns.size() : std::max<qsizetype>(0, columns.size() - 1);
    const int inner = row.width() - 2 * padX - trailing - int(gaps) * gap - fixedWidth;
    QList<QRect> out;
    if (carry) {
        const qreal unit = shares > 0 ? std::max(0, inner) / shares : 0;
        qreal x = row.left() + padX;
        for (const Column& c : columns) {
            const qreal w = c.fixed > 0 ? c.fixed : std::max<qreal>(withMinimums ? c.min : 0, c.share * unit);
            out.append(QRect(int(x), row.top(), int(w), row.height()));
            x += w + gap;
        }
    } else {
        int x = row.left() + padX;
        for (const Column& c : columns) {
            const int w = c.fixed > 0 ? c.fixed : std::max({0, withMinimums ? c.min : 0, shares > 0 ? int(inner * c.share / shares) : 0});
            out.append(QRect(x, row.top(), w, row.height()));
            x += w + gap;
        }
    }
    if (trailing > 0)
        out.append(QRect(row.left() + row.width() - padX - trailing, row.top(), trailing, row.height()));
    return out;
}

} // namespace corvane
