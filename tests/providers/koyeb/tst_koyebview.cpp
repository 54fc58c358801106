/*
 * Drives the Koyeb pages as a user would and checks both what they show and what they send. A
 * fixture answers each GET from fixed JSON and records every other request. A test builds a tab
 * with a token, advances virtual time so the answers arrive, then compares the tab's texts. A
 * press that sends something is followed by another advance before the recorded requests are
 * counted or the toast is read. The status given to writes can change between steps, so one test
 * can see a refusal and then a success.
 */
#include "ui/popups.h"
#include "providers/koyeb/views/appstab.h"
#include "providers/koyeb/views/deploymentstab.h"
#include "providers/koyeb/koyebmodule.h"
#include "providers/koyeb/views/koyebview.h"
#include "providers/koyeb/views/overviewtab.h"
#include "providers/koyeb/views/secretstab.h"
#include "providers/koyeb/views/servicedetail.h"
#include "providers/views/rowactions.h"
#include "core/appcontext.h"
#include "core/appstore.h"
#include "core/manualscheduler.h"
#include "core/net/requestwithbackoff.h"
#include "core/query/networkstatus.h"
#include "ui/animationdriver.h"
#include "ui/theme.h"
#include "ui/uicontext.h"
#include "faketransport.h"
#include "host/localstorage.h"
#include "host/net/httpgateway.h"
#include "host/settings.h"
#include "host/vault.h"
#include "host/vaultservice.h"
#include "providers/koyeb/koyebqueries.h"
#include "tasks.h"

#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include "providers/koyeb/key.h"

#include "testmain.h"
namespace tst_koyebview {

using namespace corvane;
using namespace corvane::test;

namespace {

// Reads the literals as UTF-8, because some expected texts hold characters such as "—" or the dash
// in "1–3". Read as Latin-1, each of these would turn into several wrong characters and the
// comparison would fail.
inline QStringList sl(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* i : items)
        out << QString::fromUtf8(i);
    return out;
}
// Wraps items as the last page of a list reply: list("apps", "[]") gives
// {"apps":[],"has_next":false}. The text is joined unchecked, so items must already be a valid
// JSON array.
QByteArray list(const char* member, const QByteArray& items)
{
    return QByteArray("{\"") + member + "\":" + items + ",\"has_next\":false}";
}

// The page's world without the rest of the program: settings, virtual time, scripted HTTP, the store and cache.
struct World {
    // Members are initialised in the order they are declared, and later ones take earlier ones as
    // arguments: transport needs time, gateway needs settings and transport, popups needs window.
    // A line moved above something it uses would be handed an object that is not yet constructed.
    AppSettings settings = buildSettings(QString()).value();
    ManualScheduler time;
    MemoryLocalStorage storage;
    FakeTransport transport{time};
    ManualNetworkStatus network;
    VaultService vault{std::make_unique<VaultCommands>(settings.productName, std::make_unique<MemorySecretBackend>())};
    AppStore store{time};
    HttpGateway gateway{AllowList(settings.apiBaseUrls), transport};
    RequestWithBackoff request{gateway, time, time};
    QueryCache queries{time, time, network};
    AppContext context{settings, time, time, storage, vault, store, gateway, request, queries};
    // The base URL comes from the same settings map that fills the gateway's allow list, so the
    // address the module calls and the addresses the gateway admits stay in step.
    KoyebModule module{request, settings.apiBaseUrls.value(QStringLiteral("koyeb")), store};
    QWidget window;
    AnimationDriver animations{time, time};
    PopupHost popups{&window, time, time, animations};
    UiContext ui{context, animations, popups};

