/*
 * Drives the service and deploy screens through real widgets against a faked transport.
 * RenderFixture answers requests by method and path, and the tests steer it by changing its
 * members between steps. A test opens the view with a stored token, moves the fixture's time
 * forward so that answers arrive, presses something and then looks at the widgets and at the
 * recorded requests. Time has to be advanced after a step that sends a request, or its result is
 * not there yet.
 */
#include "ui/button.h"
#include "ui/popups.h"
#include "providers/render/views/createdialog.h"
#include "providers/render/views/deploystab.h"
#include "providers/render/views/overviewtab.h"
#include "providers/render/rendermodule.h"
#include "providers/render/views/renderview.h"
#include "providers/render/views/servicedetail.h"
#include "providers/render/views/servicestab.h"
#include "providers/views/rowactions.h"
#include "uifixture.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>
#include "providers/render/key.h"

#include "testmain.h"
namespace tst_renderview {

using namespace corvane;
using namespace corvane::test;

namespace {
// A QJsonDocument holds an array or an object, so any other value would come out as an empty
// object.
QByteArray json(const QJsonValue& v)
{
    return v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                       : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
}
QString s(const char* t) { return QString::fromUtf8(t); }

// The handler set in the constructor captures this, so the fixture must stay where it was built
// and outlive the requests it answers. A fresh one per test keeps tokens, requests and toasts
// apart.
struct RenderFixture : UiFixture {
    // Needs the base class's program to exist already, which holds because bases are built before
    // members. The reference is valid for as long as that program keeps its module.
    RenderClient& client = program.find<RenderModule>()->client();
    // Read anew for each list request, so changing it in the middle of a test is how the server's
    // state changes.
    QString suspendedA = s("not_suspended");
    // Status and body are shared by all POST requests, whatever their path; a test sets them
    // before the press that sends one.
    int actionStatus = 202;
    QByteArray actionBody;

    RenderFixture()
    {
        transport.handler = [this](const HttpRequest& r) { return answer(r); };
    }
    // Builds one list entry: the object under its member name beside a cursor, as in {"owner":
    // {...}, "cursor": "c"}.
    static QJsonObject wrapped(const char* member, const QJsonObject& o) { return {{QLatin1String(member), o}, {s("cursor"), s("c")}}; }
    // Paths are compared whole and without the query, so /v1/services does not catch
    // /v1/services/srv-a and the order of the GET branches is free. The POST check must stay
    // first, since creating a service uses the same path as listing them.
    Result<HttpResponse> answer(const HttpRequest& r) const
    {
        const QString p = r.url.path();
        if (r.method == "POST")
            return response(actionStatus, actionBody);
        if (p == u"/v1/services")
            return response(200, json(QJsonArray{
                wrapped("service", {{s("id"), s("srv-a")}, {s("name"), s("api")}, {s("type"), s("web_service")}, {s("suspended"), suspendedA}}),
                wrapped("service", {{s("id"), s("srv-b")}, {s("name"), s("worker")}, {s("type"), s("background_worker")},
                                    {s("suspended"), s("not_suspended")}})}));
        if (p == u"/v1/owners")
            return response(200, json(QJsonArray{wrapped("owner", {{s("id"), s("tea-1")}, {s("name"), s("acme")}, {s("type"), s("team")}}),
                                                 wrapped("owner", {{s("id"), s("usr-2")}, {s("name"), s("ada")}, {s("type"), s("user")}})}));
        // srv-a failed long ago and is live since; srv-b's newest deploy failed.
        if (p == u"/v1/services/srv-a/deploys")
            return response(200, json(QJsonArray{wrapped("deploy", {{s("id"), s("d2")}, {s("status"), s("live")}, {s("createdAt"), s("2025-12-31T12:00:00Z")}}),
                                                 wrapped("deploy", {{s("id"), s("d1")}, {s("status"), s("build_failed")}, {s("createdAt"), s("2025-12-31T10:00:00Z")}})}));
        // The failure at 11:00 is newer than the build in progress from 09:00, so srv-b counts as
        // failed while it still has a deploy that can be canceled.
        if (p == u"/v1/services/srv-b/deploys")
            return response(200, json(QJsonArray{wrapped("deploy", {{s("id"), s("d3")}, {s("status"), s("update_failed")}, {s("createdAt"), s("2025-12-31T11:00:00Z")}}),
                                                 wrapped("deploy", {{s("id"), s("d4")}, {s("status"), s("build_in_progress")}, {s("createdAt"), s("2025-12-31T09:00:00Z")}})}));
        if (p == u"/v1/services/srv-a/env-vars")
            return response(200, json(QJsonArray{wrapped("envVar", {{s("key"), s("SECRET")}, {s("value"), s("abc")}})}));
        // The instance count appears only in this answer and not in the list, so a screen showing
        // it must have read the single service.
        if (p == u"/v1/services/srv-a")
            return response(200, json(QJsonObject{{s("id"), s("srv-a")}, {s("name"), s("api")}, {s("type"), s("web_service")},
                                                  {s("serviceDetails"), QJsonObject{{s("numInstances"), 2}}}}));
        // Other reads get an empty list, so a screen may ask for more than a test prepares without
        // running into an error.
        return response(200, "[]");
    }
    // isVisibleTo asks whether a label would show if w were shown, so this works even when the
    // window itself is not on screen.
    QStringList texts(QWidget* w) const
    {
        QStringList out;
        for (auto* l : w->findChildren<QLabel*>())
            if (l->isVisibleTo(w))
                out << l->text();
        return out;
    }
    // Counts by exact path, so a POST to a service's suspend address is not mixed up with one to
    // its deploys.
    qsizetype posts(const QString& path) const
    {
        return std::count_if(transport.requests.cbegin(), transport.requests.cend(),
                             [&path](const HttpRequest& r) { return r.method == "POST" && r.url.path() == path; });
    }
    qsizetype gets(const QString& path) const
    {
        return std::count_if(transport.requests.cbegin(), transport.requests.cend(),
                             [&path](const HttpRequest& r) { return r.method == "GET" && r.url.path() == path; });
    }
    // The token is stored before the view is built, since a view built without one shows the not
    // configured page. The 50 ms let the first reads come back, so callers find a filled overview.
    RenderView* open()
    {
        store.setToken(render::kKey, s("rnd_tok"));
        auto* view = new RenderView(ui, client, &window);
        time.advance(50);
        return view;
    }
};
} // namespace

// As Qt Test pairs slots by name, ownerDestroyedWhileSuspended runs once for each row of its _data
// slot.
class TestRenderView : public QObject {
    Q_OBJECT
private slots:
    // Builds the view directly and not through open(), because open() would store a token.
    void notConfigured()
    {
        RenderFixture f;
        auto* view = new RenderView(f.ui, f.client, &f.window);
        QVERIFY(f.texts(view).contains(s("Render not configured")));
        auto* go = view->findChild<Button*>(s("go-to-settings"));
        QVERIFY(go);
        QTest::mouseClick(go, Qt::LeftButton);
        QCOMPARE(f.store.state().activeView, s("settings"));
        // Two minutes of fixture time give any periodic refresh a chance to fire; without a token
        // not one request may go out.
        f.time.advance(120000);
        QVERIFY(f.transport.requests.isEmpty());
    }

