// Resend as one provider module: its client, the kinds of its cached data and its palette list.
#pragma once

#include "providers/kit/providermodule.h"
#include "providers/resend/resendclient.h"
#include "providers/resend/key.h"

namespace corvane {

class AppStore;

class ResendModule final : public ProviderModule {
public:
    // The store receives the status the answers tell; requests to the API's origin are paced to its limit.
    ResendModule(RequestWithBackoff& request, QUrl base, AppStore& store);

    const ProviderInfo& info() const override { return resend::providerInfo(); }
    QList<QueryKind> queryKinds() const override;
    std::optional<PaletteSource> paletteSource(const QString& token) const override;
    std::optional<CatalogueLists> catalogueLists(const QString& token) const override;
    std::optional<QueryOptions> dashboardQuery(const QString& token) const override;
    std::optional<DashboardPart> dashboardPart(const MonitorInput& in) const override;
    FeedPart feedPart(const QueryState& list) const override;
    StatusPart statusPart(const QueryState* list) const override;
    std::optional<MetricsPart> metricsPart(const MonitorInput& in) const override;
    std::optional<ChannelMail> channelMail(const FeedEvent& event, const QueryState* list) const override;
    std::optional<QueryOptions> dayQuery(const QString& token, const Clock& clock) const override;

    ResendClient& client() { return m_client; }

private:
    mutable ResendClient m_client;
};

} // namespace corvane
