// GitHub's page over its module.
#pragma once

#include "providers/github/githubmodule.h"
#include "providers/views/providerviews.h"

namespace corvane {

std::unique_ptr<ProviderViews> githubViews(GitHubModule& module);

} // namespace corvane
