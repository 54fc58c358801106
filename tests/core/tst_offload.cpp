// Work handed to the pool: its result comes back on the caller's thread, what it held is freed on the pool, and an
// owner gone meanwhile is never called back. Without a pool it all happens at once, on the caller's thread.
#include "core/offload.h"

#include <QCoroTask>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QtTest>

#include <memory>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "testmain.h"
namespace tst_offload {

using namespace corvane;

namespace {
// Says on which thread the last copy of it went.
struct Witness {
    explicit Witness(QThread** freedOn) : freedOn(freedOn) {}
    ~Witness() { *freedOn = QThread::currentThread(); }
    QThread** freedOn;
};

// The pool for one test, named for offload and forgotten again.
struct PoolInUse {
    QThreadPool pool;
    PoolInUse() { setOffloadPool(&pool); }
    ~PoolInUse()
    {
        pool.waitForDone();
        setOffloadPool(nullptr);
    }
};
} // namespace

class TestOffload : public QObject {
    Q_OBJECT
private slots:
    void withoutAPoolTheWorkRunsAtOnceHere()
    {
        QThread* ranOn = nullptr;
        auto work = [&ranOn] {
            ranOn = QThread::currentThread();
            return 7;
        };
        QCoro::Task<int> task = offload(std::move(work));
        QCOMPARE(ranOn, QThread::currentThread()); // before anything waited
        QCOMPARE(QCoro::waitFor(std::move(task)), 7);
    }

    void onAPoolTheWorkAndWhatItHeldStayThere()
    {
        PoolInUse use;
        QThread* ranOn = nullptr;
        QThread* freedOn = nullptr;
        auto work = [&ranOn, held = std::make_shared<Witness>(&freedOn)] {
            ranOn = QThread::currentThread();
            return QStringLiteral("records");
        };
        QCOMPARE(QCoro::waitFor(offload(std::move(work))), QStringLiteral("records"));
        use.pool.waitForDone();
        QVERIFY(ranOn && ranOn != QThread::currentThread());
        QVERIFY(freedOn && freedOn != QThread::currentThread());
    }

    // The result is handed over, not shared with the finished future: the caller's copy is the last one.
    void theResultIsFreedWhereTheCallerDropsIt()
    {
        PoolInUse use;
        QThread* freedOn = nullptr;
        auto work = [&freedOn] { return std::make_shared<Witness>(&freedOn); };
        {
            std::shared_ptr<Witness> result = QCoro::waitFor(offload(std::move(work)));
            QVERIFY(result);
            QCOMPARE(result.use_count(), 1);
        }
        QCOMPARE(freedOn, QThread::currentThread());
    }

#ifndef _WIN32
    // Parsing competes with the window for the cores: it runs behind it, and the caller's thread keeps its place.
    void theWorkRunsBehindTheCallersThread()
    {
        const auto niceOfThisThread = [] { return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid))); };
        const int callers = niceOfThisThread();
        if (callers > 9)
            QSKIP("this process already runs at the lowest priorities");
        PoolInUse use;
        int workers = callers;
        auto work = [&workers, niceOfThisThread] {
            workers = niceOfThisThread();
            return 0;
        };
        QCoro::waitFor(offload(std::move(work)));
        QVERIFY2(workers > callers, qPrintable(QStringLiteral("%1 on the pool, %2 here").arg(workers).arg(callers)));
        QCOMPARE(niceOfThisThread(), callers);
    }
#endif

    void anOwnerGoneMeanwhileIsNeverCalledBack()
    {
        PoolInUse use;
        QSemaphore gate;
        int called = 0;
        auto owner = std::make_unique<QObject>();
        auto work = [&gate] {
            gate.acquire();
            return 1;
        };
        QCoro::connect(offload(std::move(work)), owner.get(), [&called](int) { ++called; });
        owner.reset();
        gate.release();
        use.pool.waitForDone();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(called, 0);
    }
};

CORVANE_TEST_GUILESS_MAIN(TestOffload)

} // namespace tst_offload
#include "tst_offload.moc"
