// Render's page over its module.
#pragma once

#include "providers/render/rendermodule.h"
#include "providers/views/providerviews.h"

namespace corvane {

class RenderViews final : public ProviderViews {
public:
    explicit RenderViews(RenderModule& module) : m_module(module) {}

    ProviderKey key() const override { return m_module.key(); }
    QWidget* createView(UiContext& ui) override;

private:
    RenderModule& m_module;
};

} // namespace corvane
