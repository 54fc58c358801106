/*
 * Runs the whole Vercel page against a scripted transport and a clock moved by hand. VercelFixture
 * answers by path with data dated from its own clock, and it can refuse the members or fail each
 * request outright. The tests follow the page as the token, the workspace or the connection
 * changes, and read the result from visible labels, the overview's accessors and the list of sent
 * requests. Most of them store a token before building the view, and nothing arrives until the
 * clock is advanced.
 */
#include "ui/button.h"
#include "providers/vercel/vercelclient.h"
#include "providers/vercel/views/overviewtab.h"
#include "providers/vercel/vercelmodule.h"
#include "providers/vercel/views/vercelview.h"
#include "ui/controls.h"
#include "uifixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QUrlQuery>
#include <QtTest>
#include "providers/vercel/key.h"

#include "testmain.h"
namespace tst_vercelview {

using namespace corvane;
using namespace corvane::test;

namespace {
QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

struct VercelFixture : UiFixture {
    VercelClient& client = program.find<VercelModule>()->client();
    bool offline = false; // every request fails without an answer (a refused certificate, a redirect loop)
    // Applies to the member list of team t1; the other routes keep answering 200.
    int membersStatus = 200;

    VercelFixture()
    {
        // The flag is looked at on each request, so a test can cut the connection after the page
        // has loaded. The failure is an Error without a status, unlike a refusal by the API.
        transport.handler = [this](const HttpRequest& r) {
            if (offline)
                return Result<HttpResponse>(Error{QStringLiteral("SSL handshake failed: the certificate was refused")});
            return answer(r);
        };
    }
    Result<HttpResponse> answer(const HttpRequest& r) const
    {
        const QString p = r.url.path();
        // Times are counted back from the fixture's clock, so the ages and durations come out the
        // same on each run.
        const qint64 now = time.nowMs();
        // Deployment b builds from 120 s ago to 75 s ago, which is the 45 s among the expected
        // figures. Deployment a failed and carries no build times.
        if (p == u"/v6/deployments")
            return response(200, json({{QStringLiteral("deployments"), QJsonArray{
                QJsonObject{{QStringLiteral("uid"), QStringLiteral("a")}, {QStringLiteral("name"), QStringLiteral("web")},
                            {QStringLiteral("readyState"), QStringLiteral("ERROR")}, {QStringLiteral("createdAt"), double(now - 60000)}},
                QJsonObject{{QStringLiteral("uid"), QStringLiteral("b")}, {QStringLiteral("name"), QStringLiteral("web")},
                            {QStringLiteral("readyState"), QStringLiteral("READY")}, {QStringLiteral("createdAt"), double(now - 120000)},
                            {QStringLiteral("buildingAt"), double(now - 120000)}, {QStringLiteral("ready"), double(now - 75000)}}}}}));
        if (p == u"/v10/projects")
            return response(200, json({{QStringLiteral("projects"), QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("p")}}}}}));
        if (p == u"/v2/user")
            return response(200, json({{QStringLiteral("user"), QJsonObject{{QStringLiteral("name"), QStringLiteral("Ada")}}}}));
        // The second team has no name on purpose, to show what the page calls it then.
        if (p == u"/v2/teams")
            return response(200, json({{QStringLiteral("teams"), QJsonArray{
                QJsonObject{{QStringLiteral("id"), QStringLiteral("t1")}, {QStringLiteral("name"), QStringLiteral("Acme")}, {QStringLiteral("slug"), QStringLiteral("acme")}},
                QJsonObject{{QStringLiteral("id"), QStringLiteral("t2")}, {QStringLiteral("slug"), QStringLiteral("no-name")}}}}}));
        if (p == u"/v3/teams/t1/members")
            return response(membersStatus, membersStatus != 200 ? QByteArray("{\"error\":{\"code\":\"method_not_allowed\"}}")
                                                                : json({{QStringLiteral("members"), QJsonArray{
                QJsonObject{{QStringLiteral("uid"), QStringLiteral("u")}, {QStringLiteral("username"), QStringLiteral("grace")},
                            {QStringLiteral("email"), QStringLiteral("g@x.io")}, {QStringLiteral("role"), QStringLiteral("VIEWER")}}}}}));
        if (p == u"/v1/integrations/git-namespaces")
            return response(200, "[]");
        // Other paths succeed with an empty object, so a missing route looks like missing data,
        // not like an error.
        return response(200, "{}");
    }
    // isVisibleTo asks whether a label would show if w itself were shown. The tests can therefore
    // read the page without opening the window, and labels on hidden parts are left out.
    QStringList texts(QWidget* w) const
    {
        QStringList out;
        for (auto* l : w->findChildren<QLabel*>())
            if (l->isVisibleTo(w))
                out << l->text();
        return out;
    }
    // Finds the button by its text and returns null if there is none, so a renamed button leaves
    // the click without a target.
    Button* refresh(QWidget* view) const
    {
        for (auto* b : view->findChildren<Button*>())
            if (b->text() == u"Refresh")
                return b;
        return nullptr;
    }
};
} // namespace

