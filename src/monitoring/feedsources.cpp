#include "feedsources.h"

#include "core/appstore.h"

#include <algorithm>
#include "providers/koyeb/key.h"
#include "providers/render/key.h"
#include "providers/resend/key.h"
#include "providers/vercel/key.h"

namespace corvane {

SourceStatus sourceStatus(const QueryState* state)
{
    if (!state)
        return {};
    SourceStatus s;
    s.fetching = state->isFetching;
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

FeedSources::FeedSources(QueryCache& cache, AppStore& store, DashboardQueryFor queryFor, DashboardQueryFor dayFor,
                         QObject* parent)
    : QObject(parent)
    , m_cache(cache)
    , m_store(store)
    , m_queryFor(std::move(queryFor))
    , m_dayFor(std::move(dayFor))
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
        if (!(it->second->options().key == options->key))
            it->second->setOptions(std::move(*options));
        return;
    }
    auto handle = m_cache.use(std::move(*options));
    onQueryChange(handle.get(), this, [this] { emit changed(); });
    handles.emplace(key, std::move(handle));
}

static bool isFeedProvider(const ProviderKey& key)
{
    return std::find(std::begin(kFeedProviders), std::end(kFeedProviders), key) != std::end(kFeedProviders);
}

// The store's providers in its order, then any of the four it does not list.
static QList<ProviderKey> providerKeys(const AppStore& store)
{
    QList<ProviderKey> keys;
    for (const ProviderInfo& info : store.providers())
        keys.append(info.key);
    for (const ProviderKey& key : kFeedProviders)
        if (!keys.contains(key))
            keys.append(key);
    return keys;
}

void FeedSources::rebind()
{
    for (const ProviderKey& key : providerKeys(m_store)) {
        const QString token = m_store.state().tokens.value(key);
        bind(m_handles, key, m_queryFor(key, token));
        if (m_dayFor)
            bind(m_dayHandles, key, m_dayFor(key, token));
    }
    emit changed();
}

DayFigures FeedSources::day() const
{
    DayFigures day;
    for (const auto& [key, handle] : m_dayHandles) {
        const QueryState& s = handle->state();
        if (!s.hasData)
            continue;
        if (key == vercel::kKey)
            day.vercel = s.value<vercel::DayDeployments>();
        else if (key == resend::kKey)
            day.resend = s.value<resend::TodayTotals>();
    }
    return day;
}

FeedInputs FeedSources::inputs() const
{
    FeedInputs in;
    for (const auto& [key, handle] : m_handles) {
        const QueryState& s = handle->state();
        if (!s.hasData)
            continue;
        if (key == vercel::kKey)
            in.vercelDeployments = s.value<QList<vercel::Deployment>>();
        else if (key == render::kKey)
            in.renderServices = s.value<QList<render::Service>>();
        else if (key == resend::kKey)
            in.resendEmails = s.value<QList<resend::Email>>();
        else if (key == koyeb::kKey)
            in.koyebServices = s.value<QList<koyeb::Service>>();
    }
    return in;
}

SourceStatus FeedSources::status(ProviderKey key) const
{
    const auto it = m_handles.find(key);
    SourceStatus s = sourceStatus(it == m_handles.end() ? nullptr : &it->second->state());
    if (const ProviderInfo* info = m_store.provider(key))
        s.refusedHint = info->refusedHint;
    return s;
}

QList<ProviderKey> FeedSources::cardKeys() const
{
    QList<ProviderKey> keys;
    for (const ProviderKey& key : providerKeys(m_store))
        if (isFeedProvider(key) || (m_cardFor && m_cardFor(key, nullptr, false, 0)))
            keys.append(key);
    return keys;
}

std::optional<CardFace> FeedSources::card(const ProviderKey& key, qint64 now) const
{
    if (!m_cardFor)
        return std::nullopt;
    const auto it = m_handles.find(key);
    const QueryState* list = it == m_handles.end() || !it->second->state().hasData ? nullptr : &it->second->state();
    return m_cardFor(key, list, status(key).state != SourceState::NotConfigured, now);
}

bool FeedSources::anyFetching() const
{
    for (const Handles* handles : {&m_handles, &m_dayHandles})
        for (const auto& [key, handle] : *handles)
            if (handle->state().isFetching)
                return true;
    return false;
}

} // namespace corvane
