// The cached queries and the mutations through which every view reads and changes Vercel data. Keys carry the
// token's fingerprint, never the token.
#pragma once

#include "core/query/mutation.h"
#include "core/query/querycache.h"
#include "providers/kit/querykit.h"
#include "vercelclient.h"

#include <memory>

namespace corvane {
class Clock;

class AppStore;

namespace vercel {

// Keys end with the team when one is in force, so a team's data never shows for the personal account.
QueryKey deploymentsKey(const Scope& scope, int limit = kPageSize);
QueryKey pagedDeploymentsKey(const Scope& scope);
// Prefixes for invalidation: every team's entries of that token.
QueryKey projectsKey(const QString& token);
QueryKey projectEnvKey(const QString& token, const QString& projectId);

// Each query reads the client's team when it is built: its key and its requests name the same team.
QueryOptions deploymentsQuery(VercelClient& client, const QString& token, int limit = kPageSize);
// The last 24 hours' deployments, counted for the dashboard.
QueryOptions dayDeploymentsQuery(VercelClient& client, const QString& token, const Clock& clock);
QueryOptions deploymentQuery(VercelClient& client, const QString& token, const QString& deploymentId);
QueryOptions deploymentEventsQuery(VercelClient& client, const QString& token, const QString& deploymentId);
QueryOptions deploymentAliasesQuery(VercelClient& client, const QString& token, const QString& deploymentId);
QueryOptions deploymentLogsQuery(VercelClient& client, const QString& token, const QString& projectId,
                                 const QString& deploymentId);
QueryOptions projectsQuery(VercelClient& client, const QString& token);
QueryOptions projectQuery(VercelClient& client, const QString& token, const QString& projectId);
QueryOptions projectDomainsQuery(VercelClient& client, const QString& token, const QString& projectId);
QueryOptions projectEnvQuery(VercelClient& client, const QString& token, const QString& projectId);
QueryOptions projectWebhooksQuery(VercelClient& client, const QString& token, const QString& projectId);
QueryOptions userQuery(VercelClient& client, const QString& token);
QueryOptions teamsQuery(VercelClient& client, const QString& token);
QueryOptions teamMembersQuery(VercelClient& client, const QString& token, const QString& teamId);
QueryOptions gitNamespacesQuery(VercelClient& client, const QString& token);
QueryOptions gitReposQuery(VercelClient& client, const QString& token, const QString& namespaceId, const QString& provider);
// One variable with its decrypted value ("Reveal"); never stored.
QueryOptions envVarValueQuery(VercelClient& client, const QString& token, const QString& projectId, const QString& envId);

// Every Vercel query kind, for restoring the stored cache (the environment list is never stored).
QList<QueryKind> queryKinds();

// The GitHub repositories query for a GitHub token: "New Vercel Project" offers them when that token is stored.
using GitHubRepoQuery = std::function<QueryOptions(const QString& githubToken)>;

// All deployments of the held pages, in page order.
QList<Deployment> pagedItems(const DeploymentPages& pages);

// The paged list behind "Cargar más".
class PagedDeployments final : public QObject {
    Q_OBJECT
public:
    PagedDeployments(VercelClient& client, QueryCache& cache, const QString& token, QObject* parent = nullptr);

    const QueryState& state() const { return m_handle->state(); }
    const DeploymentPages& pages() const { return state().value<DeploymentPages>(); }
    QList<Deployment> items() const { return pagedItems(pages()); }
    bool hasNextPage() const { return pages().nextCursor.has_value(); }
    bool loadingMore() const { return m_loadingMore && state().isFetching; }
    void loadMore();
    void refetch() { m_handle->refetch(); }
    QueryHandle* handle() const { return m_handle.get(); }

signals:
    void changed();

private:
    std::shared_ptr<bool> m_loadMoreFlag; // read by the fetch: append one page instead of re-reading
    std::unique_ptr<QueryHandle> m_handle;
    bool m_loadingMore = false;
};

struct RedeployInput {
    QString uid;
    QString name;                  // the deployment's project name
    std::optional<QString> target; // the deployment's own target: only "production" redeploys to production
};
struct EnvVarInput {
    QString projectId;
    QJsonObject variable; // key, value, target, type
};
struct EnvVarDelete {
    QString projectId;
    QString envId;
};

// Each reads the token when it runs. Redeploy, cancel and the environment changes refresh their lists also
// after a failure, so the lists show what really happened.
std::unique_ptr<Mutation<RedeployInput>> redeployMutation(VercelClient& client, AppStore& store, QueryCache& cache);
std::unique_ptr<Mutation<QString>> cancelMutation(VercelClient& client, AppStore& store, QueryCache& cache);
std::unique_ptr<Mutation<EnvVarInput>> addEnvVarMutation(VercelClient& client, AppStore& store, QueryCache& cache);
std::unique_ptr<Mutation<EnvVarDelete>> deleteEnvVarMutation(VercelClient& client, AppStore& store, QueryCache& cache);
std::unique_ptr<Mutation<QJsonObject>> createProjectMutation(VercelClient& client, AppStore& store, QueryCache& cache);

} // namespace vercel
} // namespace corvane