    void overviewJudgesEachServiceByItsNewestDeploy()
    {
        RenderFixture f;
        auto* view = f.open();
        auto* tab = view->findChild<RenderOverviewTab*>();
        QVERIFY(tab);
        // The failed one still serves its last good deploy: active, as the dashboard counts it, and failed.
        QCOMPARE(tab->statValues(), (QStringList{s("2"), s("2"), s("0"), s("1")}));
        QCOMPARE(tab->badgeText(), s("1 Failed"));
        // The owners answer lists acme first and ada second; the account shown is acme.
        QCOMPARE(tab->accountName(), s("acme"));
        // One list, one owners read and one deploys read per service shown.
        QCOMPARE(f.gets(s("/v1/services")), 1);
        QCOMPARE(f.gets(s("/v1/services/srv-a/deploys")), 1);
        QCOMPARE(f.gets(s("/v1/services/srv-b/deploys")), 1);
    }

    void suspendAsksRunsAndRefreshes()
    {
        RenderFixture f;
        auto* view = f.open();
        view->selectTab(s("services"));
        f.time.advance(400);
        auto* tab = view->findChild<RenderServicesTab*>();
        QVERIFY(tab);
        QCOMPARE(tab->countText().toUpper(), s("SERVICES 2 / 2"));
        // srv-b is already judged failed here, so the list has the deploys at hand and not just
        // the services.
        QCOMPARE(int(tab->model()->stateOf(tab->model()->items().at(1))), int(render::ServiceState::Failed));
        // Suspending takes two presses. The first only arms the action under the key srv-a/Suspend
        // and turns its label into Confirm?, so nothing has been posted yet.
        tab->pressAction(s("srv-a"), s("Suspend"));
        QCOMPARE(f.posts(s("/v1/services/srv-a/suspend")), 0);
        QVERIFY(tab->actions()->isArmed(s("srv-a/Suspend")));
        QCOMPARE(tab->delegate()->labels(tab->model()->items().at(0), render::ServiceState::Live), (QStringList{s("Deploy"), s("Confirm?")}));
        // Taken before the second press, so the later check counts only the one list read that the
        // action causes.
        const qsizetype lists = f.gets(s("/v1/services"));
        // Changed before the confirming press: the refresh follows the action within the same 50
        // ms and must already find the new state.
        f.suspendedA = s("suspended");
        tab->pressAction(s("srv-a"), s("Suspend"));
        f.time.advance(50);
        QCOMPARE(f.posts(s("/v1/services/srv-a/suspend")), 1);
        QCOMPARE(f.gets(s("/v1/services")), lists + 1);
        QCOMPARE(int(tab->model()->stateOf(tab->model()->items().at(0))), int(render::ServiceState::Suspended));
        // The toast may be absent, so it is checked before it is used; QVERIFY leaves the test on
        // failure.
        QVERIFY(f.popups.currentToast());
        QCOMPARE(f.popups.currentToast()->title(), s("Service suspended"));
    }

