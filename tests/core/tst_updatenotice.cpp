// The update notice: its state machine against a scripted update service, and the sidebar view bound to it.
#include "core/updatenotice.h"
#include "ui/button.h"
#include "shell/shell.h"
#include "shell/updatenoticeview.h"
#include "uifixture.h"

#include <QtTest>

#include <coroutine>

#include "testmain.h"
namespace tst_updatenotice {

using namespace corvane;
using namespace corvane::test;

namespace {
UpdateInfo offer(const QString& version)
{
    UpdateInfo u;
    u.currentVersion = QStringLiteral("0.1.0");
    u.version = version;
    return u;
}
} // namespace

// Holds a coroutine until the test opens it, then resumes it at once.
struct Gate {
    // Room for one parked coroutine: a second wait before pass() would overwrite this handle.
    std::coroutine_handle<> waiting;
    QString value;
    bool open = false;

    // Awaiters may be copied on their way in, so they point at the gate.
    struct Wait {
        Gate* gate;
        bool await_ready() const { return gate->open; }
        void await_suspend(std::coroutine_handle<> h) { gate->waiting = h; }
        QString await_resume() const
        {
            gate->open = false; // ready for the next wait
            return gate->value;
        }
    };
    Wait wait() { return Wait{this}; }

    // Value and flag are set before the resume, because the coroutine runs on inside this call and
    // await_resume() reads the value first thing.
    void pass(QString v = {})
    {
        value = std::move(v);
        open = true;
        // The handle is taken out before resuming, so a coroutine that waits again during
        // h.resume() can store its new handle here without losing it, and a later pass() cannot
        // resume a finished one.
        if (auto h = std::exchange(waiting, {}))
            h.resume();
    }
};

// Checks answer from a script (or wait for release()); downloads send the events the test pushes and end when
// the test says so.
class FakeUpdateService final : public QObject, public UpdateService {
    Q_OBJECT
public:
    Gate checkGate;
    Gate downloadGate;

    // Answers are used up from the front, one per check; a test must queue one for checkOnce() and
    // another for the check that install() makes.
    QList<Result<std::optional<UpdateInfo>>> checks;
    bool holdChecks = false;
    int checkCount = 0;
    int downloads = 0;
    int restarts = 0;
    // Turns null when the object that asked for the download is destroyed, which is what stops
    // send() from calling into it.
    QPointer<QObject> context;
    std::function<void(const DownloadEvent&)> onEvent;

    // Without a hold nothing here suspends, and a QCoro task starts running as it is called, so
    // the answer is ready before check() returns and the tests need no event loop.
    QCoro::Task<Result<std::optional<UpdateInfo>>> check() override
    {
        ++checkCount;
        if (holdChecks)
            co_await checkGate.wait();
        // The answer is taken after the wait, so the script can still be changed while a check is
        // held. An exhausted script means a successful check with nothing newer, which differs
        // from an Error.
        co_return checks.isEmpty() ? Result<std::optional<UpdateInfo>>(std::optional<UpdateInfo>()) : checks.takeFirst();
    }
    QCoro::Task<Status> downloadAndInstall(UpdateInfo, QObject* ctx, std::function<void(const DownloadEvent&)> fn) override
    {
        ++downloads;
        context = ctx;
        onEvent = std::move(fn);
        // The text handed to finish() travels through the gate and picks the outcome: empty gives
        // success, anything else becomes the error message.
        const QString failure = co_await downloadGate.wait();
        if (failure.isEmpty())
            co_return success();
        co_return Error{failure};
    }
    void restart() override { ++restarts; }

    // A Started event carries the announced length and a Progress event the size of one chunk, not
    // the running total; with the context gone the event is dropped.
    void send(DownloadEvent::Kind kind, std::optional<qint64> length = {}, qint64 chunk = 0)
    {
        if (context && onEvent)
            onEvent({kind, length, chunk});
    }
    void release() { checkGate.pass(); }
    void finish(const QString& failure = {}) { downloadGate.pass(failure); } // empty: installed
};

// Timing is in the tests' hands: a call on the notice runs until the fake service parks it, so the
// state can be checked on the next line. Where a test makes a service, it is declared before the
// notice and so outlives it.
class TestUpdateNotice : public QObject {
    Q_OBJECT
private slots:
    // A total of 0 means unknown and gives 0. 1 of 200 is 0.5 percent and goes up to 1, 1 of 300
    // is 0.33 and goes down to 0, and 400 of 300 is capped at 100 instead of giving 133.
    void progressPercent_data()
    {
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("percent");
        QTest::newRow("unknown total") << qint64(500) << qint64(0) << 0;
        QTest::newRow("half") << qint64(50) << qint64(100) << 50;
        QTest::newRow("rounds up") << qint64(1) << qint64(200) << 1;
        QTest::newRow("rounds down") << qint64(1) << qint64(300) << 0;
        QTest::newRow("done") << qint64(300) << qint64(300) << 100;
        QTest::newRow("more than announced") << qint64(400) << qint64(300) << 100;
    }
    void progressPercent()
    {
        QFETCH(qint64, received);
        QFETCH(qint64, total);
        QFETCH(int, percent);
        QCOMPARE(UpdateNotice::progressPercent(received, total), percent);
    }

