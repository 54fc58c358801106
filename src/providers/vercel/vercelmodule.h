// Vercel as one provider module: its client, the kinds of its cached data and its palette list.
#pragma once

#include "providers/kit/providermodule.h"
#include "providers/vercel/vercelqueries.h"

namespace corvane {

class AppStore;

class VercelModule final : public ProviderModule {
public:
    // The store gives the Workspace ID (sent as the team) and receives the status the answers tell.
    VercelModule(RequestWithBackoff& request, QUrl base, AppStore& store);

    ProviderKey key() const override { return ProviderKey::Vercel; }
    QList<QueryKind> queryKinds() const override;
    std::optional<PaletteSource> paletteSource(const QString& token) const override;
    std::optional<QueryOptions> dashboardQuery(const QString& token) const override;
    std::optional<QueryOptions> dayQuery(const QString& token, const Clock& clock) const override;

    VercelClient& client() { return m_client; }
    // Where the creation dialog finds the GitHub repositories (the GitHub module's query).
    void setGitHubRepos(vercel::GitHubRepoQuery repos) { m_githubRepos = std::move(repos); }
    const vercel::GitHubRepoQuery& githubRepos() const { return m_githubRepos; }

private:
    mutable VercelClient m_client;
    vercel::GitHubRepoQuery m_githubRepos;
};

} // namespace corvane
