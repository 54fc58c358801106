/*
 * Builds the widget side of the program on top of the Runtime. Each module is matched by key to a
 * maker, which turns it into a page factory; createView() and mark() then search the resulting
 * `views`, and uiContext() hands a window callbacks into the same object. The factories are made
 * over the modules, so the Runtime base has to exist before `views` and outlive it.
 */
#include "program.h"

#include "shell/settingsview.h"
#include "monitoring/views/channelsettings.h"
#include "monitoring/views/dashboardview.h"
#include "monitoring/views/notificationsview.h"
#include "providers/github/views/githubviews.h"
#include "providers/koyeb/views/koyebviews.h"
#include "providers/render/views/renderviews.h"
#include "providers/resend/views/resendviews.h"
#include "providers/vercel/views/vercelviews.h"
#include "topology/views/topologyview.h"

namespace corvane {

namespace {
// The key names the module's type: the module a maker is given is the one it was written for.
template <class Module>
ProviderViewsMaker viewsOf(ProviderKey key, std::unique_ptr<ProviderViews> (*make)(Module&))
{
    // The cast is unchecked: key and `make` must belong to the same provider, since
    // providerViews() compares only the keys.
    return {std::move(key), [make](ProviderModule& module) { return make(static_cast<Module&>(module)); }};
}
} // namespace

ProviderViewsMakers providerViewMakers()
{
    return {viewsOf(vercel::kKey, &vercelViews), viewsOf(render::kKey, &renderViews),
            viewsOf(resend::kKey, &resendViews), viewsOf(koyeb::kKey, &koyebViews),
            viewsOf(github::kKey, &githubViews)};
}

ProviderViewList providerViews(const ProviderModules& modules, const ProviderViewsMakers& makers)
{
    ProviderViewList views;
    // The modules drive the outer loop, so their order wins whatever the order of the makers.
    for (const auto& m : modules)
        for (const ProviderViewsMaker& maker : makers)
            if (maker.key == m->key())
                views.push_back(maker.make(*m));
    return views;
}

Program::Program(ProgramSeams seams, ProviderViewsMakers viewMakers)
    : Runtime(std::move(seams))
    , views(providerViews(modules, viewMakers.empty() ? providerViewMakers() : viewMakers))
    , topology{workflows, poller, resources}
{
}

Program::~Program() = default;

UiContext Program::uiContext(AnimationDriver& animations, PopupHost& popups)
{
    // The callbacks set below capture `this`, so the context must not be used after the program is
    // gone.
    UiContext ui{context, animations, popups, {}};
    ui.paletteSources = [this] { return paletteSources(); };
    ui.providerMark = [this](const ProviderKey& key) { return mark(key); };
    // The parameter `context` hides the Runtime member of that name: the widget gets the caller's
    // context.
    ui.notificationSettings = [this](UiContext& context) -> QWidget* {
        return new ChannelSettings(context, channelStore, channelSender);
    };
    return ui;
}

QWidget* Program::createView(const QString& id, UiContext& ui, QWidget* parent)
{
    if (id == u"dashboard")
        return new DashboardView(ui, feedModules(), parent);
    if (id == u"notifications")
        return new NotificationsView(ui, events, parent);
    if (id == u"settings")
        return new SettingsView(ui, parent);
    if (id == u"topology")
        return new TopologyView(ui, topology, parent);
    // The fixed ids are tested first, so a provider named like one of them would not be reached
    // here.
    for (const auto& v : views)
        if (v->key().name() == id)
            return v->createView(ui);
    return nullptr;
}

MarkPainter Program::mark(const ProviderKey& key) const
{
    for (const auto& v : views)
        if (v->key() == key)
            return v->mark();
    return {};
}

} // namespace corvane
