// The column model of a painted list: which share of a row each column takes, so that the headings and every row
// stand on one grid.
#pragma once

#include <QList>
#include <QRect>
#include <QString>

namespace corvane {

struct Column {
    QString label;            // the heading (shown in capitals); empty for a column without one
    qreal share = 1;          // its part of the width left over
    int fixed = 0;            // a fixed width instead of a share
    int min = 0;              // the narrowest a shared column gets
    Qt::Alignment headingAlign = Qt::AlignLeft;
};

struct ColumnGrid {
    QList<Column> columns;
    int padX = 24;            // each side of the row
    int gap = 0;              // between columns
    // A cell of this width kept at the right end (the row's actions), after a gap; it is the last rect.
    int trailing = 0;
    // Shares laid in fractions carried on from column to column, rather than each cut to whole pixels.
    bool carry = false;

    // The columns' rectangles inside `row` (the trailing cell last, when there is one).
    // With a trailing cell, a row too narrow for the minimums gives every shared column its share of what there
    // is instead, so that none runs under it.
    QList<QRect> rects(const QRect& row) const;

private:
    QList<QRect> laid(const QRect& row, bool withMinimums) const;
};

} // namespace corvane
