/*
 * Connects Render to the rest of the app: a description of the provider, and a module that answers
 * requests for queries and monitoring parts. The module's methods do not wait for the network.
 * They either hand out the services query for a token or take the state of a list and pass its
 * services to the matching function in `render`. Palette, dashboard and catalogue all start from
 * that same query, so a change to its value type, a list of services, affects each of them.
 */
#include "rendermodule.h"
#include "providers/render/monitor.h"
#include "core/colours.h"

#include "core/appstore.h"
#include "core/net/requestwithbackoff.h"
#include "providers/kit/querykit.h"
#include "providers/render/palette.h"
#include "providers/render/renderqueries.h"
#include "providers/render/key.h"

namespace corvane {

namespace render {

const ProviderInfo& providerInfo()
{
    static const ProviderInfo info = [] { // immutable after first use
        ProviderInfo render = makeProviderInfo(kKey, QStringLiteral("Render"), QStringLiteral("API Key"),
                                   QStringLiteral("/v1/services?limit=1"), QStringLiteral("rnd_"),
                                   QStringLiteral("https://render.com/docs/api"));
        // Must follow makeProviderInfo, since the third step reads `render.tokenPrefix` from the
        // finished record.
        render.helpInstructions = {
            QStringLiteral("Ve a https://dashboard.render.com/u/settings#api-keys"),
            QStringLiteral("Haz clic en \"Generate API Key\""),
            tokenPrefixStep(QStringLiteral("Copia la clave generada"), render.tokenPrefix, QStringLiteral(" y pégala arriba")),
            QStringLiteral("La clave se muestra solo una vez; guárdala en un lugar seguro"),
        };
        render.refusedHint = QStringLiteral("Verifica el API key en Account Settings → API Keys.");
        render.sidebarIcon = QStringLiteral("layers");
        render.historyIcon = QStringLiteral("server");
        render.historyColour = theme::color::warning;
        render.dashboardAccent = theme::color::renderMint;
        render.paletteColour = theme::color::renderMint;
        render.libraryIcon = QStringLiteral("server");
        render.canvasColour = theme::color::renderMint;
        // The id `render_service` is repeated as a literal in serviceResources; the two must stay
        // the same for entries to match their type.
        render.resourceTypes = {
            {QStringLiteral("render_service"), QStringLiteral("Render Service"), QStringLiteral("server")},
            {QStringLiteral("render_database"), QStringLiteral("Render Database"), QStringLiteral("database")},
        };
        render.welcome = WelcomeEntry{QStringLiteral("Backend / APIs"), theme::color::renderMint,
                                     QStringLiteral("Estado de servicios, horas del free tier (750h/mes), historial de deploys y alertas de suspensión.")};
        return render;
    }();
    return info;
}

QList<ResourceEntry> serviceResources(const QList<Service>& services)
{
    QList<ResourceEntry> out;
    for (const Service& s : services) {
        const QString& host = s.serviceDetails.url;
        std::optional<QString> address;
        if (!host.isEmpty())
            // Put the scheme in front of a bare host name; an address that already has one is kept.
            address = host.startsWith(u"https://") || host.startsWith(u"http://") ? host : QStringLiteral("https://") + host;
        // An address that plainAddress refuses is dropped, but the service is still listed, just
        // without one.
        if (address && !catalogue::plainAddress(*address))
            address.reset();
        // The same address fills two fields of the entry; both are empty when the service has no
        // URL.
        out.append({kKey.name(), QStringLiteral("render_service"), s.id, s.name, address, address});
    }
    return out;
}

} // namespace render

// `base` is copied into the client and not moved, because the body still needs it for the origin
// key.
RenderModule::RenderModule(RequestWithBackoff& request, QUrl base, AppStore& store) : m_client(request, base)
{
    // Set up before the first read can start, so that no read goes unreported.
    m_client.http().observeReads(kit::statusReporter(store, render::kKey));
    // The deploy watch reads every service: within Render's published rate, never a burst past it.
    request.limitOrigin(backoff::originKey(base.toString()), render::kReadsPerMinute, 60000);
}

QList<QueryKind> RenderModule::queryKinds() const { return render::queryKinds(); }

std::optional<PaletteSource> RenderModule::paletteSource(const QString& token) const
{
    // Without a token no query is built at all, so nothing is asked of Render with an empty key.
    // dashboardQuery and catalogueLists keep the same rule.
    if (token.isEmpty())
        return std::nullopt;
    // The function captures nothing and works only on the state it is given, so it does not depend
    // on the module's lifetime. The type it asks for must be the one servicesQuery stores.
    return PaletteSource{render::servicesQuery(m_client, token), [](const QueryState& s) {
                             return render::paletteItems(s.value<QList<render::Service>>());
                         }};
}

std::optional<QueryOptions> RenderModule::dashboardQuery(const QString& token) const
{
    if (token.isEmpty())
        return std::nullopt;
    return render::servicesQuery(m_client, token);
}

std::optional<CatalogueLists> RenderModule::catalogueLists(const QString& token) const
{
    if (token.isEmpty())
        return std::nullopt;
    // serviceResources is passed as a function, not called: the entries are made from the list
    // once there is one.
    return catalogue::placed(2, catalogue::fromList<QList<render::Service>>(
                                    render::servicesQuery(m_client, token), &render::serviceResources));
}

std::optional<DashboardPart> RenderModule::dashboardPart(const MonitorInput& in) const
{
    return render::dashboardPart(valueOr<QList<render::Service>>(in.list), in);
}

// Takes a reference, so a state must exist here; the methods given a pointer use valueOr to cover
// a missing one.
FeedPart RenderModule::feedPart(const QueryState& list) const { return render::feedPart(list.value<QList<render::Service>>()); }

StatusPart RenderModule::statusPart(const QueryState* list) const
{
    const QList<render::Service> services = valueOr<QList<render::Service>>(list);
    // Null keeps "no list" apart from "a list without services", which valueOr alone would merge.
    // The pointer is to a local, so it is good only during this call and the result must not hold
    // on to it.
    return render::statusPart(list ? &services : nullptr);
}

std::optional<MetricsPart> RenderModule::metricsPart(const MonitorInput& in) const
{
    return render::metricsPart(valueOr<QList<render::Service>>(in.list));
}

std::optional<ChannelMail> RenderModule::channelMail(const FeedEvent& event, const QueryState* list) const
{
    // With no list the event is still passed on, together with an empty list of services.
    return render::channelMail(event, valueOr<QList<render::Service>>(list));
}

QList<FeedRecovery> RenderModule::recoveries(const QueryState& list) const { return render::recoveries(list.value<QList<render::Service>>()); }

} // namespace corvane
