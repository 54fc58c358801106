/*
 * Connects the autostart and updater interfaces to the Win32 helpers, converting QString to UTF-16
 * and a nonzero code to an Error. For autostart the registry value is the whole state: enabling
 * writes it and disabling deletes it. An update launches the installer in install() and ends this
 * process through restart().
 */
#include "winsystem.h"

#ifdef _WIN32
#include "winprocess.h"
#include "winrunkey.h"

#include <QCoreApplication>
#include <QDir>

namespace corvane {

namespace {
std::u16string u16(const QString& s)
{
    return s.toStdU16String();
}
QString errorText(std::uint32_t code)
{
    return QStringLiteral("Windows error code %1").arg(code);
}
} // namespace

WinRunKeyAutostart::WinRunKeyAutostart(QString valueName, QString program, QStringList arguments)
    : m_valueName(std::move(valueName))
    , m_program(QDir::toNativeSeparators(program))
    , m_arguments(std::move(arguments))
{
}

bool WinRunKeyAutostart::isEnabled() const
{
    // The command is read but not compared: the value's presence alone counts as enabled.
    std::u16string command;
    return win::runKeyRead(u16(m_valueName), command) == 0;
}

Status WinRunKeyAutostart::setEnabled(bool enabled)
{
    if (!enabled) {
        const auto code = win::runKeyRemove(u16(m_valueName));
        if (code != 0 && code != 2) // already absent is fine
            return Error{errorText(code)};
        return success();
    }
    std::vector<std::u16string> args;
    for (const QString& a : m_arguments)
        args.push_back(u16(a));
    if (const auto code = win::runKeyWrite(u16(m_valueName), win::commandLine(u16(m_program), args)); code != 0)
        return Error{errorText(code)};
    return success();
}

QCoro::Task<Status> WinInstaller::install(QString path)
{
    // Success means that the installer has started, not that it has finished.
    if (const auto code = win::startDetached(u16(QDir::toNativeSeparators(path)), {}); code != 0)
        co_return Error{QStringLiteral("The installer could not be started: ") + errorText(code)};
    co_return success();
}

// exit() only tells the event loop to stop and then returns, so code after the call still runs.
void WinInstaller::restart() { QCoreApplication::exit(0); }

} // namespace corvane
#endif
