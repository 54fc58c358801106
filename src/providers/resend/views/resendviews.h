// Resend's page over its module.
#pragma once

#include "providers/resend/resendmodule.h"
#include "providers/views/providerviews.h"

namespace corvane {

std::unique_ptr<ProviderViews> resendViews(ResendModule& module);

} // namespace corvane
