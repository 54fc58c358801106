// Render as one provider module: its client, the kinds of its cached data and its palette list.
#pragma once

#include "providers/kit/providermodule.h"
#include "providers/render/renderclient.h"

namespace corvane {

class AppStore;

class RenderModule final : public ProviderModule {
public:
    // The store receives the status the answers tell.
    RenderModule(RequestWithBackoff& request, QUrl base, AppStore& store);

    ProviderKey key() const override { return ProviderKey::Render; }
    QList<QueryKind> queryKinds() const override;
    std::optional<PaletteSource> paletteSource(const QString& token) const override;
    std::optional<QueryOptions> dashboardQuery(const QString& token) const override;

    RenderClient& client() { return m_client; }

private:
    mutable RenderClient m_client;
};

} // namespace corvane
