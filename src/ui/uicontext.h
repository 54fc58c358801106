// What every view receives: the program's long-lived objects plus the window's animation clock and pop-up slot.
#pragma once

#include "core/appcontext.h"
#include "core/cardface.h"
#include "core/palette.h"
#include "core/query/querycache.h"
#include "core/providerkey.h"
#include "ui/providerlogo.h"

#include <functional>

class QWidget;

namespace corvane {

class AnimationDriver;
class Autostart;
class PopupHost;
class UpdateNotice;

struct UiContext {
    AppContext& app;
    AnimationDriver& animations;
    PopupHost& popups;
    // The providers' palette lists for the current tokens, in provider order.
    std::function<QList<PaletteSource>()> paletteSources = {};
    // Each provider's mark (the store lists the providers); none: no mark.
    std::function<MarkPainter(const ProviderKey&)> providerMark = {};
    MarkPainter markOf(const ProviderKey& key) const { return providerMark ? providerMark(key) : MarkPainter(); }
    // Host extras a view offers only when present: the sidebar's update notice, the start-at-login switch.
    UpdateNotice* updates = nullptr;
    Autostart* autostart = nullptr;
    // Demo mode: `tryDemo` starts it (offered by the welcome and the settings when set); `leaveDemo`, set only in
    // demo mode, ends it and brings back the person's own profile.
    std::function<void()> tryDemo = {};
    std::function<void()> leaveDemo = {};
    // The settings' "Notificaciones" section, built by the program that holds the channels; none without.
    std::function<QWidget*(UiContext&)> notificationSettings = {};
};

} // namespace corvane
