// Desktop integration on freedesktop systems: the autostart entry, and installing a package through the
// elevated package manager (a stand-in script plays pkexec).
#include "host/platform/linux/debinstaller.h"
#include "host/platform/linux/xdgautostart.h"
#include "tasks.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "testmain.h"
namespace tst_desktop {

using namespace corvane;
using namespace corvane::test;

namespace {
QString write(const QString& path, const QByteArray& content, bool executable = false)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
    f.close();
    if (executable)
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    return path;
}

// A file that cannot be opened reads as empty, so comparing with expected text also fails when the
// file is missing.
QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestDesktop : public QObject {
    Q_OBJECT
private slots:
    // Switches the entry on, on again, off and off again; both repeats must succeed, so callers
    // need not ask for the state first.
    void autostartEntryWrittenAndRemoved()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("config/autostart"));
        XdgAutostart autostart(folder, QStringLiteral("dev.corvane.Corvane"), QStringLiteral("/opt/My Apps/corvane"),
                               {QStringLiteral("--hidden")});
        QVERIFY(!autostart.isEnabled());
        QVERIFY(autostart.setEnabled(true));
        QVERIFY(autostart.isEnabled());
        QCOMPARE(autostart.filePath(), folder + QStringLiteral("/dev.corvane.Corvane.desktop"));
        const QByteArray entry = read(autostart.filePath());
        QVERIFY(entry.startsWith("[Desktop Entry]\n"));
        // The line breaks on both sides pin the whole line: the path with its space is quoted, the
        // plain argument is not.
        QVERIFY(entry.contains("\nExec=\"/opt/My Apps/corvane\" --hidden\n"));
        QVERIFY(entry.contains("\nType=Application\n"));
        // Runs where the validator is installed and is skipped elsewhere; a correct entry makes it
        // print nothing and exit with 0.
        if (!QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty()) {
            QProcess validate;
            validate.start(QStringLiteral("desktop-file-validate"), {autostart.filePath()});
            QVERIFY(validate.waitForFinished());
            QCOMPARE(validate.readAll() + validate.readAllStandardError(), QByteArray());
            QCOMPARE(validate.exitCode(), 0);
        }
        QVERIFY(autostart.setEnabled(true)); // again: still one entry
        QVERIFY(autostart.setEnabled(false));
        QVERIFY(!autostart.isEnabled());
        QVERIFY(!QFile::exists(autostart.filePath()));
        QVERIFY(autostart.setEnabled(false)); // already off
    }

    void autostartFailureIsReported()
    {
        QTemporaryDir dir;
        // A plain file sits where a parent folder is needed, so creating the folder fails whatever
        // rights the test runs with, root included.
        const QString blocker = write(dir.filePath(QStringLiteral("file")), "not a folder");
        XdgAutostart autostart(blocker + QStringLiteral("/autostart"), QStringLiteral("dev.corvane.Corvane"),
                               QStringLiteral("/usr/bin/corvane"), {});
        const Status s = autostart.setEnabled(true);
        QVERIFY(!s);
        QVERIFY(s.errorMessage().startsWith(QStringLiteral("Could not create ")));
    }

    // The expected texts carry two layers of escaping: quoting inside the Exec value, then the
    // escaping of string values in a desktop file. A lone backslash becomes two inside the quotes
    // and four in the file; a dollar sign gets one backslash, which is then doubled.
    void execQuoting_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("plain") << "/usr/bin/corvane" << "/usr/bin/corvane";
        QTest::newRow("space") << "/opt/a b/corvane" << "\"/opt/a b/corvane\"";
        // A percent sign is doubled because a single one starts a field code such as %f; it does
        // not by itself call for quotes, as the space in the next row does.
        QTest::newRow("percent") << "/opt/100%/c" << "/opt/100%%/c";
        QTest::newRow("percent and space") << "/opt/100 %/c" << "\"/opt/100 %%/c\"";
        QTest::newRow("quote and dollar") << "/tmp/\"$x\"" << "\"/tmp/\\\\\"\\\\$x\\\\\"\"";
        QTest::newRow("backslash") << "/tmp/a\\b" << "\"/tmp/a\\\\\\\\b\"";
        QTest::newRow("empty") << "" << "\"\"";
    }
    void execQuoting()
    {
        QFETCH(QString, argument);
        QFETCH(QString, quoted);
        QCOMPARE(quoteExecArgument(argument), quoted);
    }

    // 126 and 127 are how pkexec reports a dismissed dialog and a refused authorisation, so both
    // lead to one message; another code such as 100 is taken as coming from apt-get and is put in
    // the text.
    void packageInstall_data()
    {
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("error");
        QTest::newRow("installed") << 0 << QString();
        QTest::newRow("password dialog dismissed") << 126 << "The update was not installed: the administrator's password was not given";
        QTest::newRow("not authorised") << 127 << "The update was not installed: the administrator's password was not given";
        QTest::newRow("apt failed") << 100 << "The update could not be installed: apt-get exited with code 100";
    }
    void packageInstall()
    {
        QFETCH(int, exitCode);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString argsFile = dir.filePath(QStringLiteral("args"));
        // The script writes each argument it gets on a line of its own, then exits with the row's
        // code, so both the command line and the handling of the result can be checked.
        const QString fake = write(dir.filePath(QStringLiteral("fake-pkexec")),
                                   "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + argsFile.toUtf8() + "'\nexit " +
                                       QByteArray::number(exitCode) + "\n",
                                   true);
        const QString deb = write(dir.filePath(QStringLiteral("update.deb")), "!<arch>\ndebian-binary   payload");
        DebInstaller installer({fake});
        const Status s = waitForTask(installer.install(deb));
        QCOMPARE(s.errorMessage(), error);
        // The order is checked too, with the package path last, and also in the rows where the
        // command fails.
        QCOMPARE(read(argsFile), "apt-get\ninstall\n-y\n--no-remove\n" + deb.toUtf8() + "\n");
    }

    void packageInstallRefusals()
    {
        QTemporaryDir dir;
        const QString deb = write(dir.filePath(QStringLiteral("update.deb")), "!<arch>\ndebian-binary   payload");
        DebInstaller missing({dir.filePath(QStringLiteral("no-such-pkexec"))});
        QCOMPARE(waitForTask(missing.install(deb)).errorMessage(),
                 QStringLiteral("The update could not be installed: pkexec is not available"));

        // Exists only if the script was started, so its absence proves that the refusal comes
        // before any elevated command.
        const QString marker = dir.filePath(QStringLiteral("ran"));
        const QString fake = write(dir.filePath(QStringLiteral("fake-pkexec")), "#!/bin/sh\ntouch '" + marker.toUtf8() + "'\n", true);
        // The name ends in .deb but the content lacks the archive header that the accepted files
        // begin with, so it is the content that decides.
        const QString notDeb = write(dir.filePath(QStringLiteral("update2.deb")), "MZ windows installer");
        DebInstaller installer({fake});
        QCOMPARE(waitForTask(installer.install(notDeb)).errorMessage(),
                 QStringLiteral("The update could not be installed: it is not a Debian package"));
        QVERIFY(!QFile::exists(marker));
    }
};

CORVANE_TEST_GUILESS_MAIN(TestDesktop)

} // namespace tst_desktop
#include "tst_desktop.moc"
