#include "cataloguesource.h"

#include "core/appstore.h"
#include "core/query/querycache.h"

#include <algorithm>

namespace corvane {

// Each module's lists that become resources, held for as long as a library shows them.
struct CatalogueSource::Lists {
    struct Held {
        std::vector<std::unique_ptr<QueryHandle>> handles;
        std::function<QList<ResourceEntry>(const QList<const QueryState*>&)> entries;
    };
    std::vector<Held> modules; // in the catalogue's order, only those that offer lists for their token
};

CatalogueSource::CatalogueSource(AppStore& store, QueryCache& queries, const ProviderModules& modules, QObject* parent)
    : ResourceSource(parent)
    , m_store(store)
    , m_queries(queries)
    , m_modules(modules)
{
    // A token set or cleared changes which providers count and which lists are read: lists held open read again
    // with the new tokens.
    store.watch(this, [](const AppState& s) { return s.tokens; }, [this](const auto&) {
        if (const auto held = m_lists.lock())
            use(*held);
        emit changed();
    });
}

CatalogueSource::~CatalogueSource() = default;

QList<ResourceEntry> CatalogueSource::entries() const
{
    QList<ResourceEntry> out;
    const auto lists = m_lists.lock();
    if (!lists)
        return out;
    for (const Lists::Held& held : lists->modules) {
        QList<const QueryState*> states;
        for (const auto& handle : held.handles)
            states.append(&handle->state());
        out += held.entries(states);
    }
    return out;
}

std::shared_ptr<void> CatalogueSource::keepInUse()
{
    if (auto held = m_lists.lock())
        return held;
    auto lists = std::make_shared<Lists>();
    use(*lists);
    m_lists = lists;
    return lists;
}

QString CatalogueSource::groupIcon(const QString& provider) const
{
    const ProviderInfo* info = findProvider(m_store.providers(), ProviderKey(provider));
    return info ? info->libraryIcon : ResourceSource::groupIcon(provider);
}

QString CatalogueSource::groupColour(const QString& provider) const
{
    return providerColour(m_store.providers(), provider);
}

std::optional<RepositoryHost> CatalogueSource::repositoryHost() const
{
    for (const ProviderInfo& p : m_store.providers())
        if (p.hostsRepositories)
            return RepositoryHost{p.key.name(), p.name};
    return std::nullopt;
}

void CatalogueSource::use(Lists& lists)
{
    const auto tokens = m_store.state().tokens;
    std::vector<CatalogueLists> sources;
    for (const auto& module : m_modules)
        if (std::optional<CatalogueLists> source = module->catalogueLists(tokens.value(module->key())))
            sources.push_back(std::move(*source));
    std::stable_sort(sources.begin(), sources.end(),
                     [](const CatalogueLists& a, const CatalogueLists& b) { return a.place < b.place; });
    std::vector<Lists::Held> modules;
    for (CatalogueLists& source : sources) {
        Lists::Held held{{}, std::move(source.entries)};
        for (QueryOptions& options : source.queries) {
            held.handles.push_back(m_queries.use(std::move(options)));
            onQueryChange(held.handles.back().get(), this, [this] { emit changed(); });
        }
        modules.push_back(std::move(held));
    }
    // The new lists are in use before the old ones are let go, so a list both hold is never dropped between.
    lists.modules = std::move(modules);
}

} // namespace corvane
