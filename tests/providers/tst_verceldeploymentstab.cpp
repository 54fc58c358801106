/*
 * Drives the deployments tab as a reader would, by clicks, typed filters, row actions and unfolded
 * details, against a fake server. TabFixture stores a token and answers requests from its own
 * settings, which are read when a request arrives, so a test can change them between steps.
 * Replies arrive as f.time.advance moves the test's clock, so a test steps it before reading what
 * a request brought. Two tests put their own handler in place and pass the rest on to answer().
 * Where a widget is deleted later, the test sends the posted delete events by hand before checking
 * that it is gone.
 */
#include "ui/button.h"
#include "ui/popups.h"
#include "providers/vercel/vercelclient.h"
#include "providers/vercel/views/deploymentdetail.h"
#include "providers/vercel/views/deploymentstab.h"
#include "providers/vercel/vercelmodule.h"
#include "providers/views/logview.h"
#include "providers/views/rowactions.h"
#include "uifixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QListView>
#include <QUrlQuery>
#include <QtTest>
#include "providers/vercel/key.h"

#include "testmain.h"
namespace tst_verceldeploymentstab {

using namespace corvane;
using namespace corvane::test;
using vercel::Deployment;

namespace {
QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// The number sets the rest: 5 gives uid d5, name app5, project prj_5 and creation time 4995, so a
// higher number is older. Since each number has a project of its own, production rows do not roll
// one another back unless a test gives them a common project.
QJsonObject deploymentJson(int i, const QString& state, const QString& target = QStringLiteral("production"))
{
    QJsonObject d{{QStringLiteral("uid"), QStringLiteral("d%1").arg(i)}, {QStringLiteral("name"), QStringLiteral("app%1").arg(i)},
                  {QStringLiteral("projectId"), QStringLiteral("prj_%1").arg(i)},
                  {QStringLiteral("readyState"), state}, {QStringLiteral("createdAt"), double(5000 - i)}};
    // An empty target means no key at all, which is how a preview can arrive.
    if (!target.isEmpty())
        d.insert(QStringLiteral("target"), target);
    return d;
}

// The default target applies, so these are production deployments.
Deployment deployment(int i, const QString& state) { return record::fromJson<Deployment>(deploymentJson(i, state)); }

// A program with a Vercel token and a fake server behind it. The plain numbers are the server's
// settings. Change them before the step of the clock that should see them.
struct TabFixture : UiFixture {
    // The program belongs to the base, which is built before this initialiser runs. The client
    // stays the module's own; this is just a reference to it.
    VercelClient& client = program.find<VercelModule>()->client();
    int firstPage = 20;
    int secondPage = 7;
    int actionStatus = 200;
    int logsStatus = 200;
    int newest = 0; // deployments added at the top of the list, for refreshes

