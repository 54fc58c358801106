// The Vercel overview's figures, from the 20 newest deployments, and the short text forms the Vercel tabs share.
#pragma once

#include "records.h"

#include "core/figures.h"

#include <QJsonArray>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace corvane::vercel {

struct ProjectCount {
    QString name;
    int count = 0;
    bool operator==(const ProjectCount&) const = default;
};

struct OverviewFigures {
    int errors = 0;
    int building = 0;
    int ready = 0;
    std::array<int, 7> activity{};       // today's deployments by hour, index 0 "6h+" … 6 "now"
    std::array<int, 7> activityHeights{}; // percent of the busiest hour; an empty hour is 0 (drawn as the baseline)
    std::optional<double> averageBuildSeconds;
    QList<ProjectCount> perProject; // at most 8, highest count first, ties in order of first appearance
};

OverviewFigures overviewFigures(const QList<Deployment>& deployments, qint64 nowMs, qint64 midnightMs);

// The four figure cards, in order "Total Projects", "Deployments Today", "Avg Build Time", "Errors / Building":
// value ("—" while its source first loads) and the line under it. `projects` is none while the projects load;
// `today` is deploymentsToday's figure; `latestAge` is the age of the newest deployment in the relative form.
struct StatCard {
    QString value;
    QString line;
    bool operator==(const StatCard&) const = default;
};
// The projects as read: how many, how many link a repository, and whether the list was cut at a cap ("2000+").
struct ProjectTally {
    int total = 0;
    int linked = 0;
    bool more = false;
    bool operator==(const ProjectTally&) const = default;
};
ProjectTally tallyProjects(const QList<Project>& projects, bool more);
std::array<StatCard, 4> statCards(const OverviewFigures& figures, std::optional<ProjectTally> projects, const Count& today,
                                  bool deploymentsLoading, const QString& latestAge);

// "—", "45s", "1m 0s", "2h 5m" (seconds rounded, minutes and hours floored).
QString formatBuildDuration(std::optional<double> seconds);
// "<1m", "5m", "3h", "2d" for an age in milliseconds.
QString formatAgeShort(qint64 ageMs);
// "1 team", "2 teams".
QString teamsBadgeText(int teams);
// "Deployments today", the one figure the dashboard, this overview and the tray all show: since local midnight,
// the account's own count where it answered (`day`), else counted over the newest page, a lower bound when that
// page ends inside today. `pagePartial`: the page is a part, more deployments follow it (the query says so).
Count deploymentsToday(const QList<Deployment>& page, qint64 midnightMs, bool pagePartial,
                       const std::optional<DayDeployments>& day = std::nullopt);
// The caption under today's activity bars, from the same count as the number beside them: "5 deploys today",
// "20+ deploys today", "— deploys today".
QString todayCaption(const Count& today);
// The seven activity bars' labels, index 0 the rest of today six or more hours ago: "6h+", "5h" … "1h", "now".
QStringList activityLabels();

struct RoleBadge {
    QString text;
    QString colour;
    QString background;
};
RoleBadge roleBadge(const QString& role);

// Colour of a deployment state as the state table has it: "ERROR" red, "BUILDING" amber, "READY" green, any
// other grey.
QString stateColour(const QString& readyState);

} // namespace corvane::vercel
