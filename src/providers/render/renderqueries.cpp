/*
 * Builds the cached reads of Render data and the actions that change it, and keeps one deploy
 * query running per listed service. A read pairs a key (kind, token, then whatever narrows it)
 * with a fetch and a condition for running it, so callers asking with the same key share one cache
 * entry. The actions mark entries stale by the same kind names, so a kind renamed in one place
 * must be renamed in all of them. The client, cache and clock are held by reference and must
 * outlive what is built from them here.
 */
#include "renderqueries.h"

#include "core/appstore.h"
#include "core/clock.h"
#include "providers/render/key.h"

namespace corvane::render {

namespace {

const ProviderKey& kRender = kKey;

// The values in `rest` tell the entries of one kind apart, in the order given; with none, a kind
// has a single entry per token, as the services list has.
QueryKey keyOf(const char* kind, const QString& token, std::initializer_list<QJsonValue> rest = {})
{
    return kit::key(kRender, QLatin1String(kind), token, rest);
}

// Lets byId() take the client method as an argument. A read with further arguments, such as
// listDeploys() with its limit, does not fit this shape and builds its query itself.
template <class T> using ByIdRead = QCoro::Task<Result<T>> (RenderClient::*)(QString, QString, Abort);

// A query of one service's data: enabled only with a token and a service.
template <class T>
QueryOptions byId(RenderClient& client, const QString& token, const char* kind, const QString& id, ByIdRead<T> read,
                  kit::Freshness freshness)
{
    // The fetch runs after this call has returned, and may run again, so it holds its own copies
    // of the token and id.
    return kit::query<T>(keyOf(kind, token, {id}),
                         [&client, token, id, read](Abort abort) { return (client.*read)(token, id, std::move(abort)); },
                         !token.isEmpty() && !id.isEmpty(), freshness);
}

} // namespace

QueryKey servicesKey(const QString& token) { return keyOf("services", token); }

// The limit is part of the key: 5 and 20 deploys of one service are two entries, and a short list
// never stands in for a long one. A view shares the watch's entries only by asking with
// kWatchLimit.
QueryKey deploymentsKey(const QString& token, const QString& serviceId, int limit)
{
    return keyOf("deployments", token, {serviceId, limit});
}

QueryOptions servicesQuery(RenderClient& client, const QString& token)
{
    return kit::query<Listed<Service>>(servicesKey(token),
                                      [&client, token](Abort abort) { return client.listServices(token, std::move(abort)); },
                                      !token.isEmpty(), {30000, 60000});
}

QueryOptions serviceQuery(RenderClient& client, const QString& token, const QString& serviceId)
{
    return byId<Service>(client, token, "service", serviceId, &RenderClient::getService, {30000, 60000});
}

QueryOptions deploysQuery(RenderClient& client, const QString& token, const QString& serviceId, int limit)
{
    return kit::query<QList<Deploy>>(
        deploymentsKey(token, serviceId, limit),
        [&client, token, serviceId, limit](Abort abort) { return client.listDeploys(token, serviceId, limit, std::move(abort)); },
        !token.isEmpty() && !serviceId.isEmpty(), {30000, 120000});
}

QueryOptions ownersQuery(RenderClient& client, const QString& token)
{
    // The fetch answers a Listed<Owner>, but the value is read back as a plain QList<Owner>, which
    // is also the type queryKinds() names for it.
    return kit::query<Listed<Owner>>(keyOf("owner", token),
                                    [&client, token](Abort abort) { return client.listOwners(token, std::move(abort)); },
                                    !token.isEmpty(), {30000, 300000});
}

QueryOptions envVarsQuery(RenderClient& client, const QString& token, const QString& serviceId)
{
    QueryOptions o = byId<Listed<EnvVar>>(client, token, "envvars", serviceId, &RenderClient::listEnvVars, {60000, 60000});
    o.persist = false; // holds the variables' values
    return o;
}

QueryOptions customDomainsQuery(RenderClient& client, const QString& token, const QString& serviceId)
{
    return byId<Listed<CustomDomain>>(client, token, "customdomains", serviceId, &RenderClient::listCustomDomains, {60000, 60000});
}

QueryOptions logsQuery(RenderClient& client, const Clock& clock, const QString& token, const QString& ownerId,
                       const QString& serviceId, qint64 startMs, qint64 endMs)
{
    // The key keeps `endMs` as it was given, so an open-ended log stays one entry under 0 while
    // its window grows. A closed window gets ten-minute freshness, an open one is read again every
    // 15 s. A start of 0 or less keeps the query from running.
    QueryOptions o = kit::query<Listed<logtext::LogRecord>>(
        keyOf("logs", token, {serviceId, double(startMs), double(endMs)}),
        [&client, &clock, token, ownerId, serviceId, startMs, endMs](Abort abort) {
            // The clock is read at each fetch, not when the query is built; otherwise every
            // refresh of a running deploy's log would stop at the same moment.
            return client.listLogs(token, ownerId, serviceId, startMs, endMs > 0 ? endMs : clock.nowMs(), std::move(abort));
        },
        !token.isEmpty() && !ownerId.isEmpty() && !serviceId.isEmpty() && startMs > 0,
        endMs > 0 ? kit::Freshness{600000, 600000} : kit::Freshness{10000, 15000});
    o.persist = false;
    o.deadlineMs = 180000; // a log is read page by page, within Render's rate
    return o;
}

// Each prefix must use the kind string its query's key uses, and each type must be the one the
// value is read back as. The two kinds marked false are those whose queries turn `persist` off;
// change both together.
QList<QueryKind> queryKinds()
{
    auto p = [](const char* kind) { return kit::prefix(kRender, QLatin1String(kind)); };
    return {kit::kind<QList<Service>>(p("services")),       kit::kind<Service>(p("service")),
            kit::kind<QList<Deploy>>(p("deployments")),     kit::kind<QList<Owner>>(p("owner")),
            kit::kind<QList<EnvVar>>(p("envvars"), false),  kit::kind<QList<CustomDomain>>(p("customdomains")),
            kit::kind<QList<logtext::LogRecord>>(p("logs"), false)};
}

DeployWatch::DeployWatch(RenderClient& client, QueryCache& cache, QString token, QObject* parent)
    : QObject(parent)
    , m_client(client)
    , m_cache(cache)
    , m_token(std::move(token))
{
}

// With kWatchGapMs at 600, up to 200 services stay at the two-minute floor (200 * 600 = 120000).
// 300 services give 180000 ms, which is still 100 reads a minute.
qint64 watchInterval(qsizetype services) { return std::max<qint64>(120000, services * kWatchGapMs); }

// Rebuilds the handles in the order of the new list, moving over those it can reuse. Handles left
// behind in the old vector are destroyed when it is replaced, which ends the watch's hold on those
// queries.
void DeployWatch::setServices(const QList<Service>& services)
{
    QStringList ids;
    for (const Service& s : services)
        ids.append(s.id);
    // The services list is refreshed regularly, mostly with the same ids; an equal list in equal
    // order changes nothing and emits nothing.
    if (ids == m_ids)
        return;
    const qint64 interval = watchInterval(ids.size());
    // Entries of services still listed are kept, so a reordered list costs no request.
    std::vector<std::unique_ptr<QueryHandle>> next;
    next.reserve(std::size_t(ids.size()));
    for (const QString& id : ids) {
        const qsizetype old = m_ids.indexOf(id);
        QueryOptions options = deploysQuery(m_client, m_token, id, kWatchLimit);
        options.refetchInterval = interval;
        // A handle already moved out is null here. That happens when an id occurs twice in the
        // list: the second one finds the same old index and takes a new handle from the cache.
        if (old >= 0 && m_handles[std::size_t(old)]) {
            // The interval depends on the number of services, so growing from 200 to 201 moves it
            // from 120000 to 120600 and the kept handles need it too.
            if (m_handles[std::size_t(old)]->options().refetchInterval != interval)
                m_handles[std::size_t(old)]->setOptions(options);
            next.push_back(std::move(m_handles[std::size_t(old)]));
            continue;
        }
        auto handle = m_cache.use(std::move(options));
        onQueryChange(handle.get(), this, [this] { emit changed(); });
        next.push_back(std::move(handle));
    }
    // Handles and ids change together, before the signal, because the next call looks up a handle
    // by its id's index and listeners read the new set.
    m_handles = std::move(next);
    m_ids = ids;
    emit changed();
}

QList<Deploy> DeployWatch::deploys() const
{
    QList<Deploy> out;
    for (const auto& h : m_handles)
        out += h->value<QList<Deploy>>();
    return out;
}

// Picks by creation time, not by position in the answer. A deploy without a time counts as 0, and
// on a tie the earlier one in the list stays. A service with no deploys gets no entry.
QHash<QString, Deploy> DeployWatch::newestByService() const
{
    QHash<QString, Deploy> out;
    for (const auto& h : m_handles) {
        const QList<Deploy>& list = h->value<QList<Deploy>>();
        const Deploy* newest = nullptr;
        for (const Deploy& d : list)
            if (!newest || d.createdAt.ms.value_or(0) > newest->createdAt.ms.value_or(0))
                newest = &d;
        if (newest)
            out.insert(newest->serviceId, *newest);
    }
    return out;
}

// True while at least one service's query is loading; with no services it is false, so an empty
// account does not appear to load forever.
bool DeployWatch::loading() const
{
    return std::any_of(m_handles.cbegin(), m_handles.cend(), [](const auto& h) { return h->state().isLoading(); });
}

namespace {
// Prefixes carry neither token nor service, so marking one stale reaches the entries of every
// service and every limit.
QueryKey deploymentsPrefix() { return kit::prefix(kRender, QStringLiteral("deployments")); }
QueryKey servicesPrefix() { return kit::prefix(kRender, QStringLiteral("services")); }
} // namespace

std::unique_ptr<Mutation<DeployInput>> deployMutation(RenderClient& client, AppStore& store, QueryCache& cache)
{
    kit::Action<DeployInput> a;
    // The token is handed in at each run rather than captured, so one mutation object stays usable
    // after the token changes.
    a.run = [&client](QString token, DeployInput in) {
        return client.triggerDeploy(token, in.serviceId, DeployOptions{in.clearCache, {}});
    };
    // The services list too: its rows show the build under way and when the service last changed.
    a.invalidates = {deploymentsPrefix(), servicesPrefix()};
    return kit::mutation(store, cache, kRender, std::move(a));
}

std::unique_ptr<Mutation<QString>> suspendMutation(RenderClient& client, AppStore& store, QueryCache& cache)
{
    kit::Action<QString> a;
    a.run = [&client](QString token, QString id) { return client.suspendService(token, id); };
    a.invalidates = {servicesPrefix()};
    return kit::mutation(store, cache, kRender, std::move(a));
}

std::unique_ptr<Mutation<QString>> resumeMutation(RenderClient& client, AppStore& store, QueryCache& cache)
{
    kit::Action<QString> a;
    a.run = [&client](QString token, QString id) { return client.resumeService(token, id); };
    a.invalidates = {servicesPrefix()};
    return kit::mutation(store, cache, kRender, std::move(a));
}

std::unique_ptr<Mutation<CancelInput>> cancelDeployMutation(RenderClient& client, AppStore& store, QueryCache& cache)
{
    kit::Action<CancelInput> a;
    a.run = [&client](QString token, CancelInput in) { return client.cancelDeploy(token, in.serviceId, in.deployId); };
    a.invalidates = {deploymentsPrefix()};
    return kit::mutation(store, cache, kRender, std::move(a));
}

std::unique_ptr<Mutation<QJsonObject>> createServiceMutation(RenderClient& client, AppStore& store, QueryCache& cache)
{
    kit::Action<QJsonObject> a;
    a.run = [&client](QString token, QJsonObject payload) { return client.createService(token, payload); };
    // The full key needs the token, which is known only when the action runs, hence a function
    // instead of a fixed list. It names that token's services list alone.
    a.invalidatesFor = [](const QString& token, const QJsonObject&) { return QList<QueryKey>{servicesKey(token)}; };
    return kit::mutation(store, cache, kRender, std::move(a));
}

} // namespace corvane::render
