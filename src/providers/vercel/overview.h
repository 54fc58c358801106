// The Vercel overview's figures, from the 20 newest deployments, and the short text forms the Vercel tabs share.
#pragma once

#include "records.h"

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
    int today = 0;
    int errors = 0;
    int building = 0;
    int ready = 0;
    std::array<int, 7> activity{};       // counters, index 0 "6h" … 6 "now"
    std::array<int, 7> activityHeights{}; // percent, at least the 10 % stub
    std::optional<double> averageBuildSeconds;
    QList<ProjectCount> perProject; // at most 8, highest count first, ties in order of first appearance
};

OverviewFigures overviewFigures(const QList<Deployment>& deployments, qint64 nowMs, qint64 midnightMs);

// The four figure cards, in order "Total Projects", "Deployments Today", "Avg Build Time", "Errors / Building":
// value ("—" while its source first loads) and the line under it. `projects` is none while the projects load;
// `latestAge` is the age of the newest deployment in the relative form.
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
std::array<StatCard, 4> statCards(const OverviewFigures& figures, std::optional<ProjectTally> projects, bool deploymentsLoading,
                                  const QString& latestAge);

// "—", "45s", "1m 0s", "2h 5m" (seconds rounded, minutes and hours floored).
QString formatBuildDuration(std::optional<double> seconds);
// "<1m", "5m", "3h", "2d" for an age in milliseconds.
QString formatAgeShort(qint64 ageMs);
// "1 team", "2 teams".
QString teamsBadgeText(int teams);
// "3 deploys in the last 6 hours", "1 deploy in the last 6 hours".
QString activityCaption(int count);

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
