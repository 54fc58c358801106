#include "renderviews.h"

#include "renderview.h"

namespace corvane {

std::unique_ptr<ProviderViews> renderViews(RenderModule& module)
{
    return std::make_unique<ModuleViews<RenderModule>>(module, [](UiContext& ui, RenderModule& m) { return new RenderView(ui, m.client()); });
}

} // namespace corvane
