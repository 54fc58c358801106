// GitHub as one provider module: its client, the kinds of its cached data. It offers no palette list.
#pragma once

#include "providers/github/githubclient.h"
#include "providers/github/records.h"
#include "providers/kit/providermodule.h"
#include "providers/github/key.h"

namespace corvane {

namespace github {
// The step after a successful token test: the answer's `login`, or none.
std::optional<QString> loginFromBody(const QByteArray& body);
// The repositories as resources: opened at their page, never probed.
QList<ResourceEntry> repoResources(const QList<Repo>& repos);
} // namespace github

class AppStore;

class GitHubModule final : public ProviderModule {
public:
    // The store receives the status the answers tell.
    GitHubModule(RequestWithBackoff& request, QUrl base, AppStore& store);

    const ProviderInfo& info() const override { return github::providerInfo(); }
    QList<QueryKind> queryKinds() const override;
    std::optional<PaletteSource> paletteSource(const QString& token) const override;
    std::optional<CatalogueLists> catalogueLists(const QString& token) const override;
    std::optional<QueryOptions> repositoriesQuery(const QString& token) const override;

    GitHubClient& client() { return m_client; }

private:
    mutable GitHubClient m_client;
};

} // namespace corvane
