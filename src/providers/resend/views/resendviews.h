// Resend's page over its module.
#pragma once

#include "providers/resend/resendmodule.h"
#include "providers/views/providerviews.h"

namespace corvane {

class ResendViews final : public ProviderViews {
public:
    explicit ResendViews(ResendModule& module) : m_module(module) {}

    ProviderKey key() const override { return m_module.key(); }
    QWidget* createView(UiContext& ui) override;

private:
    ResendModule& m_module;
};

} // namespace corvane