    TabFixture()
    {
        store.setToken(vercel::kKey, QStringLiteral("tok"));
        // The handler keeps a pointer to this fixture, so the fixture must not be copied or moved
        // while requests can still arrive.
        transport.handler = [this](const HttpRequest& r) { return answer(r); };
    }
    // The default server. It changes nothing in the fixture, so a test's own handler can call it
    // for the paths it does not answer itself.
    Result<HttpResponse> answer(const HttpRequest& r) const
    {
        const QString p = r.url.path();
        // All actions, whatever their path, get this status and the same body. With 200 the body
        // still says "error", so the success toast in the redeploy test follows from the status.
        if (r.method != "GET")
            return response(actionStatus, "{\"error\":\"no\"}");
        if (p == u"/v6/deployments") {
            // The tab asks for the second page with `until`, so its presence tells the two pages
            // apart.
            const bool second = QUrlQuery(r.url).hasQueryItem(QStringLiteral("until"));
            QJsonArray list;
            // New deployments go on top of the first page alone. Numbers from 900 keep their uids
            // clear of both pages.
            for (int i = 0; i < newest && !second; ++i)
                list.append(deploymentJson(900 + i, QStringLiteral("READY")));
            const int count = second ? secondPage : firstPage;
            const char* states[] = {"READY", "BUILDING", "ERROR", "QUEUED", "INITIALIZING"};
            const char* targets[] = {"production", "preview", "staging", ""};
            for (int i = 0; i < count; ++i) {
                // The state repeats every five numbers and the target every four, so a uid tells
                // both: d15 is READY without a target, d10 READY on staging, d17 ERROR on preview.
                // The second page starts at 100, a multiple of both, so the pattern starts afresh
                // and no uid is used twice.
                const int n = (second ? 100 : 0) + i;
                list.append(deploymentJson(n, QString::fromLatin1(states[n % 5]), QString::fromLatin1(targets[n % 4])));
            }
            // The next page is named by `pagination.next`; the second page is the last.
            const QJsonValue next = !second && secondPage > 0 ? QJsonValue(QStringLiteral("4900")) : QJsonValue();
            return response(200, json({{QStringLiteral("deployments"), list},
                                       {QStringLiteral("pagination"), QJsonObject{{QStringLiteral("next"), next}}}}));
        }
        // One JSON object to a line, not an array. The second line is cut short on purpose, to
        // show that it does not spoil the first.
        if (p.endsWith(u"/runtime-logs"))
            return response(logsStatus, logsStatus != 200 ? QByteArray("{}")
                                                          : QByteArray("{\"rowId\":\"1\",\"message\":\"GET /\",\"source\":\"request\"}\n{broken\n"));
        // Here the answer is an array. The second event has no type and must still become a line.
        if (p.endsWith(u"/events"))
            return response(200, "[{\"id\":\"1\",\"type\":\"command\",\"text\":\"npm run build\"},{\"id\":\"2\",\"text\":\"done\"}]");
        // Any other GET, such as the one for a single deployment, gets an empty object. The failed
        // build test answers that path itself because it needs the state.
        return response(200, "{}");
    }
    // Counts by the end of the path, so a test can pass "/cancel" or a whole path. It counts from
    // the fixture's creation, not from the last step.
    int requestsTo(const QString& suffix) const
    {
        int n = 0;
        for (const HttpRequest& r : transport.requests)
            n += r.url.path().endsWith(suffix) ? 1 : 0;
        return n;
    }
    // Searches from the newest request back, past any GET that followed the action. Null means no
    // POST was sent, which the rollback test relies on. The pointer goes into the recorded list,
    // so read it before another request can be added.
    const HttpRequest* lastPost() const
    {
        for (qsizetype i = transport.requests.size() - 1; i >= 0; --i)
            if (transport.requests[i].method == "POST")
                return &transport.requests[i];
        return nullptr;
    }
};
} // namespace

class TestVercelDeploymentsTab : public QObject {
    Q_OBJECT
private slots:
    void pagesFiltersAndPills()
    {
        TabFixture f;
        DeploymentsTab tab(f.ui, f.client, QStringLiteral("tok"));
        f.time.advance(10);
        QCOMPARE(tab.model()->items().size(), 20);
        QCOMPARE(tab.countText(), QStringLiteral("20 shown · more")); // a page is never shown as the whole
        QVERIFY(!tab.loadMoreButton()->isHidden());
        // The page holds staging rows as well, but staging gets no pill.
        QCOMPARE(tab.targetPills(), (QStringList{QStringLiteral("All targets"), QStringLiteral("Production"), QStringLiteral("Preview")}));
        QTest::mouseClick(tab.loadMoreButton(), Qt::LeftButton);
        f.time.advance(10);
        // 20 from the first page and 7 from the second: loading more adds to the list and does not
        // replace it.
        QCOMPARE(tab.model()->items().size(), 27);
        QVERIFY(tab.loadMoreButton()->isHidden());
        QCOMPARE(tab.footerText(), QStringLiteral("27 of 27 deployments"));

        tab.setStateFilter(QStringLiteral("ERROR"));
        // ERROR falls on the numbers that leave 2 when divided by 5: 2, 7, 12 and 17 on the first
        // page and 102 on the second. With both pages loaded the text no longer says that there is
        // more.
        QCOMPARE(tab.countText(), QStringLiteral("5 / 27"));
        tab.setSearch(QStringLiteral("no such app"));
        // The list has 27 rows, so the text must blame the filters and not say that there are no
        // deployments.
        QCOMPARE(tab.emptyText(), QStringLiteral("No deployments match the current filters"));
    }

