// Logout and `kill` end the program the ordinary way: what waits to be saved is saved. The program runs in a child
// process, its save timers still pending when the signal comes.
#include "core/clock.h"
#include "core/qtscheduler.h"
#include "core/query/networkstatus.h"
#include "core/query/querypersister.h"
#include "host/lifetime.h"
#include "host/localstorage.h"
#include "host/platform/processguard.h"
#include "monitoring/eventlog.h"
#include "topology/workflowstore.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include <cstdio>

#ifndef _WIN32
#include <csignal>
#endif

#include "testmain.h"
namespace tst_termination {

using namespace corvane;

namespace {
// The cache's fetch for the query below: it finishes at once with one recognisable string, which
// the parent later looks for in the saved cache copy.
QCoro::Task<Result<QueryDataPtr>> services(QPointer<AbortSignal>)
{
    co_return makeData(QStringList{QStringLiteral("srv-kept-at-quit")});
}

// The child: a workflow, a cache copy and an event, each still waiting for its write when "ready" is printed.
int programMain(const QString& dir)
{
    // Everything lives on this stack until exec() returns, then goes in reverse order, so the
    // workflow store and the persister are gone before the storage, clock and scheduler they were
    // given.
    SystemClock clock;
    QtScheduler scheduler;
    FileLocalStorage storage(dir + QStringLiteral("/storage"));
    ManualNetworkStatus network;
    QueryCache cache(scheduler, clock, network);
    cache.registerKind({QueryKey{QStringLiteral("render")}, decoderFor<QStringList>(), true});
    QThreadPool writer;
    // One thread means queued cache writes run one after another, so an older copy cannot land on
    // top of a newer one.
    writer.setMaxThreadCount(1);
    QueryPersister persister(cache, storage, scheduler, clock, &writer);
    persister.restore();
    // aboutToQuit is emitted while exec() is ending, so flush() still finds the cache, storage and
    // writer alive.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &persister, &QueryPersister::flush);
    EventLog events({dir + QStringLiteral("/events.sqlite")});
    WorkflowStore workflows(storage, scheduler, clock);
    TerminationSignals terminating;
    // Turns the signal into an ordinary quit(). The signal's default action would end the process
    // without aboutToQuit or any destructor.
    QObject::connect(&terminating, &TerminationSignals::received, QCoreApplication::instance(), [] { QCoreApplication::quit(); });

    // The handle is kept in a local so that the query stays in use until the program ends.
    auto query = cache.use({{QStringLiteral("render"), QStringLiteral("services")}, services});
    workflows.createWorkflow(QStringLiteral("made just before the end"));
    events.record({{QStringLiteral("ev-1"), clock.nowMs(), QStringLiteral("vercel"), QStringLiteral("error"),
                    QStringLiteral("Vercel — web deployment failed"), QStringLiteral("d")}},
                  clock.nowMs());
    later(QCoreApplication::instance(), [] {
        std::printf("ready\n");
        // stdout is a pipe here and therefore buffered: without the flush the parent would wait
        // for a line still held in the child.
        std::fflush(stdout);
    });
    return QCoreApplication::exec();
}
} // namespace

class TestTermination : public QObject {
    Q_OBJECT
private slots:
    void aSignalSavesWhatWaits_data()
    {
        QTest::addColumn<int>("signal");
#ifndef _WIN32
        QTest::newRow("SIGTERM (logout, shutdown)") << int(SIGTERM);
        QTest::newRow("SIGINT (Ctrl+C)") << int(SIGINT);
        QTest::newRow("SIGHUP (terminal closed)") << int(SIGHUP);
#endif
    }
    void aSignalSavesWhatWaits()
    {
#ifdef _WIN32
        QSKIP("no POSIX signals here");
#else
        QFETCH(int, signal);
        QTemporaryDir dir;
        QProcess child;
        // A copy of the parent's environment plus one variable: the same executable, started
        // again, becomes the child in terminationMain.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CORVANE_TERMINATION_CHILD"), dir.path());
        child.setProcessEnvironment(env);
        // The child's errors go straight to the test's own output, which leaves stdout with the
        // "ready" line alone.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        // Data can arrive without a full line, so the loop waits for the newline and not just for
        // the first bytes.
        while (!child.canReadLine())
            QVERIFY2(child.waitForReadyRead(20000), "the child never got ready");
        QCOMPARE(child.readLine().trimmed(), QByteArray("ready"));
        // A result of 0 says that the signal was sent, not that the child has handled it; the wait
        // below covers that.
        QCOMPARE(::kill(pid_t(child.processId()), signal), 0);
        QVERIFY(child.waitForFinished(20000));
        // A child killed by the signal itself would report CrashExit, so this proves it left
        // through its event loop.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);

        // The files are opened after the child has exited, so what is read here is what it left on
        // disk.
        FileLocalStorage storage(dir.filePath(QStringLiteral("storage")));
        const std::optional<QString> workflows = storage.getItem(WorkflowStore::storageKey());
        QVERIFY(workflows && workflows->contains(QStringLiteral("made just before the end")));
        const std::optional<QString> cache = storage.getItem(QueryPersister::storageKey());
        QVERIFY(cache && cache->contains(QStringLiteral("srv-kept-at-quit")));
        EventLog events({dir.filePath(QStringLiteral("events.sqlite"))});
        const QList<LoggedEvent> kept = events.list(HistoryFilter{}, 0, 10);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept.first().id, QStringLiteral("ev-1"));
#endif
    }
};

static int terminationMain(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Must come before the test runs: a child that went on to qExec would start children of its
    // own.
    if (const QString dir = qEnvironmentVariable("CORVANE_TERMINATION_CHILD"); !dir.isEmpty())
        return programMain(dir);
    TestTermination test;
    return QTest::qExec(&test, argc, argv);
}

CORVANE_TEST_OWN_MAIN(terminationMain)

} // namespace tst_termination
#include "tst_termination.moc"
