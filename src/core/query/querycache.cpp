#include "querycache.h"

#include <QCoroTask>
#include <QJsonObject>

namespace corvane {

struct CacheEntry {
    QueryKey key;
    QString hash;
    QueryState state;
    QList<QueryHandle*> observers;
    QueryFetch fetch;
    bool persist = true;
    bool fetching = false;
    bool refetchQueued = false;
    bool waitingForNetwork = false;
    bool waitingToRetry = false; // a retry held back while the window is hidden or the network down
    bool removed = false;
    int retriesMade = 0;
    quint64 attempt = 0; // answers of an older attempt are dropped
    qint64 refreshInterval = -1;
    std::unique_ptr<AbortSignal> abort;
    qint64 unusedSince = -1; // monotonic ms since no handle uses it; -1 while in use
    ScheduledCall refreshTimer;
    ScheduledCall retryTimer;
    ScheduledCall deadline; // of the running attempt

    void giveUp()
    {
        removed = true;
        refreshTimer.cancel();
        retryTimer.cancel();
        deadline.cancel();
        if (auto signal = std::move(abort))
            signal->abort();
    }

    bool enabled() const
    {
        return std::any_of(observers.cbegin(), observers.cend(),
                           [](const QueryHandle* h) { return h->options().enabled; });
    }
};

namespace {
const QueryState kEmptyState;

qint64 shortestInterval(const CacheEntry& e)
{
    qint64 best = -1;
    for (const QueryHandle* h : e.observers)
        if (h->options().enabled && h->options().refetchInterval > 0)
            best = best < 0 ? h->options().refetchInterval : std::min(best, h->options().refetchInterval);
    return best;
}

// The longest any user allows: a view of logs that asks for more is not cut short by a list's deadline.
qint64 longestDeadline(const CacheEntry& e)
{
    qint64 best = 0;
    for (const QueryHandle* h : e.observers)
        best = std::max(best, h->options().deadlineMs);
    return best > 0 ? best : QueryOptions().deadlineMs;
}

qint64 shortestStaleTime(const CacheEntry& e)
{
    qint64 best = std::numeric_limits<qint64>::max();
    for (const QueryHandle* h : e.observers)
        best = std::min(best, h->options().staleTime);
    return best;
}
} // namespace

// ---- QueryHandle -------------------------------------------------------------------------------------------

QueryHandle::QueryHandle(QueryCache& cache, QueryOptions options) : m_cache(&cache), m_options(std::move(options)) {}

QueryHandle::~QueryHandle()
{
    if (m_cache)
        m_cache->detach(this);
}

const QueryState& QueryHandle::state() const
{
    return m_entry ? m_entry->state : kEmptyState;
}

void QueryHandle::refetch()
{
    if (m_cache && m_entry && m_options.enabled)
        m_cache->fetch(m_entry);
}

void QueryHandle::setOptions(QueryOptions options)
{
    if (!m_cache)
        return;
    if (canonicalKey(options.key) != canonicalKey(m_options.key)) {
        m_cache->detach(this);
        m_options = std::move(options);
        m_cache->attach(this);
        emit changed();
        return;
    }
    m_options = std::move(options);
    if (m_entry) {
        if (m_options.fetch)
            m_entry->fetch = m_options.fetch;
        m_cache->reconsider(m_entry);
    }
}

QMetaObject::Connection onQueryChange(QueryHandle* handle, QObject* context, std::function<void()> update)
{
    struct Seen {
        const QueryState* entry = nullptr; // another key (a new token) is another entry, whatever its version
        quint64 version = 0;
        QueryStatus status = QueryStatus::Pending;
        bool fetching = false;
        bool paused = false;
        qint64 errorAt = 0;
        bool operator==(const Seen&) const = default;
    };
    auto seen = std::make_shared<Seen>();
    auto read = [handle] {
        const QueryState& s = handle->state();
        return Seen{&s, s.dataVersion, s.status, s.isFetching, s.isPaused, s.errorUpdatedAt};
    };
    *seen = read();
    return QObject::connect(handle, &QueryHandle::changed, context, [seen, read, update = std::move(update)] {
        const Seen now = read();
        if (now == *seen)
            return;
        *seen = now;
        update();
    });
}

// ---- QueryCache --------------------------------------------------------------------------------------------

QueryCache::QueryCache(Scheduler& scheduler, const Clock& clock, NetworkStatus& network, QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler)
    , m_clock(clock)
    , m_network(network)
{
    connect(&m_network, &NetworkStatus::onlineChanged, this, [this](bool online) {
        if (!online)
            return;
        const auto entries = m_entries.values();
        for (const auto& e : entries)
            if (e->waitingForNetwork) {
                e->waitingForNetwork = false;
                e->state.isPaused = false;
                fetch(e);
            }
        resumeWaiters();
    });
}

void QueryCache::resumeWaiters()
{
    if (!canRun())
        return;
    const auto entries = m_entries.values();
    for (const auto& e : entries)
        if (std::exchange(e->waitingToRetry, false) && !e->removed) {
            e->state.isPaused = false;
            attempt(e);
        }
}

QueryCache::~QueryCache()
{
    // Answers that arrive from here on have nobody to go to; running requests are told to stop, so no frame
    // stays parked on a transport that outlives us.
    m_life.reset();
    const auto entries = m_entries.values();
    for (const auto& e : entries) {
        for (QueryHandle* h : std::as_const(e->observers)) {
            h->m_cache = nullptr;
            h->m_entry.reset();
        }
        e->giveUp();
    }
}

void QueryCache::registerKind(QueryKind kind)
{
    m_kinds.append(std::move(kind));
}

namespace {
const QueryKind* kindIn(const QList<QueryKind>& kinds, const QueryKey& key)
{
    const QueryKind* best = nullptr;
    for (const QueryKind& k : kinds)
        if (!k.prefix.isEmpty() && keyHasPrefix(key, k.prefix) && (!best || k.prefix.size() > best->prefix.size()))
            best = &k;
    return best;
}
} // namespace

const QueryKind* QueryCache::kindOf(const QueryKey& key) const { return kindIn(m_kinds, key); }

int QueryCache::fetchingCount() const
{
    return int(std::count_if(m_entries.cbegin(), m_entries.cend(), [](const auto& e) { return e->fetching; }));
}

std::unique_ptr<QueryHandle> QueryCache::use(QueryOptions options)
{
    std::unique_ptr<QueryHandle> handle(new QueryHandle(*this, std::move(options)));
    attach(handle.get());
    return handle;
}

std::shared_ptr<CacheEntry> QueryCache::entryFor(const QueryKey& key)
{
    const QString hash = canonicalKey(key);
    auto& slot = m_entries[hash];
    if (!slot) {
        slot = std::make_shared<CacheEntry>();
        slot->key = key;
        slot->hash = hash;
        emit cacheChanged();
    }
    return slot;
}

void QueryCache::attach(QueryHandle* handle)
{
    auto e = entryFor(handle->m_options.key);
    handle->m_entry = e;
    e->observers.append(handle);
    e->unusedSince = -1;
    if (handle->m_options.fetch)
        e->fetch = handle->m_options.fetch;
    // Secret once, secret for the entry's life: no later handle can make it persist.
    e->persist = e->persist && handle->m_options.persist;
    reconsider(e);
}

void QueryCache::detach(QueryHandle* handle)
{
    auto e = std::exchange(handle->m_entry, nullptr);
    if (!e)
        return;
    e->observers.removeAll(handle);
    if (e->observers.isEmpty()) {
        e->refreshTimer.cancel();
        e->refreshInterval = -1;
        scheduleRemoval(e);
    } else {
        startRefreshTimer(e);
    }
}

void QueryCache::scheduleRemoval(const std::shared_ptr<CacheEntry>& e)
{
    e->unusedSince = m_clock.monotonicMs();
    if (!m_gc.isPending())
        m_gc = m_scheduler.schedule(kRemoveAfterMs, [this] { collect(); });
}

// One timer for the whole cache, however many entries it holds: entries unused for a day go, and the next sweep
// is set for the next one due (at most one sweep a minute).
void QueryCache::collect()
{
    const qint64 now = m_clock.monotonicMs();
    std::optional<qint64> nextDue;
    bool removed = false;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        const auto& e = *it;
        if (!e->observers.isEmpty() || e->unusedSince < 0) {
            ++it;
            continue;
        }
        const qint64 due = e->unusedSince + kRemoveAfterMs;
        if (due <= now) {
            e->giveUp();
            it = m_entries.erase(it);
            removed = true;
            continue;
        }
        nextDue = nextDue ? std::min(*nextDue, due) : due;
        ++it;
    }
    if (nextDue)
        m_gc = m_scheduler.schedule(std::max<qint64>(*nextDue - now, kSweepGapMs), [this] { collect(); });
    if (removed)
        emit cacheChanged();
}

