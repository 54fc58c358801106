#include "rendermodule.h"

#include "core/appstore.h"
#include "core/net/requestwithbackoff.h"
#include "providers/kit/querykit.h"
#include "providers/render/palette.h"
#include "providers/render/renderqueries.h"

namespace corvane {

RenderModule::RenderModule(RequestWithBackoff& request, QUrl base, AppStore& store) : m_client(request, base)
{
    m_client.http().observeReads(kit::statusReporter(store, ProviderKey::Render));
    // The deploy watch reads every service: within Render's published rate, never a burst past it.
    request.limitOrigin(backoff::originKey(base.toString()), render::kReadsPerMinute, 60000);
}

QList<QueryKind> RenderModule::queryKinds() const { return render::queryKinds(); }

std::optional<PaletteSource> RenderModule::paletteSource(const QString& token) const
{
    if (token.isEmpty())
        return std::nullopt;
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

} // namespace corvane
