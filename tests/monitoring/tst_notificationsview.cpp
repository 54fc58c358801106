/*
 * Runs the notifications view against canned HTTP answers and a clock the tests move by hand.
 * Deployments and services travel from the transport through the queries and the feed to the
 * recorder, which also takes in store notifications and writes both to the program's event log;
 * the view lists that log. A test that changes a served list must then invalidate the queries and
 * settle before it checks the view. Filter values are chosen by index, so these tests depend on
 * the order of the entries in the combo boxes.
 */
#include "core/timetext.h"
#include "ui/button.h"
#include "ui/popups.h"
#include "monitoring/eventrecorder.h"
#include "monitoring/views/notificationsview.h"
#include "uifixture.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>
#include "providers/render/key.h"
#include "providers/vercel/key.h"

#include "testmain.h"
namespace tst_notificationsview {

using namespace corvane;
using namespace corvane::test;

namespace {

// JSON numbers are doubles; a time in milliseconds is far below 2^53, so it passes through
// exactly.
QJsonObject deployment(const QString& uid, const QString& state, qint64 createdAt)
{
    return {{QStringLiteral("uid"), uid}, {QStringLiteral("name"), QStringLiteral("web")},
            {QStringLiteral("readyState"), state}, {QStringLiteral("createdAt"), double(createdAt)}};
}

// The base is built first, so queries, store, program and time exist when the members below take
// them. The feed must stay declared ahead of the recorder, which is built from it and destroyed
// before it.
struct HistoryFixture : UiFixture {
    // Read anew by the handler at each request, so changing it alters the next answer and not one
    // already given.
    QJsonArray list;
    QJsonArray services; // Render's, each {"service": {...}}
    FeedSources feed{queries, store, program.feedModules(false)};
    EventRecorder recorder{feed, store, program.events, time};
    HistoryFixture()
    {
        // Both lie in the past, a one minute ago and b two, which makes the failed deployment the
        // newest row.
        const qint64 now = time.nowMs();
        list = {deployment(QStringLiteral("a"), QStringLiteral("ERROR"), now - 60000),
                deployment(QStringLiteral("b"), QStringLiteral("READY"), now - 120000)};
        // Holds a pointer to this fixture, so the fixture must stay where it was built.
        transport.handler = [this](const HttpRequest& r) {
            if (r.url.path() == u"/v6/deployments")
                return Result<HttpResponse>(response(200, QJsonDocument(QJsonObject{{QStringLiteral("deployments"), list}}).toJson()));
            if (r.url.path() == u"/v1/services")
                return Result<HttpResponse>(response(200, QJsonDocument(services).toJson()));
            // Other requests get an empty object, so they succeed without adding events.
            return Result<HttpResponse>(response(200, "{}"));
        };
        // Comes after the lists and the handler, because a new token can start a request at once.
        store.setToken(vercel::kKey, QStringLiteral("tok"));
    }
    // Lets the lists arrive and the log take them in.
    void settle()
    {
        // The clock moves first: flushing earlier would miss answers that arrive during this
        // second.
        time.advance(1000);
        program.events.flush();
    }
    // The window owns the view, so tests need not delete it. Settling after the view is built
    // makes the first events reach a view that is already open.
    NotificationsView* open()
    {
        auto* view = new NotificationsView(ui, program.events, &window);
        settle();
        return view;
    }
};

} // namespace

class TestNotificationsView : public QObject {
    Q_OBJECT
private slots:
    void noneConfigured()
    {
        // The plain fixture has no token and no recorder, so the log stays empty. The text must be
        // the one for filters, since nothing was cleared.
        UiFixture f;
        NotificationsView view(f.ui, f.program.events);
        QVERIFY(view.listed().isEmpty());
        QCOMPARE(view.emptyLabel()->text(), QStringLiteral("No events match the current filters."));
        QCOMPARE(view.counters()[0]->text(), QStringLiteral("0 Info"));
        QCOMPARE(view.counters()[2]->text(), QStringLiteral("0 Critical"));
        QVERIFY(view.clearAllButton()->isHidden());
    }

