/*
 * Checks the controls that provider pages share: the text and retry button of a failed read, the
 * confirm, run and outcome steps of an action, and the ways a modal asks to be closed. The slow
 * actions below sleep for a second on the manual clock, so a test can look at the pending state
 * first and then advance to the end. An action reports failure as a text and success as an empty
 * optional; the painted rows take a Result instead. The fixture's clock and the locals that an
 * action points to must outlive it.
 */
#include "ui/button.h"
#include "providers/providererror.h"
#include "providers/views/errorpanel.h"
#include "ui/controls.h"
#include "providers/views/rowactions.h"
#include "uifixture.h"

#include <QLabel>
#include <QtTest>
#include "providers/vercel/key.h"

#include "testmain.h"
namespace tst_controlsanderrorpanel {

using namespace corvane;
using namespace corvane::test;

namespace {
// An action that takes a second and then fails; `ended` says it ran to its end.
QCoro::Task<std::optional<QString>> slowFailure(ManualScheduler* time, bool* ended)
{
    // Suspends here until the test advances the clock by 1000 ms. Nothing below runs before that,
    // so `ended` stays false while the button is running.
    co_await sleepUnlessAborted(*time, 1000);
    *ended = true;
    co_return QStringLiteral("Vercel redeploy 403: forbidden");
}
// The failure is taken by value, so the coroutine keeps its own copy while it sleeps, after the
// lambda that started it has returned. An empty optional means success.
QCoro::Task<std::optional<QString>> slowOutcome(ManualScheduler* time, std::optional<QString> failure)
{
    co_await sleepUnlessAborted(*time, 1000);
    co_return failure;
}
// The same delay and outcomes in the form RowActions::press takes: a failure becomes an Error with
// status 403, success a null JSON value.
QCoro::Task<Result<QJsonValue>> slowResult(ManualScheduler* time, std::optional<QString> failure)
{
    co_await sleepUnlessAborted(*time, 1000);
    if (failure)
        co_return Error{*failure, 403};
    co_return QJsonValue();
}
} // namespace

class TestControlsAndErrorPanel : public QObject {
    Q_OBJECT
private slots:
    void errorMessages_data()
    {
        QTest::addColumn<QString>("failure"); // "<none>" for no failure at all
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("webPage");
        QTest::addColumn<QString>("message");
        // Expected for a 401 or 403 that comes from the service's API; it takes the place of the
        // service's own text.
        const QString hint = QStringLiteral("Verifica el token en Account Settings → Tokens. Necesita permisos de lectura.");
        QTest::newRow("403") << "Vercel 403: Forbidden" << 403 << false << hint;
        QTest::newRow("401") << "Vercel 401: Unauthorized" << 401 << false << hint;
        // The hint follows the status only: digits in a message are no refusal of the token.
        QTest::newRow("401 in the body of a 500") << "Vercel 500: Internal — id 40123" << 500 << false << "Vercel 500: Internal — id 40123";
        // The status is 403 here too, but the answer was a web page, so the text is kept: changing
        // the token would not help.
        QTest::newRow("a firewall's 403 page") << "Vercel: HTTP 403 de una página web — Blocked" << 403 << true
                                               << "Vercel: HTTP 403 de una página web — Blocked";
        QTest::newRow("429") << "Vercel 429: Too Many Requests" << 429 << false << "Rate limit alcanzado. Espera unos minutos.";
        QTest::newRow("other") << "Vercel 500: Internal Server Error" << 500 << false << "Vercel 500: Internal Server Error";
        QTest::newRow("no answer") << "Connection refused" << 0 << false << "Connection refused";
        QTest::newRow("no failure") << "<none>" << 0 << false << "Error de red.";
    }
    void errorMessages()
    {
        QFETCH(QString, failure);
        QFETCH(int, status);
        QFETCH(bool, webPage);
        std::optional<Error> f;
        // The marker becomes an empty optional, which is a different case from an Error with
        // status 0: the first gives the general network text, the second its own message.
        if (failure != u"<none>") {
            f = Error{failure, status};
            f->webPage = webPage;
        }
        // The function and the panel built below are held to the same column, so the two cannot
        // drift apart.
        QTEST(providerErrorMessage(vercel::providerInfo(), f), "message");
        int retries = 0;
        ProviderErrorPanel panel(vercel::providerInfo(), f, [&retries] { ++retries; });
        QTEST(panel.message(), "message");
        QTest::mouseClick(panel.retryButton(), Qt::LeftButton);
        QCOMPARE(retries, 1);
    }

