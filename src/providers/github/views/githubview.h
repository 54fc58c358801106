// The GitHub page: the shared provider frame with the Repos and Branches tabs, the filter and "Refresh". Read-only.
// The page holds the chosen repository; the tab buttons clear it.
#pragma once

#include "providers/views/providerpage.h"

namespace corvane {

class GitHubClient;

// The GitHub tile: the white mark on #24292e, 48 wide (with a #334155 border) or 28 wide.
QWidget* makeGitHubTile(int side, QWidget* parent);

class GitHubView final : public ProviderPage {
    Q_OBJECT
public:
    GitHubView(UiContext& ui, GitHubClient& client, QWidget* parent = nullptr);

    QString selectedRepo() const { return m_selected; }
    // Selects a repository and shows its branches.
    void chooseRepo(const QString& fullName);

protected:
    QWidget* createTab(const QString& key) override;
    std::optional<QueryOptions> busyQuery(const QString& token) override;
    void tabPressed(const QString& key) override;

private:
    GitHubClient& m_client;
    QString m_selected;
};

} // namespace corvane
