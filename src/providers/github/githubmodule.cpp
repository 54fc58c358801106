#include "githubmodule.h"

#include "providers/github/githubqueries.h"

namespace corvane {

GitHubModule::GitHubModule(RequestWithBackoff& request, QUrl base, AppStore& store)
    : m_client(request, std::move(base))
{
    m_client.http().observeReads(kit::statusReporter(store, ProviderKey::Github));
}

QList<QueryKind> GitHubModule::queryKinds() const { return github::queryKinds(); }

std::optional<PaletteSource> GitHubModule::paletteSource(const QString&) const { return std::nullopt; }

} // namespace corvane
