// Vercel as one provider module: its client, the kinds of its cached data and its palette list.
#pragma once

#include "providers/kit/providermodule.h"
#include "providers/vercel/vercelqueries.h"
#include "providers/vercel/key.h"

namespace corvane {

class AppStore;

namespace vercel {
// The projects as resources, each probed at its default address on the platform's application domain when its
// name reads plainly as a host name.
QList<ResourceEntry> projectResources(const QList<Project>& projects, const QString& appDomain = QStringLiteral("vercel.app"));
} // namespace vercel

class VercelModule final : public ProviderModule {
public:
    // The store gives the Workspace ID (sent as the team) and receives the status the answers tell.
    VercelModule(RequestWithBackoff& request, QUrl base, AppStore& store);

    const ProviderInfo& info() const override { return vercel::providerInfo(); }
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

    VercelClient& client() { return m_client; }
    // The creation dialog offers the GitHub module's repositories.
    void meet(const ProviderModule& other) override;
    const vercel::GitHubRepoQuery& githubRepos() const { return m_githubRepos; }

private:
    mutable VercelClient m_client;
    vercel::GitHubRepoQuery m_githubRepos;
};

} // namespace corvane
