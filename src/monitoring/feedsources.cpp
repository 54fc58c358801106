#include "feedsources.h"

#include "core/appstore.h"

namespace corvane {

SourceStatus sourceStatus(const QueryState* state)
{
    if (!state)
        return {};
    SourceStatus s;
    s.fetching = state->isFetching;
    s.updatedAt = state->hasData ? state->dataUpdatedAt : 0;
    if (state->isError()) {
        s.state = SourceState::Error;
        s.error = state->error ? state->error->message : QString();
    } else if (state->hasData) {
        s.state = SourceState::Ready;
    } else {
        s.state = SourceState::Loading;
    }
    return s;
}

FeedSources::FeedSources(QueryCache& cache, AppStore& store, DashboardQueryFor queryFor, QObject* parent)
    : QObject(parent)
    , m_cache(cache)
    , m_store(store)
    , m_queryFor(std::move(queryFor))
{
    m_store.watch(this, [](const AppState& s) { return s.tokens; }, [this](const TokenMap&) { rebind(); });
    rebind();
}

FeedSources::~FeedSources() = default;

void FeedSources::rebind()
{
    for (ProviderKey key : kFeedProviders) {
        std::optional<QueryOptions> options = m_queryFor(key, m_store.state().tokens.value(key));
        auto it = m_handles.find(key);
        if (!options) {
            if (it != m_handles.end())
                m_handles.erase(it);
            continue;
        }
        if (it != m_handles.end()) {
            if (!(it->second->options().key == options->key))
                it->second->setOptions(std::move(*options));
            continue;
        }
        auto handle = m_cache.use(std::move(*options));
        onQueryChange(handle.get(), this, [this] { emit changed(); });
        m_handles.emplace(key, std::move(handle));
    }
    emit changed();
}

FeedInputs FeedSources::inputs() const
{
    FeedInputs in;
    for (const auto& [key, handle] : m_handles) {
        const QueryState& s = handle->state();
        if (!s.hasData)
            continue;
        switch (key) {
        case ProviderKey::Vercel: in.vercelDeployments = s.value<QList<vercel::Deployment>>(); break;
        case ProviderKey::Render: in.renderServices = s.value<QList<render::Service>>(); break;
        case ProviderKey::Resend: in.resendEmails = s.value<QList<resend::Email>>(); break;
        case ProviderKey::Koyeb: in.koyebServices = s.value<QList<koyeb::Service>>(); break;
        default: break;
        }
    }
    return in;
}

SourceStatus FeedSources::status(ProviderKey key) const
{
    const auto it = m_handles.find(key);
    return sourceStatus(it == m_handles.end() ? nullptr : &it->second->state());
}

bool FeedSources::anyFetching() const
{
    for (const auto& [key, handle] : m_handles)
        if (handle->state().isFetching)
            return true;
    return false;
}

} // namespace corvane