    void checkedOnceAndFailuresShowNothing_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("offered"); // empty: nothing newer
        QTest::newRow("newer") << false << "0.2.0";
        QTest::newRow("nothing newer") << false << "";
        QTest::newRow("check failed") << true << "";
    }
    void checkedOnceAndFailuresShowNothing()
    {
        QFETCH(bool, fails);
        QFETCH(QString, offered);
        FakeUpdateService service;
        if (fails)
            service.checks.append(Error{QStringLiteral("offline")});
        else
            service.checks.append(offered.isEmpty() ? std::optional<UpdateInfo>() : std::optional<UpdateInfo>(offer(offered)));
        UpdateNotice notice(service);
        notice.checkOnce();
        notice.checkOnce();
        QCOMPARE(service.checkCount, 1);
        QCOMPARE(notice.available(), !offered.isEmpty());
        QCOMPARE(notice.version().value_or(QString()), offered);
        // Even the "offline" row ends with an empty error: a failed automatic check stays silent,
        // unlike a failed download.
        QCOMPARE(notice.error(), QString());
    }

    void installFlowWithProgressThenRestart()
    {
        FakeUpdateService service;
        service.checks = {std::optional<UpdateInfo>(offer(QStringLiteral("0.2.0"))),
                          std::optional<UpdateInfo>(offer(QStringLiteral("0.2.0")))};
        UpdateNotice notice(service);
        notice.checkOnce();
        notice.install();
        QVERIFY(notice.downloading());
        QCOMPARE(service.checkCount, 2); // asked again on the button
        notice.install();                // a second press while busy does nothing
        QCOMPARE(service.downloads, 1);
        service.send(DownloadEvent::Kind::Started, 1000);
        // 333 of 1000 is 33.3, shown as 33; the next chunk of 667 is added to it and makes 1000 of
        // 1000, so 100.
        service.send(DownloadEvent::Kind::Progress, {}, 333);
        QCOMPARE(notice.progress(), 33);
        service.send(DownloadEvent::Kind::Progress, {}, 667);
        QCOMPARE(notice.progress(), 100);
        // The Finished event alone must not restart the program; that waits until the install task
        // itself ends in success.
        service.send(DownloadEvent::Kind::Finished);
        QCOMPARE(service.restarts, 0);
        service.finish();
        QCOMPARE(service.restarts, 1);
    }

    void noContentLengthStaysAtZero()
    {
        FakeUpdateService service;
        service.checks = {std::optional<UpdateInfo>(offer(QStringLiteral("0.2.0")))};
        UpdateNotice notice(service);
        notice.install();
        service.send(DownloadEvent::Kind::Started);
        // 500000 bytes arrive in total, but with no length announced there is nothing to measure
        // them against and the percentage stays 0.
        for (int i = 0; i < 5; ++i)
            service.send(DownloadEvent::Kind::Progress, {}, 100000);
        service.send(DownloadEvent::Kind::Finished);
        QCOMPARE(notice.progress(), 0);
        QVERIFY(notice.downloading());
        service.finish(QStringLiteral("stopped")); // nothing stays parked
    }

    void nothingNewerOnTheButtonLeavesTheNotice()
    {
        FakeUpdateService service;
        // checkOnce() uses up this offer, so the check inside install() falls back to "nothing
        // newer".
        service.checks = {std::optional<UpdateInfo>(offer(QStringLiteral("0.2.0")))};
        UpdateNotice notice(service);
        notice.checkOnce();
        notice.install(); // the second check finds nothing
        QVERIFY(notice.available());
        QVERIFY(!notice.downloading() && !notice.busy());
        QCOMPARE(service.downloads, 0);
    }

