/*
 * Keeps one live query per provider for its dashboard list and, given a day clock, a second for
 * its own figures of today, and answers from whatever those queries hold now. A token change runs
 * rebind(), which asks each module for its query options and has bind() create, retarget or drop
 * the handle. Query changes and finished rebinds emit changed(), on which readers pull fresh
 * values. The list pointers handed out lead into the handles' state, so they must not be kept
 * across a rebind.
 */
#include "feedsources.h"

#include "core/appstore.h"
#include "core/timetext.h"

#include <algorithm>

namespace corvane {

SourceStatus sourceStatus(const QueryState* state)
{
    if (!state)
        return {};
    SourceStatus s;
    s.fetching = state->isFetching;
    // The time of the last answer survives a later failure, so an Error status can carry a
    // non-zero time; 0 means no data yet.
    s.updatedAt = state->hasData ? state->dataUpdatedAt : 0;
    s.partial = state->isPartial();
    if (state->isError()) {
        s.state = SourceState::Error;
        s.error = state->error ? state->error->message : QString();
        s.failure = state->error;
    } else if (state->hasData) {
        s.state = SourceState::Ready;
    } else {
        s.state = SourceState::Loading;
    }
    return s;
}

QList<ProviderKey> monitoredKeys(const QList<ProviderInfo>& providers, const FeedModules& modules)
{
    QList<ProviderKey> keys;
    // The empty input only asks whether the module gives a part at all, so a module that needs
    // data to decide would be left out. A returned key had a module, which is why callers use
    // module(key) on these keys without a null test.
    for (const ProviderInfo& info : providers)
        if (const ProviderModule* m = modules.module ? modules.module(info.key) : nullptr; m && m->dashboardPart({}))
            keys.append(info.key);
    return keys;
}

FeedSources::FeedSources(QueryCache& cache, AppStore& store, FeedModules modules, QObject* parent)
    : QObject(parent)
    , m_cache(cache)
    , m_store(store)
    , m_modules(std::move(modules))
{
    m_store.watch(this, [](const AppState& s) { return s.tokens; }, [this](const TokenMap&) { rebind(); });
    rebind();
}

FeedSources::~FeedSources() = default;

void FeedSources::bind(Handles& handles, ProviderKey key, std::optional<QueryOptions> options)
{
    auto it = handles.find(key);
    if (!options) {
        if (it != handles.end())
            handles.erase(it);
        return;
    }
    if (it != handles.end()) {
        // Equal keys leave the handle alone and drop the new options, so whatever changes what is
        // fetched must show in the key.
        if (!(it->second->options().key == options->key))
            it->second->setOptions(std::move(*options));
        return;
    }
    auto handle = m_cache.use(std::move(*options));
    // Connected once, on creation: retargeting keeps the handle and with it this connection, so
    // one change is not announced twice.
    onQueryChange(handle.get(), this, [this] { emit changed(); });
    handles.emplace(key, std::move(handle));
}

const ProviderModule* FeedSources::module(const ProviderKey& key) const
{
    return m_modules.module ? m_modules.module(key) : nullptr;
}

void FeedSources::rebind()
{
    for (const ProviderInfo& info : m_store.providers()) {
        const ProviderModule* m = module(info.key);
        const QString token = m_store.state().tokens.value(info.key);
        bind(m_handles, info.key, m ? m->dashboardQuery(token) : std::nullopt);
        if (m_modules.dayClock)
            bind(m_dayHandles, info.key, m ? m->dayQuery(token, *m_modules.dayClock) : std::nullopt);
    }
    // Sent once after all providers are bound, so a listener does not read a half-updated set.
    emit changed();
}

// Null both without a handle and before any data. A failed query that still holds an older list
// returns that list, so a caller that needs a current one must check status() too.
static const QueryState* answered(const std::map<ProviderKey, std::unique_ptr<QueryHandle>>& handles, const ProviderKey& key)
{
    const auto it = handles.find(key);
    return it == handles.end() || !it->second->state().hasData ? nullptr : &it->second->state();
}

const QueryState* FeedSources::list(const ProviderKey& key) const { return answered(m_handles, key); }

MonitorInput FeedSources::input(const ProviderKey& key, qint64 now) const
{
    return {answered(m_handles, key), answered(m_dayHandles, key), status(key), now, localMidnight(now)};
}

SourceStatus FeedSources::status(const ProviderKey& key) const
{
    // Only the dashboard query decides the status; a failing day query does not show here, though
    // anyFetching() counts both kinds.
    const auto it = m_handles.find(key);
    SourceStatus s = sourceStatus(it == m_handles.end() ? nullptr : &it->second->state());
    if (const ProviderInfo* info = m_store.provider(key))
        s.refusedHint = info->refusedHint;
    return s;
}

QList<ProviderKey> FeedSources::cardKeys() const { return monitoredKeys(m_store.providers(), m_modules); }

bool FeedSources::anyFetching() const
{
    for (const Handles* handles : {&m_handles, &m_dayHandles})
        for (const auto& [key, handle] : *handles)
            if (handle->state().isFetching)
                return true;
    return false;
}

Feed deriveFeed(const FeedSources& sources)
{
    std::vector<FeedPart> parts;
    for (const ProviderKey& key : sources.cardKeys())
        if (const QueryState* list = sources.list(key))
            parts.push_back(sources.module(key)->feedPart(*list));
    return deriveFeed(parts);
}

} // namespace corvane
