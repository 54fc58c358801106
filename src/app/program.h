// The window program's object graph: the logic (`Runtime`) and what the views add to it, the providers' pages and
// the topology screens' context. main, corvane-look and the widget tests all build it here, so a provider added
// to providerModules() and providerViews() reaches all three.
#pragma once

#include "core/views/uicontext.h"
#include "providers/views/providerviews.h"
#include "runtime.h"
#include "topology/views/topologycontext.h"

namespace corvane {

using ProgramSeams = RuntimeSeams;
using ProviderViewList = std::vector<std::unique_ptr<ProviderViews>>;

// Every provider's page over its module, in the order of the modules.
ProviderViewList providerViews(const ProviderModules& modules);

class Program : public Runtime {
public:
    explicit Program(ProgramSeams seams);
    ~Program();

    ProviderViewList views;
    TopologyContext topology;

    // The view context for one window, with the palette fed by the modules.
    UiContext uiContext(AnimationDriver& animations, PopupHost& popups);
    // The page for a view id, made as a child of `parent`; null for an id without a page yet.
    QWidget* createView(const QString& id, UiContext& ui, QWidget* parent = nullptr);
};

} // namespace corvane
