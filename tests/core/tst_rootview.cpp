/*
 * Shows a root view as a real window and checks that its 32 by 32 spinner is visible first, goes
 * away once the shell page is chosen, and gives way to the widget handed in as the shell. A second
 * case pins the background colour from grabbed pixels.
 */
#include "shell/rootview.h"
#include "ui/spinner.h"

#include <QLabel>
#include <QtTest>

#include "testmain.h"
namespace tst_rootview {

using namespace corvane;

class TestRootView : public QObject {
    Q_OBJECT
private slots:
    void startsOnTheSpinnerThenSwitches()
    {
        RootView root;
        root.resize(900, 600);
        // The offscreen platform has no window manager to tell the size hints to.
        QTest::ignoreMessage(QtWarningMsg, "This plugin does not support propagateSizeHints()");
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        auto* spinner = root.findChild<Spinner*>();
        QVERIFY(spinner && spinner->isVisible());
        QCOMPARE(spinner->size(), QSize(32, 32));
        root.showPage(RootView::Page::Shell);
        QVERIFY(!spinner->isVisible());
        auto* shell = new QLabel(QStringLiteral("shell"));
        root.setShell(shell);
        QVERIFY(shell->isVisible());
        QCOMPARE(root.page(), RootView::Page::Shell);
    }

    void backgroundIsTheWindowColour()
    {
        RootView root;
        root.resize(900, 600);
        // grab() renders the widget without showing it, so no window has to be exposed here.
        const QImage img = root.grab().toImage();
        QCOMPARE(img.pixelColor(5, 5), QColor(0x0e, 0x14, 0x1a));
    }
};

CORVANE_TEST_MAIN(TestRootView)

} // namespace tst_rootview
#include "tst_rootview.moc"
