// Render's page over its module.
#pragma once

#include "providers/render/rendermodule.h"
#include "providers/views/providerviews.h"

namespace corvane {

std::unique_ptr<ProviderViews> renderViews(RenderModule& module);

} // namespace corvane
