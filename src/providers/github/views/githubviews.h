// GitHub's page over its module.
#pragma once

#include "providers/github/githubmodule.h"
#include "providers/views/providerviews.h"

namespace corvane {

class GitHubViews final : public ProviderViews {
public:
    explicit GitHubViews(GitHubModule& module) : m_module(module) {}

    ProviderKey key() const override { return m_module.key(); }
    QWidget* createView(UiContext& ui) override;

private:
    GitHubModule& m_module;
};

} // namespace corvane
