#include "resendviews.h"

#include "resendview.h"

namespace corvane {

std::unique_ptr<ProviderViews> resendViews(ResendModule& module)
{
    return std::make_unique<ModuleViews<ResendModule>>(module, [](UiContext& ui, ResendModule& m) { return new ResendView(ui, m.client()); });
}

} // namespace corvane
