// What the overview and the deploys list show, worked out from the records: deploy status groups, the services
// whose newest deploy failed, the counts and the recent deploys.
#pragma once

#include "records.h"

#include <QHash>
#include <QSet>

namespace corvane::render {

// Render's eleven deploy statuses fall into these groups; any other status stands alone.
enum class DeployGroup { Live, InProgress, Failed, Canceled, Other };
DeployGroup groupOf(const QString& status);
// The label of a status: "building" for every status in progress, "Failed" for every failure, else the status.
QString statusLabel(const QString& status);
// Failed and canceled deploys are drawn red.
inline bool drawnFailed(const QString& status)
{
    const DeployGroup g = groupOf(status);
    return g == DeployGroup::Failed || g == DeployGroup::Canceled;
}

// The newest deploy of each service's list, by `createdAt`.
QHash<QString, Deploy> newestByService(const QList<Deploy>& deploys);
// A service counts as failed when its newest deploy failed (a later live deploy clears an older failure).
QSet<QString> failedServices(const QHash<QString, Deploy>& newest);
// The services whose newest deploy is still on its way (a Deploy pressed here, or one started elsewhere).
QSet<QString> deployingServices(const QHash<QString, Deploy>& newest);

enum class ServiceState { Live, Suspended, Failed };
ServiceState stateOf(const Service& s, const QSet<QString>& failed);

struct TypeCount {
    QString type;
    int count = 0;
    bool operator==(const TypeCount&) const = default;
};

// Services running: every one not suspended. A service whose newest deploy failed still serves its last good
// deploy, so it is active too (and also counted failed). The dashboard card and the overview both count this.
int activeServices(const QList<Service>& services);

struct Overview {
    int total = 0;
    int active = 0; // activeServices
    int suspended = 0;
    int failed = 0;
    QList<TypeCount> types; // in order of first appearance
    QList<Deploy> recent;   // live, failed and canceled, newest first, at most 6
};
Overview deriveOverview(const QList<Service>& services, const QList<Deploy>& deploys, const QSet<QString>& failed);

// "web_service" reads "Web Service".
QString typeTitle(const QString& type);
// Whole-number share in percent.
int sharePercent(int count, int total);

// "42s", "2m 5s", "1h 2m", "2d 4h" (see formatDuration); "—" while running.
QString durationText(const Instant& created, const Instant& finished);
// The name of the service with this id; else the first 8 characters of the id; else `fallback`.
QString serviceNameOf(const QString& serviceId, const QList<Service>& services, const QString& fallback);
// Commit hash (or deploy id) cut to 7 characters.
QString shortRef(const Deploy& d);

// The status filter pills of the deploys list.
enum class DeployFilter { All, Live, Building, Failed, Canceled };
// Deploys whose service name, commit message or commit id holds the search (blank search: all), in the filter's
// group, newest first.
QList<Deploy> filterDeploys(const QList<Deploy>& deploys, const QList<Service>& services, const QString& search,
                            DeployFilter filter);

// Filtering applies only when the trimmed search is non-empty; the match uses the text as typed, ignoring case.
bool searchActive(const QString& search);

} // namespace corvane::render
