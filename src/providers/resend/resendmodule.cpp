/*
 * Ties Resend into the application: it describes the provider and hands out its cached queries and
 * the parts built from their results. The constructor joins the client to the store's status and
 * limits the pace of requests. The methods that take a token build queries on m_client and answer
 * nullopt for an empty token, so no query exists without a key. Those that take a query's state
 * only read it and pass it to the free functions of the resend namespace.
 */
#include "resendmodule.h"
#include "providers/resend/monitor.h"
#include "core/colours.h"

#include "core/appstore.h"
#include "core/net/requestwithbackoff.h"
#include "providers/kit/querykit.h"
#include "providers/resend/palette.h"
#include "providers/resend/resendqueries.h"
#include "providers/resend/key.h"

namespace corvane {

namespace resend {

const ProviderInfo& providerInfo()
{
    static const ProviderInfo info = [] { // immutable after first use
        ProviderInfo resend = makeProviderInfo(kKey, QStringLiteral("Resend"), QStringLiteral("API Key"),
                                   QStringLiteral("/domains"), QStringLiteral("re_"),
                                   QStringLiteral("https://resend.com/api-keys"));
        // Built from docsUrl and tokenPrefix, so makeProviderInfo has to come first; the steps
        // then name the same address and prefix as the entry.
        resend.helpInstructions = {
            QStringLiteral("Ve a ") + resend.docsUrl,
            QStringLiteral("Haz clic en \"Create API Key\""),
            QStringLiteral("Selecciona los permisos necesarios (al menos \"Email\" y \"Domain\")"),
            tokenPrefixStep(QStringLiteral("Copia la clave generada"), resend.tokenPrefix, QStringLiteral(" y pégala arriba")),
        };
        resend.refusedHint = QStringLiteral("Verifica el API key en el dashboard → API Keys.");
        resend.sidebarIcon = QStringLiteral("send");
        resend.historyIcon = QStringLiteral("mail");
        resend.historyColour = theme::color::accentLight;
        resend.dashboardAccent = theme::color::accentLight;
        resend.paletteColour = theme::color::accentLight;
        resend.libraryIcon = QStringLiteral("mail");
        resend.canvasColour = theme::color::caution;
        // The first string of each entry is the type name that catalogueLists gives its lists;
        // change both together.
        resend.resourceTypes = {
            {QStringLiteral("resend_domain"), QStringLiteral("Resend Domain"), QStringLiteral("mail")},
            {QStringLiteral("resend_audience"), QStringLiteral("Resend Audience"), QStringLiteral("mail")},
        };
        resend.welcome = WelcomeEntry{QStringLiteral("Email"), theme::color::accentLight,
                                     QStringLiteral("Emails enviados, bounce rate, cuota diaria (100/día) y cuota mensual (3000/mes).")};
        return resend;
    }();
    return info;
}

} // namespace resend

// `base` is copied to the client, not moved, because it is read again below to name the origin
// being limited: 2 requests per 1000 ms.
ResendModule::ResendModule(RequestWithBackoff& request, QUrl base, AppStore& store)
    : m_client(request, base)
{
    // Set before the module can be used, so the first read already reports its status.
    m_client.http().observeReads(kit::statusReporter(store, resend::kKey));
    // Opening the page reads five lists while the dashboard and the feed read too: limited, none meets a 429.
    request.limitOrigin(backoff::originKey(base.toString()), resend::kRequestsPerSecond, 1000);
}

QList<QueryKind> ResendModule::queryKinds() const { return resend::queryKinds(); }

std::optional<PaletteSource> ResendModule::paletteSource(const QString& token) const
{
    if (token.isEmpty())
        return std::nullopt;
    // The key is the same as in dashboardQuery, with the default limit of 20, so palette and
    // dashboard share one cache entry. The query keeps a reference to m_client, which is mutable
    // because these methods are const; the module must outlive its queries.
    return PaletteSource{resend::emailsQuery(m_client, token), [](const QueryState& s) {
                             return resend::paletteItems(s.value<QList<resend::Email>>());
                         }};
}

std::optional<QueryOptions> ResendModule::dashboardQuery(const QString& token) const
{
    if (token.isEmpty())
        return std::nullopt;
    return resend::emailsQuery(m_client, token);
}

std::optional<QueryOptions> ResendModule::dayQuery(const QString& token, const Clock& clock) const
{
    if (token.isEmpty())
        return std::nullopt;
    return resend::todayQuery(m_client, token, clock);
}

std::optional<CatalogueLists> ResendModule::catalogueLists(const QString& token) const
{
    if (token.isEmpty())
        return std::nullopt;
    return catalogue::placed(
        4, catalogue::joined(
               {catalogue::plainList<resend::Domain>(resend::domainsQuery(m_client, token),
                                                     resend::kKey.name(), QStringLiteral("resend_domain")),
                catalogue::plainList<resend::Audience>(resend::audiencesQuery(m_client, token),
                                                       resend::kKey.name(),
                                                       QStringLiteral("resend_audience"))}));
}

std::optional<DashboardPart> ResendModule::dashboardPart(const MonitorInput& in) const
{
    // `in.day` may be null; the part is then built with no totals instead of with zeros.
    return resend::dashboardPart(valueOr<QList<resend::Email>>(in.list), in,
                                 in.day ? std::optional(in.day->value<resend::TodayTotals>()) : std::nullopt);
}

FeedPart ResendModule::feedPart(const QueryState& list) const { return resend::feedPart(list.value<QList<resend::Email>>()); }

StatusPart ResendModule::statusPart(const QueryState* list) const
{
    // The answer is a default part for every list, null included.
    Q_UNUSED(list);
    return {};
}

std::optional<MetricsPart> ResendModule::metricsPart(const MonitorInput& in) const
{
    // Takes today's count from dashboardPart so that both show the same figure. The arrow needs
    // dashboardPart to answer a part for every input; an absent `today` becomes an empty Count.
    return resend::metricsPart(valueOr<QList<resend::Email>>(in.list), dashboardPart(in)->today.value_or(Count{}));
}

std::optional<ChannelMail> ResendModule::channelMail(const FeedEvent& event, const QueryState* list) const
{
    Q_UNUSED(list);
    return resend::channelMail(event);
}

} // namespace corvane
