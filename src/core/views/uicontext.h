// What every view receives: the program's long-lived objects plus the window's animation clock and pop-up slot.
#pragma once

#include "core/appcontext.h"
#include "core/query/querycache.h"

#include <array>
#include <functional>
#include <optional>

namespace corvane {

class AnimationDriver;
class Autostart;
class PopupHost;
class UpdateNotice;

// The command palette's four lists (Vercel deployments, Render services, Resend e-mails, Koyeb apps) as the
// provider modules define their queries; a provider without a query (or a token) gives none.
using PaletteQueries = std::function<std::array<std::optional<QueryOptions>, 4>()>;

struct UiContext {
    AppContext& app;
    AnimationDriver& animations;
    PopupHost& popups;
    PaletteQueries paletteQueries = {};
    // Host extras a view offers only when present: the sidebar's update notice, the start-at-login switch.
    UpdateNotice* updates = nullptr;
    Autostart* autostart = nullptr;
};

} // namespace corvane
