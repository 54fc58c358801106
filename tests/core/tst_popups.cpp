/*
 * Exercises the single popup slot that toasts and confirm dialogs share, together with the
 * notices, stored notifications, animation driver and theme colours around it. The popup tests
 * build a UiFixture, act through its window, popups and store, and move its clock by hand, so
 * lifetimes are checked to the millisecond without real waiting. Closed popups go by deferred
 * delete, so the tests flush those events before they check that one is gone. A toast put straight
 * into the slot answers an open dialog with no, while notices queue until the slot is free.
 */
#include "core/toastwatcher.h"
#include "ui/button.h"
#include "shell/noticepresenter.h"
#include "ui/popups.h"
#include "shell/shell.h"
#include "ui/theme.h"
#include "uifixture.h"

#include <QtTest>

#include "testmain.h"
namespace tst_popups {

using namespace corvane;
using namespace corvane::test;

// Qt Test runs the private slots one by one. A slot ending in _data fills the table for the test
// of the same name, which then runs once per row, and the names given to QFETCH must match the
// columns. No state passes between tests, as each makes its own fixture.
class TestPopups : public QObject {
    Q_OBJECT
private slots:
    // The callback is tied to the life of the asker object. Once that is gone the dialog can still
    // be clicked, but the answer is dropped, so captured references are not used after their
    // owner.
    void anAskerGoneBeforeTheAnswerHearsNothing()
    {
        UiFixture f;
        int answers = 0;
        auto asker = std::make_unique<QObject>();
        f.popups.confirmDialog(ConfirmOptions{}, asker.get(), [&answers](ConfirmResult) { ++answers; });
        asker.reset();
        QTest::mouseClick(f.popups.currentDialog()->confirmButton(), Qt::LeftButton);
        QCOMPARE(answers, 0);
    }

    void severityLooks_data()
    {
        QTest::addColumn<QString>("severity");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("success") << "success" << "circle-check" << QColor(0x4a, 0xe1, 0x76);
        QTest::newRow("error") << "error" << "circle-x" << QColor(0xff, 0xb4, 0xab);
        QTest::newRow("warning") << "warning" << "circle-alert" << QColor(0xf5, 0x9e, 0x0b);
        QTest::newRow("info") << "info" << "info" << QColor(0x81, 0x8c, 0xf8);
        // Has no look of its own, so it falls back to the icon and colour of info.
        QTest::newRow("critical") << "critical" << "info" << QColor(0x81, 0x8c, 0xf8);
        QTest::newRow("missing") << "" << "info" << QColor(0x81, 0x8c, 0xf8);
    }
    void severityLooks()
    {
        QFETCH(QString, severity);
        QFETCH(QString, icon);
        QFETCH(QColor, colour);
        UiFixture f;
        f.popups.showToast({severity, QStringLiteral("t"), QStringLiteral("b")});
        Toast* toast = f.popups.currentToast();
        QVERIFY(toast);
        QCOMPARE(toast->iconName(), icon);
        // The toast gives its colour as a packed value. fromRgb ignores the alpha in it, so only
        // red, green and blue are compared.
        QCOMPARE(QColor::fromRgb(toast->iconColour()), colour);
    }

    // Clear of the headers' buttons: the card (inside the shadow margin) is 360 wide, 16 px from the bottom right
    // corner, at every window size, and unfolding its details grows it upwards.
    void toastSitsBottomRightAndExpires()
    {
        UiFixture f;
        f.window.show();
        f.popups.showToast({QStringLiteral("info"), QStringLiteral("Hola"), QString()});
        // QPointer turns null when the toast is deleted, which is how the end of the test tells
        // that it has gone.
        QPointer<Toast> toast = f.popups.currentToast();
        // The widget is 16 px larger than its card on each side, so a 360 px card means a 392 px
        // widget. In a 900x600 window the card ends at 884 and 584, which puts the widget's own
        // edge flush with the window's corner.
        const auto cardRect = [&toast] { return toast->geometry().adjusted(16, 16, -16, -16); };
        // The same toast stays up through both sizes, so the second pass also proves that it
        // follows a resize. QRect's right() and bottom() are one less than the edge, hence the + 1
        // below.
        for (const QSize size : {QSize(900, 600), QSize(1400, 900)}) {
            f.window.resize(size);
            QCOMPARE(toast->width() - 32, 360);
            QCOMPARE(cardRect().right() + 1, size.width() - 16);
            QCOMPARE(cardRect().bottom() + 1, size.height() - 16);
            QVERIFY(cardRect().top() > size.height() / 2);
        }
        // A toast lives 4000 ms: after 3999 it is still up with 1 ms left, and the next step ends
        // it.
        f.time.advance(3999);
        QVERIFY(toast);
        QCOMPARE(toast->remainingMs(), 1);
        f.time.advance(1);
        // No event loop runs here, so without this flush the expired toast would still exist and
        // the check below would fail.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!toast);
    }

