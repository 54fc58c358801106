#include "host/settings.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "testmain.h"
namespace tst_settings {

using namespace corvane;

namespace {
QString write(const QTemporaryDir& dir, const QString& name, const QByteArray& content)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
    return path;
}

// A throwaway self-signed root, only parsed here.
const QByteArray kPem = "-----BEGIN CERTIFICATE-----\n"
    "MIIBjDCCATOgAwIBAgIUdeh3OcBiNlDzo9QOB9pyXq4mLyQwCgYIKoZIzj0EAwIw\n"
    "HDEaMBgGA1UEAwwRY29ydmFuZS10ZXN0LXJvb3QwHhcNMjYxMjE1MDgyNzA1WhcN\n"
    "MzYxMjEyMDgyNzA1WjAcMRowGAYDVQQDDBFjb3J2YW5lLXRlc3Qtcm9vdDBZMBMG\n"
    "ByqGSM49AgEGCCqGSM49AwEHA0IABLSs9pGcAFWBdHOQzXbMmrWfuZnria+fz76h\n"
    "S1GTXBUK4MLF9U63ax4IZ4ouqkbsSMp4chxTlxW+gLn+t3CGolijUzBRMB0GA1Ud\n"
    "DgQWBBTxS9rQsvD6NowZ9yX98WvFdMReqTAfBgNVHSMEGDAWgBTxS9rQsvD6NowZ\n"
    "9yX98WvFdMReqTAPBgNVHRMBAf8EBTADAQH/MAoGCCqGSM49BAMCA0cAMEQCID/s\n"
    "YWJZKvjbnhipjjTbcACjNTvTwjWNVwqMu7VbrTZkAiBnueHVRiTWuE4zzWCTT6sF\n"
    "Hi0PR+e22MdIZ+2ZrtYJDA==\n"
    "-----END CERTIFICATE-----\n";
} // namespace

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void builtInValues()
    {
        auto s = buildSettings(QString());
        QVERIFY(s);
        const AppSettings& v = s.value();
        QCOMPARE(v.productName, QStringLiteral("Corvane"));
        QCOMPARE(v.version, QStringLiteral("0.1.0"));
        QCOMPARE(v.description, QStringLiteral("Corvane — unified deployment monitor"));
        QCOMPARE(v.window.label, QStringLiteral("main"));
        QCOMPARE(v.window.initialSize, QSize(1200, 800));
        QCOMPARE(v.window.minimumSize, QSize(900, 600));
        QCOMPARE(v.window.maximumSize, QSize(1600, 1200));
        QCOMPARE(v.tray.tooltip, QStringLiteral("Corvane — monitoring activo"));
        QCOMPARE(v.tray.menu.size(), 2);
        QCOMPARE(v.tray.menu[0].id, QStringLiteral("show"));
        QCOMPARE(v.tray.menu[1].text, QStringLiteral("Salir de Corvane"));
        QCOMPARE(v.apiBaseUrls.size(), 5);
        for (const QUrl& url : v.apiBaseUrls)
            QCOMPARE(url.scheme(), QStringLiteral("https"));
        QVERIFY(v.updaterEndpoint.isEmpty() && v.updaterPublicKey.isEmpty());
    }

    void userFileOverridesBaseAddresses()
    {
        QTemporaryDir dir;
        const QString path = write(dir, QStringLiteral("settings.json"),
                                   "{\"apiBaseUrls\": {\"render\": \"https://127.0.0.1:8443/v1\"}}");
        auto s = buildSettings(path);
        QVERIFY2(s, qPrintable(s.errorMessage()));
        QCOMPARE(s.value().apiBaseUrls.value(QStringLiteral("render")), QUrl(QStringLiteral("https://127.0.0.1:8443/v1")));
        QCOMPARE(s.value().apiBaseUrls.value(QStringLiteral("vercel")), QUrl(QStringLiteral("https://api.vercel.com")));
    }

    void userFileAddsTrustedCertificates()
    {
        QTemporaryDir dir;
        write(dir, QStringLiteral("proxy-ca.pem"), kPem);
        auto s = buildSettings(write(dir, QStringLiteral("settings.json"), "{\"trustedCaCertificates\":[\"proxy-ca.pem\"]}"));
        QVERIFY2(s, qPrintable(s.errorMessage()));
        QCOMPARE(s.value().trustedCaCertificates.size(), 1);
        QCOMPARE(s.value().trustedCaCertificates.first().subjectInfo(QSslCertificate::CommonName),
                 QStringList{QStringLiteral("corvane-test-root")});
    }

    // Containment holds after links are followed: a link inside the settings folder reaches only inside it.
    void trustedCaThroughLinks_data()
    {
        QTest::addColumn<QString>("link");   // made inside the settings folder
        QTest::addColumn<QString>("target"); // relative to the temporary root, which holds the folder "config"
        QTest::addColumn<bool>("accepted");
        QTest::newRow("file link out of the folder") << "ca.pem" << "outside/ca.pem" << false;
        QTest::newRow("folder link out of the folder") << "certs" << "outside" << false;
        QTest::newRow("file link within the folder") << "ca.pem" << "config/real/ca.pem" << true;
    }
    void trustedCaThroughLinks()
    {
        QFETCH(QString, link);
        QFETCH(QString, target);
        QFETCH(bool, accepted);
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("config/real")) && QDir(root.path()).mkpath(QStringLiteral("outside")));
        for (const QString& where : {QStringLiteral("outside/ca.pem"), QStringLiteral("config/real/ca.pem")}) {
            QFile f(root.filePath(where));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(kPem);
        }
        if (!QFile::link(root.filePath(target), root.filePath(QStringLiteral("config/") + link)))
            QSKIP("no symbolic links here");
        const QString name = link == u"certs" ? QStringLiteral("certs/ca.pem") : link;
        QFile settings(root.filePath(QStringLiteral("config/settings.json")));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("{\"trustedCaCertificates\":[\"" + name.toUtf8() + "\"]}");
        settings.close();
        auto s = buildSettings(settings.fileName());
        QCOMPARE(s.ok(), accepted);
        if (!accepted)
            QVERIFY2(s.errorMessage().startsWith(QStringLiteral("trustedCaCertificates[0] must name a file inside the settings folder")),
                     qPrintable(s.errorMessage()));
    }

    // Saving the channels sets their key alone: the person's other keys stay, the file stays theirs alone, and a
    // file the program cannot read is never replaced.
    void writingOneKeyKeepsTheOthers()
    {
        QTemporaryDir dir;
        const QString path = write(dir, QStringLiteral("settings.json"),
                                   "{\"apiBaseUrls\":{\"render\":\"https://api.render.com/v1\"},\"eventLogRetentionDays\":7}");
        const QJsonArray channels{QJsonObject{{QStringLiteral("id"), QStringLiteral("a1")}}};
        QVERIFY(writeUserSetting(path, QStringLiteral("notificationChannels"), channels));
        auto s = buildSettings(path);
        QVERIFY2(s, s ? "" : qPrintable(s.error().message));
        QCOMPARE(s.value().eventLogRetentionDays, 7);
        QCOMPARE(s.value().notificationChannels, channels);
        QCOMPARE(s.value().userSettingsPath, path);
        QCOMPARE(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("settings.json")});

        const QString fresh = dir.filePath(QStringLiteral("new/settings.json"));
        QVERIFY(writeUserSetting(fresh, QStringLiteral("notificationChannels"), QJsonArray()));
        QVERIFY(buildSettings(fresh));

        const QByteArray broken = "{\"apiBaseUrls\": ";
        const QString brokenPath = write(dir, QStringLiteral("broken.json"), broken);
        QVERIFY(!writeUserSetting(brokenPath, QStringLiteral("notificationChannels"), channels));
        QFile kept(brokenPath);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), broken);
        QVERIFY(!buildSettings(write(dir, QStringLiteral("bad.json"), "{\"notificationChannels\":{}}")));
    }

    void missingUserFileIsFine()
    {
        QTemporaryDir dir;
        QVERIFY(buildSettings(dir.filePath(QStringLiteral("absent.json"))));
    }

    void badUserFilesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        QTest::newRow("not json") << QByteArray("{oops") << QStringLiteral("is not valid JSON");
        QTest::newRow("a list") << QByteArray("[]") << QStringLiteral("is not a JSON object");
        QTest::newRow("misspelt key") << QByteArray("{\"apiBaseUrl\":{\"vercel\":\"https://a.example\"}}")
                                      << QStringLiteral("unknown setting \"apiBaseUrl\" (the settings are apiBaseUrls, "
                                                        "updater, proxy, eventLogRetentionDays, notificationChannels, trustedCaCertificates)");
        QTest::newRow("retention of no days") << QByteArray("{\"eventLogRetentionDays\":0}")
                                              << QStringLiteral("eventLogRetentionDays must be a whole number of days from 1 to 3650");
        QTest::newRow("retention as text") << QByteArray("{\"eventLogRetentionDays\":\"30\"}")
                                           << QStringLiteral("eventLogRetentionDays must be a whole number");
        QTest::newRow("retention in part days") << QByteArray("{\"eventLogRetentionDays\":1.5}")
                                                << QStringLiteral("eventLogRetentionDays must be a whole number");
        QTest::newRow("misspelt updater key") << QByteArray("{\"updater\":{\"endpiont\":\"https://r.example/l.json\"}}")
                                              << QStringLiteral("unknown setting \"updater.endpiont\"");
        QTest::newRow("base addresses as text") << QByteArray("{\"apiBaseUrls\":\"https://api.vercel.com\"}")
                                                << QStringLiteral("apiBaseUrls must be an object");
        QTest::newRow("base address as number") << QByteArray("{\"apiBaseUrls\":{\"vercel\":443}}")
                                                << QStringLiteral("apiBaseUrls.vercel must be a text");
        QTest::newRow("CA list as text") << QByteArray("{\"trustedCaCertificates\":\"ca.pem\"}")
                                         << QStringLiteral("trustedCaCertificates must be a list of texts");
        QTest::newRow("CA entry a number") << QByteArray("{\"trustedCaCertificates\":[1]}")
                                           << QStringLiteral("trustedCaCertificates[0] must be a text");
        QTest::newRow("CA above the folder") << QByteArray("{\"trustedCaCertificates\":[\"../ca.pem\"]}")
                                             << QStringLiteral("trustedCaCertificates[0] must name a file inside the settings folder");
        QTest::newRow("CA climbing out") << QByteArray("{\"trustedCaCertificates\":[\"a.pem\",\"sub/../../ca.pem\"]}")
                                         << QStringLiteral("trustedCaCertificates[1] must name a file inside the settings folder");
        QTest::newRow("CA absolute") << QByteArray("{\"trustedCaCertificates\":[\"/etc/ssl/certs/ca.pem\"]}")
                                     << QStringLiteral("trustedCaCertificates[0] must name a file inside the settings folder");
        QTest::newRow("CA the folder") << QByteArray("{\"trustedCaCertificates\":[\".\"]}")
                                       << QStringLiteral("trustedCaCertificates[0] must name a file inside the settings folder");
        QTest::newRow("proxy a number") << QByteArray("{\"proxy\":3128}") << QStringLiteral("proxy must be a text");
        QTest::newRow("updater a list") << QByteArray("{\"updater\":[]}") << QStringLiteral("updater must be an object");
        QTest::newRow("origins as text") << QByteArray("{\"updater\":{\"downloadOrigins\":\"https://cdn.example\"}}")
                                         << QStringLiteral("updater.downloadOrigins must be a list of texts");
        QTest::newRow("endpoint a number") << QByteArray("{\"updater\":{\"endpoint\":1}}")
                                           << QStringLiteral("updater.endpoint must be a text");
        QTest::newRow("plain http") << QByteArray("{\"apiBaseUrls\":{\"vercel\":\"http://api.vercel.com\"}}")
                                    << QStringLiteral("apiBaseUrls.vercel must be an https address");
        QTest::newRow("user info") << QByteArray("{\"apiBaseUrls\":{\"github\":\"https://u:p@api.github.com\"}}")
                                   << QStringLiteral("apiBaseUrls.github must be an https address");
        QTest::newRow("unknown provider") << QByteArray("{\"apiBaseUrls\":{\"evil\":\"https://evil.example\"}}")
                                          << QStringLiteral("apiBaseUrls.evil names no provider");
        QTest::newRow("missing CA file") << QByteArray("{\"trustedCaCertificates\":[\"nope.pem\"]}")
                                         << QStringLiteral("cannot read CA certificate file");
        QTest::newRow("updater on plain http") << QByteArray("{\"updater\":{\"endpoint\":\"http://r.example/latest.json\"}}")
                                               << QStringLiteral("updater.endpoint must be an https address");
        QTest::newRow("download origin on plain http")
            << QByteArray("{\"updater\":{\"downloadOrigins\":[\"http://cdn.example\"]}}")
            << QStringLiteral("updater.downloadOrigins must be an https address");
        QTest::newRow("not a public key") << QByteArray("{\"updater\":{\"publicKey\":\"bm9wZQ==\"}}")
                                          << QStringLiteral("updater.publicKey is not a minisign public key");
        QTest::newRow("proxy with a password") << QByteArray("{\"proxy\":\"http://me:s3cret@proxy.corp:3128\"}")
                                               << QStringLiteral("proxy must not hold a user name or password");
    }
    void badUserFilesAreRefused()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        write(dir, QStringLiteral("a.pem"), kPem);
        auto s = buildSettings(write(dir, QStringLiteral("settings.json"), content));
        QVERIFY(!s);
        QVERIFY2(s.errorMessage().contains(expected), qPrintable(s.errorMessage()));
        QVERIFY(!s.errorMessage().contains(QStringLiteral("s3cret")));
    }

    // Files that are no regular file or too large are refused with their own message, at once (a pipe would
    // otherwise block the start until the test times out).
    void hostileFilesAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("settings a pipe") << "settings-fifo" << "settings.json is not a regular file";
        QTest::newRow("settings a folder") << "settings-dir" << "settings.json is not a regular file";
        QTest::newRow("settings 5 MiB") << "settings-huge" << "settings.json is larger than 4 MiB";
        QTest::newRow("CA a pipe") << "ca-fifo" << "CA certificate file";
        QTest::newRow("CA 5 MiB") << "ca-huge" << "ca.pem is larger than 4 MiB";
        QTest::newRow("CA missing") << "ca-missing" << "cannot read CA certificate file";
        QTest::newRow("CA no certificate") << "ca-empty" << "no PEM certificate in";
    }
    void hostileFilesAreRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString settings = dir.filePath(QStringLiteral("settings.json"));
        const QString ca = dir.filePath(QStringLiteral("ca.pem"));
        // Valid JSON of 5 MiB: the size alone is the problem.
        const QByteArray huge = "{\"proxy\":\"http://127.0.0.1:3128\"" + QByteArray(5 << 20, ' ') + "}";
        if (kind.startsWith(u"ca-"))
            write(dir, QStringLiteral("settings.json"), "{\"trustedCaCertificates\":[\"ca.pem\"]}");
        if (kind == u"settings-fifo" || kind == u"ca-fifo") {
#ifdef _WIN32
            QSKIP("no named pipes in the file system here");
#else
            QCOMPARE(::mkfifo(QFile::encodeName(kind == u"settings-fifo" ? settings : ca).constData(), 0600), 0);
#endif
        } else if (kind == u"settings-dir") {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("settings.json")));
        } else if (kind == u"settings-huge") {
            write(dir, QStringLiteral("settings.json"), huge);
        } else if (kind == u"ca-huge") {
            write(dir, QStringLiteral("ca.pem"), kPem + QByteArray(5 << 20, '\n'));
        } else if (kind == u"ca-empty") {
            write(dir, QStringLiteral("ca.pem"), "not a certificate");
        }
        auto s = buildSettings(settings);
        QVERIFY(!s);
        QVERIFY2(s.errorMessage().contains(expected), qPrintable(s.errorMessage()));
        if (kind == u"ca-fifo")
            QVERIFY2(s.errorMessage().endsWith(QStringLiteral("is not a regular file")), qPrintable(s.errorMessage()));
    }

    void linkedSettingsFileIsRead()
    {
        QTemporaryDir dir;
        const QString real = write(dir, QStringLiteral("real.json"), "{\"proxy\":\"http://127.0.0.1:3128\"}");
        const QString link = dir.filePath(QStringLiteral("settings.json"));
        if (!QFile::link(real, link))
            QSKIP("no symbolic links here");
        auto s = buildSettings(link);
        QVERIFY2(s, qPrintable(s.errorMessage()));
        QVERIFY(s.value().proxy);
    }

    void caInASubfolderIsRead()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("certs")));
        write(dir, QStringLiteral("certs/proxy-ca.pem"), kPem);
        auto s = buildSettings(write(dir, QStringLiteral("settings.json"),
                                     "{\"trustedCaCertificates\":[\"certs/proxy-ca.pem\", \"./certs/../certs/proxy-ca.pem\"]}"));
        QVERIFY2(s, qPrintable(s.errorMessage()));
        QCOMPARE(s.value().trustedCaCertificates.size(), 2);
    }

    void userFileSetsRetention()
    {
        QTemporaryDir dir;
        auto s = buildSettings(write(dir, QStringLiteral("settings.json"), "{\"eventLogRetentionDays\":90}"));
        QVERIFY2(s, qPrintable(s.errorMessage()));
        QCOMPARE(s.value().eventLogRetentionDays, 90);
        QCOMPARE(buildSettings(QString()).value().eventLogRetentionDays, 30);
    }

    void userFileSetsUpdaterAndProxy()
    {
        QTemporaryDir dir;
        // A real key's text: base64 of "untrusted comment: …\n" and the key line.
        const QByteArray key = QByteArray("untrusted comment: minisign public key 6690ED22FA9751E\n"
                                          "RWQedakv0g5pBnk+gvP2mFT+Djj/Dh6bj3UKJcbiY5jIlL2t8qNEGEoC\n").toBase64();
        auto s = buildSettings(write(dir, QStringLiteral("settings.json"),
                                     "{\"updater\":{\"endpoint\":\"https://127.0.0.1:9443/releases/latest/download/latest.json\","
                                     "\"publicKey\":\"" + key + "\",\"downloadOrigins\":[\"https://cdn.example\"]},"
                                     "\"proxy\":\"http://127.0.0.1:3128\"}"));
        QVERIFY2(s, qPrintable(s.errorMessage()));
        QCOMPARE(s.value().updaterEndpoint, QUrl(QStringLiteral("https://127.0.0.1:9443/releases/latest/download/latest.json")));
        QCOMPARE(s.value().updaterPublicKey, QString::fromLatin1(key));
        QCOMPARE(s.value().updaterDownloadOrigins, QList<QUrl>{QUrl(QStringLiteral("https://cdn.example"))});
        QVERIFY(s.value().proxy);
        QCOMPARE(s.value().proxy->type(), QNetworkProxy::HttpProxy);
        QCOMPARE(s.value().proxy->hostName(), QStringLiteral("127.0.0.1"));
        QCOMPARE(s.value().proxy->port(), quint16(3128));
        QVERIFY(!buildSettings(QString()).value().proxy); // by default: the system's configuration
    }

    void startupThreadReportsBuildFailure()
    {
        QTemporaryDir dir;
        auto s = buildSettingsOnStartupThread(write(dir, QStringLiteral("settings.json"), "[]"));
        QVERIFY(!s);
        QVERIFY(s.errorMessage().startsWith(
            QStringLiteral("failed to build the embedded application settings during creation: ")));
        QVERIFY(buildSettingsOnStartupThread(QString()));
    }
};

CORVANE_TEST_GUILESS_MAIN(TestSettings)

} // namespace tst_settings
#include "tst_settings.moc"