    void refusedActionShowsItsError()
    {
        RenderFixture f;
        f.actionStatus = 403;
        f.actionBody = "not allowed";
        auto* view = f.open();
        view->selectTab(s("services"));
        f.time.advance(400);
        auto* tab = view->findChild<RenderServicesTab*>();
        // Redeploy is sent on the first press, unlike Suspend.
        tab->pressAction(s("srv-b"), s("Redeploy"));
        f.time.advance(50);
        QCOMPARE(f.posts(s("/v1/services/srv-b/deploys")), 1);
        QVERIFY(f.popups.currentToast());
        // The message joins the action, the HTTP status and the body of the answer, so the
        // server's own reason reaches the user.
        QCOMPARE(f.popups.currentToast()->body(), s("Render deploy error 403: not allowed"));
    }

    void createDialogBuildsTheRequestAndKeepsItsError()
    {
        RenderFixture f;
        f.actionStatus = 400;
        f.actionBody = "bad plan";
        auto* view = f.open();
        view->selectTab(s("services"));
        f.time.advance(400);
        auto* tab = view->findChild<RenderServicesTab*>();
        tab->openCreate();
        f.time.advance(50);
        RenderCreateDialog* d = tab->createDialog();
        QVERIFY(d);
        QVERIFY(!d->createButton()->isEnabled());
        // A name of blanks counts as missing, so the button stays off even once the repository is
        // filled in.
        d->field(s("name"))->setText(s("   "));
        d->field(s("repo"))->setText(s("https://github.com/user/repo"));
        QVERIFY(!d->createButton()->isEnabled());
        d->field(s("name"))->setText(s("api2"));
        // Index 1 is the second owner, ada, and must reach the request as usr-2.
        d->choice(s("owner"))->setCurrentIndex(1);
        d->choice(s("type"))->setCurrentIndex(3); // cron job: needs a schedule
        QVERIFY(!d->createButton()->isEnabled());
        d->field(s("schedule"))->setText(s("0 3 * * *"));
        // A native runtime needs its commands: said before anything is sent, the field named.
        QVERIFY(!d->createButton()->isEnabled());
        // The start command is missing as well, but one problem is shown at a time, so the build
        // command is named first.
        QCOMPARE(d->problemText(), s("Build Command: Render requires it for Node"));
        d->field(s("buildCommand"))->setText(s("npm ci"));
        d->field(s("startCommand"))->setText(s("node report.js"));
        QVERIFY(d->createButton()->isEnabled());
        QVERIFY(d->problemText().isEmpty());
        d->createButton()->click();
        f.time.advance(50);
        // A reference into the recorded requests, read before the second click adds to them. The
        // refused POST is the last entry, since its body is what the next checks find there.
        const HttpRequest& sent = f.transport.requests.last();
        QCOMPARE(sent.url.path(), s("/v1/services"));
        const QJsonObject body = QJsonDocument::fromJson(sent.body).object();
        QCOMPARE(body.value(s("ownerId")).toString(), s("usr-2"));
        QCOMPARE(body.value(s("type")).toString(), s("cron_job"));
        // The branch field was left alone, so its key is absent and not sent as an empty text.
        QVERIFY(!body.contains(s("branch")));
        QCOMPARE(body.value(s("serviceDetails")).toObject().value(s("schedule")).toString(), s("0 3 * * *"));
        // The plan was not touched, so starter is what the dialog chooses by itself.
        QCOMPARE(body.value(s("serviceDetails")).toObject().value(s("plan")).toString(), s("starter"));
        // Refused: the dialog stays, with its fields and the error line.
        QVERIFY(tab->createDialog());
        QCOMPARE(d->errorText(), s("Error: Render create service 400: bad plan"));
        QCOMPARE(d->field(s("name"))->text(), s("api2"));
        // The same dialog is sent again without retyping. Once this succeeds it closes, so d must
        // not be used after the last advance.
        f.actionStatus = 201;
        f.actionBody = "{\"service\":{\"id\":\"srv-c\"}}";
        d->createButton()->click();
        f.time.advance(50);
        QVERIFY(!tab->createDialog());
    }

