#include "koyebviews.h"

#include "koyebview.h"

namespace corvane {

std::unique_ptr<ProviderViews> koyebViews(KoyebModule& module)
{
    return std::make_unique<ModuleViews<KoyebModule>>(module, [](UiContext& ui, KoyebModule& m) { return new KoyebView(ui, m.client()); });
}

} // namespace corvane