    // Only time without the pointer counts towards the lifetime. Entering freezes what is left and
    // leaving goes on from there, not from the full 4000 ms.
    void hoverHoldsTheTimer()
    {
        UiFixture f;
        f.popups.showToast({QStringLiteral("info"), QStringLiteral("Hola"), QString()});
        QPointer<Toast> toast = f.popups.currentToast();
        f.time.advance(1000);
        // Enter and leave are sent straight to the toast, so the result does not depend on where
        // the real pointer is.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(toast, &enter);
        QVERIFY(toast->isPaused());
        f.time.advance(10000);
        QVERIFY(toast);
        // 1000 ms passed before the pointer came, and the 10000 ms under it cost nothing: 4000 -
        // 1000 = 3000.
        QCOMPARE(toast->remainingMs(), 3000);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(toast, &leave);
        QVERIFY(!toast->isPaused());
        // A second pass holds it again only while the pointer stays.
        f.time.advance(1000);
        QCoreApplication::sendEvent(toast, &enter);
        f.time.advance(5000);
        // 1000 of the 3000 ms ran between the two passes, so 2000 are left however long the second
        // pass lasts. After the leave, 1999 ms keep the toast and 1 more ends it.
        QCOMPARE(toast->remainingMs(), 2000);
        QCoreApplication::sendEvent(toast, &leave);
        f.time.advance(1999);
        QVERIFY(toast);
        f.time.advance(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!toast);
    }

    void watcherShowsEachNewUnreadNotificationOnce()
    {
        UiFixture f;
        // Added before the watcher exists, so it counts as already known and must not pop up
        // later.
        f.store.addNotification({QStringLiteral("vercel"), QStringLiteral("info"), QStringLiteral("before"), QString()});
        QStringList shown;
        ToastWatcher watcher(f.store, [&](const Notification& n) {
            shown << n.title;
            f.popups.showToast({n.severity, n.title, n.body});
        });
        f.store.setActiveView(QStringLiteral("vercel")); // an unrelated change shows nothing
        QCOMPARE(shown, QStringList());
        // Added back to back with no events processed between them. The watcher still has to
        // report each one, in order, and not just the latest.
        for (const char* title : {"uno", "dos", "tres"})
            f.store.addNotification({QStringLiteral("render"), QStringLiteral("critical"), QString::fromLatin1(title), QString()});
        QCOMPARE(shown, (QStringList{QStringLiteral("uno"), QStringLiteral("dos"), QStringLiteral("tres")}));
        // One slot: the newest replaced the others at once.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A replaced toast stays a child of the window until its deferred delete runs, so the
        // flush above has to come before this count.
        QCOMPARE(f.window.findChildren<Toast*>().size(), 1);
        QCOMPARE(f.popups.currentToast()->title(), QStringLiteral("tres"));
        QCOMPARE(f.popups.currentToast()->iconName(), QStringLiteral("info"));
    }