    void rowsAndFilters()
    {
        HistoryFixture f;
        NotificationsView* view = f.open();
        QCOMPARE(view->listed().size(), 2);
        QCOMPARE(view->rowTexts().first(), QStringLiteral("<b>Vercel</b> — web deployment failed"));
        view->severityFilter()->setCurrentIndex(1); // Error
        QCOMPARE(view->listed().size(), 1);
        view->providerFilter()->setCurrentIndex(2); // Render
        // The filters add up: the one error is Vercel's, so Render with Error leaves nothing.
        QVERIFY(view->listed().isEmpty());
        // The window is never shown here, so isVisible would be false; isVisibleTo asks only
        // whether the label would appear along with the view.
        QVERIFY(view->emptyLabel()->isVisibleTo(view));
        // Both filters go back to their first entry, or the search below would still be limited to
        // Render errors.
        view->providerFilter()->setCurrentIndex(0);
        view->severityFilter()->setCurrentIndex(0);
        view->search()->setText(QStringLiteral("SUCCESSFULLY"));
        QCOMPARE(view->listed().size(), 1);
        QCOMPARE(view->listed().first().id, QStringLiteral("vercel-ok-b"));
    }

    // Clearing hides what is listed now, and the counters count what is listed; later events are listed and
    // counted; a new view (and a restarted program) keeps the clearing.
    void clearing()
    {
        HistoryFixture f;
        NotificationsView* view = f.open();
        // Clears a log that holds one error and one info event, so both counters have to fall to
        // zero.
        QTest::mouseClick(view->clearHistoryButton(), Qt::LeftButton);
        QVERIFY(view->listed().isEmpty());
        QCOMPARE(view->emptyLabel()->text(), QStringLiteral("History cleared. New events will appear here."));
        QVERIFY(view->clearAllButton()->isHidden());
        QCOMPARE(view->counters()[2]->text(), QStringLiteral("0 Critical"));
        QCOMPARE(view->counters()[0]->text(), QStringLiteral("0 Info"));

        // Served together with a and b, which the next answer still contains. Only c may appear:
        // the cleared events must not return because they are read again.
        f.list.prepend(deployment(QStringLiteral("c"), QStringLiteral("ERROR"), f.time.nowMs()));
        f.queries.invalidate();
        f.settle();
        QCOMPARE(view->listed().size(), 1);
        QCOMPARE(view->listed().first().id, QStringLiteral("vercel-err-c"));
        QCOMPARE(view->counters()[2]->text(), QStringLiteral("1 Critical"));
        delete view;

        // A second view over the same log: the clearing is kept, so only c is listed, while the
        // search starts blank.
        NotificationsView* again = f.open();
        QCOMPARE(again->listed().size(), 1);
        QVERIFY(again->cleared());
        QVERIFY(again->search()->text().isEmpty());
    }

    // Store notifications (a workflow node down among them) are kept once each, next to the feed's events.
    void storeNotifications()
    {
        HistoryFixture f;
        NotificationsView* view = f.open();
        f.store.addNotification({QStringLiteral("render"), QStringLiteral("error"), QStringLiteral("api está caído"),
                                 QStringLiteral("Workflow: Producción")});
        f.store.addNotification({QStringLiteral("custom"), QStringLiteral("success"), QStringLiteral("Saved"), QString()});
        f.settle();
        // Two deployments and two notifications. The one added last comes first, and its "success"
        // is logged as "info".
        QCOMPARE(view->listed().size(), 4);
        QCOMPARE(view->rowTexts().first(), QStringLiteral("<b>Custom</b> — Saved"));
        QCOMPARE(view->listed().first().severity, QStringLiteral("info"));
        QCOMPARE(view->rowTexts()[1], QStringLiteral("<b>Render</b> — api está caído"));
        view->providerFilter()->setCurrentIndex(2); // Render
        QCOMPARE(view->listed().size(), 1);
        // Another change of the store does not log them again.
        f.store.setActiveView(QStringLiteral("dashboard"));
        f.settle();
        // Counts the log itself, so the Render filter set above does not hide a duplicate.
        QCOMPARE(f.program.events.counts().total, 4);
    }

    // Looking at the history reads it: the unread count drops when it is shown, and stays at zero for what
    // arrives while it is open. A quiet one (an outage with alerts off) never counts.
    void showingItMarksRead()
    {
        HistoryFixture f;
        f.store.addNotification({QStringLiteral("render"), QStringLiteral("error"), QStringLiteral("api está caído"), QString()});
        f.store.addNotification({QStringLiteral("external"), QStringLiteral("error"), QStringLiteral("db está caído"), QString(),
                                 QString(), false, true});
        // Two were added, but the second is the quiet one, so only the first counts.
        QCOMPARE(f.store.state().unreadCount(), 1);
        NotificationsView* view = f.open();
        QCOMPARE(f.store.state().unreadCount(), 1); // built, not yet shown
        // Showing the window shows its child view too, and that is what marks the history read.
        f.window.show();
        QVERIFY(view->isVisible());
        QCOMPARE(f.store.state().unreadCount(), 0);
        f.store.addNotification({QStringLiteral("render"), QStringLiteral("error"), QStringLiteral("web está caído"), QString()});
        f.settle();
        QCOMPARE(f.store.state().unreadCount(), 0);
    }