    // The pills are pressed in place: the pressed pill is not rebuilt under its own click.
    void pillsChangeTheFilterInPlace()
    {
        TabFixture f;
        f.window.show();
        auto* tab = new DeploymentsTab(f.ui, f.client, QStringLiteral("tok"), &f.window);
        tab->resize(1100, 700);
        f.time.advance(10);
        QList<Button*> pills;
        // One state pill found by its text and the three target pills by their property make four.
        // The clicks below take the first as "Error" and the last as "Preview", so the order in
        // which the tab creates its pills matters here.
        for (auto* b : tab->findChildren<Button*>())
            if (b->text() == u"Error" || b->property("targetPill").toBool())
                pills << b;
        QCOMPARE(pills.size(), 4);
        QTest::mouseClick(pills.first(), Qt::LeftButton); // "Error"
        QCOMPARE(tab->countText(), QStringLiteral("4 of 20 shown · more"));
        // The pointer turns null if the button is deleted, so the check after the click shows that
        // the pills were not rebuilt.
        QPointer<Button> preview = pills.last();
        QTest::mouseClick(preview, Qt::LeftButton); // "Preview"
        QVERIFY(preview);
        // Both filters hold at once. Of the ERROR rows 2, 7, 12 and 17, just 17 is a preview.
        QCOMPARE(tab->countText(), QStringLiteral("1 of 20 shown · more"));
    }

    void actionsPerState()
    {
        TabFixture f;
        RowActions actions(nullptr);
        DeploymentDelegate delegate(f.time, &actions);
        QCOMPARE(delegate.actionLabel(deployment(1, QStringLiteral("READY"))), QStringLiteral("Redeploy"));
        QCOMPARE(delegate.actionLabel(deployment(1, QStringLiteral("QUEUED"))), QStringLiteral("Cancelar"));
        QCOMPARE(delegate.actionLabel(deployment(1, QStringLiteral("INITIALIZING"))), QStringLiteral("Cancelar"));
        QCOMPARE(delegate.actionLabel(deployment(1, QStringLiteral("DELETED"))), QString());
        // A failed deployment has no action either, and an empty label is how the delegate says
        // so.
        QCOMPARE(delegate.actionLabel(deployment(1, QStringLiteral("ERROR"))), QString());
    }

    void cancelAsksFirstAndRefusalsAreShown()
    {
        TabFixture f;
        // Set before the first press, so that the one request sent is refused.
        f.actionStatus = 403;
        DeploymentsTab tab(f.ui, f.client, QStringLiteral("tok"));
        f.time.advance(10);
        tab.pressAction(QStringLiteral("d1")); // BUILDING
        f.time.advance(10);
        // The first press arms the row and sends nothing; the second one sends the request. The
        // clock moves in between, so a request sent too early would show up here.
        QCOMPARE(f.requestsTo(QStringLiteral("/cancel")), 0);
        QVERIFY(tab.actions()->isArmed(QStringLiteral("d1")));
        tab.pressAction(QStringLiteral("d1"));
        f.time.advance(10);
        QCOMPARE(f.requestsTo(QStringLiteral("/cancel")), 1);
        QVERIFY(f.popups.currentToast());
        QCOMPARE(f.popups.currentToast()->body(), QStringLiteral("Vercel cancel 403: no")); // Vercel's own words
    }

