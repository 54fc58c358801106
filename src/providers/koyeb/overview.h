// The Koyeb overview's figures: service counts by status, the head line and badge, the type breakdown and each
// app's summary. Plain functions of records.
#pragma once

#include "records.h"

namespace corvane::koyeb {

struct ServiceCounts {
    int total = 0;
    int healthy = 0;
    int degraded = 0;     // DEGRADED or UNHEALTHY
    int stopped = 0;      // PAUSED
    int provisioning = 0; // STARTING, RESUMING, PAUSING
    bool operator==(const ServiceCounts&) const = default;
};
ServiceCounts countServices(const QList<Service>& services);

// "1 app · 2 services".
QString plural(qsizetype n, const QString& word, bool more = false);
// Counts of a list cut short read "2000+".
QString headLine(qsizetype apps, qsizetype services, bool moreApps = false, bool moreServices = false);

struct HeadBadge {
    QString text;
    QString colour;
    bool operator==(const HeadBadge&) const = default;
};
HeadBadge headBadge(const ServiceCounts& c);

struct TypeShare {
    QString label;
    int count = 0;
    int percent = 0;
    bool operator==(const TypeShare&) const = default;
};
// One entry per type in order of first occurrence ("Web Service" for none).
QList<TypeShare> typeShares(const QList<Service>& services);
QString typeLabel(const std::optional<QString>& type);

// The services of an app, in list order.
QList<Service> servicesOf(const QString& appId, const QList<Service>& services);

struct AppSummary {
    int services = 0;
    int healthy = 0;
    int degraded = 0;
    bool operator==(const AppSummary&) const = default;
};
AppSummary summarise(const QList<Service>& appServices);
// "2 healthy · 1 degraded · 3 services".
QString appLine(const AppSummary& s);
// The colour of an app card's "n HEALTHY" line: orange with a degraded service, green with a healthy one, grey
// when nothing is healthy (a green "0 HEALTHY" would read as good news).
QString healthColour(const AppSummary& s);

// Everything the overview shows, derived once per answer.
struct Overview {
    ServiceCounts counts;
    QList<TypeShare> types;
    QList<AppSummary> apps; // in the apps' order
};
Overview deriveOverview(const QList<App>& apps, const QList<Service>& services);

} // namespace corvane::koyeb
