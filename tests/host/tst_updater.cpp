// The updater against a loopback HTTPS release server with the real Qt transport and real minisign
// signatures; the installer is a fake that records the bytes it is handed.
#include "fakeinstaller.h"
#include "host/net/qttransport.h"
#include "host/update/updater.h"
#include "minisigntool.h"
#include "releaseserver.h"
#include "tasks.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include "testmain.h"
namespace tst_updater {

using namespace corvane;
using namespace corvane::test;

namespace {
// Used both as the configured target and as the platform key in the manifest, so the two match
// whatever machine runs the tests.
const QString kTarget = QStringLiteral("linux-x86_64");

// One release server, transport, fake installer and download folder per test. The updater is
// declared last and so destroyed first, before the transport and the installer it was built with.
struct Rig {
    TestPki& pki;
    MinisignTool& signer;
    ReleaseServer server{pki.trustedServer};
    QtTransport transport{{pki.ca}};
    FakeInstaller installer;
    QTemporaryDir downloads;
    UpdaterConfig config;
    std::unique_ptr<Updater> updater;

    // Only fills in the configuration. The updater is built later by make(), which leaves a test
    // room to change a setting in between, as refusedDownloads does with the key and the size cap.
    Rig(TestPki& p, MinisignTool& s) : pki(p), signer(s)
    {
        config.endpoint = server.url(QStringLiteral("/releases/latest/download/latest.json"));
        config.publicKey = signer.publicKey();
        config.currentVersion = QStringLiteral("0.1.0");
        config.target = kTarget;
        config.downloadDirectory = downloads.path();
    }
    // The reference is good until the next make() or until `updater` is reset, since both destroy
    // the object behind it.
    Updater& make()
    {
        updater = std::make_unique<Updater>(config, transport, installer);
        return *updater;
    }
    // Publishes `version` with an installer signed for `signedVersion`.
    QByteArray publish(const QString& version, const QByteArray& installer, const QString& signedVersion,
                       const QString& path = QStringLiteral("/download/corvane.deb"))
    {
        // The signature covers the installer's bytes and names a version of its own. Publishing
        // 0.3.0 with a signature for 0.1.5 therefore gives a genuine signature that belongs to
        // another release.
        const QByteArray signature = signer.sign(installer, QStringLiteral("version:") + signedVersion);
        const QJsonObject platform{{QStringLiteral("url"), server.url(path).toString()},
                                   {QStringLiteral("signature"), QString::fromLatin1(signature)}};
        const QJsonObject doc{{QStringLiteral("version"), version},
                              {QStringLiteral("notes"), QStringLiteral("Notas")},
                              {QStringLiteral("platforms"), QJsonObject{{kTarget, platform}}}};
        // This path must stay the same as the endpoint set in the constructor, or check() would
        // not find the manifest.
        server.answers.insert(QStringLiteral("/releases/latest/download/latest.json"), {200, QJsonDocument(doc).toJson()});
        server.answers.insert(path, {200, installer});
        return signature;
    }
    // Needs make() first. A failed check and "no update" both come back as nullopt, so tests that
    // care about the error text call the updater's own check() instead.
    std::optional<UpdateInfo> check()
    {
        auto r = waitForTask(updater->check());
        return r ? r.value() : std::nullopt;
    }
};

// The same size gives the same bytes, so a test can compare what was installed with what it
// published. The text is added whole and the excess cut off: for 5000 bytes, 21 bytes of header
// and 208 repeats of 24 make 5013, cut back to 5000.
QByteArray deb(int size = 300000)
{
    QByteArray b = "!<arch>\ndebian-binary";
    while (b.size() < size)
        b += "corvane package payload ";
    return b.left(size);
}

// Collects the events of one download so that a test can check their order and their total
// afterwards.
struct EventLog {
    QList<DownloadEvent> events;
    QString kinds() const
    {
        QString s;
        for (const auto& e : events)
            s += e.kind == DownloadEvent::Kind::Started ? u'S' : e.kind == DownloadEvent::Kind::Progress ? u'P' : u'F';
        // How many progress events arrive depends on how the network splits the body, so a run of
        // them counts as one: SPPPF becomes SPF.
        s.replace(QRegularExpression(QStringLiteral("P+")), QStringLiteral("P"));
        return s;
    }
    // Adds up the chunk lengths of all events, whatever their kind, so the sum equals the file
    // size only if the start and finish events add nothing.
    qint64 received() const
    {
        qint64 n = 0;
        for (const auto& e : events)
            n += e.chunkLength;
        return n;
    }
};
} // namespace

class TestUpdater : public QObject {
    Q_OBJECT
    TestPki pki = makeTestPki();
    MinisignTool signer{QStringLiteral("release")};

private slots:
    // A failure here makes Qt Test skip the test functions, so a machine without minisign reports
    // one clear reason instead of many signature errors.
    void initTestCase() { QVERIFY2(signer.ok, "the minisign program must be installed"); }

