#include "app/afterfirstframe.h"
#include "app/desktopruntime.h"
#include "core/query/querypersister.h"
#include "uifixture.h"
#include "core/manualscheduler.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

#include "testmain.h"
namespace tst_afterfirstframe {

using namespace corvane;
using corvane::test::UiFixture;

namespace {
// A window with one child that paints instead of it, and the order the steps ran in.
struct Frame {
    ManualScheduler scheduler;
    QWidget window;
    QLabel* page = new QLabel(QStringLiteral("page"));
    bool pageIn = true;
    QStringList ran;
    std::unique_ptr<AfterFirstFrame> after;

    Frame() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(page);
        window.resize(200, 100);
    }
    void watch() {
        after = std::make_unique<AfterFirstFrame>(
            &window, [this] { return pageIn; }, scheduler);
        after->then([this] { ran << QStringLiteral("first"); });
        after->then([this] { ran << QStringLiteral("second"); });
    }
    void show()
    {
        // The offscreen platform has no window manager to tell the size hints to.
        QTest::ignoreMessage(QtWarningMsg, "This plugin does not support propagateSizeHints()");
        window.show();
    }
    // The turns that deliver what was posted: the paint's own and the one after it.
    static void turn() { QCoreApplication::sendPostedEvents(); }
};
} // namespace

class TestAfterFirstFrame : public QObject {
    Q_OBJECT

private slots:
    // The steps wait for the page the shown-check accepts, run once, in order, on the turn after its paint.
    void stepsRunAfterThePaintOfTheShownPage() {
        Frame f;
        f.pageIn = false;
        f.watch();
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        f.page->repaint(); // the spinner's frame: not the page
        Frame::turn();
        QVERIFY(f.ran.isEmpty());
        f.pageIn = true;
        f.page->repaint();
        QVERIFY(f.ran.isEmpty()); // never inside the paint itself
        QVERIFY(!f.after->passed());
        Frame::turn();
        QCOMPARE(f.ran, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
        f.page->repaint();
        Frame::turn();
        f.scheduler.advance(AfterFirstFrame::kGraceMs);
        QCOMPARE(f.ran.size(), 2);
        // Asked for afterwards: at once.
        f.after->then([&f] { f.ran << QStringLiteral("late"); });
        QCOMPARE(f.ran.last(), QStringLiteral("late"));
    }

    // Started in the tray: nothing paints, the first turn runs the steps.
    void aWindowNotShownGetsThemOnTheFirstTurn() {
        Frame f;
        f.watch();
        Frame::turn();
        QCOMPARE(f.ran, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    }

    // On screen but never painted (or never the page): late, never lost; a paint afterwards runs nothing
    // again.
    void anUnpaintedWindowGetsThemAfterTheGrace() {
        Frame f;
        f.pageIn = false;
        f.watch();
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        Frame::turn();
        f.scheduler.advance(AfterFirstFrame::kGraceMs - 1);
        QVERIFY(f.ran.isEmpty());
        f.scheduler.advance(1);
        QCOMPARE(f.ran.size(), 2);
        f.pageIn = true;
        f.page->repaint();
        Frame::turn();
        QCOMPARE(f.ran.size(), 2);
    }

    // A step may leave more for after the frame: it runs with the rest, and a watch gone first runs nothing.
    void aStepAddsOneAndAGoneWatchRunsNothing() {
        Frame f;
        f.watch();
        f.after->then([&f] { f.after->then([&f] { f.ran << QStringLiteral("added"); }); });
        Frame::turn();
        QCOMPARE(f.ran.last(), QStringLiteral("added"));

        Frame gone;
        gone.watch();
        gone.after.reset();
        Frame::turn();
        gone.scheduler.advance(AfterFirstFrame::kGraceMs);
        QVERIFY(gone.ran.isEmpty());
    }

    // Left for after the first frame, the stored copy of the query cache is read only when asked, and once.
    void aStoredCacheWaitsUntilAsked()
    {
        UiFixture f;
        const QueryKey key{QStringLiteral("stored"), QStringLiteral("list")};
        f.program.queries.registerKind({QueryKey{QStringLiteral("stored")}, decoderFor<QStringList>(), true});
        const DehydratedQuery stored{key, {}, makeData(QStringList{QStringLiteral("kept")}), f.time.nowMs() - 1000, 0, false};
        f.storage.setItem(QueryPersister::storageKey(),
                          QString::fromUtf8(QueryPersister::serialize({stored}, f.time.nowMs())));
        DesktopRuntime runtime(f.program, f.time, f.time, {.cacheStorage = &f.storage, .restoreLater = true});
        QCoreApplication::sendPostedEvents();
        QVERIFY(!f.program.queries.peek(key));
        runtime.restoreStoredCache();
        runtime.restoreStoredCache();
        QTRY_VERIFY(f.program.queries.peek(key).has_value());
    }
};

CORVANE_TEST_MAIN(TestAfterFirstFrame)

} // namespace tst_afterfirstframe
#include "tst_afterfirstframe.moc"
