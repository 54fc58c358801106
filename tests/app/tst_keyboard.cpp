// The keys every dialog shares: which widget has the focus on opening, where Tab goes, what Enter and Escape do.
#include "ui/button.h"
#include "ui/keyboard.h"
#include "ui/popups.h"
#include "providers/koyeb/views/appstab.h"
#include "providers/koyeb/koyebmodule.h"
#include "providers/render/views/createdialog.h"
#include "providers/render/rendermodule.h"
#include "providers/render/views/servicestab.h"
#include "providers/vercel/views/projectstab.h"
#include "providers/vercel/vercelmodule.h"
#include "ui/controls.h"
#include "topology/views/dialogs.h"
#include "topology/views/settingsdrawer.h"
#include "topology/workflowstore.h"
#include "uifixture.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>
#include "providers/render/key.h"

#include "testmain.h"
namespace tst_keyboard {

using namespace corvane;
using namespace corvane::test;

namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

// Serves the scripted replies for the dialogs and keeps a record of what they send. The Render
// token is stored before the window shows; the other providers get "tok" passed straight to their
// tabs in openDialog().
struct Fixture : UiFixture {
    QList<HttpRequest> posted;

    Fixture()
    {
        store.setToken(render::kKey, s("tok"));
        // The handler captures this, so the fixture has to stay at one address for as long as the
        // transport may call it.
        transport.handler = [this](const HttpRequest& r) { return answer(r); };
        window.show();
    }
    Result<HttpResponse> answer(const HttpRequest& r)
    {
        // Writes are recorded before they are answered, and get the same empty success whatever
        // their path. The submitted checks in openDialog() read this record through sent().
        if (r.method != "GET") {
            posted.append(r);
            return response(200, "{}");
        }
        // path() leaves the query string out, so /v1/owners?limit=20 would get this answer too.
        if (r.url.path() == u"/v1/owners")
            return response(200, R"([{"owner":{"id":"tea-1","name":"acme","type":"team"},"cursor":"c"}])");
        if (r.url.path() == u"/v1/apps")
            return response(200, R"({"apps":[],"has_next":false})");
        // Two providers are asked for /v1/services. The host tells them apart: Koyeb gets an
        // object with a list inside, the other falls through to the bare array at the end.
        if (r.url.path() == u"/v1/services" && r.url.host().contains(u"koyeb"))
            return response(200, R"({"services":[],"has_next":false})");
        if (r.url.path() == u"/v10/projects")
            return response(200, R"({"projects":[]})");
        return response(200, "[]");
    }
    bool sent(const char* path) const
    {
        // The whole path must match, so a write to /v1/apps/1 does not count as one to /v1/apps.
        // The method needs no check, as posted holds no GET.
        return std::any_of(posted.cbegin(), posted.cend(), [path](const HttpRequest& r) { return r.url.path() == QLatin1String(path); });
    }
};

// One dialog opened for the keys: its frame, the field it should open on, how to fill it so it can be sent, and
// whether Enter sent it.
struct Opened {
    // These are QPointers because closing may delete the widgets: they then turn null instead of
    // dangling, and the closures below can still be asked.
    QPointer<QWidget> frame; // what takes Escape
    QPointer<QWidget> panel; // what Tab stays in
    QPointer<QWidget> first;
    // Left empty for the drawer, which is fine because dialogs() returns before calling it when
    // submitted is empty.
    std::function<void()> fill;
    std::function<bool()> submitted; // none: Enter submits nothing there
    std::function<bool()> open;
};

// Builds one dialog inside the fixture's window and returns its handles. The closures keep
// references to f and raw pointers to the tabs, so the result must not outlive the fixture. An
// unknown name returns an empty Opened, which the QVERIFY on the frame turns into a failure.
Opened openDialog(Fixture& f, const QString& which)
{
    Opened o;
    if (which == u"koyeb") {
        auto* tab = new KoyebAppsTab(f.ui, f.program.find<KoyebModule>()->client(), s("tok"), &f.window);
        tab->show();
        f.time.advance(10);
        tab->openDialog();
        // findChild() takes the first ModalFrame under the window, so the frame of an earlier
        // dialog has to be deleted by now. That is why dialogs() flushes the deferred deletes
        // before opening a second one.
        o.frame = f.window.findChild<ModalFrame*>();
        o.first = tab->nameField();
        o.fill = [tab] { tab->nameField()->setText(s("web")); };
        o.submitted = [&f] { return f.sent("/v1/apps"); };
        o.open = [tab] { return tab->dialogOpen(); };
    } else if (which == u"render") {
        auto* tab = new RenderServicesTab(f.ui, f.program.find<RenderModule>()->client(), s("tok"), &f.window);
        tab->show();
        f.time.advance(10);
        tab->openCreate();
        f.time.advance(50);
        RenderCreateDialog* d = tab->createDialog();
        o.frame = f.window.findChild<ModalFrame*>();
        // isVisibleTo(d) asks whether the owner choice is hidden within the dialog itself,
        // whatever the state of the window around it. When it is hidden, the focus is expected on
        // the type choice instead.
        o.first = d->choice(s("owner"))->isVisibleTo(d) ? static_cast<QWidget*>(d->choice(s("owner"))) : d->choice(s("type"));
        o.fill = [d] {
            d->field(s("name"))->setText(s("api"));
            d->field(s("repo"))->setText(s("https://github.com/user/repo"));
            d->field(s("buildCommand"))->setText(s("npm ci"));
            d->field(s("startCommand"))->setText(s("npm start"));
        };
        o.submitted = [&f] { return f.sent("/v1/services"); };
        o.open = [tab] { return tab->createDialog() != nullptr; };
    } else if (which == u"vercel") {
        auto* tab = new ProjectsTab(f.ui, f.program.find<VercelModule>()->client(), s("tok"), &f.window);
        tab->show();
        f.time.advance(10);
        tab->openDialog();
        o.frame = f.window.findChild<ModalFrame*>();
        o.first = tab->form()->nameField();
        o.fill = [tab] { tab->form()->nameField()->setText(s("site")); };
        o.submitted = [&f] { return f.sent("/v11/projects"); };
        o.open = [tab] { return tab->dialogOpen(); };
    } else if (which == u"workflow") {
        auto* dialog = new CreateWorkflowDialog(&f.window, f.program.workflows);
        o.frame = dialog->frame();
        o.first = dialog->nameField();
        o.fill = [dialog] { dialog->nameField()->setText(s("Prod")); };
        // The store starts with no workflows, so one entry means Enter created it. After the
        // Escape round the size must still be 0.
        o.submitted = [&f] { return f.program.workflows.workflows().size() == 1; };
        // Either ending counts as closed: the frame deleted, which nulls the copied QPointer, or
        // merely hidden.
        o.open = [frame = o.frame] { return frame && frame->isVisible(); };
    } else if (which == u"help") {
        auto* dialog = new HelpDialog(&f.window);
        o.frame = dialog->frame();
        o.first = dialog->frame(); // nothing to type: the frame itself takes the keys
        o.fill = [] {};
        // There is no form to send here, so submitted stands for Enter having closed the dialog.
        o.submitted = [frame = o.frame] { return !frame || !frame->isVisible(); };
        o.open = [frame = o.frame] { return frame && frame->isVisible(); };
    } else if (which == u"drawer") {
        // The drawer edits an existing workflow, so one is created first. It gets no fill and no
        // submitted, which ends its run of dialogs() after the Escape checks.
        const QString id = f.program.workflows.createWorkflow(s("Prod"));
        auto* drawer = new SettingsDrawer(&f.window, f.program.workflows, id, f.popups, f.time, {});
        o.frame = drawer;
        o.panel = drawer->drawer();
        o.first = drawer->nameField();
        o.open = [drawer = QPointer<SettingsDrawer>(drawer)] { return drawer && drawer->isVisible(); };
    }
    // The drawer is no ModalFrame: the cast gives null and the panel set in its branch stays. A
    // null frame passes through the cast harmlessly as well.
    if (auto* frame = qobject_cast<ModalFrame*>(o.frame.data()))
        o.panel = frame->panel();
    return o;
}

QWidget* focused() { return QApplication::focusWidget(); }

// True when `b` comes after `a` in reading order: on a lower row, or further right on the same one.
bool readsAfter(QWidget* a, QWidget* b, QWidget* frame)
{
    // Both rectangles are mapped into the frame's coordinates, since widgets with different
    // parents have positions that cannot be compared directly.
    const QRect ra(a->mapTo(frame, QPoint(0, 0)), a->size());
    const QRect rb(b->mapTo(frame, QPoint(0, 0)), b->size());
    // QRect::bottom() is top + height - 1. With a at top 100 and 30 high, b is on a lower row from
    // 129 on.
    if (rb.top() >= ra.bottom())
        return true;
    // Widgets of different heights on one row rarely share a top, so b may start up to one height
    // of a above it. With a at top 100 and 30 high, a b at top 70 still passes if its left edge is
    // further right.
    return rb.top() >= ra.top() - ra.height() && rb.left() > ra.left();
}

} // namespace

