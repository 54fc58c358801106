/*
 * Wires the logic together: makes the provider modules, publishes their types to the store, and
 * connects polling, event log and notification channels. Members are initialized in the order of
 * the class declaration, and several depend on what an earlier one has already done, so that order
 * is part of the logic. After construction, watchWorkflows() and startChannels() are optional
 * steps for programs that watch workflows or send alerts, while the remaining methods look things
 * up in `modules` for the views and for monitoring.
 */
#include "runtime.h"

#include "topology/cataloguesource.h"
#include "topology/workflow.h"
#include "host/notices.h"
#include "host/settings.h"
#include "providers/github/githubmodule.h"
#include "providers/koyeb/koyebmodule.h"
#include "providers/render/rendermodule.h"
#include "providers/resend/resendmodule.h"
#include "providers/vercel/vercelmodule.h"
#include "providers/github/key.h"
#include "providers/koyeb/key.h"
#include "providers/render/key.h"
#include "providers/resend/key.h"
#include "providers/vercel/key.h"

namespace corvane {

namespace {
// Binds a module type to its key. The API base is looked up when the maker runs, not here; a
// provider without an entry in the settings gets a default-constructed value.
template <class Module> ProviderModuleMaker moduleOf(ProviderKey key)
{
    return [key](RequestWithBackoff& request, const AppSettings& settings, AppStore& store) {
        return std::make_unique<Module>(request, settings.apiBaseUrls.value(key.name()), store);
    };
}
} // namespace

ProviderModuleMakers providerModuleMakers()
{
    return {moduleOf<VercelModule>(vercel::kKey), moduleOf<RenderModule>(render::kKey),
            moduleOf<ResendModule>(resend::kKey), moduleOf<KoyebModule>(koyeb::kKey),
            moduleOf<GitHubModule>(github::kKey)};
}

ProviderModules providerModules(const ProviderModuleMakers& makers, RequestWithBackoff& request,
                                const AppSettings& settings, AppStore& store)
{
    ProviderModules modules;
    // The conditional yields a temporary list in both cases, a copy of `makers` or the built-in
    // one, and the loop keeps it alive until its end.
    for (const ProviderModuleMaker& make : makers.empty() ? providerModuleMakers() : makers)
        modules.push_back(make(request, settings, store));
    // A second pass, because every module must exist before any can meet the others. Each ordered
    // pair meets once: the five built-in modules make 5 × 4 = 20 calls.
    for (const auto& m : modules)
        for (const auto& other : modules)
            if (other != m)
                m->meet(*other);
    ProviderInfos infos;
    for (const auto& m : modules)
        infos.append(m->info());
    // The canvas's cards and the library's rows read the types deep down, so they are set here once.
    setResourceTypes(infos);
    store.setProviders(std::move(infos));
    return modules;
}

// Making `modules` also fills the store's provider list, which `events` reads through
// store.providers(); moving the event log ahead of the modules would give it an empty list.
// `catalogue` stays null when the caller brings its own resource source, so use `resources`, which
// refers to whichever of the two is in use.
Runtime::Runtime(RuntimeSeams seams)
    : store(seams.clock)
    , vault(std::make_unique<VaultCommands>(seams.settings.productName, std::move(seams.secrets)))
    , gateway(AllowList(seams.settings.apiBaseUrls), seams.transport)
    , request(gateway, seams.scheduler, seams.clock)
    , queries(seams.scheduler, seams.clock, seams.network)
    , context{seams.settings, seams.clock, seams.scheduler, seams.storage, vault, store, gateway, request, queries}
    , modules(providerModules(seams.modules, request, seams.settings, store))
    , workflows(seams.storage, seams.scheduler, seams.clock)
    , poller(workflows, store, gateway, seams.scheduler, seams.clock)
    , catalogue(seams.resources ? nullptr : std::make_unique<CatalogueSource>(store, queries, modules))
    , resources(seams.resources ? *seams.resources : *catalogue)
    , events(EventLogOptions{seams.eventLogPath, seams.settings.eventLogRetentionDays, 0, 500, 1800, store.providers()})
    , channelStore(vault, seams.settings.notificationChannels)
    , channelSender(seams.transport, seams.scheduler, seams.clock, store,
                    seams.settings.apiBaseUrls.value(providerKeyName(resend::kKey)), resend::kKey)
    , m_network(seams.network)
    , m_apiBases(seams.settings.apiBaseUrls)
{
    // The signal only tells of later changes, so the sender is given the present channels by hand
    // first.
    channelSender.setChannels(channelStore.channels(), channelStore.secrets());
    QObject::connect(&channelStore, &ChannelStore::changed, &channelSender,
                     [this] { channelSender.setChannels(channelStore.channels(), channelStore.secrets()); });
    for (const auto& m : modules)
        for (QueryKind& kind : m->queryKinds())
            queries.registerKind(std::move(kind));
    setUpPoller(poller);
    // With `notices` as the connection's context, the lambda runs in that object's thread and is
    // dropped when the board is destroyed.
    if (NoticeBoard* notices = seams.notices)
        QObject::connect(&events, &EventLog::keptAsideAs, notices, [notices](const QString& path, const QString& reason) {
            notices->post({QStringLiteral("events-aside"), QStringLiteral("warning"),
                           QStringLiteral("Historial de eventos guardado aparte"),
                           QStringLiteral("El archivo del historial se guardó aparte, sin borrarlo, y se empezó uno nuevo (") +
                               reason + QStringLiteral(")."),
                           path});
        });
}

Runtime::~Runtime() = default;

void Runtime::setUpPoller(HealthPoller& p)
{
    p.setNetwork(&m_network);
    // The hosts of the providers in use tell a dead network from dead nodes; with none in use, all of them.
    p.setProviderHosts([this] {
        // Evaluated at each call, so a token set later counts without setting the poller up again.
        // With addresses for five providers and a token for one, the list holds that one; with no
        // tokens it holds all five.
        QList<QUrl> hosts;
        for (auto it = m_apiBases.cbegin(); it != m_apiBases.cend(); ++it) {
            const auto key = providerKeyFromName(store.providers(), it.key());
            if (key && !store.state().tokens.value(*key).isEmpty())
                hosts.append(it.value());
        }
        return hosts.isEmpty() ? m_apiBases.values() : hosts;
    });
}

// Rebuilds the pollers from the workflows as they stand now. Clearing first means a repeated call
// replaces the pollers instead of doubling them.
void Runtime::watchWorkflows()
{
    workflowPollers.clear();
    for (const Workflow& w : workflows.workflows()) {
        if (alertsOff(w))
            continue;
        auto p = std::make_unique<HealthPoller>(workflows, store, gateway, context.scheduler, context.clock);
        setUpPoller(*p);
        p->open(w.id);
        workflowPollers.push_back(std::move(p));
    }
}

void Runtime::startChannels(const QString& settingsPath)
{
    // `alerts` marks the channels as started: a second call does nothing, and its path is ignored.
    if (alerts)
        return;
    channelStore.setSettingsPath(settingsPath);
    channelStore.loadSecrets();
    // The feed comes before the alerts, which are built over it; the class declares them in the
    // same order, so the alerts are destroyed first.
    alertFeed = std::make_unique<FeedSources>(queries, store, feedModules(false));
    alerts = std::make_unique<ChannelAlerts>(*alertFeed, store, channelSender, context.clock);
}

ProviderModule* Runtime::module(ProviderKey key) const
{
    for (const auto& m : modules)
        if (m->key() == key)
            return m.get();
    return nullptr;
}

QList<PaletteSource> Runtime::paletteSources() const
{
    QList<PaletteSource> sources;
    // A provider without a token passes an empty string; the module then decides whether it offers
    // a source, and those that offer none are skipped.
    for (const auto& m : modules)
        if (auto source = m->paletteSource(store.state().tokens.value(m->key())))
            sources.append(std::move(*source));
    return sources;
}

FeedModules Runtime::feedModules(bool day) const
{
    // A null clock is how the caller's `day = false` is passed on. The lookup captures `this`, so
    // the result must not outlive the runtime.
    return {[this](const ProviderKey& key) -> const ProviderModule* { return module(key); }, day ? &context.clock : nullptr};
}

} // namespace corvane
