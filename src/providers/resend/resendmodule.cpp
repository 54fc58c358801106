#include "resendmodule.h"

#include "core/appstore.h"
#include "core/net/requestwithbackoff.h"
#include "providers/kit/querykit.h"
#include "providers/resend/palette.h"
#include "providers/resend/resendqueries.h"

namespace corvane {

ResendModule::ResendModule(RequestWithBackoff& request, QUrl base, AppStore& store)
    : m_client(request, base)
{
    m_client.http().observeReads(kit::statusReporter(store, ProviderKey::Resend));
    // Opening the page reads five lists while the dashboard and the feed read too: limited, none meets a 429.
    request.limitOrigin(backoff::originKey(base.toString()), resend::kRequestsPerSecond, 1000);
}

QList<QueryKind> ResendModule::queryKinds() const { return resend::queryKinds(); }

std::optional<PaletteSource> ResendModule::paletteSource(const QString& token) const
{
    if (token.isEmpty())
        return std::nullopt;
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

} // namespace corvane
