// One program per profile, with the holder in a child process as a second start would find it.
#include "host/singleinstance.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cstdio>

#include "testmain.h"
namespace tst_singleinstance {

using namespace corvane;

namespace {
// The child: claims the profile, says so, and then either serves (printing each activation) or hangs.
int holderMain(const QString& dir, bool hang)
{
    SingleInstance instance(dir);
    QObject::connect(&instance, &SingleInstance::activationRequested, &instance, [] {
        std::printf("activated\n");
        std::fflush(stdout);
    });
    std::printf("%s\n", instance.claim() == SingleInstance::Claim::Owner ? "owner" : "not owner");
    std::fflush(stdout);
    if (hang)
        QThread::sleep(30); // alive, holding the lock, answering nothing
    return QCoreApplication::exec();
}

// Loops because one read may bring only part of a line. Gives an empty array when nothing arrives
// for 10 seconds or the child has gone, so the caller's comparison fails instead of hanging.
QByteArray nextLine(QProcess& p)
{
    while (!p.canReadLine())
        if (!p.waitForReadyRead(10000))
            return {};
    return p.readLine().trimmed();
}
} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void secondStartOnAProfile_data()
    {
        QTest::addColumn<QString>("holder"); // what holds the profile when the second start comes
        QTest::addColumn<bool>("sameProfile");
        QTest::addColumn<bool>("deepFolder"); // a folder too deep for a socket inside it
        QTest::addColumn<int>("claim");
        QTest::newRow("a running program") << "serving" << true << false << int(SingleInstance::Claim::Forwarded);
        QTest::newRow("a running program, deep folder") << "serving" << true << true << int(SingleInstance::Claim::Forwarded);
        QTest::newRow("another profile") << "serving" << false << false << int(SingleInstance::Claim::Owner);
        QTest::newRow("a program that died holding it") << "killed" << true << false << int(SingleInstance::Claim::Owner);
        // The lock is taken but nobody answers, so the second start can neither own the profile
        // nor hand over its activation.
        QTest::newRow("a program that hangs") << "hanging" << true << false << int(SingleInstance::Claim::Held);
        QTest::newRow("nobody") << "" << true << false << int(SingleInstance::Claim::Owner);
    }
    void secondStartOnAProfile()
    {
        QFETCH(QString, holder);
        QFETCH(bool, sameProfile);
        QFETCH(bool, deepFolder);
        QFETCH(int, claim);
        QTemporaryDir root;
        QString profile = root.filePath(QStringLiteral("Corvane"));
        // Two names of 60 characters and a slash add 121 characters to the root, more than the
        // roughly 108 bytes a Unix socket address can hold on Linux.
        if (deepFolder)
            profile = root.filePath(QString(60, QLatin1Char('d')) + QLatin1Char('/') + QString(60, QLatin1Char('e')));
        QProcess child;
        if (!holder.isEmpty()) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("CORVANE_PROFILE_HOLDER"), profile);
            env.insert(QStringLiteral("CORVANE_PROFILE_HANG"), holder == u"hanging" ? QStringLiteral("1") : QStringLiteral("0"));
            child.setProcessEnvironment(env);
            child.start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(child.waitForStarted());
            // Reading "owner" first rules out a race in which the second start claims the profile
            // before the child does.
            QCOMPARE(nextLine(child), QByteArray("owner"));
            if (holder == u"killed") {
                // kill() gives the child no chance to clean up, and the wait makes sure it is dead
                // before the claim below.
                child.kill();
                QVERIFY(child.waitForFinished());
            }
        }
        SingleInstance second(sameProfile ? profile : root.filePath(QStringLiteral("Other")));
        QElapsedTimer took;
        took.start();
        QCOMPARE(int(second.claim(300, 300)), claim);
        // The hanging child sleeps for 30 seconds, so a claim that waited for it would break this
        // limit.
        QVERIFY(took.elapsed() < 5000);
        // The return value alone shows only what the second start believes; the child's line
        // proves that the activation arrived.
        if (claim == int(SingleInstance::Claim::Forwarded))
            QCOMPARE(nextLine(child), QByteArray("activated"));
        if (deepFolder)
            QVERIFY(!second.socketPath().startsWith(profile));
        // A serving or hanging child is still running here and would not quit by itself. The
        // killed one and the child that was never started are skipped.
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            QVERIFY(child.waitForFinished());
        }
    }

    // The owner hears every later start, and a start after it quit takes the profile.
    void theOwnerAnswersUntilItQuits()
    {
        QTemporaryDir root;
        const QString profile = root.filePath(QStringLiteral("Corvane"));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CORVANE_PROFILE_HOLDER"), profile);
        env.insert(QStringLiteral("CORVANE_PROFILE_HANG"), QStringLiteral("0"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        QCOMPARE(nextLine(child), QByteArray("owner"));
        // The second round shows that the owner goes on listening after it has answered once.
        for (int i = 0; i < 2; ++i) {
            SingleInstance again(profile);
            QCOMPARE(again.claim(2000, 0), SingleInstance::Claim::Forwarded);
            QCOMPARE(nextLine(child), QByteArray("activated"));
        }
        child.terminate();
        QVERIFY(child.waitForFinished());
        SingleInstance after(profile);
        QCOMPARE(after.claim(300, 2000), SingleInstance::Claim::Owner);
    }
};

static int singleInstanceMain(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (const QString dir = qEnvironmentVariable("CORVANE_PROFILE_HOLDER"); !dir.isEmpty())
        return holderMain(dir, qEnvironmentVariable("CORVANE_PROFILE_HANG") == u"1");
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

CORVANE_TEST_OWN_MAIN(singleInstanceMain)

} // namespace tst_singleinstance
#include "tst_singleinstance.moc"
