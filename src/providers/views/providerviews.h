// What the window adds to a provider's logic module: its page and its mark. One small factory per provider, built over the
// module the program's logic already holds, so the headless service links none of it.
#pragma once

#include "core/providerkey.h"
#include "core/views/providerlogo.h"

#include <functional>
#include <memory>

class QWidget;

namespace corvane {

struct UiContext;

class ProviderViews {
public:
    virtual ~ProviderViews() = default;

    virtual ProviderKey key() const = 0;
    // The provider's page; the caller owns it.
    virtual QWidget* createView(UiContext& ui) = 0;
    // Its mark on the settings, dashboard and welcome tiles.
    virtual MarkPainter mark() const = 0;
};

// The usual factory: the page `create` builds over the module.
template <class Module> class ModuleViews final : public ProviderViews {
public:
    using Create = std::function<QWidget*(UiContext&, Module&)>;
    ModuleViews(Module& module, Create create, MarkPainter mark)
        : m_module(module), m_create(std::move(create)), m_mark(std::move(mark))
    {
    }

    ProviderKey key() const override { return m_module.key(); }
    QWidget* createView(UiContext& ui) override { return m_create(ui, m_module); }
    MarkPainter mark() const override { return m_mark; }

private:
    Module& m_module;
    Create m_create;
    MarkPainter m_mark;
};

} // namespace corvane
