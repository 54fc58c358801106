// The Vercel page: the shared provider frame with four tabs, the filter and "Refresh".
#pragma once

#include "providers/vercel/vercelqueries.h"
#include "providers/views/providerpage.h"

namespace corvane {

class VercelClient;

class VercelView final : public ProviderPage {
    Q_OBJECT
public:
    VercelView(UiContext& ui, VercelClient& client, QWidget* parent = nullptr, vercel::GitHubRepoQuery githubRepos = {});

protected:
    QWidget* createTab(const QString& key) override;
    std::optional<QueryOptions> busyQuery(const QString& token) override;

private:
    VercelClient& m_client;
    vercel::GitHubRepoQuery m_githubRepos;
};

} // namespace corvane