    // Every source an event can name has its filter value: workflow alerts of outside nodes are "External".
    void everySourceCanBeChosen()
    {
        HistoryFixture f;
        NotificationsView* view = f.open();
        QStringList names;
        for (int i = 0; i < view->providerFilter()->count(); ++i)
            names << view->providerFilter()->itemText(i);
        // Fixes the order the other tests rely on when they choose by index: 2 is Render and 6 is
        // External.
        QCOMPARE(names, (QStringList{QStringLiteral("All Services"), QStringLiteral("Vercel"), QStringLiteral("Render"),
                                     QStringLiteral("Resend"), QStringLiteral("Koyeb"), QStringLiteral("GitHub"),
                                     QStringLiteral("External")}));
        f.store.addNotification({QStringLiteral("external"), QStringLiteral("error"), QStringLiteral("db está caído"), QString()});
        f.settle();
        view->providerFilter()->setCurrentIndex(6);
        QCOMPARE(view->rowTexts(), QStringList{QStringLiteral("<b>External</b> — db está caído")});
    }

    // A suspended service that is resumed: the suspension stays in the history, resolved, and the resumption is an
    // event of its own; suspended again, it is a new row.
    void recoveriesResolve()
    {
        HistoryFixture f;
        // Reads the clock when called, so each answer carries a new updatedAt. The suspenders stay
        // "billing" even for a resumed service; only the "suspended" value changes.
        const auto service = [&f](const char* suspended) {
            return QJsonObject{{QStringLiteral("service"),
                                QJsonObject{{QStringLiteral("id"), QStringLiteral("srv-1")}, {QStringLiteral("name"), QStringLiteral("api")},
                                            {QStringLiteral("suspended"), QLatin1String(suspended)},
                                            {QStringLiteral("suspenders"), QJsonArray{QStringLiteral("billing")}},
                                            {QStringLiteral("updatedAt"), isoUtcMs(f.time.nowMs())}}}};
        };
        f.services = {service("suspended")};
        f.store.setToken(render::kKey, QStringLiteral("rnd")); // its list is read at once
        NotificationsView* view = f.open();
        // Leaves out the two Vercel deployments, which the fixture always serves.
        view->providerFilter()->setCurrentIndex(2); // Render
        QCOMPARE(view->rowTexts(), QStringList{QStringLiteral("<b>Render</b> — api suspended")});

        f.services = {service("not_suspended")};
        f.queries.invalidate();
        f.settle();
        QCOMPARE(view->rowTexts(), (QStringList{QStringLiteral("<b>Render</b> — api resumed"),
                                                QStringLiteral("<b>Render</b> — api suspended · resolved")}));

        // Puts the second suspension clearly later than the resumption.
        f.time.advance(60000);
        f.services = {service("suspended")};
        f.queries.invalidate();
        f.settle();
        QCOMPARE(view->listed().size(), 3);
        // The same service would give the same id again, so the second suspension gets "#2" and a
        // row of its own. The three rows are the new suspension, the resumption and the resolved
        // first suspension.
        QCOMPARE(view->listed().first().id, QStringLiteral("render-sus-srv-1#2"));
        QVERIFY(!view->listed().first().resolved);
    }

    void exportsWhatIsListed()
    {
        HistoryFixture f;
        QTemporaryDir dir;
        NotificationsView* view = f.open();
        view->severityFilter()->setCurrentIndex(1); // Error
        const QString path = dir.filePath(QStringLiteral("events.csv"));
        // Replaces the save dialog. The path is returned only for the expected suggested name;
        // with any other name no file is written there and opening it below fails.
        view->setSavePathPrompt([path](const QString& suggested) {
            return suggested == u"corvane-events.csv" ? path : QString();
        });
        QTest::mouseClick(view->exportButton(), Qt::LeftButton);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.size(), 3); // header, one error, the empty rest after the last line break
        // Starts at the comma after the time, so the check does not depend on the clock or the
        // zone.
        QVERIFY(lines[1].contains(",Vercel,error,Vercel — web deployment failed,"));

        // A folder that cannot be written: a toast, no crash.
        view->setSavePathPrompt([&dir](const QString&) { return dir.filePath(QStringLiteral("missing/sub/events.csv")); });
        // Must be set before the click. Qt Test also fails the test if the announced warning does
        // not come, so this proves the failure is reported.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not export the event history")));
        QTest::mouseClick(view->exportButton(), Qt::LeftButton);
    }
};

CORVANE_TEST_MAIN(TestNotificationsView)

} // namespace tst_notificationsview
#include "tst_notificationsview.moc"
