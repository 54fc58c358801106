// All provider data reaches views through this cache: one fetch per key, fresh/stale, per-query refresh
// timers, two retries, errors beside the last good data, invalidation by prefix, removal a day after the
// last user left.
#pragma once

#include "core/clock.h"
#include "core/scheduler.h"
#include "host/net/http.h"
#include "host/result.h"
#include "networkstatus.h"
#include "querydata.h"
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

// Produces the query's records. `abort` fires when the cache gives the fetch up (the cache is destroyed or the
// entry removed); the fetch then ends with any failure, which nobody reads.
using QueryFetch = std::function<QCoro::Task<Result<QueryDataPtr>>(QPointer<AbortSignal> abort)>;

struct QueryOptions {
    QueryKey key;
    QueryFetch fetch;
    bool enabled = true;
    qint64 refetchInterval = 60000;
    qint64 staleTime = 30000;
    // One attempt that has not answered whole by then fails ("no complete answer within 60 s") and is retried as
    // any failure is: a server that drips bytes keeps nothing loading for ever. Logs may ask for longer.
    qint64 deadlineMs = 60000;
    // False for data that holds secret values (environment variables): never written to disk. One handle that
    // says false is enough; a later handle cannot turn it back on.
    bool persist = true;
};

// A kind of query the cache may restore from disk: the key prefix that names it, how its stored records are
// read back, and whether it may be stored at all. Stored queries of no known kind are dropped.
struct QueryKind {
    QueryKey prefix;
    QueryDecode decode;
    bool persist = true;
};

enum class QueryStatus { Pending, Error, Success };

struct QueryState {
    QueryDataPtr data;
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
    // The data is a list cut short: the service holds more than was read.
    bool isPartial() const { return data && data->partial(); }

    template <class T> const T& value() const { return dataOr<T>(data); }
};

class QueryCache;
struct CacheEntry;

// A stored query read back into records, ready to enter the cache (read on any thread by `QueryCache::decode`).
struct StoredQuery {
    QueryKey key;
    QueryDataPtr data;
    qint64 dataUpdatedAt = 0;
    bool isInvalidated = false;
};

struct DehydratedQuery {
    QueryKey key;
    QString hash;
    QueryDataPtr data; // immutable: serialised on the writer thread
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
    template <class T> const T& value() const { return state().value<T>(); }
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

// Calls `update` (with `context` as the connection's context) whenever what a view shows of the query may
// differ: its data version, status, fetching or paused flags, or its error. Repeated notifications of an equal
// state are skipped, so a refresh that brings equal data redraws nothing.
QMetaObject::Connection onQueryChange(QueryHandle* handle, QObject* context, std::function<void()> update);

struct RetryPolicy {
    int retries = 2;
    qint64 delayMs(int retriesMade) const { return std::min<qint64>(1000LL << retriesMade, 10000); }
};

class QueryCache final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kRemoveAfterMs = 86400000;
    static constexpr qint64 kSweepGapMs = 60000;
    // A stored copy never brings back more than this many queries, nor times this far ahead of the clock.
    static constexpr int kMaxRestored = 5000;
    static constexpr qint64 kFutureSkewMs = 300000;

    QueryCache(Scheduler& scheduler, const Clock& clock, NetworkStatus& network, QObject* parent = nullptr);
    ~QueryCache() override;

    [[nodiscard]] std::unique_ptr<QueryHandle> use(QueryOptions options);

    // The kinds that may be restored from disk (the provider modules register theirs before the restore). The
    // longest matching prefix names a key's kind.
    void registerKind(QueryKind kind);

    // Marks every query whose key begins with `prefix` as no longer fresh; those in use and enabled fetch
    // at once. The empty prefix means every query.
    void invalidate(const QueryKey& prefix = {});

    // Retries wait while the window is hidden or minimised; automatic refreshes do not.
    void setPageVisible(bool visible);

    // Read-only look at an entry, for derivations that do not keep a query in use.
    std::optional<QueryState> peek(const QueryKey& key) const;
    int entryCount() const { return static_cast<int>(m_entries.size()); }

    // The successful, persistable queries: a cheap copy (the records are shared, not duplicated) that can be
    // serialised on another thread. And their restoration from the stored format.
    QList<DehydratedQuery> snapshot() const;
    // Returns how many queries came back.
    int hydrate(const QJsonArray& queries);
    // The same in two steps: the reading into records, which touches nothing of the cache (give it a copy of the
    // kinds, and it may run on any thread), then their entry into the cache.
    static QList<StoredQuery> decode(const QJsonArray& queries, const QList<QueryKind>& kinds, qint64 nowMs);
    int hydrate(const QList<StoredQuery>& queries);
    QList<QueryKind> kinds() const { return m_kinds; }

    // Fetches running now (for tests and the shell's busy indicator).
    int fetchingCount() const;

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
    void attempt(const std::shared_ptr<CacheEntry>& e);
    void settle(const std::shared_ptr<CacheEntry>& e, Result<QueryDataPtr> result);
    void retryLater(const std::shared_ptr<CacheEntry>& e);
    void finishFetch(const std::shared_ptr<CacheEntry>& e);
    void notify(const std::shared_ptr<CacheEntry>& e);
    bool canRun() const { return m_pageVisible && m_network.isOnline(); }

public:
    NetworkStatus& network() const { return m_network; }

private:
    void scheduleRemoval(const std::shared_ptr<CacheEntry>& e);
    void collect();
    void resumeWaiters();
    const QueryKind* kindOf(const QueryKey& key) const;

    // The context of every fetch's continuation: destroyed first, so no answer reaches a cache being torn down.
    std::unique_ptr<QObject> m_life = std::make_unique<QObject>();
    QList<QueryKind> m_kinds;
    ScheduledCall m_gc;

    Scheduler& m_scheduler;
    const Clock& m_clock;
    NetworkStatus& m_network;
    RetryPolicy m_retry;
    bool m_pageVisible = true;
    QHash<QString, std::shared_ptr<CacheEntry>> m_entries;
};

} // namespace corvane
