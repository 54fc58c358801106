// A counted figure as every view that shows it takes it: unknown while its list has not been read (loading or
// failed, never 0), a lower bound when it was counted over a part of a list, and the bar series whose captions
// and tips come from the same values as the numbers beside them. listtext (providers/kit) prints them.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace corvane {

struct Count {
    std::optional<qint64> value; // none: not read yet, or reading it failed
    bool lowerBound = false;     // at least this many: the page it was counted over ends inside the window
    bool operator==(const Count&) const = default;
};

// The items of one newest-first page at or after `fromMs`. `partial`: more items follow the page; then the count
// is only a lower bound when the page holds nothing from before `fromMs`. Unreadable times count nowhere.
template <class T, class At>
Count countSince(const QList<T>& page, qint64 fromMs, bool partial, At instantOf)
{
    qint64 n = 0;
    bool reachesBefore = false;
    for (const T& item : page) {
        const std::optional<qint64> at = instantOf(item);
        if (at && *at >= fromMs)
            ++n;
        else if (at)
            reachesBefore = true;
    }
    return {n, partial && !reachesBefore};
}

// One bar chart: each bar as a share of the window's largest count (0 stays 0: the widget draws a baseline for
// it), its label under it, and the tip that tells its value.
struct BarSeries {
    QList<int> counts;
    QList<int> heights; // percent of the largest, halves up
    QStringList labels;
    QStringList tips;   // "3 deployments · 2h"
    bool operator==(const BarSeries&) const = default;
};
// `unit` singular and plural ("deployment", "deployments"); `labels` one per count.
BarSeries barSeries(const QList<int>& counts, const QStringList& labels, const QString& one, const QString& many);


// Counts into percentages of the largest bucket (or of 1 when all are 0), halves rounded up.
template <std::size_t N> std::array<int, N> toPercentages(const std::array<int, N>& counts);

} // namespace corvane
