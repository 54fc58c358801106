#include "githubviews.h"

#include "githubview.h"

namespace corvane {

std::unique_ptr<ProviderViews> githubViews(GitHubModule& module)
{
    return std::make_unique<ModuleViews<GitHubModule>>(module, [](UiContext& ui, GitHubModule& m) { return new GitHubView(ui, m.client()); });
}

} // namespace corvane
