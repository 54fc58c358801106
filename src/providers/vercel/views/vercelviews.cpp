#include "vercelviews.h"

#include "vercelview.h"

namespace corvane {

std::unique_ptr<ProviderViews> vercelViews(VercelModule& module)
{
    return std::make_unique<ModuleViews<VercelModule>>(module, [](UiContext& ui, VercelModule& m) { return new VercelView(ui, m.client(), nullptr, m.githubRepos()); });
}

} // namespace corvane