    World()
    {
        window.resize(1200, 800);
        // Registered in the constructor, so the cache knows the kinds before a page asks for its
        // first query.
        for (QueryKind& kind : module.queryKinds())
            queries.registerKind(std::move(kind));
    }
};

// World is a base, so module is complete before client binds to it. The transport's handler
// captures this, so a Fixture has to stay where it was built.
struct Fixture : World {
    KoyebClient& client = module.client();
    // Status for every request that is not a GET. 200 answers "{}"; anything else answers one
    // fixed refusal body, whose own status member stays 403 even when this is 400 or 409. The
    // texts the tests expect carry this number, not the one in the body.
    int actionStatus = 200;
    // Method and path of each write, in the order sent. bodies grows in step with it, so the same
    // index describes the same request; a body that is empty or not a JSON object is kept as an
    // empty object.
    QList<QPair<QByteArray, QString>> sent;
    QList<QJsonObject> bodies;
    QByteArray secrets = R"([{"id":"sec-1","name":"DB_URL","type":"SIMPLE","updated_at":"2024-05-01T10:00:00Z","value":"hunter2"}])";

    Fixture()
    {
        // KoyebView is given no token and depends on the store for it, so this has to precede any
        // view. The single tabs receive "tok" as an argument instead.
        store.setToken(koyeb::kKey, QStringLiteral("tok"));
        transport.handler = [this](const HttpRequest& r) { return answer(r); };
    }
    // Chooses by path alone and ignores the query, so a filtered read gets the full list. A test
    // that cares about a filter has to look at the recorded request. An unlisted path gets a 404,
    // which shows up as a failed read rather than a hang.
    Result<HttpResponse> answer(const HttpRequest& r)
    {
        const QString p = r.url.path();
        if (r.method != "GET") {
            sent.append({r.method, p});
            bodies.append(QJsonDocument::fromJson(r.body).object());
            return response(actionStatus, actionStatus == 200 ? QByteArray("{}") : QByteArray(R"({"status":403,"code":"x","message":"Not allowed"})"));
        }
        if (p == u"/v1/apps")
            return response(200, list("apps", R"([{"id":"a1","name":"shop"},{"id":"a2","name":"empty"}])"));
        // All three belong to a1, which leaves a2 as the app without services. Their statuses
        // cover the three button sets of a row: one that can be paused, one that can be resumed,
        // and one that offers neither.
        if (p == u"/v1/services")
            return response(200, list("services", R"([{"id":"s1","name":"api","status":"HEALTHY","app_id":"a1","active_deployment_id":"d1"},
                {"id":"s2","name":"worker","type":"WORKER","status":"PAUSED","app_id":"a1"},
                {"id":"s3","name":"odd","status":"HIBERNATING","app_id":"a1"}])"));
        if (p == u"/v1/services/s1")
            return response(200, R"({"service":{"id":"s1","name":"api","status":"HEALTHY","version":"4","app_id":"a1","active_deployment_id":"d1"}})");
        if (p == u"/v1/deployments/d1")
            return response(200, R"({"deployment":{"id":"d1","definition":{"ports":[{"port":8080}],"scalings":[{"min":1,"max":3}],"regions":["fra"]}}})");
        // Only d2 carries git details, so a search for its branch can match just one of the two
        // rows.
        if (p == u"/v1/deployments")
            return response(200, list("deployments", R"([{"id":"d1","service_id":"s1","status":"HEALTHY","version":"4"},
                {"id":"d2","service_id":"s1","status":"PROVISIONING","version":"5","metadata":{"trigger":{"git":{"message":"wip","branch":"dev"}}}}])"));
        if (p == u"/v1/instances")
            return response(200, list("instances", R"([{"id":"i1","region":"fra","status":"HEALTHY"},{"id":"i2","region":"fra","status":"ERROR"},{"id":"i3","region":"was","status":"STARTING"}])"));
        if (p == u"/v1/domains")
            return response(200, list("domains", R"([{"id":"o1","name":"shop.koyeb.app","type":"AUTOASSIGNED","status":"ACTIVE"}])"));
        if (p == u"/v1/secrets")
            return response(200, list("secrets", secrets));
        if (p == u"/v1/catalog/regions")
            return response(200, R"({"regions":[{"id":"fra","name":"Frankfurt","status":"AVAILABLE"}]})");
        return response(404, "{}");
    }
    // Each comparison adds 0 or 1. Method and path must both match exactly, so a count of 0 also
    // proves nothing only when the path is misspelt; the tests pair it with a later count of 1 for
    // the same path.
    int count(const QByteArray& method, const QString& path) const
    {
        int n = 0;
        for (const auto& s : sent)
            n += s.first == method && s.second == path;
        return n;
    }
    QString toast() const { return popups.currentToast() ? popups.currentToast()->body() : QString(); }
    // The Apps tab, shown and read once.
    KoyebAppsTab* openApps()
    {
        // A child widget counts as visible only while its window is shown, so the window comes
        // first. The tab is owned by the window and is not deleted by the tests that use it.
        window.show();
        auto* tab = new KoyebAppsTab(ui, client, QStringLiteral("tok"), &window);
        tab->resize(1150, 1600);
        tab->show();
        time.advance(10);
        return tab;
    }
};
} // namespace

