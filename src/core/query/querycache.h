// All provider data reaches views through this cache: one fetch per key, fresh/stale, per-query refresh
// timers, two retries, errors beside the last good data, invalidation by prefix, removal a day after the
// last user left.
#pragma once

#include "core/clock.h"
#include "core/scheduler.h"
#include "host/result.h"
#include "networkstatus.h"
#include "querykey.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonValue>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace corvane {

using QueryFetch = std::function<QCoro::Task<Result<QJsonValue>>()>;

struct QueryOptions {
    QueryKey key;
    QueryFetch fetch;
    bool enabled = true;
    qint64 refetchInterval = 60000;
    qint64 staleTime = 30000;
    // False for data that holds secret values (environment variables): never written to disk.
    bool persist = true;
};

enum class QueryStatus { Pending, Error, Success };

struct QueryState {
    QJsonValue data;
    bool hasData = false;
    qint64 dataUpdatedAt = 0;
    // Bumped only when the data really changes, so views can skip redrawing an equal refresh.
    quint64 dataVersion = 0;
    std::optional<Error> error;
    qint64 errorUpdatedAt = 0;
    QueryStatus status = QueryStatus::Pending;
    bool isFetching = false;
    bool isPaused = false;
    bool isInvalidated = false;
    int failureCount = 0;

    bool isPending() const { return status == QueryStatus::Pending; }
    bool isLoading() const { return isPending() && isFetching; }
    bool isError() const { return status == QueryStatus::Error; }
    bool isSuccess() const { return status == QueryStatus::Success; }
};

class QueryCache;
struct CacheEntry;

struct DehydratedQuery {
    QueryKey key;
    QString hash;
    QJsonValue data;
    qint64 dataUpdatedAt = 0;
    qint64 errorUpdatedAt = 0;
    bool isInvalidated = false;
};

// A view's use of one query. While it lives the query is "in use"; destroying it releases the query.
class QueryHandle final : public QObject {
    Q_OBJECT
public:
    ~QueryHandle() override;

    const QueryState& state() const;
    const QJsonValue& data() const { return state().data; }
    const QueryOptions& options() const { return m_options; }

    // Fetches now, fresh or not (nothing while the query is disabled).
    void refetch();
    // Switches to new options; a new key means another entry (a new token never sees the old one's data).
    void setOptions(QueryOptions options);

signals:
    void changed();

private:
    friend class QueryCache;
    QueryHandle(QueryCache& cache, QueryOptions options);

    QPointer<QueryCache> m_cache;
    QueryOptions m_options;
    std::shared_ptr<CacheEntry> m_entry;
};

struct RetryPolicy {
    int retries = 2;
    qint64 delayMs(int retriesMade) const { return std::min<qint64>(1000LL << retriesMade, 10000); }
};

class QueryCache final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kRemoveAfterMs = 86400000;

    QueryCache(Scheduler& scheduler, const Clock& clock, NetworkStatus& network, QObject* parent = nullptr);
    ~QueryCache() override;

    [[nodiscard]] std::unique_ptr<QueryHandle> use(QueryOptions options);

    // Marks every query whose key begins with `prefix` as no longer fresh; those in use and enabled fetch
    // at once. The empty prefix means every query.
    void invalidate(const QueryKey& prefix = {});

    // Retries wait while the window is hidden or minimised; automatic refreshes do not.
    void setPageVisible(bool visible);

    // Read-only look at an entry, for derivations that do not keep a query in use.
    std::optional<QueryState> peek(const QueryKey& key) const;
    int entryCount() const { return static_cast<int>(m_entries.size()); }

    // The successful, persistable queries: a cheap copy (the JSON is shared, not duplicated) that can be
    // serialised on another thread. And their restoration from the stored format.
    QList<DehydratedQuery> snapshot() const;
    void hydrate(const QJsonArray& queries);

    // Called by mutations so that their changes count as cache changes too.
    void noteMutationChange() { emit cacheChanged(); }

signals:
    // Any change: a query added, removed or updated (fetch start and end included), or a mutation change.
    void cacheChanged();

private:
    friend class QueryHandle;

    std::shared_ptr<CacheEntry> entryFor(const QueryKey& key);
    void attach(QueryHandle* handle);
    void detach(QueryHandle* handle);
    void reconsider(const std::shared_ptr<CacheEntry>& e);
    void startRefreshTimer(const std::shared_ptr<CacheEntry>& e);
    void armRefresh(const std::shared_ptr<CacheEntry>& e);
    void fetch(const std::shared_ptr<CacheEntry>& e);
    QCoro::Task<void> runFetch(std::shared_ptr<CacheEntry> e);
    void notify(const std::shared_ptr<CacheEntry>& e);
    bool canRun() const { return m_pageVisible && m_network.isOnline(); }
    void scheduleRemoval(const std::shared_ptr<CacheEntry>& e);
    void resumeWaiters();

    // Suspends a fetch until the window is visible and the network up again.
    struct UntilRunnable {
        QueryCache* cache;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) { cache->m_waiters.append(h); }
        void await_resume() const noexcept {}
    };
    QList<std::coroutine_handle<>> m_waiters;

    Scheduler& m_scheduler;
    const Clock& m_clock;
    NetworkStatus& m_network;
    RetryPolicy m_retry;
    bool m_pageVisible = true;
    QHash<QString, std::shared_ptr<CacheEntry>> m_entries;
};

} // namespace corvane
