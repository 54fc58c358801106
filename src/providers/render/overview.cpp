/*
 * Turns Render's deploy and service records into what is shown; the functions keep no state and
 * return new values. Deploy status strings are interpreted in one place, groupOf, and the labels,
 * failure sets and filters build on its answer. To count failures, deploys go through
 * newestByService and then failedServices, and the resulting set of ids is handed to stateOf or
 * deriveOverview. Where deploys are put in order, it is by creation time, with undated ones
 * counting as oldest.
 */
#include "overview.h"

#include <algorithm>
#include <cmath>

namespace corvane::render {

DeployGroup groupOf(const QString& status)
{
    if (status == u"live")
        return DeployGroup::Live;
    if (status == u"canceled")
        return DeployGroup::Canceled;
    // The suffix covers every stage at once: `build_in_progress` and `update_in_progress` both
    // land here.
    if (status == u"created" || status == u"queued" || status.endsWith(QLatin1String("_in_progress")))
        return DeployGroup::InProgress;
    if (status.endsWith(QLatin1String("_failed")))
        return DeployGroup::Failed;
    // An empty status or one such as `deactivated` matches none of the tests above.
    return DeployGroup::Other;
}

QString statusLabel(const QString& status)
{
    switch (groupOf(status)) {
    case DeployGroup::InProgress: return QStringLiteral("building");
    case DeployGroup::Failed: return QStringLiteral("Failed");
    default: return status;
    }
}

namespace {
// A deploy without a time gets the smallest 64-bit value, so it sorts behind any dated one and
// ties with other undated ones.
qint64 createdMs(const Deploy& d) { return d.createdAt.ms.value_or(std::numeric_limits<qint64>::min()); }
} // namespace

QHash<QString, Deploy> newestByService(const QList<Deploy>& deploys)
{
    QHash<QString, Deploy> out;
    for (const Deploy& d : deploys) {
        auto it = out.find(d.serviceId);
        // The first deploy of a service goes in whatever its time, so a service with only undated
        // deploys still has an entry. After that only a strictly later one replaces it; on a tie
        // the earlier in the list stays.
        if (it == out.end())
            out.insert(d.serviceId, d);
        else if (createdMs(d) > createdMs(*it))
            *it = d;
    }
    return out;
}

QSet<QString> failedServices(const QHash<QString, Deploy>& newest)
{
    QSet<QString> out;
    for (auto it = newest.cbegin(); it != newest.cend(); ++it)
        if (groupOf(it->status) == DeployGroup::Failed)
            out.insert(it.key());
    return out;
}

QSet<QString> deployingServices(const QHash<QString, Deploy>& newest)
{
    QSet<QString> out;
    for (auto it = newest.cbegin(); it != newest.cend(); ++it)
        if (groupOf(it->status) == DeployGroup::InProgress)
            out.insert(it.key());
    return out;
}

ServiceState stateOf(const Service& s, const QSet<QString>& failed)
{
    // Failure is tested before suspension, so a suspended service whose newest deploy failed comes
    // out as Failed.
    if (failed.contains(s.id))
        return ServiceState::Failed;
    return s.isSuspended() ? ServiceState::Suspended : ServiceState::Live;
}

int activeServices(const QList<Service>& services)
{
    return int(std::count_if(services.cbegin(), services.cend(), [](const Service& s) { return !s.isSuspended(); }));
}

Overview deriveOverview(const QList<Service>& services, const QList<Deploy>& deploys, const QSet<QString>& failed)
{
    Overview o;
    o.total = int(services.size());
    o.active = activeServices(services);
    // Maps each type to its position in `o.types`, so one pass can count while the list keeps its
    // order.
    QHash<QString, qsizetype> typeIndex;
    for (const Service& s : services) {
        const ServiceState state = stateOf(s, failed);
        // Asks the service and not `state`, so the counts overlap: of three services, one both
        // suspended and failed, active is 2, suspended 1 and failed 1.
        o.suspended += s.isSuspended() ? 1 : 0;
        o.failed += state == ServiceState::Failed ? 1 : 0;
        const QString type = s.type.isEmpty() ? QStringLiteral("unknown") : s.type;
        auto it = typeIndex.find(type);
        if (it == typeIndex.end()) {
            // The size before the append is the index the new entry is about to get.
            typeIndex.insert(type, o.types.size());
            o.types.append({type, 1});
        } else {
            ++o.types[*it].count;
        }
    }
    for (const Deploy& d : deploys) {
        const DeployGroup g = groupOf(d.status);
        if (g == DeployGroup::Live || g == DeployGroup::Failed || g == DeployGroup::Canceled)
            o.recent.append(d);
    }
    // Must run before the cut to six, or newer deploys further down the list would be lost.
    std::stable_sort(o.recent.begin(), o.recent.end(), [](const Deploy& a, const Deploy& b) { return createdMs(a) > createdMs(b); });
    if (o.recent.size() > 6)
        o.recent.resize(6);
    return o;
}

QString typeTitle(const QString& type)
{
    // Skipping empty parts guarantees that `w[0]` exists: "web__service" gives two words, not an
    // empty one between them.
    QStringList words = type.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    for (QString& w : words)
        w[0] = w[0].toUpper();
    return words.join(QLatin1Char(' '));
}

// The floating-point product avoids integer division: 2 of 3 gives 66.67 and rounds to 67. A total
// of zero gives 0.
int sharePercent(int count, int total) { return total > 0 ? int(std::lround(count * 100.0 / total)) : 0; }

QString durationText(const Instant& created, const Instant& finished)
{
    if (!finished.ms || !created.ms)
        return QStringLiteral("—");
    // Instants are in milliseconds, formatDuration takes seconds: 125000 ms is passed as 125.0.
    return formatDuration(double(*finished.ms - *created.ms) / 1000.0);
}

QString serviceNameOf(const QString& serviceId, const QList<Service>& services, const QString& fallback)
{
    for (const Service& s : services)
        if (s.id == serviceId)
            return s.name;
    return serviceId.isEmpty() ? fallback : serviceId.left(8);
}

QString shortRef(const Deploy& d)
{
    const QString id = d.commit && !d.commit->id.isEmpty() ? d.commit->id : d.id;
    return id.left(7);
}

bool searchActive(const QString& search) { return !search.trimmed().isEmpty(); }

namespace {
bool inFilter(const QString& status, DeployFilter f)
{
    switch (f) {
    case DeployFilter::All: return true;
    case DeployFilter::Live: return groupOf(status) == DeployGroup::Live;
    case DeployFilter::Building: return groupOf(status) == DeployGroup::InProgress;
    case DeployFilter::Failed: return groupOf(status) == DeployGroup::Failed;
    case DeployFilter::Canceled: return groupOf(status) == DeployGroup::Canceled;
    }
    return true;
}
} // namespace

QList<Deploy> filterDeploys(const QList<Deploy>& deploys, const QList<Service>& services, const QString& search,
                            DeployFilter filter)
{
    const bool searching = searchActive(search);
    QList<Deploy> out;
    for (const Deploy& d : deploys) {
        if (!inFilter(d.status, filter))
            continue;
        if (searching) {
            // A deploy of an unlisted service can be found by the first 8 characters of its
            // service id, and one without a service id by "?".
            const QString name = serviceNameOf(d.serviceId, services, QStringLiteral("?"));
            const bool hit = name.contains(search, Qt::CaseInsensitive) ||
                             (d.commit && (d.commit->message.contains(search, Qt::CaseInsensitive) ||
                                           d.commit->id.contains(search, Qt::CaseInsensitive)));
            if (!hit)
                continue;
        }
        out.append(d);
    }
    std::stable_sort(out.begin(), out.end(), [](const Deploy& a, const Deploy& b) { return createdMs(a) > createdMs(b); });
    return out;
}

} // namespace corvane::render
