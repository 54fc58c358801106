/*
 * Installs a downloaded .deb by running apt-get behind an elevation command, then starts the
 * installed program anew. install() checks the file, builds the command line with command(), waits
 * for the process and lets failure() turn the outcome into text. restart() is a separate step for
 * the caller to take after a success.
 */
#include "debinstaller.h"

#include <QCoreApplication>
#include <QCoroProcess>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace corvane {

DebInstaller::DebInstaller(QStringList elevate, QString installedProgram, QStringList restartArguments)
    : m_elevate(std::move(elevate))
    , m_installedProgram(std::move(installedProgram))
    , m_restartArguments(std::move(restartArguments))
{
}

// The elevation words come first, so the program that runs is the first of them, or apt-get itself
// when there are none. With --no-remove apt-get gives up rather than remove a package.
QStringList DebInstaller::command(const QString& path) const
{
    // An absolute path tells apt-get it is a file, not a package name.
    return m_elevate + QStringList{QStringLiteral("apt-get"), QStringLiteral("install"), QStringLiteral("-y"),
                                   QStringLiteral("--no-remove"), QFileInfo(path).absoluteFilePath()};
}

// The order matters: the exit code means something only for a process that started and did not
// crash. Nullopt is success.
std::optional<QString> DebInstaller::failure(bool started, bool crashed, int exitCode)
{
    if (!started)
        return QStringLiteral("The update could not be installed: pkexec is not available");
    if (crashed)
        return QStringLiteral("The update could not be installed: the package manager stopped unexpectedly");
    // pkexec: 126 when the password dialog was dismissed, 127 when authorisation was refused.
    if (exitCode == 126 || exitCode == 127)
        return QStringLiteral("The update was not installed: the administrator's password was not given");
    if (exitCode != 0)
        return QStringLiteral("The update could not be installed: apt-get exited with code %1").arg(exitCode);
    return std::nullopt;
}

QCoro::Task<Status> DebInstaller::install(QString path)
{
    QFile deb(path);
    // A .deb is an ar archive whose first member is debian-binary: 8 bytes of magic and 13 of name
    // make the 21 read.
    if (!deb.open(QIODevice::ReadOnly) || deb.read(21) != QByteArrayView("!<arch>\ndebian-binary"))
        co_return Error{QStringLiteral("The update could not be installed: it is not a Debian package")};
    deb.close();

    const QStringList cmd = command(path);
    // Waiting for a program that cannot start would only end on a timeout.
    const QString program = QStandardPaths::findExecutable(cmd.first());
    if (program.isEmpty())
        co_return Error{*failure(false, false, 0)};
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Discarded rather than piped, since nobody here reads it; errors go to this program's own
    // stderr.
    process.setStandardOutputFile(QProcess::nullDevice());
    const bool started = co_await qCoro(process).start(program, cmd.mid(1), QIODevice::ReadOnly);
    // -1 waits without limit, as the password dialog and the installation may both take long.
    if (started)
        co_await qCoro(process).waitForFinished(-1);
    if (auto why = failure(started, started && process.exitStatus() == QProcess::CrashExit, process.exitCode()))
        co_return Error{*why};
    co_return success();
}

void DebInstaller::restart()
{
    // Detached, so the new process outlives this one.
    QProcess::startDetached(m_installedProgram, m_restartArguments);
    QCoreApplication::exit(0);
}

} // namespace corvane