class TestVercelView : public QObject {
    Q_OBJECT
private slots:
    // With no token stored, the page offers a way to the settings and stays silent: two minutes on
    // the clock bring no request at all.
    void notConfigured()
    {
        VercelFixture f;
        auto* view = new VercelView(f.ui, f.client, &f.window);
        QVERIFY(!view->configured());
        QVERIFY(f.texts(view).contains(QStringLiteral("Vercel not configured")));
        auto* go = view->findChild<Button*>(QStringLiteral("go-to-settings"));
        QVERIFY(go);
        QTest::mouseClick(go, Qt::LeftButton);
        QCOMPARE(f.store.state().activeView, QStringLiteral("settings"));
        f.time.advance(120000);
        QVERIFY(f.transport.requests.isEmpty());
    }

    void overviewFromTheQueries()
    {
        VercelFixture f;
        f.store.setToken(vercel::kKey, QStringLiteral("tok"));
        auto* view = new VercelView(f.ui, f.client, &f.window);
        f.time.advance(50);
        auto* tab = view->findChild<VercelOverviewTab*>();
        QVERIFY(tab);
        QCOMPARE(tab->statValues(), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("45s"), QStringLiteral("1 / 0")}));
        const QStringList shown = f.texts(view);
        QVERIFY(shown.contains(QStringLiteral("2 teams")));
        QVERIFY(shown.contains(QStringLiteral("Check deployments tab")));
        QVERIFY(shown.contains(QStringLiteral("2 deploys today"))); // the caption counts what the card beside it counts
        // The pill says what the answers said; a team without a name goes by its slug.
        QCOMPARE(tab->connectionText(), QStringLiteral("Connected"));
        // The first two links are skipped, as only those made from the teams are of interest here.
        QCOMPARE(tab->quickLinks().mid(2), (QStringList{QStringLiteral("Team: Acme"), QStringLiteral("Team: no-name")}));
        QVERIFY(!tab->errorPanel()->isVisibleTo(tab));

        // Opening a team fetches its members, so the role appears only after the next advance. The
        // second toggle folds it again at once.
        tab->toggleTeam(QStringLiteral("t1"));
        f.time.advance(50);
        QVERIFY(f.texts(view).contains(QStringLiteral("VIEWER")));
        tab->toggleTeam(QStringLiteral("t1"));
        QVERIFY(!tab->expandedTeam());

        // "Refresh" re-reads every Vercel query in use.
        const qsizetype before = f.transport.requests.size();
        QTest::mouseClick(f.refresh(view), Qt::LeftButton);
        f.time.advance(50);
        // The count is a lower bound, so further queries on the page do not break the test.
        QVERIFY(f.transport.requests.size() >= before + 4);

        view->selectTab(QStringLiteral("deployments"));
        QCOMPARE(view->selectedTab(), QStringLiteral("deployments"));
    }

    // A refused list of members is an error, not "no members".
    void refusedMembersShowTheError()
    {
        VercelFixture f;
        // Set before the team is opened, because its members are first read at that moment.
        f.membersStatus = 405;
        f.store.setToken(vercel::kKey, QStringLiteral("tok"));
        auto* view = new VercelView(f.ui, f.client, &f.window);
        f.time.advance(50);
        auto* tab = view->findChild<VercelOverviewTab*>();
        tab->toggleTeam(QStringLiteral("t1"));
        f.time.advance(10000); // the retries
        const QStringList shown = f.texts(view);
        // That line stands for both an empty list and one still loading, so it has to be gone once
        // the retries are used up.
        QVERIFY(!shown.contains(QStringLiteral("No members or loading...")));
        QVERIFY(std::any_of(shown.cbegin(), shown.cend(), [](const QString& t) { return t.startsWith(u"Error: Vercel 405"); }));
    }

    // When the API stops answering, the overview keeps what it had, says since when, keeps Teams, and its pill
    // stops saying "Connected".
    void unreachableKeepsStaleDataAndSaysSo()
    {
        VercelFixture f;
        f.store.setToken(vercel::kKey, QStringLiteral("tok"));
        auto* view = new VercelView(f.ui, f.client, &f.window);
        f.time.advance(50);
        auto* tab = view->findChild<VercelOverviewTab*>();
        const QStringList figures = tab->statValues();
        // Goes offline before the minute passes, so a read that starts by itself in that time
        // cannot renew the data either.
        f.offline = true;
        f.time.advance(60000);
        QTest::mouseClick(f.refresh(view), Qt::LeftButton);
        f.time.advance(10000); // the retries
        QVERIFY(tab->errorPanel()->isVisibleTo(tab));
        QVERIFY(tab->errorPanel()->message().contains(QStringLiteral("certificate")));
        QVERIFY(tab->errorPanel()->note().startsWith(QStringLiteral("Showing data from ")));
        // The data is about 70 s old by now, 60 s from the first advance and 10 s from the
        // retries, which is shown as whole minutes.
        QVERIFY(tab->errorPanel()->note().endsWith(QStringLiteral("(1m ago)")));
        QCOMPARE(tab->statValues(), figures);
        QVERIFY(tab->teamsShown());
        QCOMPARE(tab->connectionText(), QStringLiteral("Unreachable"));
        // The outage also reaches the shared store, not just this page.
        QCOMPARE(f.store.state().serviceStatus.value(vercel::kKey), ServiceStatus::Unreachable);
    }

    // Clearing the token with the page open: the page turns to its not-configured state and stays usable.
    void clearingTheTokenShowsTheNotConfiguredState()
    {
        VercelFixture f;
        f.store.setToken(vercel::kKey, QStringLiteral("tok"));
        auto* view = new VercelView(f.ui, f.client, &f.window);
        // The filter and the tab are set before the token goes, so the test can tell what outlasts
        // the change.
        view->filterBox()->setText(QStringLiteral("web"));
        view->selectTab(QStringLiteral("projects"));
        f.time.advance(50);
        f.store.setToken(vercel::kKey, QString());
        // The page follows the store after a short step of the clock, not within setToken.
        f.time.advance(1);
        QVERIFY(!view->configured());
        QVERIFY(f.texts(view).contains(QStringLiteral("Vercel not configured")));
        QCOMPARE(view->filterText(), QStringLiteral("web"));
        view->selectTab(QStringLiteral("deployments")); // nothing to switch while not configured
        QCOMPARE(view->selectedTab(), QStringLiteral("projects"));
        // The old tab goes through a deferred delete, which has to be delivered before currentTab
        // can be expected to be null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!view->currentTab());
        const qsizetype sent = f.transport.requests.size();
        f.time.advance(120000);
        // Two minutes without a request show that the removed tab left no polling behind.
        QCOMPARE(f.transport.requests.size(), sent);

        // The same view recovers with a new token, and tabs can be switched again.
        f.store.setToken(vercel::kKey, QStringLiteral("tok2"));
        f.time.advance(1);
        QVERIFY(view->configured());
        view->selectTab(QStringLiteral("deployments"));
        QCOMPARE(view->selectedTab(), QStringLiteral("deployments"));
        QVERIFY(view->currentTab());
    }

    // A new Workspace ID gives the page to the team: its queries are rebuilt and ask for that team.
    void workspaceIdScopesThePage()
    {
        VercelFixture f;
        f.store.setToken(vercel::kKey, QStringLiteral("tok"));
        auto* view = new VercelView(f.ui, f.client, &f.window);
        f.time.advance(50);
        QWidget* before = view->currentTab();
        const qsizetype sent = f.transport.requests.size();
        f.store.setWorkspaceId(vercel::kKey, QStringLiteral("team_1"));
        f.time.advance(50);
        // The old tab may be destroyed by now, so its pointer is compared and not followed.
        QVERIFY(view->currentTab() != before);
        // Without this check the loop below would pass even if nothing had been sent.
        QVERIFY(f.transport.requests.size() > sent);
        // Starts at the count taken before the change, since the earlier requests were made
        // without a team.
        for (qsizetype i = sent; i < f.transport.requests.size(); ++i)
            QCOMPARE(QUrlQuery(f.transport.requests[i].url).queryItemValue(QStringLiteral("teamId")), QStringLiteral("team_1"));
    }

    // "Refresh" pressed while the queries are still fetching: one answer lands, nothing is lost or doubled.
    void invalidatingWhileFetching()
    {
        VercelFixture f;
        // The delay has to be in place before the view is built, or the first answers would land
        // before the click.
        f.transport.delayMs = 500;
        f.store.setToken(vercel::kKey, QStringLiteral("tok"));
        auto* view = new VercelView(f.ui, f.client, &f.window);
        f.time.advance(100);
        QCOMPARE(f.queries.fetchingCount() > 0, true);
        QTest::mouseClick(f.refresh(view), Qt::LeftButton);
        // Long enough for the 400 ms left of the first reads and for a second round of 500 ms.
        f.time.advance(2000);
        QCOMPARE(f.queries.fetchingCount(), 0);
        auto* tab = view->findChild<VercelOverviewTab*>();
        // The fixture lists two deployments, so an answer added twice would show as 4.
        QCOMPARE(tab->statValues().at(1), QStringLiteral("2"));
        QVERIFY(!tab->errorPanel()->isVisibleTo(tab));
    }

    // The page goes away while its queries fetch: nothing resumes into it.
    void pageDestroyedDuringAFetch()
    {
        VercelFixture f;
        f.transport.delayMs = 500;
        f.store.setToken(vercel::kKey, QStringLiteral("tok"));
        auto* view = new VercelView(f.ui, f.client, &f.window);
        view->selectTab(QStringLiteral("deployments"));
        f.time.advance(100);
        QVERIFY(f.queries.fetchingCount() > 0);
        // The view is deleted 100 ms into reads that take 500 ms. The queries belong to the
        // fixture and outlive the page, so their count must still come down to 0.
        delete view;
        f.time.advance(2000);
        QCOMPARE(f.queries.fetchingCount(), 0);
    }
};

CORVANE_TEST_MAIN(TestVercelView)

} // namespace tst_vercelview
#include "tst_vercelview.moc"