    void dialogAnswers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("confirmed");
        // Confirming is the one way to a yes. Each other way of closing the dialog, even losing
        // the slot to a toast, counts as a no.
        QTest::newRow("confirm button") << "confirm" << true;
        QTest::newRow("cancel button") << "cancel" << false;
        QTest::newRow("escape") << "escape" << false;
        QTest::newRow("click outside") << "outside" << false;
        QTest::newRow("a toast takes the slot") << "toast" << false;
    }
    void dialogAnswers()
    {
        QFETCH(QString, how);
        QFETCH(bool, confirmed);
        UiFixture f;
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        // Counting the calls catches a path that answers twice or not at all, which a plain flag
        // would miss.
        int answers = 0;
        bool ran = false;
        ConfirmOptions options;
        options.title = QStringLiteral("¿Eliminar?");
        options.icon = QStringLiteral("warning");
        options.confirmText = QStringLiteral("Eliminar");
        f.popups.confirmDialog(options, &f.window, [&](ConfirmResult r) {
            ++answers;
            if (r.isConfirmed)
                ran = true;
        });
        ConfirmOverlay* dialog = f.popups.currentDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->confirmButton()->text(), QStringLiteral("Eliminar"));
        // The options set no cancel text, so this is the default label.
        QCOMPARE(dialog->cancelButton()->text(), QStringLiteral("Cancelar"));
        // Confirm starts without the focus, so a stray key press does not land on the button that
        // deletes.
        QVERIFY(!dialog->confirmButton()->hasFocus());
        QVERIFY(dialog->cancelButton()->x() < dialog->confirmButton()->x());
        // The click outside goes to the overlay itself at (5, 5), near its corner and away from
        // the card. The last branch gives the slot to a toast, which must settle the open dialog
        // first.
        if (how == u"confirm")
            QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        else if (how == u"cancel")
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        else if (how == u"escape")
            QTest::keyClick(dialog, Qt::Key_Escape);
        else if (how == u"outside")
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
        else
            f.popups.showToast({QStringLiteral("info"), QStringLiteral("nuevo"), QString()});
        QCOMPARE(answers, 1);
        QCOMPARE(ran, confirmed);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f.popups.currentDialog());
    }

    // A kept-aside file or a refused save reaches the window once, as a toast whose "Ver detalles" shows the path
    // and keeps it up; notices wait for the slot instead of pushing a toast away or answering a dialog.
    void noticesShowOnceWithTheirPath_data()
    {
        QTest::addColumn<QString>("busy"); // what holds the slot when the notices arrive
        QTest::newRow("nothing") << "";
        QTest::newRow("a toast") << "toast";
        QTest::newRow("a dialog") << "dialog";
    }
    void noticesShowOnceWithTheirPath()
    {
        QFETCH(QString, busy);
        UiFixture f;
        // Runs deferred deletes and then queued events, three times over, so that a chain such as
        // popup deleted, slot free, next notice shown can reach its end.
        const auto settle = [] {
            for (int i = 0; i < 3; ++i) {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                QCoreApplication::processEvents();
            }
        };
        // Empty means not answered yet, which has to be told apart from an answer of no.
        std::optional<bool> answer;
        if (busy == u"toast")
            f.popups.showToast({QStringLiteral("info"), QStringLiteral("Workflow creado"), QString()});
        else if (busy == u"dialog")
            f.popups.confirmDialog(ConfirmOptions{}, &f.window, [&](ConfirmResult r) { answer = r.isConfirmed; });
        // Declared after the fixture and before the presenter, which is given both the board and
        // the popups. Locals go in reverse order, so the presenter is destroyed before either of
        // them.
        NoticeBoard board;
        NoticePresenter presenter(board, f.popups);
        const QString path = QStringLiteral("/home/u/.local/share/Corvane/storage/corvane-workflows.value.unreadable-1");
        QVERIFY(board.post({QStringLiteral("aside"), QStringLiteral("warning"), QStringLiteral("Copia ilegible guardada aparte"),
                            QStringLiteral("«corvane-workflows» no se podía leer."), path}));
        // Same first field, severity and path as the notice above but another title and no body:
        // it is refused, so the wording does not make a notice new.
        QVERIFY(!board.post({QStringLiteral("aside"), QStringLiteral("warning"), QStringLiteral("otra vez"), QString(), path}));
        QVERIFY(board.post({QStringLiteral("write"), QStringLiteral("error"), QStringLiteral("No se pudo guardar"),
                            QStringLiteral("«CORVANE_QUERY_CACHE»: No space left on device"), QStringLiteral("/p")}));
        settle();
        if (busy == u"toast") {
            QCOMPARE(f.popups.currentToast()->title(), QStringLiteral("Workflow creado"));
            // The toast already in the slot lives out its full time, and only then does the first
            // notice appear.
            f.time.advance(PopupHost::kToastLifetimeMs);
            settle();
        } else if (busy == u"dialog") {
            // Unlike a direct showToast, a waiting notice neither replaces the dialog nor answers
            // it. The user's own click on cancel frees the slot.
            QVERIFY(!f.popups.currentToast());
            QVERIFY(!answer);
            QTest::mouseClick(f.popups.currentDialog()->cancelButton(), Qt::LeftButton);
            settle();
            QCOMPARE(answer, std::optional<bool>(false));
        }
        QPointer<Toast> toast = f.popups.currentToast();
        QVERIFY(toast);
        QCOMPARE(toast->title(), QStringLiteral("Copia ilegible guardada aparte"));
        QCOMPARE(toast->details(), QStringLiteral("Archivo: ") + path);
        // Height and bottom edge are noted while the details are folded, to prove below that
        // unfolding moves only the top edge.
        const int folded = toast->height();
        const int bottom = toast->geometry().bottom();
        QVERIFY(!toast->detailsLink().isEmpty());
        // detailsLink() is a rectangle in the toast's own coordinates, so its centre can be used
        // as the click position.
        QTest::mouseClick(toast, Qt::LeftButton, {}, toast->detailsLink().center());
        QVERIFY(toast->detailsShown());
        QVERIFY(toast->height() > folded);
        QCOMPARE(toast->geometry().bottom(), bottom); // grown upwards, still inside the window
        // 60 s is fifteen times the normal lifetime, so only the unfolded details can be keeping
        // the toast up.
        f.time.advance(60000); // stays while it is read
        settle();
        QVERIFY(toast);
        // A click away from the link closes the toast, and the next notice in line takes the slot.
        QTest::mouseClick(toast, Qt::LeftButton, {}, QPoint(toast->width() / 2, toast->height() / 2));
        settle();
        QVERIFY(!toast);
        QCOMPARE(f.popups.currentToast()->title(), QStringLiteral("No se pudo guardar"));
        f.time.advance(PopupHost::kToastLifetimeMs);
        settle();
        // Nothing follows the second notice, so the repeat refused by the board was never queued.
        QVERIFY(!f.popups.currentToast());
        QCOMPARE(presenter.waiting(), 0);
    }

    void animationDriverRestsWhenIdleOrHidden()
    {
        UiFixture f;
        QVERIFY(!f.animations.isTicking());
        int ticks = 0;
        {
            // The subscription lasts as long as this object, so the end of the block unsubscribes.
            auto sub = f.animations.subscribe([&](qint64) { ++ticks; });
            QVERIFY(f.animations.isTicking());
            f.time.advance(160);
            // One frame each 16 ms: 160 / 16 = 10 ticks.
            QCOMPARE(ticks, 10);
            f.animations.setWindowVisible(false);
            QVERIFY(!f.animations.isTicking());
            // Time spent hidden is not made up for. The count stays at 10 through the 1000 ms, and
            // one frame after the window is back it is 11.
            f.time.advance(1000);
            QCOMPARE(ticks, 10);
            f.animations.setWindowVisible(true);
            f.time.advance(16);
            QCOMPARE(ticks, 11);
        }
        QCOMPARE(f.time.pendingCount(), 1); // the last frame, which finds nobody and posts no more
        f.time.advance(16);
        QVERIFY(!f.animations.isTicking());
        QCOMPARE(f.time.pendingCount(), 0);
    }

    void toneNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("tone");
        // The prefix before the tone word varies (badge, dot, alert-banner) and does not matter. A
        // word that is not a tone gives Neutral, while "unknown" is a tone of its own.
        QTest::newRow("badge-ok") << "badge-ok" << int(theme::Tone::Ok);
        QTest::newRow("dot-error") << "dot-error" << int(theme::Tone::Error);
        QTest::newRow("banner warning") << "alert-banner--warning" << int(theme::Tone::Warning);
        QTest::newRow("badge-info") << "badge-info" << int(theme::Tone::Info);
        QTest::newRow("dot-unknown") << "dot-unknown" << int(theme::Tone::Unknown);
        QTest::newRow("other") << "badge-shiny" << int(theme::Tone::Neutral);
    }
    void toneNames()
    {
        QFETCH(QString, name);
        QFETCH(int, tone);
        QCOMPARE(int(theme::toneFromName(name)), tone);
    }

    void badgeColoursFollowTheTone()
    {
        const auto ok = theme::badgeColours(theme::Tone::Ok);
        QCOMPARE(ok.text, QColor(0x4a, 0xe1, 0x76));
        // Alpha is stored in whole steps, so 0.1 can come back slightly off. Rounding to a
        // percentage hides that.
        QCOMPARE(qRound(ok.background.alphaF() * 100), 10);
        QCOMPARE(qRound(ok.border.alphaF() * 100), 20);
        const auto neutral = theme::badgeColours(theme::Tone::Neutral);
        QCOMPARE(neutral.text, QColor(0x90, 0x90, 0x97));
        // QColor compares alpha too, so the neutral border has to be opaque, where the Ok border
        // is a 20 % tint.
        QCOMPARE(neutral.border, QColor(0x45, 0x46, 0x4d));
        QCOMPARE(qRound(theme::loadingDotOpacity(600) * 100), 35);
        QCOMPARE(theme::loadingDotOpacity(0), 1.0);
        QCOMPARE(theme::fromCss(QStringLiteral("#45464d")), QColor(0x45, 0x46, 0x4d));
        QCOMPARE(theme::fromCss(QStringLiteral("rgba(74,225,118,0.1)")).green(), 225);
        QCOMPARE(qRound(theme::fromCss(QStringLiteral("rgba(74,225,118,0.1)")).alphaF() * 10), 1);
        // Written as CSS and read back, an alpha of 128 out of 255 must return as the same step
        // and not a neighbouring one.
        QCOMPARE(theme::fromCss(theme::css(QColor(1, 2, 3, 128))).alpha(), 128);
    }
};

CORVANE_TEST_MAIN(TestPopups)

} // namespace tst_popups
#include "tst_popups.moc"
