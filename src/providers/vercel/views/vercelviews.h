// Vercel's page over its module.
#pragma once

#include "providers/vercel/vercelmodule.h"
#include "providers/views/providerviews.h"

namespace corvane {

std::unique_ptr<ProviderViews> vercelViews(VercelModule& module);

} // namespace corvane