    void confirmTakesTwoPressesInARow()
    {
        UiFixture f;
        int runs = 0;
        // The `true` after the variant asks for confirmation: the first press only arms the button
        // and the second runs the action.
        auto* button = new ActionButton(QStringLiteral("Cancelar"), QStringLiteral("x"), [&runs] {
            ++runs;
            return actionDone();
        }, ActionVariant::Danger, true, &f.animations, &f.popups, &f.window);
        auto* other = new QPushButton(&f.window);
        f.window.show();
        // The test moves keyboard focus between widgets, which needs a window that is really on
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        button->setFocus();
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(button->shownLabel(), QStringLiteral("Confirm?"));
        QCOMPARE(runs, 0);
        other->setFocus(); // a click elsewhere disarms
        // Polled rather than checked once, since the focus change may take a turn of the event
        // loop to reach the button.
        QTRY_VERIFY(!button->isArmed());
        QCOMPARE(button->shownLabel(), QStringLiteral("Cancelar"));
        button->setFocus();
        QTest::mouseClick(button, Qt::LeftButton);
        // Still 0: losing focus cancelled the earlier press, so this one only arms the button
        // again. The next press, with focus kept, is the one that runs.
        QCOMPARE(runs, 0);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(runs, 1);
    }

    void runningBlocksPressesAndFailuresAreShown()
    {
        UiFixture f;
        int runs = 0;
        bool ended = false;
        // Confirmation is off here (the `false` below), so a single press starts the action.
        auto* button = new ActionButton(QStringLiteral("Redeploy"), QStringLiteral("refresh-cw"), [&] {
            ++runs;
            return slowFailure(&f.time, &ended);
        }, ActionVariant::Primary, false, &f.animations, &f.popups, &f.window);
        // No layout sizes the button here, so it gets its preferred size before the mouse is used
        // on it.
        button->resize(button->sizeHint());
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(button->isRunning());
        QVERIFY(!button->isEnabled());
        // A second press while the action sleeps must not start another, so `runs` stays at 1.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(runs, 1);
        // Wakes slowFailure, whose returned text becomes the body of the toast.
        f.time.advance(1000);
        QVERIFY(!button->isRunning());
        QVERIFY(button->isEnabled());
        QVERIFY(f.popups.currentToast());
        QCOMPARE(f.popups.currentToast()->iconName(), QStringLiteral("circle-x"));
        QCOMPARE(f.popups.currentToast()->body(), QStringLiteral("Vercel redeploy 403: forbidden"));
    }

    // The one answer of every action, on both kinds of button (a widget, a painted row): the pending words at
    // once, then a toast that says how it ended; the widget keeps its width throughout.
    void actionsAnswerOneWay_data()
    {
        QTest::addColumn<bool>("painted");
        QTest::addColumn<QString>("failure"); // empty: it succeeds
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::newRow("button, success") << false << "" << "circle-check" << "Service paused" << "api";
        QTest::newRow("button, failure") << false << "Koyeb pause error: 403: no" << "circle-x" << "Pause failed" << "Koyeb pause error: 403: no";
        QTest::newRow("row, success") << true << "" << "circle-check" << "Service paused" << "api";
        QTest::newRow("row, failure") << true << "Koyeb pause error: 403: no" << "circle-x" << "Pause failed" << "Koyeb pause error: 403: no";
    }
    void actionsAnswerOneWay()
    {
        QFETCH(bool, painted);
        QFETCH(QString, failure);
        // The data column holds a plain string, so an empty one stands for success and is turned
        // into the empty optional that the actions use.
        const std::optional<QString> outcome = failure.isEmpty() ? std::nullopt : std::optional<QString>(failure);
        UiFixture f;
        const ActionWords words = actionWords(ActionVerb::Pause, QStringLiteral("api"));
        // Reads the current words of whichever kind is under test, so the checks after the branch
        // are the same for both.
        std::function<QString()> shown;
        RowActions rows(&f.popups);
        ActionButton* button = nullptr;
        QSize size;
        if (painted) {
            // The first press on "s1" arms it and the second, with the same id, starts the action.
            // Each press brings its own action, so it is passed both times.
            rows.press<QJsonValue>(QStringLiteral("s1"), true, [&f, outcome] { return slowResult(&f.time, outcome); }, words);
            QCOMPARE(rows.wordOf(QStringLiteral("s1")), QStringLiteral("Confirm?"));
            rows.press<QJsonValue>(QStringLiteral("s1"), true, [&f, outcome] { return slowResult(&f.time, outcome); }, words);
            shown = [&rows] { return rows.wordOf(QStringLiteral("s1")); };
        } else {
            button = new ActionButton(QStringLiteral("Pause"), QStringLiteral("pause"), [&f, outcome] { return slowOutcome(&f.time, outcome); },
                                      ActionVariant::Warning, true, &f.animations, &f.popups, &f.window);
            button->setWords(words);
            // Measured before the first press and compared after "Confirm?" and "Pausing…", so
            // that neighbours do not move when the words change.
            size = button->sizeHint();
            button->click();
            QCOMPARE(button->shownLabel(), QStringLiteral("Confirm?"));
            QCOMPARE(button->sizeHint(), size);
            button->click();
            shown = [button] { return button->shownLabel(); };
        }
        QCOMPARE(shown(), QStringLiteral("Pausing…"));
        // No toast may come before the outcome is known.
        QVERIFY(!f.popups.currentToast());
        if (button)
            QCOMPARE(button->sizeHint(), size);
        f.time.advance(1000);
        // Says only that the pending word is gone, since a button and a row may go on to show
        // different words.
        QVERIFY(shown() != QStringLiteral("Pausing…"));
        QVERIFY(f.popups.currentToast());
        QTEST(f.popups.currentToast()->iconName(), "icon");
        QTEST(f.popups.currentToast()->title(), "title");
        QTEST(f.popups.currentToast()->body(), "body");
    }

