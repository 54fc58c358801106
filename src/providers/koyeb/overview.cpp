/*
 * Derives the figures and texts of the Koyeb overview from the lists of apps and services. The
 * functions are pure: they count statuses, word the counts and choose colours, and deriveOverview
 * gathers the totals, the type shares and one summary per app in a single result.
 */
#include "overview.h"
#include "core/colours.h"

#include "core/timetext.h"
#include "providers/kit/listtext.h"

#include <QHash>

namespace corvane::koyeb {

ServiceCounts countServices(const QList<Service>& services)
{
    ServiceCounts c;
    c.total = int(services.size());
    for (const Service& s : services) {
        const QString& st = s.status;
        // Each comparison adds 0 or 1. A status named in none of these lines counts in the total
        // alone, so the groups need not add up to it.
        c.healthy += st == u"HEALTHY";
        c.degraded += st == u"DEGRADED" || st == u"UNHEALTHY";
        c.stopped += st == u"PAUSED" || st == u"STOPPED";
        c.provisioning += st == u"STARTING" || st == u"RESUMING" || st == u"PAUSING" || st == u"PROVISIONING" || st == u"PENDING";
    }
    return c;
}

QString plural(qsizetype n, const QString& word, bool more)
{
    // With more set, n is only a lower bound, so even 1 takes the plural; 0 takes it as well.
    return listtext::total(n, more) + QLatin1Char(' ') + word + (n == 1 && !more ? QString() : QStringLiteral("s"));
}

QString headLine(qsizetype apps, qsizetype services, bool moreApps, bool moreServices)
{
    return plural(apps, QStringLiteral("app"), moreApps) + QStringLiteral(" · ") +
           plural(services, QStringLiteral("service"), moreServices);
}

HeadBadge headBadge(const ServiceCounts& c)
{
    // The order sets the priority: with 2 degraded and 3 provisioning services the badge reads "2
    // Degraded".
    if (c.degraded > 0)
        return {QString::number(c.degraded) + QStringLiteral(" Degraded"),
                theme::cssHex(theme::color::caution)};
    if (c.provisioning > 0) return {QStringLiteral("Provisioning"), theme::cssHex(theme::color::accentLight)};
    return {QStringLiteral("Healthy"), theme::cssHex(theme::color::secondary)};
}

QString typeLabel(const std::optional<QString>& type)
{
    return type && !type->isEmpty() ? *type : QStringLiteral("Web Service");
}

QList<TypeShare> typeShares(const QList<Service>& services)
{
    QList<TypeShare> out;
    // Maps a label to its position in out, not to a pointer, because appending can move the
    // elements. Types keep the order in which they first appear.
    QHash<QString, qsizetype> at;
    for (const Service& s : services) {
        const QString label = typeLabel(s.type);
        auto it = at.find(label);
        if (it == at.end()) {
            it = at.insert(label, out.size());
            out.append({label, 0, 0});
        }
        ++out[*it].count;
    }
    // An empty list leaves out empty, so the division by zero is never reached. Shares are rounded
    // one by one and may miss 100: three types with one service each give 33, 33 and 33.
    for (TypeShare& t : out)
        t.percent = int(roundHalfUp(t.count * 100.0 / double(services.size())));
    return out;
}

QList<Service> servicesOf(const QString& appId, const QList<Service>& services)
{
    QList<Service> out;
    for (const Service& s : services)
        if (s.app_id == appId)
            out.append(s);
    return out;
}

AppSummary summarise(const QList<Service>& appServices)
{
    AppSummary a;
    a.services = int(appServices.size());
    for (const Service& s : appServices) {
        a.healthy += s.status == u"HEALTHY";
        a.degraded += s.status == u"DEGRADED" || s.status == u"UNHEALTHY";
    }
    return a;
}

QString appLine(const AppSummary& s)
{
    QString line = QString::number(s.healthy) + QStringLiteral(" healthy");
    if (s.degraded > 0)
        line += QStringLiteral(" · ") + QString::number(s.degraded) + QStringLiteral(" degraded");
    return line + QStringLiteral(" · ") + plural(s.services, QStringLiteral("service"));
}

QString healthColour(const AppSummary& s)
{
    if (s.degraded > 0) return theme::cssHex(theme::color::koyebAccent);
    return s.healthy > 0 ? theme::cssHex(theme::color::secondary) : theme::cssHex(theme::color::outline);
}

Overview deriveOverview(const QList<App>& apps, const QList<Service>& services)
{
    Overview o;
    o.counts = countServices(services);
    o.types = typeShares(services);
    QHash<QString, AppSummary> byApp;
    for (const Service& s : services) {
        // One pass groups the services by app, instead of one search through them for each app.
        // The status tests must match those of summarise, or the two would disagree about an app.
        AppSummary& a = byApp[s.app_id];
        ++a.services;
        a.healthy += s.status == u"HEALTHY";
        a.degraded += s.status == u"DEGRADED" || s.status == u"UNHEALTHY";
    }
    o.apps.reserve(apps.size());
    // Summaries follow the order of apps, so equal positions belong together. An app without
    // services gets a default summary and still holds its place.
    for (const App& app : apps)
        o.apps.append(byApp.value(app.id));
    return o;
}

} // namespace corvane::koyeb
