// Download + verify throughput of an update: a 50 MB installer served by a loopback HTTPS release server,
// fetched with the real Qt transport, written to disk, checked against a real minisign signature (prehashed
// and legacy), handed to an installer that does nothing. Prints figures; never fails on them.
//
//   bench_update [megabytes]
#include "host/net/qttransport.h"
#include "host/update/minisign.h"
#include "host/update/updater.h"
#include "minisigntool.h"
#include "releaseserver.h"
#include "tasks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

using namespace corvane;
using namespace corvane::test;

namespace {
// Times a complete downloadAndInstall for each signature kind, then the signature check alone on
// the same payload, so that its share of the total can be read off. main prepares the payload,
// signature, server answer and updater configuration outside the timed part. NullInstaller ends
// the chain: it names the deb suffix and reports success at once, so nothing is installed and the
// step adds next to nothing to the figure.
class NullInstaller final : public UpdateInstaller {
public:
    QString packageSuffix() const override { return QStringLiteral("deb"); }
    QCoro::Task<Status> install(QString) override { co_return success(); }
    void restart() override {}
};
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int megabytes = argc > 1 ? std::atoi(argv[1]) : 50;
    // The cast comes before the shift because 2048 << 20 would no longer fit an int. 50 gives
    // 52,428,800 bytes.
    QByteArray payload(qsizetype(megabytes) << 20, Qt::Uninitialized);
    QRandomGenerator rng(7);
    // Whole megabytes divide evenly by 4, so filling 32-bit words leaves no byte uninitialised.
    // The fixed seed gives the same payload on each run.
    rng.fillRange(reinterpret_cast<quint32*>(payload.data()), payload.size() / 4);

    MinisignTool signer;
    if (!signer.ok) {
        std::fprintf(stderr, "bench_update: the minisign program is needed\n");
        return 1;
    }
    TestPki pki = makeTestPki();
    ReleaseServer server(pki.trustedServer);
    QtTransport transport({pki.ca}, 120000);
    NullInstaller installer;
    QTemporaryDir downloads;

    for (const bool legacy : {false, true}) {
        // Signing runs before the timer starts, and its comment names the same version as
        // update.version below.
        const QByteArray signature = signer.sign(payload, QStringLiteral("version:9.0.0"), legacy);
        server.answers.insert(QStringLiteral("/u.deb"), {200, payload});
        UpdaterConfig config;
        config.endpoint = server.url(QStringLiteral("/latest.json"));
        config.publicKey = signer.publicKey();
        config.currentVersion = QStringLiteral("0.1.0");
        config.target = QStringLiteral("linux-x86_64");
        config.downloadDirectory = downloads.path();
        Updater updater(config, transport, installer);
        UpdateInfo update;
        update.version = QStringLiteral("9.0.0");
        update.platform = {server.url(QStringLiteral("/u.deb")), signature};

        QObject context;
        qint64 received = 0;
        QElapsedTimer timer;
        timer.start();
        // waitForTask returns once the task is done, so the callback may add to the local counter
        // by reference.
        const Status done = waitForTask(updater.downloadAndInstall(update, &context, [&received](const DownloadEvent& e) {
            received += e.chunkLength;
        }));
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (!done) {
            std::fprintf(stderr, "bench_update: %s\n", qPrintable(done.errorMessage()));
            return 1;
        }

        // Verification alone, from a file, for the share of the total.
        QFile file(downloads.filePath(QStringLiteral("alone.bin")));
        // WriteOnly truncates, so the second pass replaces the first one's file. Closing flushes
        // the data, and reopening puts the read position back at the start for verify.
        file.open(QIODevice::WriteOnly);
        file.write(payload);
        file.close();
        file.open(QIODevice::ReadOnly);
        const auto key = minisign::parsePublicKey(signer.publicKey());
        const auto sig = minisign::parseSignature(signature);
        QElapsedTimer verifyTimer;
        verifyTimer.start();
        const auto verified = minisign::verify(key.value(), sig.value(), file, payload.size());
        const double verifySeconds = verifyTimer.nsecsElapsed() / 1e9;

        // A failed check or a byte count other than the payload's only marks the line; the exit
        // code stays 0.
        std::printf("%s %d MB: download+verify %.2f s (%.0f MB/s), verify alone %.3f s (%.0f MB/s)%s\n",
                    legacy ? "Ed (legacy)" : "ED (prehashed)", megabytes, seconds, megabytes / seconds, verifySeconds,
                    megabytes / verifySeconds, verified && received == payload.size() ? "" : " [MISMATCH]");
    }
    return 0;
}