    // A disabled button says why in its tooltip, and nothing once it is enabled again.
    void disabledButtonSaysWhy()
    {
        UiFixture f;
        ActionButton button(QStringLiteral("Create App"), QStringLiteral("plus"), [] { return actionDone(); });
        button.setDisabledFlag(true, QStringLiteral("App name: required"));
        QVERIFY(!button.isEnabled());
        QCOMPARE(button.toolTip(), QStringLiteral("App name: required"));
        // The reason is passed here as well, and must be ignored because the flag is false.
        button.setDisabledFlag(false, QStringLiteral("App name: required"));
        QVERIFY(button.isEnabled());
        QVERIFY(button.toolTip().isEmpty());
    }

    // The button goes while its action runs: the action ends, and nothing comes back to the button.
    void buttonDestroyedWhileItsActionRuns()
    {
        UiFixture f;
        bool ended = false;
        // The lambda is no coroutine itself: it hands two pointers to slowFailure, whose frame
        // keeps its own copies. The running action therefore needs neither the lambda nor the
        // button, only `f` and `ended`, which outlive it.
        auto* button = new ActionButton(QStringLiteral("Redeploy"), QStringLiteral("refresh-cw"),
                                        [&f, &ended] { return slowFailure(&f.time, &ended); }, ActionVariant::Primary, false,
                                        &f.animations, &f.popups, &f.window);
        button->resize(button->sizeHint());
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(button->isRunning());
        delete button;
        // The sleeping action wakes after its button is gone. It must still run to its end, but
        // its failure raises no toast.
        f.time.advance(1000);
        QVERIFY(ended);
        QVERIFY(!f.popups.currentToast());
    }

    void modalFrameCloses()
    {
        UiFixture f;
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        auto* content = new QLabel(QStringLiteral("body"));
        auto* modal = new ModalFrame(&f.window, QStringLiteral("New Vercel Project"), content);
        int closes = 0;
        // The signal is only a request: the same modal is used again after each one, and closing
        // it is left to the listener.
        connect(modal, &ModalFrame::closeRequested, &f.window, [&closes] { ++closes; });
        QCOMPARE(modal->panel()->width(), 440);
        // The click goes to the frame itself, at a point that lies inside the panel, so the frame
        // has to tell the two areas apart by position.
        QTest::mouseClick(modal, Qt::LeftButton, {}, modal->panel()->geometry().center());
        QCOMPARE(closes, 0);
        // A point by the frame's corner, outside the panel, counts as a click on the backdrop.
        QTest::mouseClick(modal, Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(closes, 1);
        QTest::keyClick(modal, Qt::Key_Escape);
        QCOMPARE(closes, 2);
        // The content is a plain label, so the Button found here is the frame's own.
        auto* x = modal->findChild<Button*>();
        QTest::mouseClick(x, Qt::LeftButton);
        QCOMPARE(closes, 3);
    }
};

CORVANE_TEST_MAIN(TestControlsAndErrorPanel)

} // namespace tst_controlsanderrorpanel
#include "tst_controlsanderrorpanel.moc"
