/*
 * Scales counts to whole percentages of their largest value for bar charts and, for a bar series,
 * writes each bar's tip from the same count.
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
        // Counts 1 and 8 give heights 13 (12.5 rounded up) and 100; an all-zero series skips the
        // division.
        s.heights.append(largest > 0 ? int(roundHalfUp(c * 100.0 / largest)) : 0);
        s.tips.append(QString::number(c) + QLatin1Char(' ') + (c == 1 ? one : many) +
                      (i < labels.size() && !labels[i].isEmpty() ? QStringLiteral(" · ") + labels[i] : QString()));
    }
    return s;
}

template <std::size_t N> std::array<int, N> toPercentages(const std::array<int, N>& counts)
{
    // At least 1, so all-zero buckets divide by 1 and stay 0.
    const int largest = std::max(1, *std::max_element(counts.begin(), counts.end()));
    std::array<int, N> out{};
    for (std::size_t i = 0; i < N; ++i)
        out[i] = int(roundHalfUp(counts[i] * 100.0 / largest));
    return out;
}
// The template body lives in this source, so other sources can link only the sizes instantiated
// here.
template std::array<int, 6> toPercentages(const std::array<int, 6>&);
template std::array<int, 7> toPercentages(const std::array<int, 7>&);
template std::array<int, 8> toPercentages(const std::array<int, 8>&);

} // namespace corvane
