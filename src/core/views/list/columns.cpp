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
    int inner = row.width() - 2 * padX - trailing - int(gaps) * gap - fixedWidth;
    // A column held at its minimum leaves the rest of the width to the others' shares, so that a row stays
    // within its width while the minimums fit at all.
    QList<bool> atMinimum(columns.size(), false);
    for (bool changed = withMinimums; changed;) {
        changed = false;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const Column& c = columns[i];
            if (c.fixed > 0 || atMinimum[i] || shares <= 0 || c.share * std::max(0, inner) / shares >= c.min)
                continue;
            atMinimum[i] = true;
            inner -= c.min;
            shares -= c.share;
            changed = true;
        }
    }
    const auto widthOf = [&](qsizetype i, qreal unit) -> qreal {
        const Column& c = columns[i];
        return c.fixed > 0 ? c.fixed : atMinimum[i] ? c.min : std::max<qreal>(0, c.share * unit);
    };
    QList<QRect> out;
    if (carry) {
        const qreal unit = shares > 0 ? std::max(0, inner) / shares : 0;
        qreal x = row.left() + padX;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const qreal w = widthOf(i, unit);
            out.append(QRect(int(x), row.top(), int(w), row.height()));
            x += w + gap;
        }
    } else {
        int x = row.left() + padX;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const Column& c = columns[i];
            const int w = c.fixed > 0 ? c.fixed : atMinimum[i] ? c.min : std::max(0, shares > 0 ? int(std::max(0, inner) * c.share / shares) : 0);
            out.append(QRect(x, row.top(), w, row.height()));
            x += w + gap;
        }
    }
    if (trailing > 0)
        out.append(QRect(row.left() + row.width() - padX - trailing, row.top(), trailing, row.height()));
    return out;
}

} // namespace corvane
