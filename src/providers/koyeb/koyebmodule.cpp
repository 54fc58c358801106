/*
 * Presents Koyeb to the application as a provider: a fixed record of texts, icons and colours, the
 * queries that other views run, and the parts that monitoring shows. The module owns the client,
 * and its query methods hand out options whose reads run through that client later, so the module
 * must outlive them. The monitoring methods send no request themselves: they take the services
 * list out of a query state and pass it to the free functions of the koyeb namespace.
 */
#include "koyebmodule.h"
#include "providers/koyeb/monitor.h"
#include "core/colours.h"

#include "core/appstore.h"
#include "providers/kit/querykit.h"
#include "providers/koyeb/koyebqueries.h"
#include "providers/koyeb/palette.h"
#include "providers/koyeb/key.h"

namespace corvane {

namespace koyeb {

const ProviderInfo& providerInfo()
{
    // Built by a lambda on the first call; C++ runs the initialiser of a local static once even
    // when threads race, so the returned reference stays valid and needs no lock.
    static const ProviderInfo info = [] { // immutable after first use
        ProviderInfo koyeb = makeProviderInfo(kKey, QStringLiteral("Koyeb"), QStringLiteral("API Key"),
                                  QStringLiteral("/v1/apps"), QString(),
                                  QStringLiteral("https://app.koyeb.com/user/settings/api"));
        // The steps read docsUrl and tokenPrefix from the record itself, so they have to come
        // after makeProviderInfo.
        koyeb.helpInstructions = {
            QStringLiteral("Ve a ") + koyeb.docsUrl,
            QStringLiteral("Haz clic en \"Create API Key\""),
            QStringLiteral("Asigna un nombre y selecciona los scopes necesarios"),
            tokenPrefixStep(QStringLiteral("Copia la clave generada"), koyeb.tokenPrefix, QStringLiteral(" y pégala arriba")),
        };
        koyeb.refusedHint = QStringLiteral("Verifica el API token en Settings → API.");
        koyeb.sidebarIcon = QStringLiteral("cloud");
        koyeb.historyIcon = QStringLiteral("terminal");
        koyeb.historyColour = theme::color::error;
        koyeb.dashboardAccent = theme::color::koyebMint;
        koyeb.paletteColour = theme::color::koyebMint;
        koyeb.libraryIcon = QStringLiteral("git-branch");
        koyeb.canvasColour = theme::color::secondary;
        // catalogueLists tags its rows with these same type ids, so the two places must change
        // together.
        koyeb.resourceTypes = {
            {QStringLiteral("koyeb_app"), QStringLiteral("Koyeb App"), QStringLiteral("git-branch")},
            {QStringLiteral("koyeb_service"), QStringLiteral("Koyeb Service"), QStringLiteral("server")},
        };
        koyeb.welcome = WelcomeEntry{QStringLiteral("Serverless / Containers"), theme::color::koyebMint,
                                     QStringLiteral("Apps, instancias por región, estado de salud y últimos deployments.")};
        return koyeb;
    }();
    return info;
}

} // namespace koyeb

KoyebModule::KoyebModule(RequestWithBackoff& request, QUrl base, AppStore& store) : m_client(request, std::move(base))
{
    // The observer sits on the client's JSON half, which carries reads and deletions; the other
    // actions go through m_plain, which gets no observer here.
    m_client.http().observeReads(kit::statusReporter(store, koyeb::kKey));
}

QList<QueryKind> KoyebModule::queryKinds() const { return koyeb::queryKinds(); }

std::optional<PaletteSource> KoyebModule::paletteSource(const QString& token) const
{
    if (token.isEmpty())
        return std::nullopt;
    // The state is read as a plain QList of apps, although the client's read answers with Listed.
    return PaletteSource{koyeb::appsQuery(m_client, token),
                         [](const QueryState& s) { return koyeb::paletteItems(s.value<QList<koyeb::App>>()); }};
}

std::optional<QueryOptions> KoyebModule::dashboardQuery(const QString& token) const
{
    if (token.isEmpty())
        return std::nullopt;
    return koyeb::servicesQuery(m_client, token);
}

std::optional<CatalogueLists> KoyebModule::catalogueLists(const QString& token) const
{
    if (token.isEmpty())
        return std::nullopt;
    // Both lists use the query builders of the palette and the dashboard, so the same token leads
    // to the same cache keys.
    return catalogue::placed(
        3, catalogue::joined(
               {catalogue::plainList<koyeb::App>(koyeb::appsQuery(m_client, token), koyeb::kKey.name(),
                                                 QStringLiteral("koyeb_app")),
                catalogue::plainList<koyeb::Service>(koyeb::servicesQuery(m_client, token),
                                                     koyeb::kKey.name(), QStringLiteral("koyeb_service"))}));
}

std::optional<DashboardPart> KoyebModule::dashboardPart(const MonitorInput& in) const
{
    return koyeb::dashboardPart(valueOr<QList<koyeb::Service>>(in.list), in);
}

FeedPart KoyebModule::feedPart(const QueryState& list) const { return koyeb::feedPart(list.value<QList<koyeb::Service>>()); }

StatusPart KoyebModule::statusPart(const QueryState* list) const
{
    const QList<koyeb::Service> services = valueOr<QList<koyeb::Service>>(list);
    // The pointer reaches a local list and holds only during this call, which copies the names it
    // needs. A null list is passed on as null.
    return koyeb::statusPart(list ? &services : nullptr);
}

std::optional<MetricsPart> KoyebModule::metricsPart(const MonitorInput& in) const
{
    return koyeb::metricsPart(valueOr<QList<koyeb::Service>>(in.list));
}

std::optional<ChannelMail> KoyebModule::channelMail(const FeedEvent& event, const QueryState* list) const
{
    return koyeb::channelMail(event, valueOr<QList<koyeb::Service>>(list));
}

QList<FeedRecovery> KoyebModule::recoveries(const QueryState& list) const { return koyeb::recoveries(list.value<QList<koyeb::Service>>()); }

} // namespace corvane
