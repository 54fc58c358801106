/*
 * Drives the shell and the welcome slides with clicks and key presses, then checks the result both
 * in the widgets and in the app store. Each case owns a UiFixture with the window, store, storage
 * and virtual time; makeShell() mounts a shell in that window and settle() lets transitions run
 * out. Since animations move only when a case advances the time, a case can stop in the middle of
 * one and look. Changing the store's active view is what makes the main panel swap views, and the
 * swap takes time. The welcome cases mount a WelcomeView directly instead of a shell.
 */
#include "core/startup.h"
#include "ui/button.h"
#include "shell/header.h"
#include "shell/settingsview.h"
#include "shell/shell.h"
#include "shell/welcome.h"
#include "uifixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include "providers/render/key.h"
#include "providers/vercel/key.h"

#include "testmain.h"
namespace tst_shell {

using namespace corvane;
using namespace corvane::test;

namespace {
// The shell becomes a child of the fixture's window and fills it. The view factory builds only the
// settings and returns null for other ids, for which the panel shows its placeholder. It keeps a
// reference to the fixture, so the fixture must outlive the shell. The window is shown after the
// shell is added, because a child added to a visible window does not appear by itself.
Shell* makeShell(UiFixture& f)
{
    auto* shell = new Shell(f.ui, [&f](const QString& id, QWidget* parent) -> QWidget* {
        if (id == u"settings")
            return new SettingsView(f.ui, parent);
        return nullptr;
    }, &f.window);
    shell->setGeometry(f.window.rect());
    f.window.show();
    return shell;
}

// One virtual second, which the cases count on to outlast the transitions they start.
void settle(UiFixture& f) { f.time.advance(1000); }
} // namespace

class TestShell : public QObject {
    Q_OBJECT
private slots:
    // Ctrl+K opens the one palette of the window from every view; the header's trigger opens the same one.
    void ctrlKOpensThePaletteFromEveryView()
    {
        UiFixture f;
        f.store.setActiveView(QStringLiteral("dashboard"));
        Shell* shell = makeShell(f);
        // Keyboard focus needs an active window, hence the wait before the first key.
        f.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        QTest::keyClick(&f.window, Qt::Key_K, Qt::ControlModifier);
        CommandPalette* palette = shell->palette()->palette();
        QVERIFY(palette);
        QTest::keyClicks(palette->input(), QStringLiteral("ver"));
        QTest::keyClick(palette->input(), Qt::Key_Escape);
        // The closed palette is destroyed by a deferred delete event. Sending it now lets the next
        // check see null without a turn of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!shell->palette()->palette());

        f.store.setActiveView(QStringLiteral("settings"));
        // The settings view replaces the old one only after the transition, so its header cannot
        // be looked up before this.
        settle(f);
        auto* header = shell->mainPanel()->currentView()->findChild<PageHeader*>();
        QVERIFY(header);
        QTest::mouseClick(header->paletteTrigger(), Qt::LeftButton);
        QCOMPARE(header->palette(), shell->palette()->palette());
        // The first palette object is gone, so the text typed into it must have been kept outside
        // it, in a place that the shortcut and the header's trigger share.
        QCOMPARE(header->palette()->input()->text(), QStringLiteral("ver"));
    }

    // Opening the settings fades the view in with an opacity effect; nothing inside it may carry one of its own (an
    // effect within an effect makes Qt's painters clash: "A paint device can only be painted by one painter").
    void noGraphicsEffectInsideAFadingView()
    {
        UiFixture f;
        f.store.setActiveView(QStringLiteral("dashboard"));
        Shell* shell = makeShell(f);
        f.store.setActiveView(QStringLiteral("settings"));
        // The leave phase is over and 20 ms of the fade have run, so settings is already the
        // current view and still carries its effect. After settle() the check for that effect
        // would come too late.
        f.time.advance(MainPanel::kLeaveMs + 20); // the settings view is fading in
        QWidget* view = shell->mainPanel()->currentView();
        QCOMPARE(shell->mainPanel()->currentViewId(), QStringLiteral("settings"));
        QVERIFY(view->graphicsEffect());
        const QList<QWidget*> inside = view->findChildren<QWidget*>();
        for (QWidget* w : inside)
            QVERIFY2(!w->graphicsEffect(), w->metaObject()->className());
    }

