/*
 * Switches start at login by creating or deleting one .desktop file. The file's existence is the
 * whole state and nothing is cached, so isEnabled() also sees changes made by other programs.
 * Enabling creates the folder and writes entry(), whose Exec line is built from arguments passed
 * one by one through quoteExecArgument().
 */
#include "xdgautostart.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace corvane {

// Two layers of escaping are applied, and their order matters: first a backslash before each
// character special inside quotes, then the doubling for the entry value. For example, a$b becomes
// a\$b, then "a\\$b"; a single backslash ends up as four.
QString quoteExecArgument(const QString& argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty argument is not plain, so it is written as "" instead of vanishing from the line.
    bool plain = !argument.isEmpty();
    for (QChar c : argument)
        plain = plain && !reserved.contains(c);
    QString out = argument;
    // "%" is a field code even inside quotes; doubling it makes it a literal.
    out.replace(u'%', QStringLiteral("%%"));
    // "%" is not in the reserved set, so 50% comes out as 50%% without quotes.
    if (plain)
        return out;
    QString quoted;
    for (QChar c : std::as_const(out)) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    // The whole entry value is itself unescaped once ("\\" → "\"), so each backslash is written twice.
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    return u'"' + quoted + u'"';
}

XdgAutostart::XdgAutostart(QString directory, QString desktopId, QString program, QStringList arguments)
    : m_directory(std::move(directory))
    , m_desktopId(std::move(desktopId))
    , m_program(std::move(program))
    , m_arguments(std::move(arguments))
{
}

QString XdgAutostart::defaultDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
}

QString XdgAutostart::filePath() const { return m_directory + u'/' + m_desktopId + QStringLiteral(".desktop"); }

bool XdgAutostart::isEnabled() const { return QFile::exists(filePath()); }

QByteArray XdgAutostart::entry() const
{
    QStringList exec{quoteExecArgument(m_program)};
    for (const QString& a : m_arguments)
        exec << quoteExecArgument(a);
    // Both values go into one arg() call, which substitutes in a single pass; chained calls could
    // replace a "%2" inside text already inserted.
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Name=Corvane\n"
                                  "Comment=Unified deployment monitor\n"
                                  "Icon=%1\n"
                                  "Exec=%2\n"
                                  "Terminal=false\n"
                                  "X-GNOME-Autostart-enabled=true\n")
                       .arg(m_desktopId, exec.join(u' '));
    return text.toUtf8();
}

Status XdgAutostart::setEnabled(bool enabled)
{
    if (!enabled) {
        QFile f(filePath());
        if (f.exists() && !f.remove())
            return Error{QStringLiteral("Could not remove %1: %2").arg(filePath(), f.errorString())};
        return success();
    }
    if (!QDir().mkpath(m_directory))
        return Error{QStringLiteral("Could not create %1").arg(m_directory)};
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a failed write
    // leaves an earlier entry as it was.
    QSaveFile f(filePath());
    if (!f.open(QIODevice::WriteOnly) || f.write(entry()) < 0 || !f.commit())
        return Error{QStringLiteral("Could not write %1: %2").arg(filePath(), f.errorString())};
    return success();
}

} // namespace corvane
