/*
 * Turns the resource lists of five providers into catalogue entries, and signals when those
 * entries may have changed. A caller that shows them first takes a handle from keepInUse(), which
 * opens the queries through use(); entries() then reads whatever those queries hold at that
 * moment. A token change refills the open lists in place, so handles already given out stay good.
 * Without a live handle, entries() still works but passes on only which providers have a token.
 */
#include "cataloguesource.h"

#include "core/query/querycache.h"
#include "runtime.h"
#include "providers/github/githubqueries.h"
#include "providers/github/githubmodule.h"
#include "providers/koyeb/koyebqueries.h"
#include "providers/koyeb/koyebmodule.h"
#include "providers/render/renderqueries.h"
#include "providers/render/rendermodule.h"
#include "providers/resend/resendqueries.h"
#include "providers/resend/resendmodule.h"
#include "providers/vercel/vercelqueries.h"
#include "providers/vercel/vercelmodule.h"
#include "topology/catalogue.h"

namespace corvane {

// Each provider's lists that become resources, held for as long as a library shows them.
struct CatalogueSource::Lists {
    std::unique_ptr<QueryHandle> vercelProjects;
    std::unique_ptr<QueryHandle> githubRepos;
    std::unique_ptr<QueryHandle> koyebApps;
    std::unique_ptr<QueryHandle> koyebServices;
    std::unique_ptr<QueryHandle> renderServices;
    std::unique_ptr<QueryHandle> resendDomains;
    std::unique_ptr<QueryHandle> resendAudiences;
};

CatalogueSource::CatalogueSource(Runtime& runtime, QObject* parent) : ResourceSource(parent), m_runtime(runtime)
{
    // A token set or cleared changes which providers count and which lists are read: lists held open read again
    // with the new tokens.
    runtime.store.watch(this, [](const AppState& s) { return s.tokens; }, [this](const auto&) {
        // Refills the same object that holders already share; the locked pointer keeps it alive
        // while its queries are replaced.
        if (const auto held = m_lists.lock())
            use(*held);
        // Sent even when no lists are open, because entries() also depends on which tokens are
        // set.
        emit changed();
    });
}

CatalogueSource::~CatalogueSource() = default;

QList<ResourceEntry> CatalogueSource::entries() const
{
    const auto tokens = m_runtime.store.state().tokens;
    CatalogueInputs in;
    in.vercel = !tokens.value(ProviderKey::Vercel).isEmpty();
    in.render = !tokens.value(ProviderKey::Render).isEmpty();
    in.koyeb = !tokens.value(ProviderKey::Koyeb).isEmpty();
    in.resend = !tokens.value(ProviderKey::Resend).isEmpty();
    in.github = !tokens.value(ProviderKey::Github).isEmpty();
    if (const auto lists = m_lists.lock()) {
        // A handle is null when use() found no module for that provider; its input then keeps its
        // default.
        if (lists->vercelProjects)
            in.vercelProjects = lists->vercelProjects->value<QList<vercel::Project>>();
        if (lists->githubRepos)
            in.githubRepos = lists->githubRepos->value<QList<github::Repo>>();
        if (lists->koyebApps)
            in.koyebApps = lists->koyebApps->value<QList<koyeb::App>>();
        if (lists->koyebServices)
            in.koyebServices = lists->koyebServices->value<QList<koyeb::Service>>();
        if (lists->renderServices)
            in.renderServices = lists->renderServices->value<QList<render::Service>>();
        if (lists->resendDomains)
            in.resendDomains = lists->resendDomains->value<QList<resend::Domain>>();
        if (lists->resendAudiences)
            in.resendAudiences = lists->resendAudiences->value<QList<resend::Audience>>();
    }
    return buildCatalogue(in);
}

// The returned pointer owns the lists, while this object keeps only a weak reference. Two callers
// share one set, and when the second lets go the query handles are destroyed with it; the next
// call opens new ones. The void type hides the lists but still destroys them properly.
std::shared_ptr<void> CatalogueSource::keepInUse()
{
    if (auto held = m_lists.lock())
        return held;
    auto lists = std::make_shared<Lists>();
    use(*lists);
    // Set after use(), so a call to entries() during the first filling finds no lists yet.
    m_lists = lists;
    return lists;
}

// Runs for a new set and again after each token change. An empty token does not skip a query here.
void CatalogueSource::use(Lists& lists)
{
    const auto tokens = m_runtime.store.state().tokens;
    if (auto* vercel = m_runtime.find<VercelModule>()) {
        // The new handle is made before the assignment releases the old one. It is a different
        // object, so the change listener has to be attached again below.
        lists.vercelProjects = m_runtime.queries.use(vercel::projectsQuery(vercel->client(), tokens.value(ProviderKey::Vercel)));
        onQueryChange(lists.vercelProjects.get(), this, [this] { emit changed(); });
    }
    if (auto* githubModule = m_runtime.find<GitHubModule>()) {
        lists.githubRepos = m_runtime.queries.use(github::reposQuery(githubModule->client(), tokens.value(ProviderKey::Github)));
        onQueryChange(lists.githubRepos.get(), this, [this] { emit changed(); });
    }
    if (auto* km = m_runtime.find<KoyebModule>()) {
        // One token serves both lists, yet each reports by itself, so entries() may run with apps
        // present and services still to come.
        const QString token = tokens.value(ProviderKey::Koyeb);
        lists.koyebApps = m_runtime.queries.use(koyeb::appsQuery(km->client(), token));
        lists.koyebServices = m_runtime.queries.use(koyeb::servicesQuery(km->client(), token));
        onQueryChange(lists.koyebApps.get(), this, [this] { emit changed(); });
        onQueryChange(lists.koyebServices.get(), this, [this] { emit changed(); });
    }
    if (auto* renderModule = m_runtime.find<RenderModule>()) {
        lists.renderServices = m_runtime.queries.use(render::servicesQuery(renderModule->client(), tokens.value(ProviderKey::Render)));
        onQueryChange(lists.renderServices.get(), this, [this] { emit changed(); });
    }
    if (auto* resend = m_runtime.find<ResendModule>()) {
        const QString token = tokens.value(ProviderKey::Resend);
        lists.resendDomains = m_runtime.queries.use(resend::domainsQuery(resend->client(), token));
        lists.resendAudiences = m_runtime.queries.use(resend::audiencesQuery(resend->client(), token));
        onQueryChange(lists.resendDomains.get(), this, [this] { emit changed(); });
        onQueryChange(lists.resendAudiences.get(), this, [this] { emit changed(); });
    }
}

} // namespace corvane
