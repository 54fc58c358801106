#include "program.h"

#include "core/views/settingsview.h"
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
template <class Module>
void addViews(ProviderViewList& views, ProviderModule* module, std::unique_ptr<ProviderViews> (*make)(Module&))
{
    if (auto* typed = dynamic_cast<Module*>(module))
        views.push_back(make(*typed));
}
} // namespace

ProviderViewList providerViews(const ProviderModules& modules)
{
    ProviderViewList views;
    for (const auto& m : modules) {
        addViews(views, m.get(), &vercelViews);
        addViews(views, m.get(), &renderViews);
        addViews(views, m.get(), &koyebViews);
        addViews(views, m.get(), &githubViews);
        addViews(views, m.get(), &resendViews);
    }
    return views;
}

Program::Program(ProgramSeams seams)
    : Runtime(std::move(seams))
    , views(providerViews(modules))
    , topology{workflows, poller, resources}
{
}

Program::~Program() = default;

UiContext Program::uiContext(AnimationDriver& animations, PopupHost& popups)
{
    UiContext ui{context, animations, popups, {}};
    ui.paletteSources = [this] { return paletteSources(); };
    ui.notificationSettings = [this](UiContext& context) -> QWidget* {
        return new ChannelSettings(context, channelStore, channelSender);
    };
    return ui;
}

QWidget* Program::createView(const QString& id, UiContext& ui, QWidget* parent)
{
    if (id == u"dashboard")
        return new DashboardView(ui, dashboardQueries(), dayQueries(), parent);
    if (id == u"notifications")
        return new NotificationsView(ui, events, parent);
    if (id == u"settings")
        return new SettingsView(ui, parent);
    if (id == u"topology")
        return new TopologyView(ui, topology, parent);
    if (const auto key = providerKeyFromName(id))
        for (const auto& v : views)
            if (v->key() == *key)
                return v->createView(ui);
    return nullptr;
}

} // namespace corvane