// A user arrived or changed its options: fetch when the data is missing, stale or invalidated, and keep the
// refresh timer on the shortest interval asked for.
void QueryCache::reconsider(const std::shared_ptr<CacheEntry>& e)
{
    startRefreshTimer(e);
    if (!e->enabled())
        return;
    const bool stale = !e->state.hasData || e->state.isInvalidated ||
                       m_clock.nowMs() - e->state.dataUpdatedAt >= shortestStaleTime(*e);
    if (stale && !e->fetching)
        fetch(e);
}

void QueryCache::startRefreshTimer(const std::shared_ptr<CacheEntry>& e)
{
    const qint64 interval = shortestInterval(*e);
    if (interval == e->refreshInterval)
        return;
    e->refreshInterval = interval;
    e->refreshTimer.cancel();
    if (interval > 0)
        armRefresh(e);
}

// The refresh runs on its own schedule, whether or not the window is visible.
void QueryCache::armRefresh(const std::shared_ptr<CacheEntry>& e)
{
    std::weak_ptr<CacheEntry> weak = e;
    e->refreshTimer = m_scheduler.schedule(e->refreshInterval, [this, weak] {
        auto entry = weak.lock();
        if (!entry || entry->removed || entry->refreshInterval <= 0)
            return;
        armRefresh(entry);
        if (!entry->fetching)
            fetch(entry);
    });
}