class TestKoyebView : public QObject {
    Q_OBJECT
private slots:
    void notConfiguredOffersSettings()
    {
        Fixture f;
        // Emptied before the view is built, so the view starts in its unconfigured state.
        f.store.setToken(koyeb::kKey, QString());
        KoyebView view(f.ui, f.client);
        QPushButton* go = nullptr;
        for (auto* b : view.findChildren<QPushButton*>())
            if (b->text() == u"Go to Settings")
                go = b;
        QVERIFY(go);
        go->click();
        QCOMPARE(f.store.state().activeView, QStringLiteral("settings"));
    }

    void overviewFigures()
    {
        Fixture f;
        // The delay holds the answers back, so the placeholders can be read before the 200 ms step
        // brings the figures in.
        f.transport.delayMs = 100;
        KoyebOverviewTab tab(f.ui, f.client, QStringLiteral("tok"));
        QCOMPARE(tab.headLine(), QStringLiteral("..."));
        QCOMPARE(tab.statValues(), (sl({"—", "—", "—", "—"})));
        f.time.advance(200);
        QCOMPARE(tab.headLine(), QStringLiteral("2 apps · 3 services"));
        QCOMPARE(tab.statValues(), (sl({"2", "1", "0", "1"})));
        QCOMPARE(tab.badgeText(), QStringLiteral("Healthy"));
        // s1 and s3 have no type and are counted as Web Service: 2 of 3 is 66.7%, shown as 67%.
        // The one WORKER is 33%.
        QCOMPARE(tab.typeLines(), (sl({"Web Service 2 (67%)", "WORKER 1 (33%)"})));
        QCOMPARE(tab.appLines().first(), QStringLiteral("shop: 1 healthy · 3 services"));
        QCOMPARE(tab.regionsTitle(), QStringLiteral("REGIONS (1)"));
        QCOMPARE(tab.regionNames(), sl({"Frankfurt"}));
    }

    void deploymentsCancelAsksTwiceAndReportsRefusal()
    {
        Fixture f;
        f.actionStatus = 403;
        f.window.show();
        auto* tab = new KoyebDeploymentsTab(f.ui, f.client, QStringLiteral("tok"), &f.window);
        f.time.advance(10);
        // The text is rows shown out of rows read. Filter and search narrow the first number and
        // leave the second, which is why it becomes "1 / 2" below.
        QCOMPARE(tab->countText(), QStringLiteral("2 / 2"));
        tab->setFilter(QStringLiteral("provisioning"));
        QCOMPARE(tab->shown().size(), 1);
        // Matches the branch "dev" of d2, so the search ignores case and looks into the git
        // details. The filter set above still applies.
        tab->setSearch(QStringLiteral("DEV"));
        QCOMPARE(tab->countText(), QStringLiteral("1 / 2"));
        // The first press only arms the row. Time is advanced before the count, so a request sent
        // by mistake would have been recorded by then.
        tab->pressCancel(QStringLiteral("d2"));
        f.time.advance(10);
        QCOMPARE(f.count("POST", QStringLiteral("/v1/deployments/d2/cancel")), 0);
        QVERIFY(tab->actions()->isArmed(QStringLiteral("d2")));
        tab->pressCancel(QStringLiteral("d2"));
        f.time.advance(10);
        QCOMPARE(f.count("POST", QStringLiteral("/v1/deployments/d2/cancel")), 1);
        // The toast joins the action's name, the HTTP status and the message taken from the
        // refusal body.
        QCOMPARE(f.toast(), QStringLiteral("Koyeb cancel error: 403: Not allowed"));
        tab->setSearch(QStringLiteral("nothing like it"));
        QCOMPARE(tab->emptyText(), QStringLiteral("No deployments found"));
    }