    void checkComparesVersions_data()
    {
        QTest::addColumn<QString>("offered");
        QTest::addColumn<bool>("available");
        // The rig's current version is 0.1.0. The same version is no update, and neither is a
        // lower one.
        QTest::newRow("equal") << "0.1.0" << false;
        QTest::newRow("higher") << "0.2.0" << true;
        QTest::newRow("lower") << "0.0.1" << false;
    }
    void checkComparesVersions()
    {
        QFETCH(QString, offered);
        QFETCH(bool, available);
        Rig rig(pki, signer);
        rig.make();
        rig.publish(offered, deb(), offered);
        const auto update = rig.check();
        QCOMPARE(update.has_value(), available);
        // Without an update the optional is empty and must not be dereferenced.
        if (available) {
            QCOMPARE(update->version, offered);
            QCOMPARE(update->currentVersion, QStringLiteral("0.1.0"));
            QCOMPARE(update->body, QStringLiteral("Notas"));
        }
    }

    void checkRefusals_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<QString>("error");
        QTest::newRow("404") << 404 << QByteArray() << "Manifest request failed with status: 404";
        // The expected text holds the address redirected to, not the endpoint, which proves that
        // the redirect itself was refused.
        QTest::newRow("redirect to another host") << 302 << QByteArray("https://elsewhere.example/latest.json")
                                                  << "url not allowed on the configured scope: https://elsewhere.example/latest.json";
        QTest::newRow("redirect to plain http") << 301 << QByteArray("http://127.0.0.1/latest.json")
                                                << "url not allowed on the configured scope: http://127.0.0.1/latest.json";
    }
    void checkRefusals()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, location);
        QFETCH(QString, error);
        Rig rig(pki, signer);
        Updater& updater = rig.make();
        rig.server.answers.insert(QStringLiteral("/releases/latest/download/latest.json"), {status, "x", true, location});
        // Asks the updater directly, because rig.check() would turn the error into an empty
        // optional.
        QCOMPARE(waitForTask(updater.check()).errorMessage(), error);
    }

    void verifiedInstallAfterAnAllowedRedirect()
    {
        Rig rig(pki, signer);
        Updater& updater = rig.make();
        const QByteArray installer = deb();
        // The installer is published under real.deb, while corvane.deb only redirects there. The
        // update's URL is then pointed at corvane.deb, so the download has to follow the 302,
        // whose location is a path without a host.
        rig.publish(QStringLiteral("0.2.0"), installer, QStringLiteral("0.2.0"), QStringLiteral("/download/real.deb"));
        rig.server.answers.insert(QStringLiteral("/download/corvane.deb"), {302, {}, true, "/download/real.deb"});
        auto update = rig.check();
        QVERIFY(update);
        update->platform.url = rig.server.url(QStringLiteral("/download/corvane.deb"));
        QObject context;
        EventLog log;
        const Status done = waitForTask(updater.downloadAndInstall(*update, &context, [&log](const DownloadEvent& e) { log.events.append(e); }));
        QVERIFY2(done, qPrintable(done.errorMessage()));
        // Comparing whole lists checks two things: the installer was called once, and it got
        // exactly the published bytes.
        QCOMPARE(rig.installer.installed, QList<QByteArray>{installer});
        QCOMPARE(log.kinds(), QStringLiteral("SPF"));
        QCOMPARE(log.events.first().contentLength, std::optional<qint64>(installer.size()));
        QCOMPARE(log.received(), installer.size());
        QVERIFY(!updater.busy());
        // The downloaded file is gone once installed; restart goes to the installer.
        QVERIFY(!QFile::exists(rig.installer.paths.first()));
        updater.restart();
        QCOMPARE(rig.installer.restarts, 1);
    }

    void withoutContentLengthTheLengthIsMissing()
    {
        Rig rig(pki, signer);
        Updater& updater = rig.make();
        const QByteArray installer = deb();
        rig.publish(QStringLiteral("0.2.0"), installer, QStringLiteral("0.2.0"));
        // Has to come after publish(), which puts a fresh answer at this path and would undo the
        // change.
        rig.server.answers[QStringLiteral("/download/corvane.deb")].sendLength = false;
        auto update = rig.check();
        QVERIFY(update);
        QObject context;
        EventLog log;
        QVERIFY(waitForTask(updater.downloadAndInstall(*update, &context, [&log](const DownloadEvent& e) { log.events.append(e); })));
        QCOMPARE(log.kinds(), QStringLiteral("SPF"));
        // An unknown length is reported as missing, not as zero, so a listener can tell the two
        // apart.
        QVERIFY(!log.events.first().contentLength);
        QCOMPARE(rig.installer.installed, QList<QByteArray>{installer});
    }

    void refusedDownloads_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("error");
        // Tells a refusal made before the download from one that needs the file. The key, the form
        // of the signature and the host can be judged without it. The 404 row is true because the
        // request still reaches the server.
        QTest::addColumn<bool>("installerFetched");
        QTest::newRow("404") << "404" << "Download request failed with status: 404" << true;
        QTest::newRow("replayed older installer")
            << "replay" << "The update's signature is not for version 0.3.0; nothing was installed" << true;
        QTest::newRow("installer swapped for a bigger file")
            << "bigger" << "The update does not match its signature; nothing was installed" << true;
        QTest::newRow("larger than allowed")
            << "cap" << "The update is larger than the allowed 1000 bytes; nothing was installed" << true;
        QTest::newRow("installer on another host") << "host" << "url not allowed on the configured scope: https://elsewhere.example/c.deb" << false;
        QTest::newRow("empty public key")
            << "nokey" << "No update public key is configured; nothing was downloaded" << false;
        QTest::newRow("garbage signature") << "badsig" << "The update signature is not a minisign signature" << false;
        QTest::newRow("signed with another key") << "otherkey" << "The update was signed with another key; nothing was installed" << true;
        QTest::newRow("installer fails") << "installfails" << "apt said no" << true;
    }
    void refusedDownloads()
    {
        QFETCH(QString, scenario);
        QFETCH(QString, error);
        QFETCH(bool, installerFetched);
        Rig rig(pki, signer);
        // The key and the cap belong to the configuration, so they are changed before make(). The
        // server's answers and the update itself are changed after the check, so that it is the
        // download that fails.
        if (scenario == u"nokey")
            rig.config.publicKey.clear();
        if (scenario == u"cap")
            rig.config.maxDownloadBytes = 1000;
        Updater& updater = rig.make();
        const QByteArray old = deb(5000);
        // In the replay case the key and the bytes are right and only the signed version differs
        // from the offered one.
        rig.publish(QStringLiteral("0.3.0"), old, scenario == u"replay" ? QStringLiteral("0.1.5") : QStringLiteral("0.3.0"));
        auto update = rig.check();
        QVERIFY(update);
        const QString path = QStringLiteral("/download/corvane.deb");
        MinisignTool stranger(QStringLiteral("stranger"));
        if (scenario == u"404")
            rig.server.answers.remove(path);
        // The body changes after signing, so the signature is well formed and from the right key
        // but no longer fits the bytes.
        if (scenario == u"bigger")
            rig.server.answers[path].body = old + "more bytes";
        if (scenario == u"host")
            update->platform.url = QUrl(QStringLiteral("https://elsewhere.example/c.deb"));
        if (scenario == u"badsig")
            update->platform.signature = "%%%";
        // Same bytes and same version as the real signature, which leaves the key as the only
        // difference.
        if (scenario == u"otherkey")
            update->platform.signature = stranger.sign(old, QStringLiteral("version:0.3.0"));
        if (scenario == u"installfails")
            rig.installer.answer = Error{QStringLiteral("apt said no")};
        // Must be set before the call. Qt Test also fails the row if the announced warning never
        // comes.
        if (scenario == u"nokey")
            QTest::ignoreMessage(QtWarningMsg, "update refused before downloading: No update public key is configured");

        QObject context;
        const Status done = waitForTask(updater.downloadAndInstall(*update, &context, [](const DownloadEvent&) {}));
        QCOMPARE(done.errorMessage(), error);
        QCOMPARE(rig.server.requestsFor(path) > 0, installerFetched);
        // The installfails row does reach the installer, so what the fake recorded is not checked
        // there.
        if (scenario != u"installfails")
            QVERIFY(rig.installer.installed.isEmpty());
        QVERIFY(!updater.busy());
        // Nothing stays behind in the download folder.
        QCOMPARE(QDir(rig.downloads.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }

    void oneInstallAtATime()
    {
        Rig rig(pki, signer);
        Updater& updater = rig.make();
        rig.publish(QStringLiteral("0.2.0"), deb(), QStringLiteral("0.2.0"));
        auto update = rig.check();
        QVERIFY(update);
        // Keeps the first download open, so the second call is sure to meet an install in
        // progress.
        rig.server.answers[QStringLiteral("/download/corvane.deb")].hang = true;
        QObject context;
        auto first = updater.downloadAndInstall(*update, &context, [](const DownloadEvent&) {});
        QCOMPARE(waitForTask(updater.downloadAndInstall(*update, &context, [](const DownloadEvent&) {})).errorMessage(),
                 QStringLiteral("An update is already being installed"));
        QVERIFY(updater.busy());
        // `updater` refers to the object destroyed here and must not be used after this line.
        rig.updater.reset(); // gives up the hanging download
        // The first task still has to finish, with an error, although its updater is gone; a
        // caller waiting on it is not left hanging.
        QCOMPARE(waitForTask(std::move(first)).errorMessage(), QStringLiteral("Request canceled"));
        QVERIFY(rig.installer.installed.isEmpty());
    }

    void eventsStopWhenTheirContextIsGone()
    {
        Rig rig(pki, signer);
        Updater& updater = rig.make();
        rig.publish(QStringLiteral("0.2.0"), deb(), QStringLiteral("0.2.0"));
        auto update = rig.check();
        QVERIFY(update);
        auto context = std::make_unique<QObject>();
        int events = 0;
        // The callback destroys its own context while it runs. Later events must then be dropped,
        // but the install goes on: the task succeeds and the installer is called once with a count
        // of one event.
        auto task = updater.downloadAndInstall(*update, context.get(), [&events, &context](const DownloadEvent&) {
            ++events;
            context.reset(); // the notice goes away after the first event
        });
        QVERIFY(waitForTask(std::move(task)));
        QCOMPARE(events, 1);
        QCOMPARE(rig.installer.installed.size(), 1);
    }
};

CORVANE_TEST_GUILESS_MAIN(TestUpdater)

} // namespace tst_updater
#include "tst_updater.moc"
