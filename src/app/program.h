// The window program's object graph: the logic (`Runtime`) and what the views add to it, the providers' pages and
// the topology screens' context. main, corvane-look and the widget tests all build it here, so a provider added
// to providerModuleMakers() and providerViewMakers() reaches all three.
#pragma once

#include "core/views/uicontext.h"
#include "providers/views/providerviews.h"
#include "runtime.h"
#include "topology/views/topologycontext.h"

namespace corvane {

using ProgramSeams = RuntimeSeams;
using ProviderViewList = std::vector<std::unique_ptr<ProviderViews>>;
// Makes the page factory of the module it names (its key), over that module.
struct ProviderViewsMaker {
    ProviderKey key;
    std::function<std::unique_ptr<ProviderViews>(ProviderModule&)> make;
};
using ProviderViewsMakers = std::vector<ProviderViewsMaker>;

// Every provider's page factory; a module none names has no page.
ProviderViewsMakers providerViewMakers();
// The page factories of the modules, in the order of the modules.
ProviderViewList providerViews(const ProviderModules& modules, const ProviderViewsMakers& makers);

class Program : public Runtime {
public:
    // `views`: the page factories; empty: providerViewMakers().
    explicit Program(ProgramSeams seams, ProviderViewsMakers views = {});
    ~Program();

    ProviderViewList views;
    TopologyContext topology;

    // The view context for one window, with the palette fed by the modules.
    UiContext uiContext(AnimationDriver& animations, PopupHost& popups);
    // The page for a view id, made as a child of `parent`; null for an id without a page yet.
    QWidget* createView(const QString& id, UiContext& ui, QWidget* parent = nullptr);
    // A provider's mark; none for a provider without a page.
    MarkPainter mark(const ProviderKey& key) const;
};

} // namespace corvane