    void unreadCountAndBellDotFollowTheNotifications()
    {
        UiFixture f;
        // Set before the shell is built, so the shell opens on the settings and the header is
        // there without advancing the time.
        f.store.setActiveView(QStringLiteral("settings"));
        Shell* shell = makeShell(f);
        auto* header = shell->mainPanel()->currentView()->findChild<PageHeader*>();
        QVERIFY(header);
        QCOMPARE(shell->sidebar()->unreadText(), QString());
        QVERIFY(!header->bellDotShown());
        f.store.addNotification({QStringLiteral("render"), QStringLiteral("error"), QStringLiteral("Caído"), QString()});
        // No time is advanced after adding the notification: the text and the dot have to follow
        // within the call itself.
        QCOMPARE(shell->sidebar()->unreadText(), QStringLiteral("1 sin leer"));
        QVERIFY(header->bellDotShown());
        f.store.addNotification({QStringLiteral("render"), QStringLiteral("info"), QStringLiteral("Otra"), QString()});
        QCOMPARE(shell->sidebar()->unreadText(), QStringLiteral("2 sin leer"));
        // The watcher inside the shell raised one toast per notification.
        QCOMPARE(f.popups.currentToast()->title(), QStringLiteral("Otra"));
    }

    void fastSwitchingNeverShowsTwoViews()
    {
        UiFixture f;
        Shell* shell = makeShell(f);
        MainPanel* panel = shell->mainPanel();
        const QStringList ids = {QStringLiteral("vercel"), QStringLiteral("settings"), QStringLiteral("render"),
                                 QStringLiteral("topology"), QStringLiteral("settings")};
        // The rounds wait 16, 32 and 48 ms between switches, so a new request cuts into the
        // running transition at different points. The list ends on settings, which is therefore
        // the view that has to win.
        for (int round = 0; round < 3; ++round) {
            for (const QString& id : ids) {
                f.store.setActiveView(id);
                // Checked both right after the request and after time has moved. No view at all is
                // allowed, between one leaving and the next coming; two are not.
                QVERIFY(panel->viewCount() <= 1);
                f.time.advance(16 * (round + 1));
                QVERIFY(panel->viewCount() <= 1);
            }
        }
        settle(f);
        QCOMPARE(panel->viewCount(), 1);
        QCOMPARE(panel->currentViewId(), QStringLiteral("settings"));
        QVERIFY(qobject_cast<SettingsView*>(panel->currentView()));
        QVERIFY(!panel->transitioning());
        // If the animations still tick after settling, they may hold no more than one pending call
        // on the clock.
        QVERIFY(!f.animations.isTicking() || f.time.pendingCount() <= 1);
    }

    // Offline, one quiet line says so (no toast per provider); it leaves when the network returns.
    void offlineBannerFollowsTheNetwork()
    {
        UiFixture f;
        // Offline before the shell exists: the banner has to take the state it finds at
        // construction and not only react to a change.
        f.network.setOnline(false);
        Shell* shell = makeShell(f);
        QVERIFY(shell->offlineBanner()->isVisible());
        f.network.setOnline(true);
        QVERIFY(!shell->offlineBanner()->isVisible());
        f.network.setOnline(false);
        settle(f);
        QVERIFY(shell->offlineBanner()->isVisible());
        QVERIFY(!f.popups.currentToast());
    }

    // In demo mode the banner is always there and its button leaves the demo; outside it there is no banner.
    void demoBannerLeavesTheDemo()
    {
        UiFixture f;
        delete makeShell(f)->demoBanner(); // null: deleting it is a no-op
        QVERIFY(!f.window.findChild<Shell*>()->demoBanner());
        delete f.window.findChild<Shell*>();
        int left = 0;
        // Having this callback when the shell is built is what brings the banner; the first shell
        // was built without it and had none.
        f.ui.leaveDemo = [&left] { ++left; };
        Shell* shell = makeShell(f);
        // isHidden() looks at the banner's own flag and not at its ancestors. That matters because
        // the window was already visible when this second shell was added, and showing it again
        // does not reveal a new child.
        QVERIFY(shell->demoBanner() && !shell->demoBanner()->isHidden());
        f.network.setOnline(false);
        // Losing the network must not push the demo banner out.
        QVERIFY(!shell->demoBanner()->isHidden());
        auto* leave = shell->demoBanner()->findChild<QPushButton*>();
        QCOMPARE(leave->text(), QStringLiteral("Salir del modo demo"));
        leave->click();
        QCOMPARE(left, 1);
    }

