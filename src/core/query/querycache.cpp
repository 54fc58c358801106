#include "querycache.h"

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
    bool removed = false;
    qint64 refreshInterval = -1;
    ScheduledCall refreshTimer;
    ScheduledCall removalTimer;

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
    const auto waiters = std::exchange(m_waiters, {});
    for (auto h : waiters)
        h.resume();
}

QueryCache::~QueryCache()
{
    for (const auto& e : std::as_const(m_entries)) {
        e->removed = true;
        e->refreshTimer.cancel();
        e->removalTimer.cancel();
        for (QueryHandle* h : std::as_const(e->observers))
            h->m_cache = nullptr;
    }
    // Let paused fetches see that their entries are gone and finish.
    const auto waiters = std::exchange(m_waiters, {});
    for (auto h : waiters)
        h.resume();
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
    e->removalTimer.cancel();
    if (handle->m_options.fetch)
        e->fetch = handle->m_options.fetch;
    e->persist = handle->m_options.persist;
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
    std::weak_ptr<CacheEntry> weak = e;
    e->removalTimer = m_scheduler.schedule(kRemoveAfterMs, [this, weak] {
        auto entry = weak.lock();
        if (!entry || !entry->observers.isEmpty())
            return;
        entry->removed = true;
        m_entries.remove(entry->hash);
        emit cacheChanged();
    });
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
    runFetch(e);
}

QCoro::Task<void> QueryCache::runFetch(std::shared_ptr<CacheEntry> e)
{
    QPointer<QueryCache> self(this);
    e->fetching = true;
    e->state.isFetching = true;
    e->state.isPaused = false;
    notify(e);

    int retriesMade = 0;
    for (;;) {
        const QueryFetch fn = e->fetch;
        Result<QJsonValue> result = co_await fn();
        if (!self || e->removed)
            co_return;
        if (result) {
            QJsonValue data = std::move(result).value();
            if (!e->state.hasData || data != e->state.data) {
                e->state.data = std::move(data);
                ++e->state.dataVersion;
            }
            e->state.hasData = true;
            e->state.dataUpdatedAt = m_clock.nowMs();
            e->state.error.reset();
            e->state.status = QueryStatus::Success;
            e->state.failureCount = 0;
            e->state.isInvalidated = false;
            break;
        }
        e->state.failureCount = retriesMade + 1;
        if (retriesMade < m_retry.retries) {
            const qint64 wait = m_retry.delayMs(retriesMade++);
            co_await m_scheduler.sleep(wait);
            if (!self || e->removed)
                co_return;
            while (!canRun()) {
                e->state.isPaused = true;
                notify(e);
                co_await UntilRunnable{this};
                if (!self || e->removed)
                    co_return;
            }
            e->state.isPaused = false;
            continue;
        }
        e->state.error = result.error();
        e->state.errorUpdatedAt = m_clock.nowMs();
        e->state.status = QueryStatus::Error;
        break;
    }
    e->fetching = false;
    e->state.isFetching = false;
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
    for (const auto& e : m_entries)
        if (e->state.status == QueryStatus::Success && e->persist)
            out.append({e->key, e->hash, e->state.data, e->state.dataUpdatedAt, e->state.errorUpdatedAt,
                        e->state.isInvalidated});
    return out;
}

void QueryCache::hydrate(const QJsonArray& queries)
{
    for (const QJsonValue& q : queries) {
        const QJsonObject obj = q.toObject();
        const QJsonObject state = obj.value(QLatin1String("state")).toObject();
        const QJsonValue key = obj.value(QLatin1String("queryKey"));
        if (!key.isArray() || !state.contains(QLatin1String("data")))
            continue;
        const qint64 updatedAt = state.value(QLatin1String("dataUpdatedAt")).toInteger();
        const QString hash = canonicalKey(key.toArray());
        const auto existing = m_entries.constFind(hash);
        if (existing != m_entries.constEnd() && (*existing)->state.hasData &&
            (*existing)->state.dataUpdatedAt >= updatedAt)
            continue;
        auto e = entryFor(key.toArray());
        e->state.data = state.value(QLatin1String("data"));
        e->state.hasData = true;
        ++e->state.dataVersion;
        e->state.dataUpdatedAt = updatedAt;
        e->state.status = QueryStatus::Success;
        e->state.isInvalidated = state.value(QLatin1String("isInvalidated")).toBool();
        if (e->observers.isEmpty())
            scheduleRemoval(e);
        notify(e);
    }
}

} // namespace corvane
