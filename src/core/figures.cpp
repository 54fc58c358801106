/*
 * Builds a bar series' heights and tips in one pass over the counts.
 */
#include "figures.h"

#include "timetext.h"

#include <algorithm>

namespace corvane {

BarSeries barSeries(const QList<int>& counts, const QStringList& labels, const QString& one, const QString& many)
{
    BarSeries s;
    s.counts = counts;
    s.labels = labels;
    const int largest = counts.isEmpty() ? 0 : *std::max_element(counts.begin(), counts.end());
    for (qsizetype i = 0; i < counts.size(); ++i) {
        const int c = counts[i];
        // Counts 1, 3 and 4 give 25, 75 and 100; a largest count of 0 takes the other branch,
        // which avoids dividing by zero.
        s.heights.append(largest > 0 ? int(roundHalfUp(c * 100.0 / largest)) : 0);
        s.tips.append(QString::number(c) + QLatin1Char(' ') + (c == 1 ? one : many) +
                      (i < labels.size() && !labels[i].isEmpty() ? QStringLiteral(" · ") + labels[i] : QString()));
    }
    return s;
}

} // namespace corvane
