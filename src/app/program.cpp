#include "program.h"

#include "cataloguesource.h"
#include "core/views/settingsview.h"
#include "monitoring/views/dashboardview.h"
#include "monitoring/views/notificationsview.h"
#include "topology/views/topologyview.h"
#include "host/notices.h"
#include "host/settings.h"
#include "providers/github/githubqueries.h"
#include "providers/github/views/githubmodule.h"
#include "providers/koyeb/views/koyebmodule.h"
#include "providers/render/views/rendermodule.h"
#include "providers/vercel/views/vercelmodule.h"
#include "providers/resend/views/resendmodule.h"

namespace corvane {

namespace {
// "New Vercel Project" offers the GitHub repositories.
void offerGitHubRepos(const ProviderModules& modules)
{
    VercelModule* vercelModule = nullptr;
    GitHubModule* githubModule = nullptr;
    for (const auto& m : modules) {
        vercelModule = vercelModule ? vercelModule : dynamic_cast<VercelModule*>(m.get());
        githubModule = githubModule ? githubModule : dynamic_cast<GitHubModule*>(m.get());
    }
    if (vercelModule && githubModule)
        vercelModule->setGitHubRepos(
            [client = &githubModule->client()](const QString& token) { return github::reposQuery(*client, token); });
}
} // namespace

ProviderModules providerModules(RequestWithBackoff& request, const AppSettings& settings, AppStore& store)
{
    auto base = [&settings](ProviderKey key) { return settings.apiBaseUrls.value(providerKeyName(key)); };
    ProviderModules modules;
    modules.push_back(std::make_unique<VercelModule>(request, base(ProviderKey::Vercel), store));
    modules.push_back(std::make_unique<RenderModule>(request, base(ProviderKey::Render), store));
    modules.push_back(std::make_unique<KoyebModule>(request, base(ProviderKey::Koyeb), store));
    modules.push_back(std::make_unique<GitHubModule>(request, base(ProviderKey::Github), store));
    offerGitHubRepos(modules);
    modules.push_back(std::make_unique<ResendModule>(request, base(ProviderKey::Resend), store));
    return modules;
}

Program::Program(ProgramSeams seams)
    : store(seams.clock)
    , vault(std::make_unique<VaultCommands>(seams.settings.productName, std::move(seams.secrets)))
    , gateway(AllowList(seams.settings.apiBaseUrls), seams.transport)
    , request(gateway, seams.scheduler, seams.clock)
    , queries(seams.scheduler, seams.clock, seams.network)
    , context{seams.settings, seams.clock, seams.scheduler, seams.storage, vault, store, gateway, request, queries}
    , modules(providerModules(request, seams.settings, store))
    , workflows(seams.storage, seams.scheduler, seams.clock)
    , poller(workflows, store, gateway, seams.scheduler, seams.clock)
    , catalogue(seams.resources ? nullptr : std::make_unique<CatalogueSource>(*this))
    , topology{workflows, poller, seams.resources ? *seams.resources : *catalogue}
    , events(EventLogOptions{seams.eventLogPath, seams.settings.eventLogRetentionDays})
{
    for (const auto& m : modules)
        for (QueryKind& kind : m->queryKinds())
            queries.registerKind(std::move(kind));
    poller.setNetwork(&seams.network);
    if (NoticeBoard* notices = seams.notices)
        QObject::connect(&events, &EventLog::keptAsideAs, notices, [notices](const QString& path, const QString& reason) {
            notices->post({QStringLiteral("events-aside"), QStringLiteral("warning"),
                           QStringLiteral("Historial de eventos guardado aparte"),
                           QStringLiteral("El archivo del historial se guardó aparte, sin borrarlo, y se empezó uno nuevo (") +
                               reason + QStringLiteral(")."),
                           path});
        });
    // The hosts of the providers in use tell a dead network from dead nodes; with none in use, all of them.
    poller.setProviderHosts([this, bases = seams.settings.apiBaseUrls] {
        QList<QUrl> hosts;
        for (auto it = bases.cbegin(); it != bases.cend(); ++it) {
            const auto key = providerKeyFromName(it.key());
            if (key && !store.state().tokens.value(*key).isEmpty())
                hosts.append(it.value());
        }
        return hosts.isEmpty() ? bases.values() : hosts;
    });
}

Program::~Program() = default;

ProviderModule* Program::module(ProviderKey key) const
{
    for (const auto& m : modules)
        if (m->key() == key)
            return m.get();
    return nullptr;
}

UiContext Program::uiContext(AnimationDriver& animations, PopupHost& popups)
{
    UiContext ui{context, animations, popups, {}};
    ui.paletteSources = [this] {
        QList<PaletteSource> sources;
        for (const auto& m : modules)
            if (auto source = m->paletteSource(store.state().tokens.value(m->key())))
                sources.append(std::move(*source));
        return sources;
    };
    return ui;
}

DashboardQueryFor Program::dashboardQueries() const
{
    return [this](ProviderKey key, const QString& token) -> std::optional<QueryOptions> {
        const ProviderModule* m = module(key);
        return m ? m->dashboardQuery(token) : std::nullopt;
    };
}

DashboardQueryFor Program::dayQueries() const
{
    return [this](ProviderKey key, const QString& token) -> std::optional<QueryOptions> {
        const ProviderModule* m = module(key);
        return m ? m->dayQuery(token, context.clock) : std::nullopt;
    };
}

QWidget* Program::createView(const QString& id, UiContext& ui, QWidget* parent)
{
    if (id == u"dashboard")
        return new DashboardView(ui, dashboardQueries(), dayQueries(), parent);
    if (id == u"notifications")
        return new NotificationsView(ui, events, parent);
    if (id == u"settings")
        return new SettingsView(ui, parent);
    if (id == u"topology")
        return new TopologyView(ui, topology, parent);
    if (const auto key = providerKeyFromName(id))
        if (ProviderModule* m = module(*key))
            return m->createView(ui);
    return nullptr;
}

} // namespace corvane
