// Koyeb's page over its module.
#pragma once

#include "providers/koyeb/koyebmodule.h"
#include "providers/views/providerviews.h"

namespace corvane {

std::unique_ptr<ProviderViews> koyebViews(KoyebModule& module);

} // namespace corvane