void QueryCache::fetch(const std::shared_ptr<CacheEntry>& e)
{
    if (e->removed || !e->enabled() || !e->fetch)
        return;
    if (e->fetching)
        return;
    if (!m_network.isOnline()) {
        e->waitingForNetwork = true;
        e->state.isPaused = true;
        notify(e);
        return;
    }
    e->fetching = true;
    e->retriesMade = 0;
    e->state.isFetching = true;
    e->state.isPaused = false;
    notify(e);
    attempt(e);
}

// One call of the fetch function. Its answer comes back through a continuation tied to m_life, so it never
// reaches a destroyed cache, and only the newest attempt of a live entry is read.
void QueryCache::attempt(const std::shared_ptr<CacheEntry>& e)
{
    e->abort = std::make_unique<AbortSignal>();
    const quint64 serial = ++e->attempt;
    const QueryFetch fn = e->fetch;
    std::weak_ptr<CacheEntry> weak = e;
    const qint64 deadline = longestDeadline(*e);
    e->deadline = m_scheduler.schedule(deadline, [this, weak, serial, deadline] {
        const auto entry = weak.lock();
        if (!entry || entry->removed || entry->attempt != serial)
            return;
        ++entry->attempt; // whatever this attempt still answers is dropped
        if (auto signal = std::move(entry->abort))
            signal->abort();
        settle(entry, Error{QStringLiteral("no complete answer within %1 s").arg(deadline / 1000)});
    });
    QCoro::connect(fn(QPointer<AbortSignal>(e->abort.get())), m_life.get(),
                   [this, weak, serial](Result<QueryDataPtr> result) {
                       const auto entry = weak.lock();
                       if (entry && !entry->removed && entry->attempt == serial) {
                           entry->deadline.cancel();
                           settle(entry, std::move(result));
                       }
                   });
}

void QueryCache::settle(const std::shared_ptr<CacheEntry>& e, Result<QueryDataPtr> result)
{
    if (result && result.value()) {
        QueryDataPtr data = std::move(result).value();
        if (!e->state.data || !data->equals(*e->state.data)) {
            e->state.data = std::move(data);
            ++e->state.dataVersion;
        }
        e->state.hasData = true;
        e->state.dataUpdatedAt = m_clock.nowMs();
        e->state.error.reset();
        e->state.status = QueryStatus::Success;
        e->state.failureCount = 0;
        e->state.isInvalidated = false;
        finishFetch(e);
        return;
    }
    const Error error = result ? Error{QStringLiteral("empty answer")} : result.error();
    e->state.failureCount = e->retriesMade + 1;
    if (e->retriesMade < m_retry.retries) {
        retryLater(e);
        return;
    }
    e->state.error = error;
    e->state.errorUpdatedAt = m_clock.nowMs();
    e->state.status = QueryStatus::Error;
    finishFetch(e);
}

// Waits 1 s, then 2 s; a retry due while the window is hidden or the network down waits for both to return.
void QueryCache::retryLater(const std::shared_ptr<CacheEntry>& e)
{
    const qint64 wait = m_retry.delayMs(e->retriesMade++);
    std::weak_ptr<CacheEntry> weak = e;
    e->retryTimer = m_scheduler.schedule(wait, [this, weak] {
        const auto entry = weak.lock();
        if (!entry || entry->removed)
            return;
        if (!canRun()) {
            entry->waitingToRetry = true;
            entry->state.isPaused = true;
            notify(entry);
            return;
        }
        attempt(entry);
    });
}

