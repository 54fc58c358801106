// Koyeb as one provider module: its client, the kinds of its cached data and its palette list.
#pragma once

#include "providers/kit/providermodule.h"
#include "providers/koyeb/koyebclient.h"
#include "providers/koyeb/key.h"

namespace corvane {

class AppStore;

class KoyebModule final : public ProviderModule {
public:
    // The store receives the status the answers tell.
    KoyebModule(RequestWithBackoff& request, QUrl base, AppStore& store);

    const ProviderInfo& info() const override { return koyeb::providerInfo(); }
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

    KoyebClient& client() { return m_client; }

private:
    mutable KoyebClient m_client;
};

} // namespace corvane