    void unknownViewShowsThePlaceholder()
    {
        UiFixture f;
        Shell* shell = makeShell(f);
        f.store.setActiveView(QStringLiteral("no-such-view"));
        settle(f);
        QWidget* view = shell->mainPanel()->currentView();
        QCOMPARE(view->objectName(), QStringLiteral("placeholderView"));
        QStringList texts;
        for (auto* l : view->findChildren<QLabel*>())
            texts << l->text();
        // The labels come in child order, so this pins the id first and the notice second.
        QCOMPARE(texts, (QStringList{QStringLiteral("no-such-view"), QStringLiteral("Vista pendiente de implementar")}));
    }

    void navigationRows()
    {
        UiFixture f;
        f.store.setUser(LocalUser{});
        // Where a saved token lives: the shell reloads it from the vault as it appears (done or not by now).
        f.secrets->entries.insert(QStringLiteral("vercel.Corvane"), QStringLiteral("t"));
        f.secrets->entries.insert(QStringLiteral("render.Corvane"), QStringLiteral("r"));
        f.store.setToken(vercel::kKey, QStringLiteral("t"));
        f.store.setToken(render::kKey, QStringLiteral("r"));
        // Only Vercel's host accepts its token. Any other host answers 401, which is how render's
        // status gets to Error below.
        f.transport.handler = [](const HttpRequest& r) { return Result<HttpResponse>(response(r.url.host() == u"api.vercel.com" ? 200 : 401)); };
        // The answers take virtual time, so none can arrive before the first look however busy the machine is.
        f.transport.delayMs = 50;
        Shell* shell = makeShell(f);
        Sidebar* bar = shell->sidebar();
        QVERIFY(bar->localPillShown());
        // The dots follow the answers of the start-up test: green only once the provider answered.
        QVERIFY(!bar->row(QStringLiteral("vercel"))->serviceDotLit());
        // The macro polls in real time while the answers wait on virtual time, so the comma
        // expression moves the clock 50 ms at each try. Without it the 50 ms delay would never
        // pass.
        QTRY_VERIFY((f.time.advance(50), bar->row(QStringLiteral("vercel"))->serviceDotLit()));
        QTRY_COMPARE((f.time.advance(50), f.store.state().serviceStatus.value(render::kKey)), ServiceStatus::Error);
        QCOMPARE(bar->row(QStringLiteral("render"))->serviceDotColour(), QColor(0xff, 0xb4, 0xab));
        // Koyeb was given no token, so its dot stays dark. The dashboard and the settings are not
        // providers and have no dot at all.
        QVERIFY(!bar->row(QStringLiteral("koyeb"))->serviceDotLit());
        QVERIFY(!bar->row(QStringLiteral("dashboard"))->hasServiceDot());
        QVERIFY(!bar->row(QStringLiteral("settings"))->hasServiceDot());
        QVERIFY(bar->row(QStringLiteral("github"))->hasServiceDot());

        NavRow* target = bar->row(QStringLiteral("notifications"));
        const int startY = bar->pillGeometry().y();
        QTest::mouseClick(target, Qt::LeftButton);
        QCOMPARE(f.store.state().activeView, QStringLiteral("notifications"));
        // The view has changed with the click, but the pill follows over time: 48 ms in, it must
        // lie strictly between the old row and the target.
        f.time.advance(48);
        const int midY = bar->pillGeometry().y();
        QVERIFY(midY > startY && midY < target->y()); // gliding, not jumping
        settle(f);
        QCOMPARE(bar->pillGeometry().y(), target->y());

        // Return on a row has to do the same as a click.
        QTest::keyClick(bar->row(QStringLiteral("settings")), Qt::Key_Return);
        QCOMPARE(f.store.state().activeView, QStringLiteral("settings"));
    }

    void commandPalette()
    {
        UiFixture f;
        f.store.setActiveView(QStringLiteral("settings"));
        Shell* shell = makeShell(f);
        auto* header = shell->mainPanel()->currentView()->findChild<PageHeader*>();
        QTest::mouseClick(header->paletteTrigger(), Qt::LeftButton);
        CommandPalette* palette = header->palette();
        QVERIFY(palette);
        QCOMPARE(palette->message(), QStringLiteral("Empieza a escribir para buscar..."));
        // A text that matches nothing is quoted back in the message, while an empty field gets the
        // invitation to type.
        QTest::keyClicks(palette->input(), QStringLiteral("zz"));
        QCOMPARE(palette->message(), QStringLiteral("Sin resultados para “zz”"));
        QTest::keyClick(palette->input(), Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!header->palette());

        header->togglePalette(); // the text survives closing
        palette = header->palette();
        QCOMPARE(palette->input()->text(), QStringLiteral("zz"));
        // setText() replaces the kept "zz" in one step; typed keys would be added to it.
        palette->input()->setText(QStringLiteral("ren"));
        QCOMPARE(palette->resultTitles(), QStringList{QStringLiteral("Render")});
        // The index counts within the current results, where Render is the single match.
        palette->choose(0);
        QCOMPARE(f.store.state().activeView, QStringLiteral("render"));
    }