// Drives real key events through the focus chain. dialogs() runs the same script over each dialog
// from openDialog(), enterPressesTheFocusedButton() checks the two button kinds alone, and
// confirmKeys() plays short key sequences against the confirm question.
class TestKeyboard : public QObject {
    Q_OBJECT
private slots:
    void dialogs_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("Koyeb New App") << s("koyeb");
        QTest::newRow("New Render Service") << s("render");
        QTest::newRow("New Vercel Project") << s("vercel");
        QTest::newRow("Nuevo workflow") << s("workflow");
        QTest::newRow("topology help") << s("help");
        QTest::newRow("workflow settings drawer") << s("drawer");
    }
    // Opens on its first field; Tab walks the panel in reading order and wraps without reaching the page behind;
    // Escape leaves a field and then closes; Enter in a field sends the form.
    void dialogs()
    {
        QFETCH(QString, which);
        Fixture f;
        // Qt gives a widget the keyboard focus only in an active window, so the focus checks would
        // fail before this.
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        Opened o = openDialog(f, which);
        QVERIFY(o.frame);
        QCOMPARE(focused(), o.first.data());

        QWidget* panel = o.panel;
        const QList<QWidget*> chain = tabChain(panel);
        QVERIFY(!chain.isEmpty());
        QList<QWidget*> walked;
        for (qsizetype i = 0; i < chain.size(); ++i) {
            // Each press goes to whatever has the focus at that moment; the frame stands in when
            // nothing has it.
            QTest::keyClick(focused() ? focused() : o.frame.data(), Qt::Key_Tab);
            // isAncestorOf() is false for the panel itself, so the focus must land on a widget
            // inside it.
            QVERIFY2(focused() && panel->isAncestorOf(focused()), "Tab left the dialog");
            walked << focused();
        }
        // Round the chain once, from the widget after the first one.
        const qsizetype start = chain.indexOf(o.first.data());
        // With four widgets and the first field at index 1, the walk must be 2, 3, 0, 1. For the
        // help dialog the frame is not in the chain, indexOf() gives -1, and the walk starts at
        // index 0.
        for (qsizetype i = 0; i < walked.size(); ++i)
            QCOMPARE(walked[i], chain[(start + 1 + i) % chain.size()]);
        // Only neighbours are compared. The step from the last widget back to the first goes up
        // the page, so it is left out.
        for (qsizetype i = 0; i + 1 < chain.size(); ++i)
            QVERIFY2(readsAfter(chain[i], chain[i + 1], o.frame), chain[i + 1]->metaObject()->className());
        QWidget* before = focused();
        QTest::keyClick(before, Qt::Key_Tab);
        QTest::keyClick(focused(), Qt::Key_Backtab);
        QCOMPARE(focused(), before);

        if (o.first != o.frame) {
            // Escape in a field leaves it and keeps the dialog; the next one closes it.
            o.first->setFocus();
            QTest::keyClick(o.first, Qt::Key_Escape);
            QVERIFY(o.open());
            QCOMPARE(focused(), o.frame.data());
            QTest::keyClick(o.frame, Qt::Key_Escape);
            f.time.advance(10);
            QVERIFY(!o.open());
            // Closing with Escape must not have sent the form. The drawer has no such check to
            // ask.
            QVERIFY(!o.submitted || !o.submitted());
            // deleteLater() waits for an event loop that this function never returns to, so the
            // deletes are delivered by hand. Otherwise the old frame could still be found when the
            // dialog opens again.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (!o.submitted)
                return;
            o = openDialog(f, which);
            QCOMPARE(focused(), o.first.data());
        }
        o.fill();
        // After a reopening this is the first field. For help it is the last widget of the chain,
        // where the walk ended.
        QTest::keyClick(focused(), Qt::Key_Return);
        f.time.advance(50);
        QVERIFY(o.submitted());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Enter presses whichever button has the focus, ours or an action button, as Space does.
    void enterPressesTheFocusedButton()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        auto* button = new Button(s("Guardar"), buttonlook::primary(), &f.window);
        int ran = 0;
        auto* action = new ActionButton(s("Deploy"), s("play"), [&ran] { ++ran; return actionDone(); }, ActionVariant::Primary,
                                        false, nullptr, nullptr, &f.window);
        button->show();
        action->show();
        int clicks = 0;
        connect(button, &QPushButton::clicked, &f.window, [&clicks] { ++clicks; });
        for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
            button->setFocus();
            // Key_Enter is the keypad's key, so it is sent with the keypad modifier as a keyboard
            // would send it.
            QTest::keyClick(button, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            action->setFocus();
            QTest::keyClick(action, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        }
        // Two rounds, Return and keypad Enter, with one press each per button: a total of 2 also
        // shows that no press counted twice.
        QCOMPARE(clicks, 2);
        QCOMPARE(ran, 2);
        button->setEnabled(false);
        // The key is sent straight to the disabled button, which must ignore it, so the count
        // stays at 2.
        QTest::keyClick(button, Qt::Key_Return);
        QCOMPARE(clicks, 2);
    }

    void confirmKeys_data()
    {
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("keys"); // T: Tab, E: Enter, X: Escape
        QTest::addColumn<bool>("confirmed");
        // A destructive question opens on "Cancelar": Enter keeps things as they are; Tab then reaches "Eliminar".
        QTest::newRow("warning, Enter") << s("warning") << s("E") << false;
        QTest::newRow("warning, Tab Enter") << s("warning") << s("TE") << true;
        // The second Tab wraps round to the button the dialog opened on, so Enter refuses again.
        QTest::newRow("warning, Tab Tab Enter") << s("warning") << s("TTE") << false;
        QTest::newRow("question, Enter") << s("question") << s("E") << true;
        QTest::newRow("question, Tab Enter") << s("question") << s("TE") << false;
        QTest::newRow("warning, Escape") << s("warning") << s("X") << false;
    }
    void confirmKeys()
    {
        QFETCH(QString, icon);
        QFETCH(QString, keys);
        QFETCH(bool, confirmed);
        Fixture f;
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        auto* outside = new Button(s("fuera"), buttonlook::primary(), &f.window);
        outside->show();
        // Empty means the callback never ran, which differs from an answer of false. The Escape
        // row needs a real false.
        std::optional<bool> answer;
        ConfirmOptions options;
        options.title = s("¿Eliminar?");
        options.icon = icon;
        f.popups.confirmDialog(options, &f.window, [&answer](ConfirmResult r) { answer = r.isConfirmed; });
        ConfirmOverlay* dialog = f.popups.currentDialog();
        QVERIFY(!dialog->confirmButton()->hasFocus());
        for (QChar k : keys) {
            // Checked before each key, so a Tab that reached the button behind the dialog is
            // caught before the next key could press it.
            QVERIFY(!outside->hasFocus());
            QTest::keyClick(focused(), k == u'T' ? Qt::Key_Tab : k == u'E' ? Qt::Key_Return : Qt::Key_Escape);
        }
        QCOMPARE(answer, std::optional<bool>(confirmed));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

CORVANE_TEST_MAIN(TestKeyboard)

} // namespace tst_keyboard
#include "tst_keyboard.moc"
