// The cached queries and the mutations through which every view reads and changes Render data. Keys carry the
// token's fingerprint, never the token.
#pragma once

#include "core/query/mutation.h"
#include "core/query/querycache.h"
#include "providers/kit/querykit.h"
#include "renderclient.h"

#include <memory>
#include <vector>

namespace corvane {

class AppStore;
class Clock;

namespace render {

// Render allows about 400 reads a minute: the overview and the services list read the deploys of at most this
// many services (the first of the list), every 120 s.
// Render allows about 400 reads a minute; the deploy watch spends at most a quarter of that, so a big account's
// watch reads every service, only less often.
inline constexpr int kReadsPerMinute = 400;
inline constexpr qint64 kWatchGapMs = 60000 / (kReadsPerMinute / 4);
// How many deploys each watched service's query reads; the overview and the services list share these entries.
inline constexpr int kWatchLimit = 5;

QueryKey servicesKey(const QString& token);
QueryKey deploymentsKey(const QString& token, const QString& serviceId, int limit);

QueryOptions servicesQuery(RenderClient& client, const QString& token);
QueryOptions serviceQuery(RenderClient& client, const QString& token, const QString& serviceId);
QueryOptions deploysQuery(RenderClient& client, const QString& token, const QString& serviceId, int limit = 5);
// The watch's refresh of each service's deploys: two minutes, longer when so many services would go over its share.
qint64 watchInterval(qsizetype services);
// Every workspace the key sees; the first is the account shown.
QueryOptions ownersQuery(RenderClient& client, const QString& token);
QueryOptions envVarsQuery(RenderClient& client, const QString& token, const QString& serviceId);
QueryOptions customDomainsQuery(RenderClient& client, const QString& token, const QString& serviceId);
// A service's logs from `startMs` to `endMs`; an `endMs` of 0 means "until now" (a deploy still running), read
// again every 15 s. Never stored: an application may print anything.
QueryOptions logsQuery(RenderClient& client, const Clock& clock, const QString& token, const QString& ownerId,
                       const QString& serviceId, qint64 startMs, qint64 endMs);

// Every Render query kind, for restoring the stored cache (env vars are never stored).
QList<QueryKind> queryKinds();

// The newest deploys of every service, one shared query each, refreshed within the watch's share of Render's rate.
class DeployWatch final : public QObject {
    Q_OBJECT
public:
    DeployWatch(RenderClient& client, QueryCache& cache, QString token, QObject* parent = nullptr);

    // Follows the list: queries for services that left it are dropped, new ones are started.
    void setServices(const QList<Service>& services);
    // Every deploy read so far, in service order.
    QList<Deploy> deploys() const;
    // The newest deploy of each watched service that has one.
    QHash<QString, Deploy> newestByService() const;
    bool loading() const;
    qsizetype watched() const { return qsizetype(m_handles.size()); }

signals:
    void changed();

private:
    RenderClient& m_client;
    QueryCache& m_cache;
    QString m_token;
    QStringList m_ids;
    std::vector<std::unique_ptr<QueryHandle>> m_handles;
};

struct DeployInput {
    QString serviceId;
    bool clearCache = false;
};
struct CancelInput {
    QString serviceId;
    QString deployId;
};

// Each reads the token when it runs and, on success, marks its lists stale.
std::unique_ptr<Mutation<DeployInput>> deployMutation(RenderClient& client, AppStore& store, QueryCache& cache);
std::unique_ptr<Mutation<QString>> suspendMutation(RenderClient& client, AppStore& store, QueryCache& cache);
std::unique_ptr<Mutation<QString>> resumeMutation(RenderClient& client, AppStore& store, QueryCache& cache);
std::unique_ptr<Mutation<CancelInput>> cancelDeployMutation(RenderClient& client, AppStore& store, QueryCache& cache);
std::unique_ptr<Mutation<QJsonObject>> createServiceMutation(RenderClient& client, AppStore& store, QueryCache& cache);

} // namespace render
} // namespace corvane