    // While typing, the list keeps the height of its rows (it does not fold to its margins when rebuilt in view);
    // the arrow keys move a visible highlight, wrapping at the ends, and Enter opens the highlighted row.
    void paletteListWhileTyping()
    {
        UiFixture f;
        f.store.setActiveView(QStringLiteral("settings"));
        Shell* shell = makeShell(f);
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        auto* header = shell->mainPanel()->currentView()->findChild<PageHeader*>();
        QCOMPARE(header->shortcutHintText(), paletteShortcutHint());
#ifndef Q_OS_MACOS
        QCOMPARE(paletteShortcutHint(), QStringLiteral("Ctrl+K"));
#endif
        header->togglePalette();
        CommandPalette* palette = header->palette();
        QCOMPARE(palette->listHeight(), 0);
        int oneRow = 0;
        // Typing letter by letter rebuilds the list while it is on screen. The two height limits,
        // 44 per row and 360 in all, can hold together for at most 8 rows: 8 * 44 = 352, but 9 *
        // 44 = 396. The selection must be back on row 0 after each letter.
        for (const char* typed : {"r", "e", "n"}) {
            QTest::keyClicks(palette->input(), QString::fromLatin1(typed));
            const int rows = int(palette->resultTitles().size());
            QVERIFY(rows > 0);
            if (rows == 1)
                oneRow = palette->listHeight();
            QVERIFY2(palette->listHeight() >= rows * 44, qPrintable(palette->input()->text()));
            QVERIFY(palette->listHeight() <= 360);
            QCOMPARE(palette->selectedRow(), 0);
            QVERIFY(palette->isHighlighted(0));
        }
        // Also fails if none of the three steps came down to a single row, since oneRow would
        // still be 0.
        QVERIFY(oneRow >= 44);
        palette->input()->setText(QStringLiteral("e")); // several views
        const QStringList titles = palette->resultTitles();
        QVERIFY(titles.size() >= 3);
        QTest::keyClick(palette->input(), Qt::Key_Down);
        QTest::keyClick(palette->input(), Qt::Key_Down);
        QCOMPARE(palette->selectedRow(), 2);
        QVERIFY(palette->isHighlighted(2));
        QVERIFY(!palette->isHighlighted(0));
        // From row 2, three steps up go to 1, to 0 and round to the last row. The two steps down
        // after that go round to 0 and on to 1, so Return opens the second title.
        QTest::keyClick(palette->input(), Qt::Key_Up);
        QTest::keyClick(palette->input(), Qt::Key_Up);
        QTest::keyClick(palette->input(), Qt::Key_Up);
        QCOMPARE(palette->selectedRow(), int(titles.size()) - 1);
        QTest::keyClick(palette->input(), Qt::Key_Down);
        QTest::keyClick(palette->input(), Qt::Key_Down);
        QTest::keyClick(palette->input(), Qt::Key_Return);
        // Lower-casing works as a way to the view id only where the title differs from it by case
        // alone, as with Render and render. The second match for "e" has to be such a view.
        QCOMPARE(f.store.state().activeView, titles[1].toLower());
    }

    // Escape in a page's field (the settings view's token) leaves it; the page keeps the window's keys.
    void escapeLeavesAPageField()
    {
        UiFixture f;
        f.store.setActiveView(QStringLiteral("settings"));
        Shell* shell = makeShell(f);
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        auto* field = shell->mainPanel()->currentView()->findChild<QLineEdit*>(QStringLiteral("token-input"));
        QVERIFY(field);
        field->setFocus();
        QVERIFY(field->hasFocus());
        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(!field->hasFocus());
        // The focus must move to the shell itself, not just leave the field.
        QCOMPARE(QApplication::focusWidget(), shell);
    }