    void deleteSecretAsksTwiceAndReportsRefusal()
    {
        Fixture f;
        f.actionStatus = 403;
        f.window.show();
        auto* tab = new KoyebSecretsTab(f.ui, f.client, QStringLiteral("tok"), &f.window);
        f.time.advance(10);
        QCOMPARE(tab->titleText(), QStringLiteral("Secrets (1)"));
        tab->press(QStringLiteral("sec-1"), KoyebSecretDelegate::Part::Delete);
        f.time.advance(10);
        QCOMPARE(f.count("DELETE", QStringLiteral("/v1/secrets/sec-1")), 0);
        // The second press on the same secret confirms the first and sends exactly one DELETE.
        tab->press(QStringLiteral("sec-1"), KoyebSecretDelegate::Part::Delete);
        f.time.advance(10);
        QCOMPARE(f.count("DELETE", QStringLiteral("/v1/secrets/sec-1")), 1);
        QCOMPARE(f.toast(), QStringLiteral("Koyeb delete secret error: 403: Not allowed"));
        // A refused delete leaves the row in place; removing it early would show a secret as gone
        // while the server still has it.
        QCOMPARE(tab->shown().size(), 1);
    }

    void secretFormSendsTrimmedAndKeepsItsError()
    {
        Fixture f;
        f.window.show();
        auto* tab = new KoyebSecretsTab(f.ui, f.client, QStringLiteral("tok"), &f.window);
        f.time.advance(10);
        tab->setFormOpen(true);
        tab->nameField()->setText(QStringLiteral("  API  "));
        tab->valueField()->setText(QStringLiteral("   "));
        // Two answers in one: the outer check says the task finished, the inner value is what
        // create returned. It is false here because a value of blanks counts as empty after
        // trimming, and nothing is sent.
        const auto empty = runTask(tab->create(), f.time, 10);
        QVERIFY(empty && !*empty);
        QVERIFY(f.sent.isEmpty());
        tab->valueField()->setText(QStringLiteral(" s3cret "));
        f.actionStatus = 400;
        const auto failed = runTask(tab->create(), f.time, 10);
        // True although the server refused with 400: the value says that the input was accepted
        // and sent, not that the secret was created. The refusal is read from formError.
        QVERIFY(failed && *failed);
        QCOMPARE(f.bodies.last(), QJsonDocument::fromJson(R"({"name":"API","type":"SIMPLE","value":"s3cret"})").object());
        QVERIFY(tab->formOpen());
        QCOMPARE(tab->formError(), QStringLiteral("Error: Koyeb create secret error: 400: Not allowed"));
        f.actionStatus = 200;
        // Sends again without refilling the fields, which works only because the failed attempt
        // kept their text. Success then closes the form and empties the value, so the secret does
        // not stay in the widget.
        runTask(tab->create(), f.time, 10);
        QVERIFY(!tab->formOpen());
        QVERIFY(tab->valueField()->text().isEmpty());
    }

