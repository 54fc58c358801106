/*
 * Drives the main window and its tray controller together, mostly by calling the tray's handlers
 * directly in place of real clicks. Closing the window normally hides it and emits a signal, and
 * the tray brings it back or asks for the program to quit. The tray works on a window it does not
 * own, so the tests also cover a window that is hidden or already deleted. Showing from the tray
 * raises the window, which logs a warning on the test platform that has to be announced
 * beforehand.
 */
#include "host/settings.h"
#include "host/views/mainwindow.h"
#include "host/localstorage.h"
#include "host/views/traycontroller.h"

#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>
#include <QtTest>

#include "testmain.h"
namespace tst_window {

using namespace corvane;

namespace {
// Covers one warning per call, and Qt Test fails the test if it never comes. Call it once for each
// expected raise, before the step that causes it.
void expectRaise() { QTest::ignoreMessage(QtWarningMsg, "This plugin does not support raise()"); }
} // namespace

// The settings are built once and shared by all tests, which only read them.
class TestWindow : public QObject {
    Q_OBJECT
    AppSettings settings = buildSettings(QString()).value();

private slots:
    void windowAttributes()
    {
        MainWindow w(settings.window);
        QCOMPARE(w.objectName(), QStringLiteral("main"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Corvane"));
        QCOMPARE(w.size(), QSize(1200, 800));
        // Sizes outside the limits are clamped: 100x100 becomes the minimum of 900x600, and
        // 5000x5000 below becomes the maximum of 1600x1200.
        w.resize(100, 100);
        QCOMPARE(w.size(), QSize(900, 600));
        w.resize(5000, 5000);
        QCOMPARE(w.size(), QSize(1600, 1200));
    }

    void closeHidesAndKeepsState()
    {
        MainWindow w(settings.window);
        auto* edit = new QLineEdit;
        w.setContent(edit);
        // This text is the state to be kept: it would be lost if closing destroyed the content or
        // showing rebuilt it.
        edit->setText(QStringLiteral("state"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(!w.close()); // vetoed
        QVERIFY(!w.isVisible());
        TrayController tray(settings.tray, QIcon(), &w);
        expectRaise(); // the offscreen platform cannot raise a window, and says so
        // The same name as the menu action's object name.
        tray.handleMenuEntry(QStringLiteral("show"));
        QVERIFY(w.isVisible());
        QCOMPARE(edit->text(), QStringLiteral("state"));
    }

    void withoutTrayCloseIsAccepted()
    {
        MainWindow w(settings.window);
        QSignalSpy hidden(&w, &MainWindow::hiddenToTray);
        w.setHideOnClose(false);
        w.show();
        QVERIFY(w.close());
        QCOMPARE(hidden.size(), 0); // it ended: nothing keeps running to speak of
    }

    // Each close into the tray is told; the message that the program keeps running there is due once, for good.
    void firstHideToTrayIsToldOnce()
    {
        MainWindow w(settings.window);
        QSignalSpy hidden(&w, &MainWindow::hiddenToTray);
        w.show();
        QVERIFY(!w.close());
        w.show();
        QVERIFY(!w.close());
        // The window reports both closes. Telling the user just once is left to takeFirstHide,
        // tested next.
        QCOMPARE(hidden.size(), 2);

        MemoryLocalStorage storage;
        QVERIFY(TrayController::takeFirstHide(storage));
        // The first call writes the flag itself, so a caller has nothing to mark afterwards.
        QCOMPARE(storage.items.value(TrayController::firstHideFlagKey()), QStringLiteral("true"));
        QVERIFY(!TrayController::takeFirstHide(storage));
        MemoryLocalStorage next; // a later start reads the same file
        next.items = storage.items;
        QVERIFY(!TrayController::takeFirstHide(next));
    }

    void trayMenuAndTooltip()
    {
        MainWindow w(settings.window);
        TrayController tray(settings.tray, QIcon(), &w);
        QCOMPARE(tray.trayIcon()->toolTip(), QStringLiteral("Corvane — monitoring activo"));
        // The order matters: the quit test below picks its entry by position.
        const auto actions = tray.menu()->actions();
        QCOMPARE(actions.size(), 2);
        QCOMPARE(actions[0]->objectName(), QStringLiteral("show"));
        QCOMPARE(actions[0]->text(), QStringLiteral("Abrir Corvane"));
        QCOMPARE(actions[1]->objectName(), QStringLiteral("quit"));
        QCOMPARE(actions[1]->text(), QStringLiteral("Salir de Corvane"));
        for (auto* a : actions)
            QVERIFY(a->isEnabled() && !a->isCheckable() && a->shortcut().isEmpty());
    }

    void quitIsRequestedEvenWhileHidden()
    {
        MainWindow w(settings.window);
        TrayController tray(settings.tray, QIcon(), &w);
        QSignalSpy quit(&tray, &TrayController::quitRequested);
        // Entry 1 is quit. The window was never shown here, so the request cannot depend on its
        // being visible.
        tray.menu()->actions()[1]->trigger();
        QCOMPARE(quit.count(), 1);
        // An unknown entry name is ignored, so the count stays at 1.
        tray.handleMenuEntry(QStringLiteral("other"));
        QCOMPARE(quit.count(), 1);
    }

    void activationToggles_data()
    {
        QTest::addColumn<QList<int>>("reasons");
        QTest::addColumn<bool>("visibleAfter");
        QTest::newRow("left click hides") << QList<int>{QSystemTrayIcon::Trigger} << false;
        // Rows start from a visible window: the first click hides it, the second shows it.
        QTest::newRow("two clicks show again") << QList<int>{QSystemTrayIcon::Trigger, QSystemTrayIcon::Trigger} << true;
        QTest::newRow("double click toggles twice")
            << QList<int>{QSystemTrayIcon::Trigger, QSystemTrayIcon::DoubleClick} << true;
        QTest::newRow("right click does nothing") << QList<int>{QSystemTrayIcon::Context} << true;
        QTest::newRow("middle click does nothing") << QList<int>{QSystemTrayIcon::MiddleClick} << true;
    }
    void activationToggles()
    {
        QFETCH(QList<int>, reasons);
        QFETCH(bool, visibleAfter);
        MainWindow w(settings.window);
        TrayController tray(settings.tray, QIcon(), &w);
        w.show();
        // Only the rows with two reasons end by showing the window again. The others hide it or
        // leave it alone, so no raise would come and the expectation would fail them.
        if (reasons.size() == 2)
            expectRaise(); // shown again from the tray
        for (int r : reasons)
            tray.handleActivation(static_cast<QSystemTrayIcon::ActivationReason>(r));
        QCOMPARE(w.isVisible(), visibleAfter);
    }

    void windowGoneMeansNothingHappens()
    {
        // On the heap, so that it can be deleted while the tray still exists.
        auto* w = new MainWindow(settings.window);
        TrayController tray(settings.tray, QIcon(), w);
        delete w;
        // There is nothing to compare: the test passes if neither call touches the deleted window.
        tray.handleActivation(QSystemTrayIcon::Trigger);
        tray.handleMenuEntry(QStringLiteral("show"));
    }
};

CORVANE_TEST_MAIN(TestWindow)

} // namespace tst_window
#include "tst_window.moc"