    // The arrow keys move the slides whatever has the focus, a button included.
    void welcomeArrowKeys()
    {
        UiFixture f;
        auto* welcome = new WelcomeView(f.ui, &f.window);
        welcome->setGeometry(f.window.rect());
        f.window.show();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        welcome->startButton()->setFocus();
        QTest::keyClick(welcome->startButton(), Qt::Key_Right);
        settle(f);
        QCOMPARE(welcome->currentIndex(), 1);
        // Sent to whatever has the focus after the slide change, not to a remembered button,
        // because the old slide's widgets are destroyed in the change. Something must therefore
        // hold the focus at this point.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        settle(f);
        QCOMPARE(welcome->currentIndex(), 2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        settle(f);
        QCOMPARE(welcome->currentIndex(), 1);
    }

    void welcomeSlides()
    {
        UiFixture f;
        auto* welcome = new WelcomeView(f.ui, &f.window);
        welcome->setGeometry(f.window.rect());
        f.window.show();
        QCOMPARE(welcome->currentIndex(), 0);
        QVERIFY(welcome->skipShown());
        QVERIFY(!welcome->arrowsShown());

        // The third dot from slide 0 goes forward to slide 2, the old slide gone before the new one comes.
        QPointer<QWidget> first = welcome->currentSlide();
        QTest::mouseClick(welcome->dot(2), Qt::LeftButton);
        // 32 ms falls within the old slide's exit, and the index moves only at the swap, so it
        // still reads 0. The QPointer turns null by itself when the slide is destroyed, which
        // tells leaving from gone.
        f.time.advance(32);
        QVERIFY(first); // still leaving
        QCOMPARE(welcome->currentIndex(), 0);
        settle(f);
        QVERIFY(!first);
        QCOMPARE(welcome->currentIndex(), 2);
        QCOMPARE(welcome->direction(), 1);
        QVERIFY(welcome->arrowsShown());

        // Jumps without a transition, so the start button can be clicked without settling first.
        welcome->showSlideNow(0);
        QTest::mouseClick(welcome->startButton(), Qt::LeftButton);
        settle(f);
        QCOMPARE(welcome->currentIndex(), 1);
        QVERIFY(welcome->arrowsShown());
        welcome->previous();
        settle(f);
        QCOMPARE(welcome->currentIndex(), 0);
        // The direction is 1 for a step forward and -1 for a step back.
        QCOMPARE(welcome->direction(), -1);
    }

    void skipThenRestartOpensTheShell()
    {
        UiFixture f;
        auto* welcome = new WelcomeView(f.ui, &f.window);
        welcome->showSlideNow(1);
        // Skipping jumps to slide 4, the one with the enter button, and saves the flag, but it
        // does not enter the program: the user stays unset.
        welcome->skip();
        settle(f);
        QCOMPARE(welcome->currentIndex(), 4);
        QVERIFY(!welcome->skipShown());
        QCOMPARE(f.storage.items.value(QStringLiteral("corvane-has-seen-onboarding")), QStringLiteral("true"));
        QVERIFY(!f.store.state().user);

        // The next start reads the flag and goes straight to local mode.
        AppStore next(f.time);
        bool done = false;
        // A fresh store on the same storage plays the part of the next program run, so the user
        // can only come from the saved flag.
        startUserInterface(next, f.storage, f.program.vault).then([&done] { done = true; });
        QTRY_VERIFY(done);
        QVERIFY(next.state().user);
    }

    void enteringLocalMode()
    {
        UiFixture f;
        auto* welcome = new WelcomeView(f.ui, &f.window);
        welcome->showSlideNow(4);
        QTest::mouseClick(welcome->enterButton(), Qt::LeftButton);
        // No time passes after the click. The button must already be disabled, so a second click
        // cannot enter again, and the user, the flag and the start view must all be set within the
        // click.
        QCOMPARE(welcome->enterButton()->text(), QStringLiteral("Iniciando..."));
        QVERIFY(!welcome->enterButton()->isEnabled());
        QVERIFY(f.store.state().user);
        QCOMPARE(f.store.state().user->name, QStringLiteral("Local"));
        QCOMPARE(f.storage.items.value(QStringLiteral("corvane-has-seen-onboarding")), QStringLiteral("true"));
        QCOMPARE(f.store.state().activeView, QStringLiteral("dashboard"));
    }
};

CORVANE_TEST_MAIN(TestShell)

} // namespace tst_shell
#include "tst_shell.moc"
