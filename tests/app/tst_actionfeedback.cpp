// Every action of every provider answers the same way: its row shows what runs at once, a toast says how it
// ended (the service's message when it failed), and the lists it touched are read again.
#include "ui/popups.h"
#include "providers/koyeb/views/appstab.h"
#include "providers/koyeb/views/deploymentstab.h"
#include "providers/koyeb/koyebmodule.h"
#include "providers/koyeb/views/secretstab.h"
#include "providers/render/views/deploystab.h"
#include "providers/render/rendermodule.h"
#include "providers/render/views/servicestab.h"
#include "providers/vercel/views/deploymentstab.h"
#include "providers/vercel/views/envvarstab.h"
#include "providers/vercel/vercelmodule.h"
#include "ui/controls.h"
#include "providers/views/rowactions.h"
#include "uifixture.h"

#include <QtTest>

#include "testmain.h"
namespace tst_actionfeedback {

using namespace corvane;
using namespace corvane::test;

namespace {

// Drives the providers' tabs against a scripted transport and a virtual clock, and checks what the
// user sees when an action is accepted or refused. The fixture answers reads without delay and
// actions after a fixed time, which leaves a window for checking the pending text. actionFor opens
// the right tab, lets its lists load and returns closures that press the action and read its
// label. The test then counts the reads, presses, checks the pending state, advances the clock and
// checks the toast. A last case covers a build that was already running when the tab opened.
QString s(const char* text) { return QString::fromUtf8(text); }

constexpr qint64 kActionMs = 100; // actions answer after this much virtual time, so their pending state shows

struct Fixture : UiFixture {
    // Any value but 200 makes every action fail with that status. It is read when a request is
    // answered, so a test sets it before pressing.
    int actionStatus = 200;

    Fixture()
    {
        for (const ProviderKey& p : {vercel::kKey, render::kKey, koyeb::kKey})
            store.setToken(p, s("tok"));
        // The handler keeps a pointer to this fixture, so the fixture must stay where it was
        // built. It is installed before the window shows, so reads started by showing are already
        // answered.
        transport.handler = [this](const HttpRequest& r) { return answer(r); };
        // Reads complete on the smallest step of the clock, so only the action itself can still be
        // pending.
        transport.delayFor = [](const HttpRequest& r) { return r.method == "GET" ? 0 : kActionMs; };
        window.show();
    }
    Result<HttpResponse> answer(const HttpRequest& r)
    {
        // Actions are answered by method alone, whatever their path or host; the paths below serve
        // reads.
        if (r.method != "GET") {
            // The message stands both at the top level and under "error", so one body serves
            // clients that read either place.
            if (actionStatus != 200)
                return response(actionStatus, R"({"message":"not allowed here","error":{"message":"not allowed here"}})");
            return response(r.method == "DELETE" ? 200 : 201, R"({"id":"new"})");
        }
        const QString p = r.url.path();
        // Render and Koyeb both read /v1/services, so the host decides which list is returned.
        const bool koyeb = r.url.host().contains(u"koyeb");
        // Vercel
        if (p == u"/v6/deployments")
            return response(200, R"({"deployments":[
                {"uid":"dpl_ready","name":"site","url":"site.vercel.app","readyState":"READY","created":1700000000000},
                {"uid":"dpl_building","name":"site","url":"site-2.vercel.app","readyState":"BUILDING","created":1700000100000}],
                "pagination":{"next":null}})");
        if (p == u"/v10/projects")
            return response(200, R"({"projects":[{"id":"p1","name":"site"}],"pagination":{"next":null}})");
        if (p == u"/v10/projects/p1/env")
            return response(200, R"({"envs":[{"id":"e1","key":"API_URL","value":"x","type":"plain","target":["production"]}]})");
        // Render
        if (p == u"/v1/services" && !koyeb)
            return response(200, R"([{"service":{"id":"srv-a","name":"api","type":"web_service","suspended":"not_suspended"},"cursor":"c1"},
                                      {"service":{"id":"srv-b","name":"jobs","type":"background_worker","suspended":"suspended"},"cursor":"c2"},
                                      {"service":{"id":"srv-c","name":"web","type":"web_service","suspended":"not_suspended"},"cursor":"c3"}])");
        // The newest deploy of srv-a is finished, so its row is free to start another one. The
        // running srv-a also serves the suspend case, and the suspended srv-b the resume case.
        if (p == u"/v1/services/srv-a/deploys")
            return response(200, R"([{"deploy":{"id":"dep-0","status":"live","createdAt":"2025-12-31T11:00:00Z"},"cursor":"c"}])");
        // The unfinished build of srv-c is what "render cancel" stops, and what the last test
        // expects to see on the Services row.
        if (p == u"/v1/services/srv-c/deploys")
            return response(200, R"([{"deploy":{"id":"dep-1","status":"build_in_progress","createdAt":"2025-12-31T12:00:00Z"},"cursor":"c"}])");
        if (p == u"/v1/owners")
            return response(200, R"([{"owner":{"id":"tea-1","name":"acme","type":"team"},"cursor":"c"}])");
        // Koyeb
        if (p == u"/v1/apps")
            return response(200, R"({"apps":[{"id":"a1","name":"shop"}],"has_next":false})");
        // One healthy and one stopped service, so that both pause and resume have a row to act on.
        if (p == u"/v1/services" && koyeb)
            return response(200, R"({"services":[{"id":"s1","name":"web","status":"HEALTHY","app_id":"a1"},
                                                 {"id":"s2","name":"worker","status":"STOPPED","app_id":"a1"}],"has_next":false})");
        if (p == u"/v1/deployments")
            return response(200, R"({"deployments":[{"id":"kd1","service_id":"s1","status":"PROVISIONING","version":"3"}],"has_next":false})");
        if (p == u"/v1/secrets")
            return response(200, R"({"secrets":[{"id":"sec-1","name":"DB_URL","type":"SIMPLE"}],"count":1,"limit":100,"offset":0})");
        // Any other read succeeds with an empty array, so lists that no case is about do not raise
        // errors of their own.
        return response(200, "[]");
    }
    int reads(const QString& path) const
    {
        int n = 0;
        // Adds 1 for each matching GET. The query string is not part of path(), so reads of the
        // same list with different parameters count together, and the host is not compared.
        for (const HttpRequest& r : transport.requests)
            n += r.method == "GET" && r.url.path() == path;
        return n;
    }
    Toast* toast() const { return popups.currentToast(); }
};