    void detailHidesValuesUntilRevealed()
    {
        RenderFixture f;
        auto* view = f.open();
        view->selectTab(s("services"));
        f.time.advance(400);
        auto* tab = view->findChild<RenderServicesTab*>();
        tab->toggle(s("srv-a"));
        f.time.advance(50);
        RenderServiceDetail* d = tab->detail();
        QVERIFY(d);
        QCOMPARE(d->nameText(), s("api"));
        // This is the numInstances value of 2 from the single service answer.
        QCOMPARE(d->facts().at(2), s("2"));
        QCOMPARE(d->envTitle().toUpper(), s("ENV VARS (1)"));
        // The mask has one bullet for each character of abc.
        QCOMPARE(d->envModel()->shownValue(0), QString(3, QChar(0x2022)));
        // Revealing works on the value already loaded: the text changes at once, and the count
        // below shows that the variables were read just once.
        d->envModel()->toggle(s("SECRET"));
        QCOMPARE(d->envModel()->shownValue(0), s("abc"));
        QVERIFY(f.gets(s("/v1/services/srv-a/env-vars")) == 1);
    }

    void deploysTabFiltersAndCancels()
    {
        RenderFixture f;
        auto* view = f.open();
        view->selectTab(s("deployments"));
        f.time.advance(400);
        auto* tab = view->findChild<RenderDeploysTab*>();
        QVERIFY(tab);
        // With nothing chosen yet, the tab starts on the first service of the list, srv-a.
        QCOMPARE(tab->serviceText(), s("api"));
        tab->chooseService(s("srv-b"));
        f.time.advance(50);
        QCOMPARE(tab->countText().toUpper(), s("DEPLOYMENTS 2 / 2"));
        // The filter works on the loaded deploys, so no time has to pass. Only d4 is being built,
        // giving 1 shown out of 2 loaded.
        tab->setFilter(render::DeployFilter::Building);
        QCOMPARE(tab->countText().toUpper(), s("DEPLOYMENTS 1 / 2"));
        // Canceling also needs two presses on the same deploy; the first sends nothing.
        tab->pressCancel(s("srv-b"), s("d4"));
        QCOMPARE(f.posts(s("/v1/services/srv-b/deploys/d4/cancel")), 0);
        tab->pressCancel(s("srv-b"), s("d4"));
        f.time.advance(50);
        QCOMPARE(f.posts(s("/v1/services/srv-b/deploys/d4/cancel")), 1);
    }

    // Every tab and the dialog may go while an answer is on its way.
    void ownerDestroyedWhileSuspended_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("overview") << s("overview");
        QTest::newRow("services action") << s("action");
        QTest::newRow("create dialog") << s("create");
        QTest::newRow("deploys") << s("deployments");
    }
    // Makes no check at the end: the test passes if the late answers arrive after the view is gone
    // and nothing crashes.
    void ownerDestroyedWhileSuspended()
    {
        QFETCH(QString, what);
        RenderFixture f;
        auto* view = f.open();
        // Set after open(), so the first reads have been answered quickly and only later requests
        // are slow.
        f.transport.delayMs = 500;
        if (what == u"action" || what == u"create") {
            view->selectTab(s("services"));
            // Longer than two delays of 500 ms, so the list is filled before a row is used.
            f.time.advance(1200);
            auto* tab = view->findChild<RenderServicesTab*>();
            if (what == u"action") {
                tab->pressAction(s("srv-b"), s("Redeploy"));
            } else {
                tab->openCreate();
                RenderCreateDialog* d = tab->createDialog();
                d->field(s("name"))->setText(s("x"));
                d->field(s("repo"))->setText(s("y"));
                d->submit();
            }
        } else {
            view->selectTab(what);
            // Selecting a tab may find its data already loaded; invalidating it asks for the data
            // again, so that a read is under way.
            f.queries.invalidate({s("render")});
        }
        f.time.advance(100);
        // Only 100 ms have passed, so an answer due after 500 ms is still open. The 2000 ms that
        // follow carry the time well past it.
        delete view;
        f.time.advance(2000);
    }
};

CORVANE_TEST_MAIN(TestRenderView)

} // namespace tst_renderview
#include "tst_renderview.moc"