    void copyShowsFeedbackForAWhile()
    {
        Fixture f;
        auto* tab = new KoyebSecretsTab(f.ui, f.client, QStringLiteral("tok"), &f.window);
        f.time.advance(10);
        tab->press(QStringLiteral("sec-1"), KoyebSecretDelegate::Part::Copy);
        QCOMPARE(tab->copied(), QStringLiteral("sec-1"));
        // One millisecond past the feedback time, so the mark must have been cleared.
        f.time.advance(KoyebSecretsTab::kCopiedMs + 1);
        QVERIFY(tab->copied().isEmpty());
    }

    void appsCardsRowsAndActions()
    {
        Fixture f;
        KoyebAppsTab* tab = f.openApps();
        QCOMPARE(tab->titleText(), QStringLiteral("Apps (2)"));
        QVERIFY(tab->cardHead(0).contains(QStringLiteral("3 services · updated")));
        QVERIFY(tab->cardHead(1).startsWith(QStringLiteral("empty | 0 services")));
        // The empty app is opened first, to see the line that takes the place of its rows.
        tab->toggleApp(QStringLiteral("a2"));
        QCOMPARE(tab->cardNone(1), QStringLiteral("No services in this app"));
        tab->toggleApp(QStringLiteral("a1"));
        // HEALTHY offers Pause, PAUSED offers Resume, and HIBERNATING offers neither, so the last
        // row keeps only Redeploy.
        QCOMPARE(tab->rowActions(0, 0), (sl({"Redeploy", "Pause"})));
        QCOMPARE(tab->rowActions(0, 1), (sl({"Redeploy", "Resume"})));
        QCOMPARE(tab->rowActions(0, 2), sl({"Redeploy"}));
        QCOMPARE(tab->rowStatus(0, 2), QStringLiteral("HIBERNATING"));

        f.actionStatus = 403;
        // The arguments are card, row and button, where 0 is Redeploy, 1 is Pause and 2 is Resume.
        // Resume goes out on the first click, while Pause below needs a second one.
        QTest::mouseClick(tab->rowButton(0, 1, 2), Qt::LeftButton);
        f.time.advance(10);
        QCOMPARE(f.count("POST", QStringLiteral("/v1/services/s2/resume")), 1);
        QCOMPARE(f.toast(), QStringLiteral("Koyeb resume error: 403: Not allowed"));
        QTest::mouseClick(tab->rowButton(0, 0, 1), Qt::LeftButton); // arms
        f.time.advance(10);
        QCOMPARE(f.count("POST", QStringLiteral("/v1/services/s1/pause")), 0);
        QTest::mouseClick(tab->rowButton(0, 0, 1), Qt::LeftButton);
        f.time.advance(10);
        QCOMPARE(f.count("POST", QStringLiteral("/v1/services/s1/pause")), 1);
        f.actionStatus = 200;
        QTest::mouseClick(tab->rowButton(0, 0, 0), Qt::LeftButton);
        f.time.advance(10);
        QCOMPARE(f.count("POST", QStringLiteral("/v1/services/s1/redeploy")), 1);
        QCOMPARE(f.bodies.last(), QJsonDocument::fromJson(R"({"use_cache":true})").object());
    }

    void serviceDetail()
    {
        Fixture f;
        KoyebAppsTab* tab = f.openApps();
        tab->toggleApp(QStringLiteral("a1"));
        tab->selectService(QStringLiteral("s1"));
        f.time.advance(10);
        KoyebServiceDetail* d = tab->detail();
        QVERIFY(d->isVisible());
        QCOMPARE(d->nameText(), QStringLiteral("api"));
        QCOMPARE(d->statusText(), QStringLiteral("HEALTHY"));
        // The first three cells come from deployment d1, which s1 names as active: port 8080,
        // scaling min 1 and max 3 as "1–3", and region "fra" in capitals.
        QCOMPARE(d->cells(), (sl({"8080", "1–3", "FRA", "1"})));
        QCOMPARE(d->instancesTitle(), QStringLiteral("Instances (3)"));
        QCOMPARE(d->domainLines(), sl({"shop.koyeb.app auto active"}));
        // The canned domains are the same whatever is asked, so the lines above can't show that
        // the read was limited to the app. The recorded requests are searched for app_ids=a1
        // instead.
        bool askedByApp = false;
        for (const HttpRequest& r : f.transport.requests)
            askedByApp |= r.url.path() == u"/v1/domains" && r.url.query().contains(QStringLiteral("app_ids=a1"));
        QVERIFY(askedByApp);
        // Collapsing the card hides the detail but keeps the selection.
        tab->toggleApp(QStringLiteral("a1"));
        QVERIFY(!d->isVisible());
        QCOMPARE(tab->selectedService(), QStringLiteral("s1"));
    }

