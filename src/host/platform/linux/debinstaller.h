// Installs a verified Debian package through the system's package manager, asking for the administrator's
// password with pkexec, then starts the installed program.
#pragma once

#include "host/update/installer.h"

#include <QStringList>

namespace corvane {

class DebInstaller final : public UpdateInstaller {
public:
    // `elevate` runs the package manager as the administrator; `installedProgram` is what the package installs.
    explicit DebInstaller(QStringList elevate = {QStringLiteral("pkexec")},
                          QString installedProgram = QStringLiteral("/usr/bin/corvane"), QStringList restartArguments = {});

    QString packageSuffix() const override { return QStringLiteral("deb"); }
    QCoro::Task<Status> install(QString path) override;
    void restart() override;

    // The command line: never through a shell; apt may not remove anything to make room.
    QStringList command(const QString& path) const;
    // What a finished package-manager run means for the user; nothing when it succeeded.
    static std::optional<QString> failure(bool started, bool crashed, int exitCode);

private:
    QStringList m_elevate;
    QString m_installedProgram;
    QStringList m_restartArguments;
};

} // namespace corvane