void QueryCache::finishFetch(const std::shared_ptr<CacheEntry>& e)
{
    e->abort.reset();
    e->fetching = false;
    e->state.isFetching = false;
    e->state.isPaused = false;
    notify(e);
    if (std::exchange(e->refetchQueued, false))
        fetch(e);
}

void QueryCache::notify(const std::shared_ptr<CacheEntry>& e)
{
    const auto observers = e->observers;
    for (QueryHandle* h : observers)
        if (e->observers.contains(h))
            emit h->changed();
    emit cacheChanged();
}

void QueryCache::invalidate(const QueryKey& prefix)
{
    const auto entries = m_entries.values();
    for (const auto& e : entries) {
        if (!keyHasPrefix(e->key, prefix))
            continue;
        e->state.isInvalidated = true;
        if (!e->enabled())
            continue;
        if (e->fetching)
            e->refetchQueued = true; // the running fetch may predate the change
        else
            fetch(e);
    }
}

void QueryCache::setPageVisible(bool visible)
{
    if (visible == m_pageVisible)
        return;
    m_pageVisible = visible;
    resumeWaiters();
}

std::optional<QueryState> QueryCache::peek(const QueryKey& key) const
{
    const auto it = m_entries.constFind(canonicalKey(key));
    if (it == m_entries.constEnd())
        return std::nullopt;
    return (*it)->state;
}

QList<DehydratedQuery> QueryCache::snapshot() const
{
    QList<DehydratedQuery> out;
    for (const auto& e : m_entries) {
        const QueryKind* kind = kindOf(e->key);
        if (e->state.status == QueryStatus::Success && e->state.data && e->persist && kind && kind->persist)
            out.append({e->key, e->hash, e->state.data, e->state.dataUpdatedAt, e->state.errorUpdatedAt,
                        e->state.isInvalidated});
    }
    return out;
}

QList<StoredQuery> QueryCache::decode(const QJsonArray& queries, const QList<QueryKind>& kinds, qint64 now)
{
    QList<StoredQuery> out;
    for (const QJsonValue& q : queries) {
        if (out.size() == kMaxRestored)
            break;
        const QJsonObject obj = q.toObject();
        const QJsonObject state = obj.value(QLatin1String("state")).toObject();
        const QJsonValue key = obj.value(QLatin1String("queryKey"));
        if (!key.isArray() || !state.contains(QLatin1String("data")))
            continue;
        // Only known kinds come back, and only through their records' reader: a stored copy can never hand a
        // view members it does not read, nor bring back what must not be stored.
        const QueryKind* kind = kindIn(kinds, key.toArray());
        if (!kind || !kind->persist || !kind->decode)
            continue;
        // A time that is no exact number, before 1970 or from the future makes the record unusable.
        const std::optional<qint64> stamp = record::readInteger(state.value(QLatin1String("dataUpdatedAt")));
        if (!stamp || *stamp <= 0 || *stamp > now + kFutureSkewMs)
            continue;
        QueryDataPtr data = kind->decode(state.value(QLatin1String("data")));
        if (data && state.value(QLatin1String("partial")).toBool())
            data = data->marked(true);
        out.append({key.toArray(), std::move(data), *stamp, state.value(QLatin1String("isInvalidated")).toBool()});
    }
    return out;
}

int QueryCache::hydrate(const QJsonArray& queries) { return hydrate(decode(queries, m_kinds, m_clock.nowMs())); }

int QueryCache::hydrate(const QList<StoredQuery>& queries)
{
    int restored = 0;
    for (const StoredQuery& q : queries) {
        const QString hash = canonicalKey(q.key);
        const auto existing = m_entries.constFind(hash);
        // What the cache already holds from a newer answer stays (a restore that lands after a fetch).
        if (existing != m_entries.constEnd() && (*existing)->state.hasData && (*existing)->state.dataUpdatedAt >= q.dataUpdatedAt)
            continue;
        auto e = entryFor(q.key);
        e->state.data = q.data;
        e->state.hasData = true;
        ++e->state.dataVersion;
        e->state.dataUpdatedAt = q.dataUpdatedAt;
        e->state.status = QueryStatus::Success;
        e->state.isInvalidated = q.isInvalidated;
        if (e->observers.isEmpty())
            scheduleRemoval(e);
        notify(e);
        ++restored;
    }
    return restored;
}

} // namespace corvane