// One action as a row offers it: how to press it (twice where it asks first), what the row shows while it
// runs, and which list it must refresh.
struct Action {
    // The closures hold plain pointers to tabs owned by the fixture's window, so an Action must
    // not outlive its Fixture.
    std::function<void()> press;
    std::function<QString()> shown;
    QString refreshed; // the path read again once it is done
    QString subject = {}; // what a success toast names, where the form empties itself on success
};

// Picks the tab by the provider at the start of the name, then the action by the rest. It returns
// with the tab shown and its rows loaded, before anything is pressed. Names must come from the
// test's table: one that matches no earlier branch ends up in the Koyeb apps tab.
Action actionFor(Fixture& f, const QString& which)
{
    auto& vercel = f.program.find<VercelModule>()->client();
    auto& render = f.program.find<RenderModule>()->client();
    auto& koyeb = f.program.find<KoyebModule>()->client();
    const QString t = s("tok");
    if (which.startsWith(u"vercel")) {
        if (which == u"vercel env delete") {
            auto* tab = new EnvVarsTab(f.ui, vercel, t, &f.window);
            tab->show();
            // Delivers the project list; without this step there would be no project to select.
            f.time.advance(10);
            // The variables belong to a project, so they are read only after this choice and need
            // a second step of the clock.
            tab->selectProject(s("p1"));
            f.time.advance(10);
            return {[tab] {
                        tab->pressTrash(s("e1"));
                        tab->pressTrash(s("e1"));
                    },
                    [tab] { return tab->actions()->wordOf(s("e1")); }, s("/v10/projects/p1/env")};
        }
        auto* tab = new DeploymentsTab(f.ui, vercel, t, &f.window);
        tab->show();
        f.time.advance(10);
        // pressAction gets only the deployment's id, so its state decides what happens: the READY
        // one is redeployed, the BUILDING one cancelled.
        const QString uid = which == u"vercel redeploy" ? s("dpl_ready") : s("dpl_building");
        return {[tab, uid, which] {
                    tab->pressAction(uid);
                    if (which == u"vercel cancel")
                        tab->pressAction(uid); // it asks first
                },
                [tab, uid] { return tab->actions()->wordOf(uid); }, s("/v6/deployments")};
    }
    if (which.startsWith(u"render")) {
        if (which == u"render cancel") {
            auto* tab = new RenderDeploysTab(f.ui, render, t, &f.window);
            tab->show();
            f.time.advance(10);
            // Choosing the service loads its deploys, the list whose path is counted afterwards.
            tab->chooseService(s("srv-c"));
            f.time.advance(10);
            return {[tab] {
                        tab->pressCancel(s("srv-c"), s("dep-1"));
                        tab->pressCancel(s("srv-c"), s("dep-1"));
                    },
                    [tab] { return tab->actions()->wordOf(s("dep-1")); }, s("/v1/services/srv-c/deploys")};
        }
        auto* tab = new RenderServicesTab(f.ui, render, t, &f.window);
        tab->show();
        f.time.advance(10);
        // Only resume needs the suspended srv-b. For "render suspend" this gives srv-a and
        // "Suspend", and the pending word is looked up under "srv-a/Suspend", because one row
        // offers several actions.
        const QString service = which == u"render resume" ? s("srv-b") : s("srv-a");
        const QString verb = which == u"render resume" ? s("Resume") : which == u"render suspend" ? s("Suspend") : s("Deploy");
        return {[tab, service, verb] {
                    tab->pressAction(service, verb);
                    // Suspending asks for confirmation, while Deploy and Resume run on the first
                    // press.
                    if (verb == u"Suspend")
                        tab->pressAction(service, verb);
                },
                [tab, service, verb] { return tab->actions()->wordOf(service + QLatin1Char('/') + verb); }, s("/v1/services")};
    }
    if (which == u"koyeb cancel") {
        auto* tab = new KoyebDeploymentsTab(f.ui, koyeb, t, &f.window);
        tab->show();
        f.time.advance(10);
        return {[tab] {
                    tab->pressCancel(s("kd1"));
                    tab->pressCancel(s("kd1"));
                },
                [tab] { return tab->actions()->wordOf(s("kd1")); }, s("/v1/deployments")};
    }
    if (which == u"koyeb secret delete") {
        auto* tab = new KoyebSecretsTab(f.ui, koyeb, t, &f.window);
        tab->show();
        f.time.advance(10);
        return {[tab] {
                    tab->press(s("sec-1"), KoyebSecretDelegate::Part::Delete);
                    tab->press(s("sec-1"), KoyebSecretDelegate::Part::Delete);
                },
                [tab] { return tab->actions()->wordOf(s("sec-1")); }, s("/v1/secrets")};
    }
    auto* tab = new KoyebAppsTab(f.ui, koyeb, t, &f.window);
    tab->resize(1150, 900);
    tab->show();
    f.time.advance(10);
    if (which == u"koyeb app create") {
        // The dialog is opened and filled here, so that press is the single click that sends the
        // request.
        tab->openDialog();
        tab->nameField()->setText(s("shop-2"));
        return {[tab] { tab->createButton()->click(); }, [tab] { return tab->createButton()->shownLabel(); }, s("/v1/apps"),
                s("shop-2")};
    }
    // Unfolds the app so that its service rows, and the buttons on them, can be reached by index.
    tab->toggleApp(s("a1"));
    // Row 1 is the stopped worker and row 0 the healthy service. "koyeb resume" becomes row 1,
    // button 2; "koyeb pause" becomes row 0, button 1, which is clicked twice.
    const int row = which == u"koyeb resume" ? 1 : 0;
    const int button = which == u"koyeb redeploy" ? 0 : which == u"koyeb pause" ? 1 : 2;
    return {[tab, row, button] {
                // The button is looked up when pressed, and again whenever its label is read, so
                // no pointer is kept across the list's refresh.
                ActionButton* b = tab->rowButton(0, row, button);
                b->click();
                if (button == 1)
                    b->click(); // "Confirm?"
            },
            [tab, row, button] { return tab->rowButton(0, row, button)->shownLabel(); }, s("/v1/services")};
}

} // namespace

