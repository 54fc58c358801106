#include "vercelqueries.h"

#include "core/appstore.h"
#include "core/tokenfingerprint.h"

#include <QJsonArray>

namespace corvane::vercel {

namespace {

QueryKey key(std::initializer_list<QString> parts)
{
    QueryKey k;
    for (const QString& p : parts)
        k.append(p);
    return k;
}

QueryKey keyWith(const QString& kind, const QString& token, const QString& id = {}, bool withId = false)
{
    QueryKey k = key({QStringLiteral("vercel"), kind, tokenFingerprint(token)});
    if (withId)
        k.append(id);
    return k;
}

QueryOptions options(QueryKey k, QueryFetch fetch, bool enabled, qint64 staleTime = 30000, qint64 refetch = 60000)
{
    QueryOptions o;
    o.key = std::move(k);
    o.fetch = std::move(fetch);
    o.enabled = enabled;
    o.staleTime = staleTime;
    o.refetchInterval = refetch;
    return o;
}

using Read = QCoro::Task<Result<QJsonValue>> (VercelClient::*)(QString, QString);

QueryOptions byId(VercelClient& client, const QString& token, const QString& kind, const QString& id, Read read,
                  qint64 staleTime, qint64 refetch = 60000)
{
    return options(keyWith(kind, token, id, true), [&client, token, id, read] { return (client.*read)(token, id); },
                   !token.isEmpty() && !id.isEmpty(), staleTime, refetch);
}

} // namespace

QueryKey deploymentsKey(const QString& token, int limit)
{
    QueryKey k = keyWith(QStringLiteral("deployments"), token);
    k.append(limit);
    return k;
}

QueryKey pagedDeploymentsKey(const QString& token)
{
    return key({QStringLiteral("vercel"), QStringLiteral("deployments"), QStringLiteral("paginated"), tokenFingerprint(token)});
}

QueryKey projectEnvKey(const QString& token, const QString& projectId)
{
    return keyWith(QStringLiteral("project-env"), token, projectId, true);
}

QueryOptions deploymentsQuery(VercelClient& client, const QString& token, int limit)
{
    return options(deploymentsKey(token, limit), [&client, token, limit] { return client.listDeployments(token, limit); },
                   !token.isEmpty(), 30000, 60000);
}

QueryOptions deploymentQuery(VercelClient& client, const QString& token, const QString& id)
{
    return byId(client, token, QStringLiteral("deployment"), id, &VercelClient::getDeployment, 30000);
}

QueryOptions deploymentEventsQuery(VercelClient& client, const QString& token, const QString& id)
{
    return options(keyWith(QStringLiteral("deployment-events"), token, id, true),
                   [&client, token, id] { return client.listDeploymentEvents(token, id); },
                   !token.isEmpty() && !id.isEmpty(), 60000, 30000);
}

QueryOptions deploymentAliasesQuery(VercelClient& client, const QString& token, const QString& id)
{
    return byId(client, token, QStringLiteral("deployment-aliases"), id, &VercelClient::listDeploymentAliases, 60000);
}

QueryOptions deploymentLogsQuery(VercelClient& client, const QString& token, const QString& id)
{
    return byId(client, token, QStringLiteral("deployment-logs"), id, &VercelClient::listDeploymentLogs, 60000, 30000);
}

QueryOptions projectsQuery(VercelClient& client, const QString& token)
{
    return options(keyWith(QStringLiteral("projects"), token), [&client, token] { return client.listProjects(token); },
                   !token.isEmpty(), 60000, 120000);
}

QueryOptions projectQuery(VercelClient& client, const QString& token, const QString& id)
{
    return byId(client, token, QStringLiteral("project"), id, &VercelClient::getProject, 60000);
}

QueryOptions projectDomainsQuery(VercelClient& client, const QString& token, const QString& id)
{
    return byId(client, token, QStringLiteral("project-domains"), id, &VercelClient::listProjectDomains, 120000);
}

QueryOptions projectEnvQuery(VercelClient& client, const QString& token, const QString& id)
{
    QueryOptions o = byId(client, token, QStringLiteral("project-env"), id, &VercelClient::listProjectEnvVars, 120000);
    o.persist = false; // holds the variables' values
    return o;
}

QueryOptions projectWebhooksQuery(VercelClient& client, const QString& token, const QString& id)
{
    return byId(client, token, QStringLiteral("project-webhooks"), id, &VercelClient::listProjectWebhooks, 120000);
}

QueryOptions userQuery(VercelClient& client, const QString& token)
{
    return options(keyWith(QStringLiteral("user"), token), [&client, token] { return client.getUser(token); },
                   !token.isEmpty(), 300000);
}

QueryOptions teamsQuery(VercelClient& client, const QString& token)
{
    return options(keyWith(QStringLiteral("teams"), token), [&client, token] { return client.listTeams(token); },
                   !token.isEmpty(), 300000);
}

QueryOptions teamMembersQuery(VercelClient& client, const QString& token, const QString& teamId)
{
    return byId(client, token, QStringLiteral("team-members"), teamId, &VercelClient::listTeamMembers, 120000);
}

QueryOptions gitNamespacesQuery(VercelClient& client, const QString& token)
{
    return options(keyWith(QStringLiteral("git-namespaces"), token), [&client, token] { return client.listGitNamespaces(token); },
                   !token.isEmpty());
}

QueryOptions gitReposQuery(VercelClient& client, const QString& token, const QString& namespaceId)
{
    return byId(client, token, QStringLiteral("git-repos"), namespaceId, &VercelClient::listGitRepos, 30000);
}

std::optional<qint64> nextCursorOf(const QJsonValue& page)
{
    const QJsonArray deployments = page.toObject().value(QStringLiteral("deployments")).toArray();
    if (deployments.size() < kPageSize)
        return std::nullopt;
    const QJsonValue createdAt = deployments.last().toObject().value(QStringLiteral("createdAt"));
    if (!createdAt.isDouble())
        return std::nullopt;
    return qint64(createdAt.toDouble());
}

QJsonArray pagedItems(const QJsonValue& data)
{
    QJsonArray all;
    for (const QJsonValue& page : data.toObject().value(QStringLiteral("pages")).toArray())
        for (const QJsonValue& d : page.toObject().value(QStringLiteral("deployments")).toArray())
            all.append(d);
    return all;
}

bool hasNextPage(const QJsonValue& data) { return data.toObject().value(QStringLiteral("nextCursor")).isDouble(); }

namespace {

QJsonValue pagedData(const QJsonArray& pages, std::optional<qint64> cursor)
{
    return QJsonObject{{QStringLiteral("pages"), pages},
                       {QStringLiteral("nextCursor"), cursor ? QJsonValue(double(*cursor)) : QJsonValue(QJsonValue::Null)}};
}

// "Cargar más" appends one page after the held ones; any other fetch re-reads as many pages as are held, from
// the newest, working each cursor out from the page just read.
QCoro::Task<Result<QJsonValue>> fetchPages(VercelClient* client, QString token, QueryCache* cache, QueryKey key,
                                           std::shared_ptr<bool> loadMore)
{
    const std::optional<QueryState> held = cache->peek(key);
    const QJsonArray heldPages = held && held->hasData ? held->data.toObject().value(QStringLiteral("pages")).toArray()
                                                       : QJsonArray();
    const bool more = std::exchange(*loadMore, false);
    if (more && held && hasNextPage(held->data)) {
        const auto cursor = qint64(held->data.toObject().value(QStringLiteral("nextCursor")).toDouble());
        Result<QJsonValue> page = co_await client->listDeploymentsPage(token, cursor);
        if (!page)
            co_return page.error();
        QJsonArray pages = heldPages;
        pages.append(page.value());
        co_return pagedData(pages, nextCursorOf(page.value()));
    }
    const qsizetype wanted = std::max<qsizetype>(1, heldPages.size());
    QJsonArray pages;
    std::optional<qint64> cursor;
    for (qsizetype i = 0; i < wanted; ++i) {
        Result<QJsonValue> page = co_await client->listDeploymentsPage(token, cursor);
        if (!page)
            co_return page.error();
        pages.append(page.value());
        cursor = nextCursorOf(page.value());
        if (!cursor)
            break;
    }
    co_return pagedData(pages, cursor);
}

} // namespace

PagedDeployments::PagedDeployments(VercelClient& client, QueryCache& cache, const QString& token, QObject* parent)
    : QObject(parent)
{
    const QueryKey k = pagedDeploymentsKey(token);
    auto flag = std::make_shared<bool>(false);
    QueryOptions o = options(k, [client = &client, token, cache = &cache, k, flag] {
        return fetchPages(client, token, cache, k, flag);
    }, !token.isEmpty());
    m_loadMoreFlag = flag;
    m_handle = cache.use(std::move(o));
    connect(m_handle.get(), &QueryHandle::changed, this, [this] {
        if (!m_handle->state().isFetching)
            m_loadingMore = false;
        emit changed();
    });
}

void PagedDeployments::loadMore()
{
    if (!hasNextPage() || state().isFetching)
        return;
    *m_loadMoreFlag = true;
    m_loadingMore = true;
    m_handle->refetch();
}

namespace {
QString vercelToken(const AppStore& store) { return store.state().tokens.value(ProviderKey::Vercel); }
} // namespace

std::unique_ptr<Mutation<RedeployInput>> redeployMutation(VercelClient& client, AppStore& store, QueryCache& cache)
{
    Mutation<RedeployInput>::Options o;
    o.action = [&client, &store](RedeployInput in) { return client.redeployDeployment(vercelToken(store), in.uid, in.name); };
    o.invalidates = {key({QStringLiteral("vercel"), QStringLiteral("deployments")})};
    o.invalidateOnError = true;
    return std::make_unique<Mutation<RedeployInput>>(cache, std::move(o));
}

std::unique_ptr<Mutation<QString>> cancelMutation(VercelClient& client, AppStore& store, QueryCache& cache)
{
    Mutation<QString>::Options o;
    o.action = [&client, &store](QString uid) { return client.cancelDeployment(vercelToken(store), uid); };
    o.invalidates = {key({QStringLiteral("vercel"), QStringLiteral("deployments")})};
    o.invalidateOnError = true;
    return std::make_unique<Mutation<QString>>(cache, std::move(o));
}

std::unique_ptr<Mutation<EnvVarInput>> addEnvVarMutation(VercelClient& client, AppStore& store, QueryCache& cache)
{
    Mutation<EnvVarInput>::Options o;
    o.action = [&client, &store](EnvVarInput in) { return client.createEnvVar(vercelToken(store), in.projectId, in.variable); };
    o.invalidatesFor = [&store](const EnvVarInput& in) { return QList<QueryKey>{projectEnvKey(vercelToken(store), in.projectId)}; };
    o.invalidateOnError = true;
    return std::make_unique<Mutation<EnvVarInput>>(cache, std::move(o));
}

std::unique_ptr<Mutation<EnvVarDelete>> deleteEnvVarMutation(VercelClient& client, AppStore& store, QueryCache& cache)
{
    Mutation<EnvVarDelete>::Options o;
    o.action = [&client, &store](EnvVarDelete in) { return client.deleteEnvVar(vercelToken(store), in.projectId, in.envId); };
    o.invalidatesFor = [&store](const EnvVarDelete& in) { return QList<QueryKey>{projectEnvKey(vercelToken(store), in.projectId)}; };
    o.invalidateOnError = true;
    return std::make_unique<Mutation<EnvVarDelete>>(cache, std::move(o));
}

std::unique_ptr<Mutation<QJsonObject>> createProjectMutation(VercelClient& client, AppStore& store, QueryCache& cache)
{
    Mutation<QJsonObject>::Options o;
    o.action = [&client, &store](QJsonObject payload) { return client.createProject(vercelToken(store), payload); };
    o.invalidatesFor = [&store](const QJsonObject&) {
        return QList<QueryKey>{keyWith(QStringLiteral("projects"), vercelToken(store))};
    };
    return std::make_unique<Mutation<QJsonObject>>(cache, std::move(o));
}

} // namespace corvane::vercel
