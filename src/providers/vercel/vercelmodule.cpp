/*
 * Plugs Vercel into the app's provider framework: a static description of the provider, and a
 * module object that turns a token into queries and query results into parts for the dashboard,
 * feed, status, metrics and mail. Work runs in two steps. The query methods only describe a read
 * through the shared client, and the part methods later receive the resulting state and pass its
 * typed records to the free functions in `vercel`. The palette and the dashboard both build on the
 * same deployments query. The query methods given a token answer none when it is empty.
 */
#include "vercelmodule.h"
#include "providers/vercel/monitor.h"
#include "core/colours.h"

#include "core/appstore.h"
#include "providers/kit/querykit.h"
#include "providers/vercel/palette.h"
#include "providers/vercel/vercelqueries.h"
#include "providers/vercel/key.h"
#include "providers/github/key.h"

namespace corvane {

namespace vercel {

const ProviderInfo& providerInfo()
{
    static const ProviderInfo info = [] { // immutable after first use
        ProviderInfo vercel = makeProviderInfo(kKey, QStringLiteral("Vercel"), QStringLiteral("API Token"),
                                   QStringLiteral("/v2/user"), QStringLiteral("vcp_"),
                                   QStringLiteral("https://vercel.com/account/tokens"));
        // These steps read docsUrl and tokenPrefix back from the record, so they have to come
        // after makeProviderInfo has returned it.
        vercel.helpInstructions = {
            QStringLiteral("Ve a ") + vercel.docsUrl,
            QStringLiteral("Haz clic en \"Create Token\""),
            QStringLiteral("Asigna un nombre (ej: corvane) y selecciona scope \"Full Account\""),
            tokenPrefixStep(QStringLiteral("Copia el token generado"), vercel.tokenPrefix, QStringLiteral(" y pégalo arriba")),
            QStringLiteral("Opcional: si usas un team, agrega el Team ID en el campo Workspace ID"),
        };
        vercel.refusedHint = QStringLiteral("Verifica el token en Account Settings → Tokens. Necesita permisos de lectura.");
        vercel.sidebarIcon = QStringLiteral("triangle");
        vercel.historyIcon = QStringLiteral("cloud");
        vercel.historyColour = theme::color::primary;
        vercel.dashboardAccent = theme::color::secondary;
        vercel.paletteColour = theme::color::vercel;
        vercel.libraryIcon = QStringLiteral("globe");
        vercel.canvasColour = theme::color::white;
        // projectResources writes the same `vercel_project` id into its entries, so the two texts
        // must change together.
        vercel.resourceTypes = {
            {QStringLiteral("vercel_project"), QStringLiteral("Vercel Project"), QStringLiteral("globe")},
            {QStringLiteral("vercel_deployment"), QStringLiteral("Vercel Deployment"), QStringLiteral("play")},
        };
        vercel.welcome = WelcomeEntry{QStringLiteral("Frontend / SSR"), theme::color::vercel,
                                     QStringLiteral("Deployments recientes, estado de builds, URLs de preview y tiempo de construcción.")};
        return vercel;
    }();
    return info;
}

QList<ResourceEntry> projectResources(const QList<Project>& projects, const QString& appDomain)
{
    QList<ResourceEntry> out;
    for (const Project& p : projects) {
        std::optional<QString> address;
        if (catalogue::plainName(p.name))
            address = QStringLiteral("https://") + p.name + QLatin1Char('.') + appDomain;
        out.append({kKey.name(), QStringLiteral("vercel_project"), p.id, p.name, address, address});
    }
    return out;
}

} // namespace vercel

// The team is looked up in the store on each call, not copied here, so a changed Workspace ID
// applies to the next scope built. The lambda holds a reference: the store must outlive this
// module.
VercelModule::VercelModule(RequestWithBackoff& request, QUrl base, AppStore& store)
    : m_client(request, std::move(base), [&store] { return store.state().workspaceIds.value(vercel::kKey); })
{
    m_client.http().observeReads(kit::statusReporter(store, vercel::kKey));
}

// Asking with an empty token only tests whether the other module offers a repositories query. The
// real token is supplied when m_githubRepos is called, through a kept reference, so that module
// must still be alive then.
void VercelModule::meet(const ProviderModule& other)
{
    if (other.key() != github::kKey || !other.repositoriesQuery(QString()))
        return;
    m_githubRepos = [&other](const QString& token) { return *other.repositoriesQuery(token); };
}

QList<QueryKind> VercelModule::queryKinds() const { return vercel::queryKinds(); }

std::optional<PaletteSource> VercelModule::paletteSource(const QString& token) const
{
    if (token.isEmpty())
        return std::nullopt;
    return PaletteSource{vercel::deploymentsQuery(m_client, token), [](const QueryState& s) {
                             return vercel::paletteItems(s.value<QList<vercel::Deployment>>());
                         }};
}

std::optional<QueryOptions> VercelModule::dashboardQuery(const QString& token) const
{
    if (token.isEmpty())
        return std::nullopt;
    return vercel::deploymentsQuery(m_client, token);
}

std::optional<QueryOptions> VercelModule::dayQuery(const QString& token, const Clock& clock) const
{
    if (token.isEmpty())
        return std::nullopt;
    return vercel::dayDeploymentsQuery(m_client, token, clock);
}

std::optional<CatalogueLists> VercelModule::catalogueLists(const QString& token) const
{
    if (token.isEmpty())
        return std::nullopt;
    // The lambda leaves appDomain to its default, which a plain function pointer could not do.
    return catalogue::placed(1, catalogue::fromList<QList<vercel::Project>>(
                                    vercel::projectsQuery(m_client, token),
                                    [](const auto& projects) { return vercel::projectResources(projects); }));
}

std::optional<DashboardPart> VercelModule::dashboardPart(const MonitorInput& in) const
{
    // Without a day state the count is passed as none, which keeps "not counted" distinct from a
    // count of zero.
    return vercel::dashboardPart(valueOr<QList<vercel::Deployment>>(in.list), in,
                                 in.day ? std::optional(in.day->value<vercel::DayDeployments>()) : std::nullopt);
}

FeedPart VercelModule::feedPart(const QueryState& list) const { return vercel::feedPart(list.value<QList<vercel::Deployment>>()); }

StatusPart VercelModule::statusPart(const QueryState* list) const
{
    const QList<vercel::Deployment> deployments = valueOr<QList<vercel::Deployment>>(list);
    // A null pointer tells statusPart there is no list state, as opposed to a list with no
    // deployments. The pointer refers to a local, so it is valid only during this call.
    return vercel::statusPart(list ? &deployments : nullptr);
}

std::optional<MetricsPart> VercelModule::metricsPart(const MonitorInput& in) const
{
    return vercel::metricsPart(valueOr<QList<vercel::Deployment>>(in.list));
}

std::optional<ChannelMail> VercelModule::channelMail(const FeedEvent& event, const QueryState* list) const
{
    return vercel::channelMail(event, valueOr<QList<vercel::Deployment>>(list));
}

} // namespace corvane
