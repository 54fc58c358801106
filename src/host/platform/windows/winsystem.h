// Start at login and installer launch on Windows, on the plain Win32 helpers. Compiled only on Windows.
#pragma once

#ifdef _WIN32
#include "host/autostart.h"
#include "host/update/installer.h"

#include <QStringList>

namespace corvane {

// The per-user Run key value "Corvane" holds the quoted program and its arguments.
class WinRunKeyAutostart final : public Autostart {
public:
    WinRunKeyAutostart(QString valueName, QString program, QStringList arguments);
    bool isEnabled() const override;
    Status setEnabled(bool enabled) override;

private:
    QString m_valueName;
    QString m_program;
    QStringList m_arguments;
};

// A running program cannot be replaced: the verified installer is started on its own and this process ends;
// the installer starts the new version.
class WinInstaller final : public UpdateInstaller {
public:
    QString packageSuffix() const override { return QStringLiteral("exe"); }
    QCoro::Task<Status> install(QString path) override;
    void restart() override;
    bool keepsFileAfterInstall() const override { return true; }
};

} // namespace corvane
#endif