    // A redeploy keeps the deployment's target: only a production one goes to production; success says so.
    void redeployKeepsItsTarget_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QByteArray>("body");
        // The bodies are compared byte for byte. QJsonObject writes its keys in sorted order,
        // which makes that order reliable.
        QTest::newRow("production") << "d0" << QByteArray("{\"deploymentId\":\"d0\",\"name\":\"app0\",\"target\":\"production\"}");
        QTest::newRow("without a target: a preview") << "d15" << QByteArray("{\"deploymentId\":\"d15\",\"name\":\"app15\"}");
        // The row does have a target, staging, but production is the one that is sent. The body
        // has the same form as for a row without any.
        QTest::newRow("staging") << "d10" << QByteArray("{\"deploymentId\":\"d10\",\"name\":\"app10\"}");
    }
    void redeployKeepsItsTarget()
    {
        QFETCH(QString, uid);
        TabFixture f;
        DeploymentsTab tab(f.ui, f.client, QStringLiteral("tok"));
        f.time.advance(10);
        // All three rows are READY and alone in their project, so one press sends the request with
        // no question first.
        tab.pressAction(uid);
        f.time.advance(10);
        QVERIFY(f.lastPost());
        QCOMPARE(f.lastPost()->url.path(), QStringLiteral("/v13/deployments"));
        QTEST(f.lastPost()->body, "body");
        QVERIFY(f.popups.currentToast());
        QCOMPARE(f.popups.currentToast()->title(), QStringLiteral("Redeploy iniciado"));
    }

    void detailLoadsRuntimeLogsOnlyWhenAsked()
    {
        TabFixture f;
        DeploymentsTab tab(f.ui, f.client, QStringLiteral("tok"));
        f.time.advance(10);
        tab.toggle(QStringLiteral("d0"));
        f.time.advance(10);
        DeploymentDetail* detail = tab.detail();
        QVERIFY(detail);
        // Unfolding has fetched the build log, as its label shows, but has not asked for the
        // runtime log.
        QCOMPARE(f.requestsTo(QStringLiteral("/runtime-logs")), 0);
        QCOMPARE(detail->runtimeTabLabel(), QStringLiteral("RUNTIME LOGS (0)"));
        QCOMPARE(detail->buildTabLabel(), QStringLiteral("BUILD LOGS (2)"));
        // Neither "npm run build" nor "done" has an x in it. The placeholder must then speak of
        // the filter, not of an empty log.
        detail->buildLog()->filterBox()->setText(QStringLiteral("x"));
        QCOMPARE(detail->logPlaceholder(), QStringLiteral("Ninguna línea coincide con el filtro"));
        detail->showRuntime(true);
        f.time.advance(10);
        // The whole path is given here, to check that the project and the deployment each land in
        // their own place.
        QCOMPARE(f.requestsTo(QStringLiteral("/v1/projects/prj_0/deployments/d0/runtime-logs")), 1);
        QCOMPARE(detail->runtimeTabLabel(), QStringLiteral("RUNTIME LOGS (1)")); // the broken line is left out
        QCOMPARE(detail->runtimeLog()->view()->shownCount(), 1);
        // The same call folds an unfolded row, and the tab then has no detail to give.
        tab.toggle(QStringLiteral("d0"));
        QVERIFY(!tab.detail());
    }

