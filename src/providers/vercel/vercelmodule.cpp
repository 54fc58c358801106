#include "vercelmodule.h"

#include "core/appstore.h"
#include "providers/kit/querykit.h"
#include "providers/vercel/palette.h"
#include "providers/vercel/vercelqueries.h"

namespace corvane {

VercelModule::VercelModule(RequestWithBackoff& request, QUrl base, AppStore& store)
    : m_client(request, std::move(base), [&store] { return store.state().workspaceIds.value(ProviderKey::Vercel); })
{
    m_client.http().observeReads(kit::statusReporter(store, ProviderKey::Vercel));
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

} // namespace corvane
