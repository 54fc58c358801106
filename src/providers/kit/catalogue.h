// A provider's share of the topology's resource library: the lists it reads for a token and the resources they
// hold. Each module gives its own; the composition root joins them in the modules' order.
#pragma once

#include "core/query/querycache.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace corvane {

struct ResourceEntry {
    QString provider;
    QString resourceType;
    QString resourceId;
    QString resourceName;
    std::optional<QString> healthEndpoint;
    std::optional<QString> serviceUrl;
    bool operator==(const ResourceEntry&) const = default;
};

struct CatalogueLists {
    QList<QueryOptions> queries;
    // Where its resources stand in the catalogue, lowest first; equal places keep the modules' order. The library
    // keeps its own order of the five providers (Koyeb before Resend), which is not the program's.
    int place = 100;
    // The resources the lists hold now; `states` in the order of `queries`, each never null.
    std::function<QList<ResourceEntry>(const QList<const QueryState*>& states)> entries;
};

namespace catalogue {

// Provider data becomes an address only when it reads as one plainly: a name that could carry "@", "/" or ":"
// would steer the probe elsewhere than the resource.
bool plainName(const QString& name);
// An http or https address with a host, no user info and no fragment.
bool plainAddress(const QString& address);

// Apps, services, domains and audiences: an id and a name, nothing to probe.
template <class R> QList<ResourceEntry> plainEntries(const QList<R>& list, const QString& provider, const QString& type)
{
    QList<ResourceEntry> out;
    for (const R& r : list)
        out.append({provider, type, r.id, r.name, std::nullopt, std::nullopt});
    return out;
}

// One list's resources: `resources` over the records of type `T` the query holds.
template <class T, class F> CatalogueLists fromList(QueryOptions query, F resources)
{
    CatalogueLists lists;
    lists.queries = {std::move(query)};
    lists.entries = [resources = std::move(resources)](const QList<const QueryState*>& states) {
        return resources(states.at(0)->value<T>());
    };
    return lists;
}
// The same lists at `place`.
inline CatalogueLists placed(int place, CatalogueLists lists)
{
    lists.place = place;
    return lists;
}
// A list of records with an id and a name, each a resource of `type`.
template <class R> CatalogueLists plainList(QueryOptions query, QString provider, QString type)
{
    return fromList<QList<R>>(std::move(query), [provider = std::move(provider), type = std::move(type)](const QList<R>& list) {
        return plainEntries(list, provider, type);
    });
}
// Several lists' resources, in the order of `parts` (the first part's place).
CatalogueLists joined(QList<CatalogueLists> parts);

} // namespace catalogue
} // namespace corvane
