#include "koyebmodule.h"

#include "core/appstore.h"
#include "providers/kit/querykit.h"
#include "providers/koyeb/koyebqueries.h"
#include "providers/koyeb/palette.h"

namespace corvane {

KoyebModule::KoyebModule(RequestWithBackoff& request, QUrl base, AppStore& store) : m_client(request, std::move(base))
{
    m_client.http().observeReads(kit::statusReporter(store, ProviderKey::Koyeb));
}

QList<QueryKind> KoyebModule::queryKinds() const { return koyeb::queryKinds(); }

std::optional<PaletteSource> KoyebModule::paletteSource(const QString& token) const
{
    if (token.isEmpty())
        return std::nullopt;
    return PaletteSource{koyeb::appsQuery(m_client, token),
                         [](const QueryState& s) { return koyeb::paletteItems(s.value<QList<koyeb::App>>()); }};
}

std::optional<QueryOptions> KoyebModule::dashboardQuery(const QString& token) const
{
    if (token.isEmpty())
        return std::nullopt;
    return koyeb::servicesQuery(m_client, token);
}

} // namespace corvane
