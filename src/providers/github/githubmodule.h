// GitHub as one provider module: its client, the kinds of its cached data. It offers no palette list.
#pragma once

#include "providers/github/githubclient.h"
#include "providers/kit/providermodule.h"

namespace corvane {

class AppStore;

class GitHubModule final : public ProviderModule {
public:
    // The store receives the status the answers tell.
    GitHubModule(RequestWithBackoff& request, QUrl base, AppStore& store);

    ProviderKey key() const override { return ProviderKey::Github; }
    QList<QueryKind> queryKinds() const override;
    std::optional<PaletteSource> paletteSource(const QString& token) const override;

    GitHubClient& client() { return m_client; }

private:
    GitHubClient m_client;
};

} // namespace corvane
