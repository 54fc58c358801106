// What every view receives: the program's long-lived objects plus the window's animation clock and pop-up slot.
#pragma once

#include "core/appcontext.h"

namespace corvane {

class AnimationDriver;
class PopupHost;

struct UiContext {
    AppContext& app;
    AnimationDriver& animations;
    PopupHost& popups;
};

} // namespace corvane
