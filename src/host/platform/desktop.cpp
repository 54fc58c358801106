/*
 * Picks the installer and the login-start implementation for the platform at compile time, and
 * copies the updater's part of the settings into its own config. Callers see only the interfaces
 * held by DesktopIntegration.
 */
#include "desktop.h"

#ifdef _WIN32
#include "windows/winsystem.h"
#else
#include "linux/debinstaller.h"
#include "linux/xdgautostart.h"
#endif

namespace corvane {

DesktopIntegration makeDesktopIntegration(const AppSettings& settings, const QString& program)
{
    // Gives "--hidden"; both platforms' login entries get the same argument, so a login start
    // stays in the tray.
    const QStringList atLogin{QStringLiteral("--") + hiddenStartOption()};
    DesktopIntegration d;
#ifdef _WIN32
    d.installer = std::make_unique<WinInstaller>();
    d.autostart = std::make_unique<WinRunKeyAutostart>(settings.productName, program, atLogin);
#else
    d.installer = std::make_unique<DebInstaller>();
    d.autostart = std::make_unique<XdgAutostart>(XdgAutostart::defaultDirectory(), settings.applicationId, program, atLogin);
#endif
    return d;
}

UpdaterConfig updaterConfig(const AppSettings& settings)
{
    UpdaterConfig c;
    c.endpoint = settings.updaterEndpoint;
    c.publicKey = settings.updaterPublicKey;
    c.downloadOrigins = settings.updaterDownloadOrigins;
    c.currentVersion = settings.version;
    c.target = buildTarget();
    return c;
}

} // namespace corvane
