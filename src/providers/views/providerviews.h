// What the window adds to a provider's logic module: its page. One small factory per provider, built over the
// module the program's logic already holds, so the headless service links none of it.
#pragma once

#include "core/providerkey.h"

class QWidget;

namespace corvane {

struct UiContext;

class ProviderViews {
public:
    virtual ~ProviderViews() = default;

    virtual ProviderKey key() const = 0;
    // The provider's page; the caller owns it.
    virtual QWidget* createView(UiContext& ui) = 0;
};

} // namespace corvane
