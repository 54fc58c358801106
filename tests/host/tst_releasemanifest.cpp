// Version order, the build's target name, and what the update check makes of a manifest.
#include "host/update/releasemanifest.h"
#include "host/update/semver.h"

#include <QtTest>

#include "testmain.h"
namespace tst_releasemanifest {

using namespace corvane;

namespace {
QByteArray manifest(const QString& version, const QString& target = QStringLiteral("linux-x86_64"))
{
    return QStringLiteral("{\"version\":\"%1\",\"notes\":\"Fixes\",\"pub_date\":\"2025-01-02T03:04:05Z\","
                          "\"platforms\":{\"%2\":{\"url\":\"https://releases.example/c.deb\",\"signature\":\"c2ln\"},"
                          "\"bad\":{\"url\":3}}}")
        .arg(version, target)
        .toUtf8();
}
} // namespace

class TestReleaseManifest : public QObject {
    Q_OBJECT
private slots:
    void versionOrder_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        QTest::newRow("equal") << "0.1.0" << "0.1.0" << 0;
        QTest::newRow("minor") << "0.2.0" << "0.1.0" << 1;
        QTest::newRow("numeric, not textual") << "0.10.0" << "0.9.0" << 1;
        QTest::newRow("major wins") << "1.0.0" << "0.99.99" << 1;
        QTest::newRow("patch") << "0.1.0" << "0.1.1" << -1;
        QTest::newRow("pre-release before release") << "1.0.0-rc.1" << "1.0.0" << -1;
        QTest::newRow("numeric pre-release ids") << "1.0.0-rc.2" << "1.0.0-rc.10" << -1;
        QTest::newRow("numeric before alphanumeric") << "1.0.0-1" << "1.0.0-alpha" << -1;
        QTest::newRow("longer pre-release follows") << "1.0.0-alpha" << "1.0.0-alpha.1" << -1;
        QTest::newRow("build metadata ignored") << "1.0.0+build.7" << "1.0.0" << 0;
        QTest::newRow("v prefix") << "v0.2.0" << "0.2.0" << 0;
    }
    void versionOrder()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        const auto va = SemVer::parse(a), vb = SemVer::parse(b);
        QVERIFY(va && vb);
        QCOMPARE(compare(*va, *vb), order);
        QCOMPARE(compare(*vb, *va), -order);
    }

    void unreadableVersions_data()
    {
        QTest::addColumn<QString>("text");
        for (const char* bad : {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.2.3-", "1.2.3-01", "1.2.x", " - ", "1.2.3-a..b",
                                "99999999999999999999.0.0"})
            QTest::newRow(*bad ? bad : "empty") << QString::fromLatin1(bad);
    }
    void unreadableVersions()
    {
        QFETCH(QString, text);
        QVERIFY(!SemVer::parse(text));
    }

    void targets_data()
    {
        QTest::addColumn<QString>("os");
        QTest::addColumn<QString>("cpu");
        QTest::addColumn<QString>("target");
        QTest::newRow("linux") << "linux" << "x86_64" << "linux-x86_64";
        QTest::newRow("windows") << "winnt" << "x86_64" << "windows-x86_64";
        QTest::newRow("arm") << "linux" << "arm64" << "linux-aarch64";
        QTest::newRow("32-bit") << "windows" << "i386" << "windows-i686";
    }
    void targets()
    {
        QFETCH(QString, os);
        QFETCH(QString, cpu);
        QFETCH(QString, target);
        QCOMPARE(releaseTarget(os, cpu), target);
    }

    void thisBuildsTarget()
    {
#if defined(Q_OS_LINUX) && defined(Q_PROCESSOR_X86_64)
        QCOMPARE(buildTarget(), QStringLiteral("linux-x86_64"));
#else
        QVERIFY(!buildTarget().isEmpty());
#endif
    }

    void checkResult_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expect"); // "none", "error" or the offered version
        QTest::newRow("equal version: nothing") << manifest(QStringLiteral("0.1.0")) << "none";
        QTest::newRow("older: nothing") << manifest(QStringLiteral("0.0.9")) << "none";
        QTest::newRow("higher: offered") << manifest(QStringLiteral("0.2.0")) << "0.2.0";
        QTest::newRow("no installer for this system") << manifest(QStringLiteral("0.2.0"), QStringLiteral("windows-x86_64")) << "none";
        QTest::newRow("unreadable version") << manifest(QStringLiteral("latest")) << "error";
        QTest::newRow("not JSON") << QByteArray("<html>") << "error";
        QTest::newRow("no version") << QByteArray("{\"platforms\":{}}") << "error";
    }
    void checkResult()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expect);
        auto r = updateFromManifest(json, QStringLiteral("0.1.0"), QStringLiteral("linux-x86_64"));
        if (expect == u"error") {
            QVERIFY(!r);
            return;
        }
        QVERIFY2(r, qPrintable(r.errorMessage()));
        if (expect == u"none") {
            QVERIFY(!r.value());
            return;
        }
        QVERIFY(r.value());
        const UpdateInfo& u = *r.value();
        QCOMPARE(u.version, expect);
        QCOMPARE(u.currentVersion, QStringLiteral("0.1.0"));
        QCOMPARE(u.body, QStringLiteral("Fixes"));
        QCOMPARE(u.date, QStringLiteral("2025-01-02T03:04:05Z"));
        QCOMPARE(u.rawJson, json);
        QCOMPARE(u.platform.url, QUrl(QStringLiteral("https://releases.example/c.deb")));
        QCOMPARE(u.platform.signature, QByteArray("c2ln"));
    }
};

CORVANE_TEST_APPLESS_MAIN(TestReleaseManifest)

} // namespace tst_releasemanifest
#include "tst_releasemanifest.moc"