    // A failed build's log of 900 lines opens at its end, where the cause is; "Primer error" goes to the first error.
    void failedBuildLogOpensAtItsEnd()
    {
        TabFixture f;
        f.window.show();
        // Takes the place of the fixture's handler. It answers the deployment and its events, and
        // leaves the rest to answer().
        f.transport.handler = [&f](const HttpRequest& r) {
            if (r.url.path() == u"/v13/deployments/d2")
                return Result<HttpResponse>(response(200, json(deploymentJson(2, QStringLiteral("ERROR")))));
            if (!r.url.path().endsWith(u"/events"))
                return f.answer(r);
            QJsonArray events;
            for (int i = 0; i < 897; ++i)
                events.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("stdout")}, {QStringLiteral("text"), QStringLiteral("step %1").arg(i)}});
            // These come on stderr, which alone would make them warnings. The level given with
            // them wins, so the panel counts three errors. They are rows 897 to 899.
            for (int i = 0; i < 3; ++i)
                events.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("stderr")}, {QStringLiteral("level"), QStringLiteral("error")},
                                          {QStringLiteral("text"), QStringLiteral("Error: part %1").arg(i)}});
            return Result<HttpResponse>(response(200, QJsonDocument(events).toJson(QJsonDocument::Compact)));
        };
        auto* tab = new DeploymentsTab(f.ui, f.client, QStringLiteral("tok"), &f.window);
        tab->resize(1100, 900);
        tab->show();
        f.time.advance(10);
        tab->toggle(QStringLiteral("d2")); // ERROR
        f.time.advance(10);
        LogPanel* log = tab->detail()->buildLog();
        QCOMPARE(log->view()->lines().size(), 900);
        QCOMPARE(log->countText(), QStringLiteral("900 líneas · 3 errores"));
        QVERIFY(log->view()->atEnd());
        QCOMPARE(log->view()->lastVisibleRow(), 899);
        QVERIFY(!log->firstErrorButton()->isHidden());
        QTest::mouseClick(log->firstErrorButton(), Qt::LeftButton);
        // How many rows fit depends on the font and the height, so the test asks that row 897, the
        // first error, be in view and not that it be on top.
        QVERIFY(log->view()->firstVisibleRow() <= 897 && log->view()->lastVisibleRow() >= 897);
        // The jump also selects the line, which tells the first error from the two after it.
        QCOMPARE(log->view()->selectedText(), QStringLiteral("Error: part 0"));
    }

    // Redeploying an older production deployment would roll production back: it asks first, and nothing is sent
    // until confirmed. The current production deployment and previews redeploy at one click.
    void redeployThatRollsBackProductionAsksFirst()
    {
        TabFixture f;
        f.transport.handler = [&f](const HttpRequest& r) {
            if (r.method == "GET" && r.url.path() == u"/v6/deployments") {
                QJsonArray list{deploymentJson(1, QStringLiteral("READY")), deploymentJson(2, QStringLiteral("READY"))};
                // toObject() gives a copy, so the changed object has to be written back through
                // the reference. The common project is what makes d2 a rollback: it was created at
                // 4998 and d1 at 4999.
                for (QJsonValueRef d : list) {
                    QJsonObject o = d.toObject();
                    o[QStringLiteral("projectId")] = QStringLiteral("prj_web");
                    d = o;
                }
                // With no pagination in the answer there is no next page to ask for.
                return Result<HttpResponse>(response(200, json({{QStringLiteral("deployments"), list}})));
            }
            return f.answer(r);
        };
        DeploymentsTab tab(f.ui, f.client, QStringLiteral("tok"));
        f.time.advance(10);
        tab.pressAction(QStringLiteral("d2")); // older than d1, both production
        f.time.advance(10);
        QVERIFY(!f.lastPost());
        QVERIFY(f.popups.currentDialog());
        QVERIFY(f.popups.currentDialog()->findChild<QLabel*>(QString(), Qt::FindChildrenRecursively));
        f.popups.closeCurrent();
        tab.pressAction(QStringLiteral("d1")); // the current one
        f.time.advance(10);
        QVERIFY(f.lastPost());
        // The current production deployment goes out at one press, with its target.
        QCOMPARE(f.lastPost()->body, QByteArray("{\"deploymentId\":\"d1\",\"name\":\"app1\",\"target\":\"production\"}"));
    }

    void refusedLogsAreAnError()
    {
        TabFixture f;
        f.logsStatus = 404;
        DeploymentsTab tab(f.ui, f.client, QStringLiteral("tok"));
        f.time.advance(10);
        tab.toggle(QStringLiteral("d0"));
        // The detail is there as soon as toggle returns. Its logs need the clock to move.
        tab.detail()->showRuntime(true);
        f.time.advance(10000); // the retries
        // The refusal takes the placeholder's place, so it cannot be taken for a deployment
        // without logs.
        QVERIFY(tab.detail()->logPlaceholder().startsWith(QStringLiteral("Error: Vercel 404")));
    }

    // A refresh that brings a new deployment keeps the unfolded detail (the same one, with its filter), its
    // place, and the reader's focus.
    void refreshKeepsTheDetailScrollAndFocus()
    {
        TabFixture f;
        f.window.show();
        f.window.activateWindow();
        // A widget has the focus only while its window is active, so without this wait the last
        // focus check could fail for no fault of the tab.
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        auto* tab = new DeploymentsTab(f.ui, f.client, QStringLiteral("tok"), &f.window);
        // Low enough for the rows to overflow, so that the scroll bar can stand at 120.
        tab->resize(1100, 500);
        tab->show();
        f.time.advance(10);
        tab->toggle(QStringLiteral("d5"));
        f.time.advance(10);
        QPointer<DeploymentDetail> detail = tab->detail();
        detail->buildLog()->filterBox()->setFocus();
        QTest::keyClicks(detail->buildLog()->filterBox(), QStringLiteral("npm"));
        tab->view()->verticalScrollBar()->setValue(120);
        f.newest = 2;
        // Makes the list be fetched again, this time with d900 and d901 above the rest, which
        // moves the unfolded row down by two.
        f.queries.invalidate({QStringLiteral("vercel")});
        f.time.advance(10);
        // d900 was created at 4100, earlier than the rows below it, and still comes first: the tab
        // shows the list in the order the server gave.
        QCOMPARE(tab->model()->items().first().uid, QStringLiteral("d900"));
        // The same object, not a new one for the same row. A new one would have lost the filter
        // text and the focus.
        QCOMPARE(tab->detail(), detail.data());
        QCOMPARE(tab->model()->expanded(), QStringLiteral("d5"));
        QCOMPARE(detail->buildLog()->filterBox()->text(), QStringLiteral("npm"));
        QCOMPARE(tab->view()->verticalScrollBar()->value(), 120);
        QVERIFY(detail->buildLog()->filterBox()->hasFocus());

        // Filtered away, the row's detail goes.
        tab->setSearch(QStringLiteral("app1"));
        // The detail is deleted later, not at once, so the pending delete has to be carried out
        // before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!detail);
    }

    // The detail's own close button folds it: the detail goes after its click, not inside it.
    void closingFromTheDetailItself()
    {
        TabFixture f;
        f.window.show();
        auto* tab = new DeploymentsTab(f.ui, f.client, QStringLiteral("tok"), &f.window);
        tab->resize(1100, 700);
        f.time.advance(10);
        tab->toggle(QStringLiteral("d0"));
        QPointer<DeploymentDetail> detail = tab->detail();
        Button* close = nullptr;
        for (auto* b : detail->findChildren<Button*>())
            if (b->accessibleName() == u"Cerrar")
                close = b;
        QVERIFY(close);
        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(tab->detail()); // folded on the next turn
        // Carries out the queued call that does the folding. The deletion it asks for is a second
        // step, sent two lines below, so the order of the two matters.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        QVERIFY(!tab->detail());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!detail);
    }

    // The tab (and its row actions) goes while a cancel is under way: nothing comes back to it.
    void tabDestroyedWhileAnActionRuns()
    {
        TabFixture f;
        auto* tab = new DeploymentsTab(f.ui, f.client, QStringLiteral("tok"), &f.window);
        f.time.advance(10);
        // Set once the list has arrived, so that just the cancel's answer is late.
        f.transport.delayMs = 500;
        // A refusal would normally bring a toast, so its absence at the end means that the answer
        // found nobody to tell.
        f.actionStatus = 500;
        tab->pressAction(QStringLiteral("d1"));
        tab->pressAction(QStringLiteral("d1"));
        // 100 ms is less than the delay of 500, so the request is out and its answer is still to
        // come.
        f.time.advance(100);
        QVERIFY(tab->actions()->isRunning(QStringLiteral("d1")));
        // Its parent is the fixture's window. Deleting a child takes it off its parent's list, so
        // the window does not delete it again.
        delete tab;
        // Goes well past the moment at which the answer is due.
        f.time.advance(1000);
        QVERIFY(!f.popups.currentToast());
        QCOMPARE(f.requestsTo(QStringLiteral("/cancel")), 1);
    }
};

CORVANE_TEST_MAIN(TestVercelDeploymentsTab)

} // namespace tst_verceldeploymentstab
#include "tst_verceldeploymentstab.moc"