    void createAppKeepsItsErrorLine()
    {
        Fixture f;
        KoyebAppsTab* tab = f.openApps();
        tab->openDialog();
        QVERIFY(tab->dialogOpen());
        tab->nameField()->setText(QStringLiteral("Bad Name!!"));
        QVERIFY(!tab->createButton()->isEnabled());
        QVERIFY(tab->dialogProblem().startsWith(QStringLiteral("App name: lowercase")));
        QCOMPARE(tab->createButton()->toolTip(), tab->dialogProblem());
        // A click on a disabled button does nothing, so the missing body shows that the name was
        // stopped before any request.
        QTest::mouseClick(tab->createButton(), Qt::LeftButton);
        f.time.advance(10);
        QVERIFY(f.bodies.isEmpty()); // refused here, never sent
        tab->nameField()->setText(QStringLiteral("  web  "));
        f.actionStatus = 409;
        QTest::mouseClick(tab->createButton(), Qt::LeftButton);
        f.time.advance(10);
        QCOMPARE(f.bodies.last(), QJsonDocument::fromJson(R"({"name":"web"})").object());
        QVERIFY(tab->dialogOpen());
        QVERIFY(tab->dialogError().startsWith(QStringLiteral("Error: Koyeb create app 409: ")));
        f.actionStatus = 200;
        // The dialog kept the name after the 409, so the same click succeeds once the status is
        // 200. Only then does it close and empty the field.
        QTest::mouseClick(tab->createButton(), Qt::LeftButton);
        f.time.advance(10);
        QVERIFY(!tab->dialogOpen());
        QVERIFY(tab->nameField()->text().isEmpty());
    }

    // The header's "Create App" opens the dialog whichever tab shows, the Apps tab included.
    void createAppFromEveryTab_data()
    {
        // Each row is named after its tab, so a failure says which starting page it came from.
        QTest::addColumn<QString>("tab");
        for (const char* t : {"overview", "apps", "deployments", "secrets"})
            QTest::newRow(t) << QString::fromLatin1(t);
    }
    void createAppFromEveryTab()
    {
        QFETCH(QString, tab);
        Fixture f;
        f.window.show();
        auto* view = new KoyebView(f.ui, f.client, &f.window);
        view->resize(1200, 800);
        view->show();
        view->selectTab(tab);
        f.time.advance(400);
        auto* create = view->findChild<QPushButton*>(QStringLiteral("koyebCreateApp"));
        QVERIFY(create);
        create->click();
        f.time.advance(10);
        // The cast gives null when another page is current, so this also checks that the button
        // switched to the Apps tab.
        auto* apps = qobject_cast<KoyebAppsTab*>(view->currentPage());
        QVERIFY(apps);
        QVERIFY(apps->dialogOpen());
    }

