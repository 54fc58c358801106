// Koyeb's page over its module.
#pragma once

#include "providers/koyeb/koyebmodule.h"
#include "providers/views/providerviews.h"

namespace corvane {

class KoyebViews final : public ProviderViews {
public:
    explicit KoyebViews(KoyebModule& module) : m_module(module) {}

    ProviderKey key() const override { return m_module.key(); }
    QWidget* createView(UiContext& ui) override;

private:
    KoyebModule& m_module;
};

} // namespace corvane