class TestActionFeedback : public QObject {
    Q_OBJECT
private slots:
    // One row per action: the name actionFor understands, the pending label, and the toast titles
    // for success and failure. The texts are compared exactly, including the single "…" character,
    // so a wording changed in a view has to change here too. Vercel's texts are Spanish, the
    // others English.
    void everyActionAnswers_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("pending");
        QTest::addColumn<QString>("done");
        QTest::addColumn<QString>("failed");
        QTest::newRow("vercel redeploy") << "vercel redeploy" << "Desplegando…" << "Redeploy iniciado" << "Redeploy fallido";
        QTest::newRow("vercel cancel") << "vercel cancel" << "Cancelando…" << "Deployment cancelado" << "No se pudo cancelar";
        QTest::newRow("vercel env delete") << "vercel env delete" << "Eliminando…" << "Eliminado" << "No se pudo eliminar";
        QTest::newRow("render deploy") << "render deploy" << "Deploying…" << "Deploy started" << "Deploy failed";
        QTest::newRow("render suspend") << "render suspend" << "Suspending…" << "Service suspended" << "Suspend failed";
        QTest::newRow("render resume") << "render resume" << "Resuming…" << "Service resumed" << "Resume failed";
        QTest::newRow("render cancel") << "render cancel" << "Cancelling…" << "Deployment cancelled" << "Cancel failed";
        QTest::newRow("koyeb redeploy") << "koyeb redeploy" << "Redeploying…" << "Redeploy started" << "Redeploy failed";
        QTest::newRow("koyeb pause") << "koyeb pause" << "Pausing…" << "Service paused" << "Pause failed";
        QTest::newRow("koyeb resume") << "koyeb resume" << "Resuming…" << "Service resumed" << "Resume failed";
        QTest::newRow("koyeb cancel") << "koyeb cancel" << "Cancelling…" << "Deployment cancelled" << "Cancel failed";
        QTest::newRow("koyeb app create") << "koyeb app create" << "Creating…" << "Created" << "Create failed";
        QTest::newRow("koyeb secret delete") << "koyeb secret delete" << "Deleting…" << "Deleted" << "Delete failed";
    }
    void everyActionAnswers()
    {
        QFETCH(QString, action);
        QFETCH(QString, pending);
        QFETCH(QString, done);
        QFETCH(QString, failed);
        // Each outcome gets its own fixture, so neither a toast nor the counted requests of the
        // accepted run can reach the refused one.
        for (const bool refused : {false, true}) {
            Fixture f;
            f.actionStatus = refused ? 403 : 200;
            const Action a = actionFor(f, action);
            const int before = f.reads(a.refreshed);
            // A count of zero means the tab never loaded this list, or the path is wrong, and the
            // comparison below would then prove little.
            QVERIFY2(before > 0, qPrintable(a.refreshed));
            a.press();
            QCOMPARE(a.shown(), pending); // at once, before the service answers
            // A toast at this point would announce a result the service has not given yet.
            QVERIFY(!f.toast());
            // 110 ms passes the 100 ms answer and leaves 10 ms for the list to be read again.
            f.time.advance(kActionMs + 10);
            // Only the end of the pending text is required, since what replaces it differs between
            // actions.
            QVERIFY(a.shown() != pending);
            QVERIFY(f.toast());
            QCOMPARE(f.toast()->title(), refused ? failed : done);
            // A refusal must name the status in the toast. A success must cause exactly one more
            // read, so a count of 1 before becomes 2; a missing or a doubled refresh both fail.
            if (refused)
                QVERIFY2(f.toast()->body().contains(u"403"), qPrintable(f.toast()->body())); // the service's own answer
            else
                QCOMPARE(f.reads(a.refreshed), before + 1);
            // Only creating an app sets a subject, so the other actions skip this check.
            if (!refused && !a.subject.isEmpty())
                QCOMPARE(f.toast()->body(), a.subject);
        }
    }

    // A build under way, started here or elsewhere, shows on the Services row itself, and a second Deploy waits.
    void renderRowShowsTheBuildUnderWay()
    {
        Fixture f;
        auto* tab = new RenderServicesTab(f.ui, f.program.find<RenderModule>()->client(), s("tok"), &f.window);
        tab->show();
        f.time.advance(10);
        // The lookup may return null, so the check that follows must come before the row is used.
        const render::Service* web = tab->model()->find(s("srv-c"));
        QVERIFY(web);
        // The state passed in is Live, so the "Deploying…" label has to come from the model's
        // isDeploying.
        QCOMPARE(tab->delegate()->labels(*web, render::ServiceState::Live, tab->model()->isDeploying(s("srv-c"))),
                 (QStringList{s("Deploying…"), s("Suspend")}));
        // With a build already running this press must send nothing.
        tab->pressAction(s("srv-c"), s("Deploy"));
        f.time.advance(kActionMs + 10);
        // Opening the tab only reads, so a single request with another method would mean the
        // second deploy went out.
        for (const HttpRequest& r : f.transport.requests)
            QVERIFY(r.method == "GET");
    }
};

CORVANE_TEST_MAIN(TestActionFeedback)

} // namespace tst_actionfeedback
#include "tst_actionfeedback.moc"
