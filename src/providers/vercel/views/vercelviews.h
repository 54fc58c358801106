// Vercel's page over its module.
#pragma once

#include "providers/vercel/vercelmodule.h"
#include "providers/views/providerviews.h"

namespace corvane {

class VercelViews final : public ProviderViews {
public:
    explicit VercelViews(VercelModule& module) : m_module(module) {}

    ProviderKey key() const override { return m_module.key(); }
    QWidget* createView(UiContext& ui) override;

private:
    VercelModule& m_module;
};

} // namespace corvane
