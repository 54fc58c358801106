// Render as one provider module: its client, the kinds of its cached data and its palette list.
#pragma once

#include "providers/kit/providermodule.h"
#include "providers/render/renderclient.h"
#include "providers/render/records.h"
#include "providers/render/key.h"

namespace corvane {

class AppStore;

namespace render {
// The services as resources, probed at their public address when they have one that reads plainly.
QList<ResourceEntry> serviceResources(const QList<Service>& services);
} // namespace render

class RenderModule final : public ProviderModule {
public:
    // The store receives the status the answers tell.
    RenderModule(RequestWithBackoff& request, QUrl base, AppStore& store);

    const ProviderInfo& info() const override { return render::providerInfo(); }
    QList<QueryKind> queryKinds() const override;
    std::optional<PaletteSource> paletteSource(const QString& token) const override;
    std::optional<CatalogueLists> catalogueLists(const QString& token) const override;
    std::optional<QueryOptions> dashboardQuery(const QString& token) const override;
    std::optional<DashboardPart> dashboardPart(const MonitorInput& in) const override;
    FeedPart feedPart(const QueryState& list) const override;
    StatusPart statusPart(const QueryState* list) const override;
    std::optional<MetricsPart> metricsPart(const MonitorInput& in) const override;
    std::optional<ChannelMail> channelMail(const FeedEvent& event, const QueryState* list) const override;
    QList<FeedRecovery> recoveries(const QueryState& list) const override;

    RenderClient& client() { return m_client; }

private:
    mutable RenderClient m_client;
};

} // namespace corvane