    void failureEndsTheDownloadAndAllowsAnotherAttempt()
    {
        FakeUpdateService service;
        service.checks = {std::optional<UpdateInfo>(offer(QStringLiteral("0.2.0"))),
                          std::optional<UpdateInfo>(offer(QStringLiteral("0.2.0"))),
                          std::optional<UpdateInfo>(offer(QStringLiteral("0.2.0")))};
        UpdateNotice notice(service);
        QSignalSpy failed(&notice, &UpdateNotice::failed);
        notice.checkOnce();
        notice.install();
        service.send(DownloadEvent::Kind::Started, 100);
        // Brings progress to 40, so that the 0 checked after the second install() proves a reset.
        service.send(DownloadEvent::Kind::Progress, {}, 40);
        service.finish(QStringLiteral("Download request failed with status: 404"));
        QVERIFY(!notice.downloading() && !notice.busy());
        QCOMPARE(notice.error(), QStringLiteral("Download request failed with status: 404"));
        QCOMPARE(failed.size(), 1);
        QCOMPARE(service.restarts, 0);
        notice.install(); // another attempt, from zero
        QCOMPARE(service.downloads, 2);
        QCOMPARE(notice.progress(), 0);
        QCOMPARE(notice.error(), QString());
        service.finish(QStringLiteral("stopped")); // nothing stays parked
    }

    void ownerDestroyedWhileSuspended()
    {
        FakeUpdateService service;
        service.holdChecks = true;
        service.checks = {std::optional<UpdateInfo>(offer(QStringLiteral("0.2.0")))};
        auto notice = std::make_unique<UpdateNotice>(service);
        notice->checkOnce();
        // The check is parked in the service's gate, not in the notice, so release() resumes it
        // later with its owner gone; it must then touch nothing of the destroyed notice.
        notice.reset();
        service.release(); // the check ends after its owner is gone
        QCOMPARE(service.checkCount, 1);

        service.holdChecks = false;
        service.checks = {std::optional<UpdateInfo>(offer(QStringLiteral("0.2.0")))};
        notice = std::make_unique<UpdateNotice>(service);
        notice->install();
        QCOMPARE(service.downloads, 1);
        notice.reset();
        service.send(DownloadEvent::Kind::Progress, {}, 10); // not delivered: its context is gone
        service.finish();
        QCOMPARE(service.restarts, 0);
    }

    void sidebarNotice()
    {
        UiFixture f;
        FakeUpdateService service;
        service.checks = {std::optional<UpdateInfo>(offer(QStringLiteral("0.2.0"))),
                          std::optional<UpdateInfo>(offer(QStringLiteral("0.2.0")))};
        UpdateNotice notice(service);
        f.ui.updates = &notice;
        auto* shell = new Shell(f.ui, {}, &f.window);
        shell->setGeometry(f.window.rect());
        f.window.show();
        UpdateNoticeView* view = shell->sidebar()->updateNotice();
        QVERIFY(view);
        QCOMPARE(service.checkCount, 1); // checked as the shell appeared
        QVERIFY(view->isVisible());
        QCOMPARE(view->versionText(), QStringLiteral("Nueva versión: v0.2.0"));
        QCOMPARE(view->installButton()->text(), QStringLiteral("Instalar y reiniciar →"));
        QCOMPARE(view->progressText(), QString());

        QTest::mouseClick(view->installButton(), Qt::LeftButton);
        QVERIFY(view->installButton()->isHidden());
        QCOMPARE(view->progressText(), QStringLiteral("0% descargado..."));
        service.send(DownloadEvent::Kind::Started, 200);
        // 90 of 200 is 45 percent; the text jumps there at once, while the bar still has to move.
        service.send(DownloadEvent::Kind::Progress, {}, 90);
        QCOMPARE(view->progressText(), QStringLiteral("45% descargado..."));
        // The fixture's time moves by hand, so the glide is read at fixed points: still under way
        // after 150, at exactly 45 after 550 in all.
        f.time.advance(150);
        QVERIFY(view->bar()->shownPercent() > 0 && view->bar()->shownPercent() < 45); // gliding
        f.time.advance(400);
        QCOMPARE(view->bar()->shownPercent(), 45.0);

        service.finish(QStringLiteral("The update does not match its signature; nothing was installed"));
        QVERIFY(!view->installButton()->isHidden());
        QCOMPARE(view->progressText(), QString());
        // The same text appears in the sidebar and in a toast, and the button comes back for
        // another try.
        QCOMPARE(view->errorText(), QStringLiteral("The update does not match its signature; nothing was installed"));
        QVERIFY(f.popups.currentToast());
        QCOMPARE(f.popups.currentToast()->body(), view->errorText());
    }

    void noNoticeWithoutAnUpdate()
    {
        UiFixture f;
        FakeUpdateService service;
        // The script is empty, so the check finds nothing newer: the view is created all the same
        // but stays hidden.
        UpdateNotice notice(service);
        f.ui.updates = &notice;
        auto* shell = new Shell(f.ui, {}, &f.window);
        f.window.show();
        QVERIFY(shell->sidebar()->updateNotice());
        QVERIFY(shell->sidebar()->updateNotice()->isHidden());
    }
};

CORVANE_TEST_MAIN(TestUpdateNotice)

} // namespace tst_updatenotice
#include "tst_updatenotice.moc"