    // Rows offering Pause, Resume or neither keep their buttons in the same columns, and the one that asks
    // "Confirm?" keeps its width: nothing moves and nothing overlaps.
    void serviceActionsStandInFixedColumns()
    {
        Fixture f;
        KoyebAppsTab* tab = f.openApps();
        tab->toggleApp(QStringLiteral("a1"));
        // Delivers the pending layout events; without this the positions read below could date
        // from before the rows were laid out.
        QCoreApplication::sendPostedEvents();
        // Positions are mapped to the tab, because x inside a button's own parent can't be
        // compared between rows.
        const auto x = [tab](int row, int which) { return tab->rowButton(0, row, which)->mapTo(tab, QPoint()).x(); };
        QCOMPARE(x(0, 0), x(1, 0));
        QCOMPARE(x(0, 0), x(2, 0));
        QCOMPARE(x(0, 1), x(1, 2)); // Pause and Resume share one column
        ActionButton* pause = tab->rowButton(0, 0, 1);
        const QRect before = pause->geometry();
        QTest::mouseClick(pause, Qt::LeftButton); // arms
        QCoreApplication::sendPostedEvents();
        QCOMPARE(pause->shownLabel(), QStringLiteral("Confirm?"));
        QCOMPARE(pause->geometry(), before);
        const auto onTab = [tab](QWidget* w) { return QRect(w->mapTo(tab, QPoint()), w->size()); };
        QVERIFY(!onTab(pause).intersects(onTab(tab->rowButton(0, 0, 0))));
    }

    // Each tab paints at the window's size without a warning; with CORVANE_LOOK_DIR set, the pictures are kept.
    void everyTabPaints()
    {
        Fixture f;
        f.window.show();
        theme::apply(*qApp);
        auto* view = new KoyebView(f.ui, f.client, &f.window);
        view->resize(1200, 800);
        view->show();
        const QString dir = qEnvironmentVariable("CORVANE_LOOK_DIR");
        for (const char* key : {"overview", "apps", "deployments", "secrets"}) {
            view->selectTab(QString::fromLatin1(key));
            f.time.advance(400);
            // The lookup may find nothing while another tab is current, and the card must be
            // opened only once: a second toggle would close it.
            if (auto* apps = view->findChild<KoyebAppsTab*>(); apps && qstrcmp(key, "apps") == 0) {
                apps->toggleApp(QStringLiteral("a1"));
                apps->selectService(QStringLiteral("s1"));
                f.time.advance(400);
            }
            QCoreApplication::sendPostedEvents(); // the new tab's layout
            f.time.advance(400);
            const QImage picture = f.window.grab().toImage();
            QCOMPARE(picture.size(), QSize(1200, 800));
            // QImage::save creates no folders, so the directory must already exist. The Apps
            // picture, for example, becomes koyeb-apps.png in it.
            if (!dir.isEmpty())
                picture.save(dir + QStringLiteral("/koyeb-") + QString::fromLatin1(key) + QStringLiteral(".png"));
        }
    }

    void tabsDestroyedWhileSuspended()
    {
        Fixture f;
        f.transport.delayMs = 1000;
        auto* secrets = new KoyebSecretsTab(f.ui, f.client, QStringLiteral("tok"), &f.window);
        f.time.advance(1100);
        secrets->setFormOpen(true);
        secrets->nameField()->setText(QStringLiteral("A"));
        secrets->valueField()->setText(QStringLiteral("B"));
        auto pending = secrets->create();
        secrets->press(QStringLiteral("sec-1"), KoyebSecretDelegate::Part::Delete);
        // The second press confirms the delete, so that action is started as well before the tab
        // goes away.
        secrets->press(QStringLiteral("sec-1"), KoyebSecretDelegate::Part::Delete);
        auto* apps = new KoyebAppsTab(f.ui, f.client, QStringLiteral("tok"), &f.window);
        f.time.advance(1100);
        apps->openDialog();
        apps->nameField()->setText(QStringLiteral("x"));
        // Its answer takes 1000 ms and no time passes before the delete below, so the task is
        // still waiting when its tab is destroyed.
        auto creating = apps->createApp();
        delete secrets;
        delete apps;
        // Runs well past the delay, so late answers arrive with both tabs gone. The tasks must
        // still finish; their values are not looked at.
        f.time.advance(5000);
        QVERIFY(runTask(std::move(pending), f.time, 10));
        QVERIFY(runTask(std::move(creating), f.time, 10));
    }
};

CORVANE_TEST_MAIN(TestKoyebView)

} // namespace tst_koyebview
#include "tst_koyebview.moc"
