/*
 * Exercises timing code without waiting for real time: most cases move a ManualScheduler by hand
 * and read its virtual clock from inside the callbacks. The coroutine case sleeps on that same
 * clock, while the stall monitor case adds a second hand-moved clock so that the two can drift
 * apart. The guard case flushes Qt's posted events itself, and the QtScheduler case waits on the
 * real event loop. Callbacks write to locals by reference, so those locals have to outlive the
 * scheduled work.
 */
#include "core/async.h"
#include "core/manualscheduler.h"
#include "core/qtscheduler.h"
#include "core/stallmonitor.h"

#include <QCoroTask>
#include <QCoreApplication>
#include <QtTest>

#include <memory>
#include <optional>

#include "testmain.h"
namespace tst_scheduler {

using namespace corvane;

namespace {
// The second sleep begins when the first one resumes, so the delays add up: 1000, then 1000 + 2000
// = 3000. Both parameters are references kept in the coroutine frame, so their targets must
// outlive the task.
QCoro::Task<void> sleeper(ManualScheduler& s, QList<qint64>& wokeAt)
{
    co_await sleepUnlessAborted(s, 1000);
    wokeAt.append(s.monotonicMs());
    co_await sleepUnlessAborted(s, 2000);
    wokeAt.append(s.monotonicMs());
}

// A clock the test moves by hand, apart from the scheduler's: the time a busy thread loses between two ticks.
struct HandClock final : Clock {
    qint64 at = 0;
    qint64 nowMs() const override { return at; }
    qint64 monotonicMs() const override { return at; }
};
} // namespace

class TestScheduler : public QObject {
    Q_OBJECT
private slots:
    void sixtySecondTimerNeedsNoRealTime()
    {
        ManualScheduler s;
        int fired = 0;
        // The handle has to be kept in a variable, since destroying it cancels the call.
        auto call = s.schedule(60'000, [&] { ++fired; });
        s.advance(59'999);
        QCOMPARE(fired, 0);
        QVERIFY(call.isPending());
        s.advance(1);
        QCOMPARE(fired, 1);
        QVERIFY(!call.isPending());
        QCOMPARE(s.monotonicMs(), 60'000);
    }

    void runsInDueOrderAndSeesTheDueTime()
    {
        ManualScheduler s;
        QList<std::pair<int, qint64>> log;
        s.post(300, [&] { log.append({3, s.monotonicMs()}); });
        s.post(100, [&] {
            log.append({1, s.monotonicMs()});
            s.post(50, [&] { log.append({2, s.monotonicMs()}); }); // posted while running
        });
        s.post(100, [&] { log.append({11, s.monotonicMs()}); }); // same time: posting order
        // A single advance has to stop at each due time. The call posted from inside the callback
        // at 100 is due at 100 + 50 = 150, so it runs within this same advance and ahead of the
        // one for 300, though that was posted first.
        s.advance(1000);
        const QList<std::pair<int, qint64>> expected{{1, 100}, {11, 100}, {2, 150}, {3, 300}};
        QCOMPARE(log, expected);
    }

    // One call per step, time moved only to that call: a driver can let other events in between.
    void runNextRunsOneCallAndStopsAtTheLimit()
    {
        ManualScheduler s;
        QList<int> log;
        s.post(100, [&] { log.append(1); });
        s.post(100, [&] { log.append(2); });
        s.post(300, [&] { log.append(3); });
        const qint64 start = s.nowMs();
        // The limit is an absolute time, hence start + 200. Two calls are due at start + 100 and
        // take one step each; the third step returns false because the next call is due at start +
        // 300, and the clock stays at start + 100 instead of moving up to the limit.
        QVERIFY(s.runNext(start + 200));
        QCOMPARE(log, QList<int>{1});
        QCOMPARE(s.nowMs(), start + 100);
        QVERIFY(s.runNext(start + 200));
        QVERIFY(!s.runNext(start + 200));
        QCOMPARE(log, (QList<int>{1, 2}));
        QCOMPARE(s.nowMs(), start + 100);
        QCOMPARE(s.pendingCount(), 1);
    }

    void scheduledCallCancelsWhenDestroyedOrReassigned()
    {
        ManualScheduler s;
        int fired = 0;
        {
            auto call = s.schedule(10, [&] { ++fired; });
        }
        ScheduledCall kept = s.schedule(10, [&] { fired += 10; });
        kept = s.schedule(20, [&] { fired += 100; }); // replaces the first
        s.advance(100);
        // A call that escaped cancelling would show in the sum: 101 with the one from the closed
        // scope, 110 with the replaced one.
        QCOMPARE(fired, 100);
        QCOMPARE(s.pendingCount(), 0);
    }

    void sleepResumesACoroutineAtTheRightVirtualTime()
    {
        ManualScheduler s;
        QList<qint64> wokeAt;
        auto task = sleeper(s, wokeAt);
        s.advance(999);
        QVERIFY(wokeAt.isEmpty());
        // Moves from 999 to 5999 in one go, yet each wake-up must read its own due time and not
        // the end of the advance.
        s.advance(5000);
        QCOMPARE(wokeAt, (QList<qint64>{1000, 3000}));
    }

    // The owner goes before the call: nothing reaches it, a sink is told to stop, the awaiting side still gets
    // the result.
    void guardAndLaterReachOnlyALivingOwner_data()
    {
        QTest::addColumn<bool>("ownerGoes");
        QTest::newRow("owner lives") << false;
        QTest::newRow("owner gone") << true;
    }
    void guardAndLaterReachOnlyALivingOwner()
    {
        QFETCH(bool, ownerGoes);
        auto owner = std::make_unique<QObject>();
        int calls = 0;
        // Once the owner is dead the wrapper swallows the call, and one that returns bool answers
        // false, which is the sink's sign to stop.
        auto callback = guard(owner.get(), [&calls](int n) { calls += n; });
        auto sink = guard(owner.get(), [](int) { return true; });
        later(owner.get(), [&calls] { calls += 100; });
        QCOMPARE(calls, 0); // never inside the call that asks for it
        ManualScheduler s;
        // Both coroutine lambdas take what they need as parameters and capture nothing: parameters
        // live in the coroutine frame, captures only in the lambda object.
        auto work = [](ManualScheduler& time) -> QCoro::Task<int> {
            co_await sleepUnlessAborted(time, 10);
            co_return 7;
        };
        std::optional<int> handedOn;
        auto awaiting = [](QCoro::Task<int> t, std::optional<int>& out) -> QCoro::Task<void> { out = co_await std::move(t); };
        auto running = awaiting(tee(work(s), guard(owner.get(), [&calls](int n) { calls += 1000 * n; })), handedOn);
        if (ownerGoes)
            owner.reset();
        callback(2);
        QCOMPARE(sink(1), !ownerGoes);
        // No event loop is running, so the call queued by later() is delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        s.advance(10);
        QCOMPARE(handedOn, std::optional<int>(7));
        // With a living owner the parts are 2 from the callback, 100 from later() and 1000 * 7
        // from tee(). The awaiting side gets its 7 in both rows.
        QCOMPARE(calls, ownerGoes ? 0 : 2 + 100 + 7000);
    }

    void qtSchedulerNeverRunsSynchronouslyAndHonoursCancel()
    {
        QtScheduler s;
        int fired = 0;
        s.post(0, [&] { ++fired; });
        auto cancelled = s.schedule(0, [&] { fired += 10; });
        // Neither call may run inside the function that schedules it, so cancelling here still
        // comes in time.
        cancelled.cancel();
        QCOMPARE(fired, 0);
        QTRY_COMPARE(fired, 1);
    }

    void stallMeterKeepsTheLongestLatenessPastTheInterval_data()
    {
        QTest::addColumn<QList<qint64>>("ticks");
        QTest::addColumn<qint64>("longest");
        // Read at 70 ms, inside a turn that began after the last tick.
        QTest::addColumn<qint64>("longestBy70");
        QTest::newRow("no tick") << QList<qint64>{} << qint64(0) << qint64(0);
        QTest::newRow("one tick has nothing to compare") << QList<qint64>{500} << qint64(0) << qint64(0);
        QTest::newRow("on time") << QList<qint64>{0, 4, 8, 12} << qint64(0) << qint64(54);
        QTest::newRow("a stall that ended at the last tick") << QList<qint64>{0, 4, 8, 12, 66} << qint64(50) << qint64(50);
        QTest::newRow("early ticks never count as negative") << QList<qint64>{0, 2, 3} << qint64(0) << qint64(63);
        // Lateness is the gap between ticks less the 4 ms interval: 34 - 4 - 4 = 26. Read at 70,
        // the gap still open since 38 counts as well: 70 - 38 - 4 = 28, which beats 26.
        QTest::newRow("one stall") << QList<qint64>{0, 4, 34, 38} << qint64(26) << qint64(28);
        QTest::newRow("the longest of two") << QList<qint64>{0, 14, 18, 60, 64} << qint64(38) << qint64(38);
    }
    void stallMeterKeepsTheLongestLatenessPastTheInterval()
    {
        QFETCH(QList<qint64>, ticks);
        QFETCH(qint64, longest);
        QFETCH(qint64, longestBy70);
        StallMeter meter(4);
        for (qint64 t : ticks)
            meter.tick(t);
        QCOMPARE(meter.longestMs(), longest);
        QCOMPARE(meter.longestBy(70), longestBy70);
        QCOMPARE(meter.ticks(), ticks.size());
    }

    void stallMonitorSeesATurnThatHeldTheThread()
    {
        ManualScheduler s;
        HandClock clock;
        {
            StallMonitor monitor(s, clock, 4);
            // The scheduler makes the tick fire and the hand clock tells the monitor when it did.
            // Moved together they show no lateness; moved 25 against 4, the gap is 25 - 4 = 21 too
            // long.
            for (int i = 0; i < 5; ++i) {
                clock.at += 4;
                s.advance(4);
            }
            QCOMPARE(monitor.meter().longestMs(), 0);
            clock.at += 25; // the next tick ran 21 ms late
            s.advance(4);
            QCOMPARE(monitor.meter().longestMs(), 21);
            // What came before a reset does not count.
            monitor.reset();
            clock.at += 4;
            s.advance(4);
            QCOMPARE(monitor.meter().longestMs(), 0);
            // The reset clears the figures but not the ticking: one next tick is still queued.
            QCOMPARE(s.pendingCount(), 1);
        }
        QCOMPARE(s.pendingCount(), 0); // destroyed: nothing left to fire into it
    }
};

CORVANE_TEST_GUILESS_MAIN(TestScheduler)

} // namespace tst_scheduler
#include "tst_scheduler.moc"
