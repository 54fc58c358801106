/*
 * Builds the cached queries and the actions of Koyeb on top of the client. A query joins a key, a
 * read that runs later, a condition that keeps it off while the token or a required id is empty,
 * and its timing in milliseconds. Keys begin with the provider and the kind and carry the token's
 * fingerprint, so each token has its own entries. Actions name the keys to refresh, either by the
 * prefix of a kind or by the exact key of one token. The reads hold the client by reference, so it
 * must outlive the queries and mutations.
 */
#include "koyebqueries.h"

#include "core/clock.h"

#include "core/appstore.h"
#include "providers/koyeb/key.h"

namespace corvane::koyeb {

namespace {

const ProviderKey& kKoyeb = kKey;

QString name() { return providerKeyName(kKoyeb); }

// [koyeb, kind, fingerprint]
QueryKey wholeKey(const char* kind, const QString& token)
{
    return QueryKey{name(), QLatin1String(kind), tokenFingerprint(token)};
}

// [koyeb, kind, id, fingerprint]
QueryKey byIdKey(const char* kind, const QString& id, const QString& token)
{
    return QueryKey{name(), QLatin1String(kind), id, tokenFingerprint(token)};
}

// Names only the provider and the kind, the first two elements of wholeKey and byIdKey, so it
// covers a kind for whatever id and token follow. Those two builders must keep this order, or
// refreshing and restoring by prefix would miss their entries.
QueryKey prefix(const char* kind) { return kit::prefix(kKoyeb, QLatin1String(kind)); }

// Default arguments are not part of a member pointer's type, so only client methods with exactly
// these parameters fit. Reads that also take a limit or a second id build their query by hand
// below.
template <class T> using WholeRead = QCoro::Task<Result<T>> (KoyebClient::*)(QString, Abort);
template <class T> using ByIdRead = QCoro::Task<Result<T>> (KoyebClient::*)(QString, QString, Abort);

template <class T>
QueryOptions whole(KoyebClient& client, const QString& token, const char* kind, WholeRead<T> read, kit::Freshness f)
{
    // The token and the member pointer are captured by value because the read runs after this
    // function has returned, when the caller's string may be gone.
    return kit::query<T>(wholeKey(kind, token), [&client, token, read](Abort abort) { return (client.*read)(token, std::move(abort)); },
                         !token.isEmpty(), f);
}

template <class T>
QueryOptions byId(KoyebClient& client, const QString& token, const char* kind, const QString& id, ByIdRead<T> read,
                  kit::Freshness f)
{
    // Both the token and the id must be present. With an empty id the query stays off instead of
    // asking for a record without a name.
    return kit::query<T>(byIdKey(kind, id, token),
                         [&client, token, id, read](Abort abort) { return (client.*read)(token, id, std::move(abort)); },
                         !token.isEmpty() && !id.isEmpty(), f);
}

// Shared by the actions that need just one id, of a service or of a deployment, according to the
// method in run. The keys passed in are prefixes, so the lists refresh for every id and not only
// for the one acted on.
std::unique_ptr<Mutation<QString>> serviceAction(KoyebClient& client, AppStore& store, QueryCache& cache,
                                                 KoyebClient::Done (KoyebClient::*run)(QString, QString), QList<QueryKey> invalidates)
{
    kit::Action<QString> a;
    a.run = [&client, run](QString token, QString id) { return (client.*run)(token, id); };
    a.invalidates = std::move(invalidates);
    // A failed answer does not prove that nothing changed at Koyeb, so the lists are read again in
    // that case too.
    a.invalidateOnError = true;
    return kit::mutation(store, cache, kKoyeb, std::move(a));
}

} // namespace

QueryKey appsKey(const QString& token) { return wholeKey("apps", token); }
QueryKey secretsKey(const QString& token) { return wholeKey("secrets", token); }

QueryOptions appsQuery(KoyebClient& client, const QString& token)
{
    return whole<Listed<App>>(client, token, "apps", &KoyebClient::listApps, {30000, 60000});
}

QueryOptions servicesQuery(KoyebClient& client, const QString& token)
{
    return whole<Listed<Service>>(client, token, "services", &KoyebClient::listServices, {30000, 60000});
}

QueryOptions serviceQuery(KoyebClient& client, const QString& token, const QString& serviceId)
{
    return byId<ServiceDetail>(client, token, "service", serviceId, &KoyebClient::getService, {30000, 60000});
}

QueryOptions serviceDeploymentsQuery(KoyebClient& client, const QString& token, const QString& serviceId)
{
    // Written out because listServiceDeployments takes a limit between the id and the abort, which
    // ByIdRead does not allow.
    return kit::query<QList<Deployment>>(
        byIdKey("deployments", serviceId, token),
        [&client, token, serviceId](Abort abort) {
            return client.listServiceDeployments(token, serviceId, kServiceDeployments, std::move(abort));
        },
        !token.isEmpty() && !serviceId.isEmpty(), {30000, 120000});
}

QueryOptions allDeploymentsQuery(KoyebClient& client, const QString& token)
{
    return kit::query<QList<Deployment>>(
        wholeKey("allDeployments", token),
        [&client, token](Abort abort) { return client.listDeployments(token, kAllDeployments, std::move(abort)); },
        !token.isEmpty(), {30000, 60000});
}

QueryOptions instancesQuery(KoyebClient& client, const QString& token, const QString& serviceId, const QString& deploymentId)
{
    // The deployment id ends the key, so the instances of one deployment and those of the whole
    // service, asked with an empty id, are separate entries. Only the token and the service id are
    // required for the query to run.
    return kit::query<Listed<Instance>>(
        [&] {
            QueryKey k = byIdKey("instances", serviceId, token);
            k.append(deploymentId);
            return k;
        }(),
        [&client, token, serviceId, deploymentId](Abort abort) {
            return client.listInstances(token, serviceId, deploymentId, std::move(abort));
        },
        !token.isEmpty() && !serviceId.isEmpty(), {30000, 60000});
}

// Not built with byId, which would switch the query off for an empty app id, a valid request here.
// The empty id stays in the key, so the full list has an entry of its own.
QueryOptions domainsQuery(KoyebClient& client, const QString& token, const QString& appId)
{
    // An empty app asks for every domain of the organisation.
    return kit::query<Listed<Domain>>(byIdKey("domains", appId, token),
                                     [&client, token, appId](Abort abort) { return client.listDomains(token, appId, std::move(abort)); },
                                     !token.isEmpty(), {120000, 60000});
}

QueryOptions secretsQuery(KoyebClient& client, const QString& token)
{
    QueryOptions o = whole<Listed<Secret>>(client, token, "secrets", &KoyebClient::listSecrets, {30000, 120000});
    // Keeps the list out of the stored cache; the secrets kind in queryKinds carries the matching
    // false, and the two must agree.
    o.persist = false;
    return o;
}

QueryOptions regionsQuery(KoyebClient& client, const QString& token)
{
    return whole<Listed<Region>>(client, token, "regions", &KoyebClient::listRegions, {300000, 60000});
}

QueryOptions logsQuery(KoyebClient& client, const Clock& clock, const QString& token, const QString& deploymentId,
                       const QString& type, qint64 startMs, qint64 endMs)
{
    QueryKey k = byIdKey("logs", deploymentId, token);
    // The key keeps endMs as given, so an open log has 0 there and remains one entry while time
    // passes. Putting the current time in the key would start a new entry at each call. A double
    // holds millisecond instants exactly up to 2^53.
    k << type << double(startMs) << double(endMs);
    QueryOptions o = kit::query<Listed<logtext::LogRecord>>(
        k,
        [&client, &clock, token, deploymentId, type, startMs, endMs](Abort abort) {
            // The clock is asked at each run, not when the query is built, so every new read of an
            // open log reaches the present. The clock must therefore outlive the query.
            return client.listLogs(token, deploymentId, type, startMs, endMs > 0 ? endMs : clock.nowMs(), std::move(abort));
        },
        !token.isEmpty() && !deploymentId.isEmpty() && startMs > 0,
        endMs > 0 ? kit::Freshness{600000, 600000} : kit::Freshness{10000, 15000});
    o.persist = false;
    // Three minutes, for a log that can take many requests: at 1000 records a page and 10000 at
    // most, ten full pages.
    o.deadlineMs = 180000; // a log is read page by page
    return o;
}

QList<QueryKind> queryKinds()
{
    // The types are those of the cached values, plain lists where the client's read answers with
    // Listed. A new query needs its line here, with the same kind text as its key, to be restored
    // from the stored cache.
    return {kit::kind<QList<App>>(prefix("apps")),
            kit::kind<QList<Service>>(prefix("services")),
            kit::kind<ServiceDetail>(prefix("service")),
            kit::kind<QList<Deployment>>(prefix("deployments")),
            kit::kind<QList<Deployment>>(prefix("allDeployments")),
            kit::kind<QList<Instance>>(prefix("instances")),
            kit::kind<QList<Domain>>(prefix("domains")),
            kit::kind<QList<Secret>>(prefix("secrets"), false),
            kit::kind<QList<Region>>(prefix("regions")),
            kit::kind<QList<logtext::LogRecord>>(prefix("logs"), false)};
}

std::unique_ptr<Mutation<NewSecret>> createSecretMutation(KoyebClient& client, AppStore& store, QueryCache& cache)
{
    kit::Action<NewSecret> a;
    a.run = [&client](QString token, NewSecret s) { return client.createSecret(token, s); };
    // Uses the exact key of the token that ran the action, so the secrets lists of other tokens
    // are left alone.
    a.invalidatesFor = [](const QString& token, const NewSecret&) { return QList<QueryKey>{secretsKey(token)}; };
    return kit::mutation(store, cache, kKoyeb, std::move(a));
}

std::unique_ptr<Mutation<QString>> deleteSecretMutation(KoyebClient& client, AppStore& store, QueryCache& cache)
{
    kit::Action<QString> a;
    a.run = [&client](QString token, QString id) { return client.deleteSecret(token, id); };
    a.invalidatesFor = [](const QString& token, const QString&) { return QList<QueryKey>{secretsKey(token)}; };
    a.invalidateOnError = true;
    return kit::mutation(store, cache, kKoyeb, std::move(a));
}

std::unique_ptr<Mutation<QString>> redeployMutation(KoyebClient& client, AppStore& store, QueryCache& cache)
{
    // A redeploy adds a deployment and can change the service's status, hence both deployment
    // lists and the services list.
    return serviceAction(client, store, cache, &KoyebClient::redeployService,
                         {prefix("deployments"), prefix("allDeployments"), prefix("services")});
}

std::unique_ptr<Mutation<QString>> pauseMutation(KoyebClient& client, AppStore& store, QueryCache& cache)
{
    // "services" is the list and "service" the detail of one; they are separate kinds, so both
    // must be named.
    return serviceAction(client, store, cache, &KoyebClient::pauseService, {prefix("services"), prefix("service")});
}

std::unique_ptr<Mutation<QString>> resumeMutation(KoyebClient& client, AppStore& store, QueryCache& cache)
{
    return serviceAction(client, store, cache, &KoyebClient::resumeService, {prefix("services"), prefix("service")});
}

std::unique_ptr<Mutation<QString>> cancelDeploymentMutation(KoyebClient& client, AppStore& store, QueryCache& cache)
{
    return serviceAction(client, store, cache, &KoyebClient::cancelDeployment, {prefix("deployments"), prefix("allDeployments")});
}

std::unique_ptr<Mutation<QJsonObject>> createAppMutation(KoyebClient& client, AppStore& store, QueryCache& cache)
{
    kit::Action<QJsonObject> a;
    a.run = [&client](QString token, QJsonObject payload) { return client.createApp(token, payload); };
    a.invalidatesFor = [](const QString& token, const QJsonObject&) { return QList<QueryKey>{appsKey(token)}; };
    return kit::mutation(store, cache, kKoyeb, std::move(a));
}

} // namespace corvane::koyeb
