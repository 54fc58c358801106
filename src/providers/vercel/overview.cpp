/*
 * Reduces a list of deployments to the counts, bars and averages of an overview, and turns such
 * figures into short display strings. overviewFigures makes one pass over the list and fills a
 * plain struct; statCards then words that struct together with a project tally and today's count.
 * Nothing here keeps state or reads a clock: the caller passes now and midnight, which must be
 * milliseconds on the same scale as the deployment times.
 */
#include "overview.h"
#include "core/colours.h"
#include "core/figures.h"

#include "core/timetext.h"
#include "providers/kit/listtext.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace corvane::vercel {

OverviewFigures overviewFigures(const QList<Deployment>& deployments, qint64 now, qint64 midnight)
{
    OverviewFigures f;
    double buildSum = 0;
    int builds = 0;
    QList<ProjectCount> counts;
    QHash<QString, qsizetype> position;
    for (const Deployment& d : deployments) {
        const QString& state = d.readyState;
        f.errors += state == u"ERROR" ? 1 : 0;
        f.building += state == u"BUILDING" ? 1 : 0;
        if (state == u"READY") {
            ++f.ready;
            // A build enters the average only with both times known and different; a pair of equal
            // times would pull the average down with a zero. f.ready counts it all the same, so it
            // can exceed builds.
            if (d.buildingAt.ms && d.readyAt.ms && *d.readyAt.ms != *d.buildingAt.ms) {
                buildSum += double(*d.readyAt.ms - *d.buildingAt.ms);
                ++builds;
            }
        }
        const auto created = d.createdAt.ms;
        if (created && *created >= midnight) {
            // Whole hours in integers: a creation time far in the future must not become an int out of range.
            const qint64 ageMs = now - *created;
            // The age picks the bar from the right: 90 minutes is 5400000 / 3600000 = 1, so index
            // 5 ("1h"), and nine hours is capped at 6, so index 0 ("6h+"). A creation time after
            // now gives a negative age and is left out.
            if (ageMs >= 0)
                ++f.activity[std::size_t(6 - std::min<qint64>(ageMs / 3600000, 6))];
        }
        const QString& name = d.name;
        // position holds the index of a name in counts, so counts keeps the order of first
        // appearance while a repeated name is found by hash.
        const auto at = position.constFind(name);
        if (at == position.constEnd()) {
            position.insert(name, counts.size());
            counts.append({name, 1});
        } else {
            ++counts[*at].count;
        }
    }
    // No stub: an empty hour is drawn as the chart's baseline, not as a small value.
    f.activityHeights = toPercentages(f.activity);
    if (builds > 0)
        f.averageBuildSeconds = buildSum / builds / 1000.0;
    // The sort has to be stable: names with equal counts stay in order of first appearance, which
    // also decides who makes the cut at eight.
    std::stable_sort(counts.begin(), counts.end(), [](const ProjectCount& a, const ProjectCount& b) { return a.count > b.count; });
    f.perProject = counts.mid(0, 8);
    return f;
}

ProjectTally tallyProjects(const QList<Project>& projects, bool more)
{
    ProjectTally t;
    t.total = int(projects.size());
    t.linked = int(std::count_if(projects.cbegin(), projects.cend(), [](const Project& p) { return p.link.has_value(); }));
    t.more = more;
    return t;
}

// The project card waits on projects, the build and error cards on loading, so one source can show
// its figures while the other still shows a dash.
std::array<StatCard, 4> statCards(const OverviewFigures& f, std::optional<ProjectTally> projects, const Count& today,
                                  bool loading, const QString& latestAge)
{
    const QString dash = QStringLiteral("—");
    // A list cut at a cap is "2000+": a part never reads as the whole.
    return {{
        {projects ? listtext::total(projects->total, projects->more) : dash,
         projects && projects->linked > 0 ? listtext::total(projects->linked, projects->more) + QStringLiteral(" linked repos")
                                          : QString()},
        {listtext::figure(today), today.value.value_or(0) > 0 && !latestAge.isEmpty() ? QStringLiteral("Latest: ") + latestAge : QString()},
        {loading ? dash : formatBuildDuration(f.averageBuildSeconds),
         f.ready > 0 ? QStringLiteral("Based on ") + QString::number(f.ready) + QStringLiteral(" completed deploys")
                     : QStringLiteral("No completed deploys")},
        {loading ? dash : QString::number(f.errors) + QStringLiteral(" / ") + QString::number(f.building),
         f.errors > 0    ? QStringLiteral("Check deployments tab")
         : f.building > 0 ? QStringLiteral("Building in progress")
                          : QStringLiteral("All clear")},
    }};
}

QString formatBuildDuration(std::optional<double> seconds)
{
    if (!seconds)
        return QStringLiteral("—");
    return formatDuration(*seconds);
}

// Units are floored: 5399000 ms is 5399 s, which divided by 3600 shows as "1h". A negative age
// passes the first test and shows as "<1m".
QString formatAgeShort(qint64 ageMs)
{
    const double a = ageMs / 1000.0;
    if (a < 60)
        return QStringLiteral("<1m");
    if (a < 3600)
        return QString::number(qint64(std::floor(a / 60))) + QStringLiteral("m");
    if (a < 86400)
        return QString::number(qint64(std::floor(a / 3600))) + QStringLiteral("h");
    return QString::number(qint64(std::floor(a / 86400))) + QStringLiteral("d");
}

QString teamsBadgeText(int teams)
{
    return QString::number(teams) + QStringLiteral(" team") + (teams > 1 ? QStringLiteral("s") : QString());
}

Count deploymentsToday(const QList<Deployment>& page, qint64 midnightMs, bool pagePartial,
                       const std::optional<DayDeployments>& day)
{
    // The provider's count wins even when it is itself a lower bound; the page is counted only
    // without it.
    if (day)
        return {day->count, day->lowerBound};
    return countSince(page, midnightMs, pagePartial, [](const Deployment& d) { return d.createdAt.ms; });
}

QString todayCaption(const Count& today)
{
    // Singular for an exact 1 alone: a lower bound of 1 may stand for more, and an unknown count
    // has no value equal to 1, so both take the plural.
    return listtext::figure(today) + QStringLiteral(" deploy") + (today.value == 1 && !today.lowerBound ? QString() : QStringLiteral("s")) +
           QStringLiteral(" today");
}

QStringList activityLabels()
{
    return {QStringLiteral("6h+"), QStringLiteral("5h"), QStringLiteral("4h"), QStringLiteral("3h"),
            QStringLiteral("2h"), QStringLiteral("1h"), QStringLiteral("now")};
}

RoleBadge roleBadge(const QString& role)
{
    if (role == u"OWNER")
        return {QStringLiteral("Owner"), theme::cssHex(theme::color::secondary),
                theme::cssRgba(theme::color::secondary, 0.1)};
    if (role == u"MEMBER")
        return {QStringLiteral("Member"), theme::cssHex(theme::color::accentLight),
                theme::cssRgba(theme::color::accentLight, 0.08)};
    return {role, theme::cssHex(theme::color::outline), theme::cssRgba(theme::color::buttonBorder, 0.4)};
}

QString stateColour(const QString& readyState)
{
    if (readyState == u"ERROR") return theme::cssHex(theme::color::error);
    if (readyState == u"BUILDING" || readyState == u"INITIALIZING")
        return theme::cssHex(theme::color::warning);
    if (readyState == u"READY") return theme::cssHex(theme::color::secondary);
    return theme::cssHex(
        theme::color::outline); // canceled, queued, initializing and the unknown: the grey of the state table
}

} // namespace corvane::vercel
