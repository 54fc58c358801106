// This system's pieces of desktop integration, chosen at build time: how updates install and how the program
// starts at login.
#pragma once

#include "host/autostart.h"
#include "host/settings.h"
#include "host/update/installer.h"
#include "host/update/updater.h"

#include <memory>

namespace corvane {

struct DesktopIntegration {
    std::unique_ptr<UpdateInstaller> installer;
    std::unique_ptr<Autostart> autostart;
};

// The option that starts the program in the tray with its window hidden, as the login start does.
inline QString hiddenStartOption() { return QStringLiteral("hidden"); }

// `program` is the running executable, started at login.
DesktopIntegration makeDesktopIntegration(const AppSettings& settings, const QString& program);

// The updater's settings: the embedded ones (and user overrides) plus this build's version and target.
UpdaterConfig updaterConfig(const AppSettings& settings);

} // namespace corvane
