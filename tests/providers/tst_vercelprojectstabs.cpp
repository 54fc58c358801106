/*
 * Drives the projects tab, its dialog for a new project and the environment variables tab against
 * a scripted transport. Fixture answers each request by method and path and keeps the posted
 * bodies, so a test can check both what the widgets show and what they sent. Time stands still
 * until a test calls advance, which lets answers land and retries run, so results are read after
 * an advance. Tests that delete a tab in the middle of a request slow the transport first.
 */
#include "ui/button.h"
#include "providers/vercel/projects.h"
#include "providers/vercel/vercelclient.h"
#include "providers/vercel/views/envvarstab.h"
#include "providers/vercel/views/projectdetail.h"
#include "providers/vercel/views/projectstab.h"
#include "providers/vercel/vercelmodule.h"
#include "providers/views/rowactions.h"
#include "uifixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QUrlQuery>
#include <QtTest>
#include "providers/github/key.h"
#include "providers/vercel/key.h"

#include "testmain.h"
namespace tst_vercelprojectstabs {

using namespace corvane;
using namespace corvane::test;

namespace {
QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// The status fields are read when a request is answered, so a test can change them halfway and the
// next answer follows. The token is stored in the constructor, before a test can build a tab.
struct Fixture : UiFixture {
    // The base class is built before this initialiser runs, so program is ready to be asked for
    // its module. The client is borrowed, not owned.
    VercelClient& client = program.find<VercelModule>()->client();
    int createStatus = 200;
    int namespacesStatus = 200;
    int domainsStatus = 200;
    // Holds the body of each POST in the order sent, whatever its path. It is filled before the
    // status is chosen, so refused requests are in it too.
    QList<QJsonObject> posted;

    Fixture()
    {
        store.setToken(vercel::kKey, QStringLiteral("tok"));
        // The handler keeps a pointer to this fixture, so the fixture has to stay where it was
        // built.
        transport.handler = [this](const HttpRequest& r) { return answer(r); };
    }
    Result<HttpResponse> answer(const HttpRequest& r)
    {
        const QString p = r.url.path();
        // POST and DELETE are settled before the paths are looked at, so the routes below serve
        // reads. Without this order, a POST to /v10/projects/p1/env would get the list of
        // variables back.
        if (r.method == "POST") {
            posted.append(QJsonDocument::fromJson(r.body).object());
            // The error body goes out with a 200 as well. Only the status tells success from
            // failure, and createStatus touches the creation of projects, not the saving of
            // variables.
            return response(p == u"/v11/projects" ? createStatus : 200, "{\"error\":\"bad name\"}");
        }
        if (r.method == "DELETE")
            return response(200, "{}");
        if (p == u"/v10/projects")
            return response(200, json({{QStringLiteral("projects"), QJsonArray{
                QJsonObject{{QStringLiteral("id"), QStringLiteral("p1")}, {QStringLiteral("name"), QStringLiteral("web")}},
                QJsonObject{{QStringLiteral("id"), QStringLiteral("p2")}, {QStringLiteral("name"), QStringLiteral("docs")}}}}}));
        if (p == u"/v9/projects/p1") // the published form: the project itself
            return response(200, json({{QStringLiteral("id"), QStringLiteral("p1")}, {QStringLiteral("name"), QStringLiteral("web")},
                                       {QStringLiteral("framework"), QStringLiteral("nextjs")}}));
        if (p == u"/v9/projects/p1/domains")
            return response(domainsStatus, domainsStatus != 200 ? QByteArray("{}") : QByteArray("{\"domains\":[{\"name\":\"web.app\",\"verified\":true}]}"));
        // The namespaces of each git provider, asked one provider at a time: here only a GitLab group is linked.
        if (p == u"/v1/integrations/git-namespaces") {
            if (namespacesStatus != 200)
                return response(namespacesStatus, "{}");
            if (QUrlQuery(r.url).queryItemValue(QStringLiteral("provider")) != u"gitlab")
                return response(200, "[]");
            // The dialog offers this entry under "gitlab/ns1", its provider and its id, which is
            // the key creatingAProject looks up.
            return response(200, "[{\"id\":\"ns1\",\"slug\":\"acme\",\"name\":\"acme\",\"provider\":\"gitlab\",\"ownerType\":\"team\"}]");
        }
        // Owner and name join to "acme/site", the data that the repository box is searched for.
        if (p == u"/v1/integrations/search-repo")
            return response(200, json({{QStringLiteral("gitAccount"), QJsonObject{}}, {QStringLiteral("repos"), QJsonArray{
                QJsonObject{{QStringLiteral("id"), QStringLiteral("r1")}, {QStringLiteral("owner"), QStringLiteral("acme")}, {QStringLiteral("name"), QStringLiteral("site")}}}}}));
        // The one variable, decrypted; in the list its value is ciphertext.
        if (p == u"/v1/projects/p1/env/e2")
            return response(200, "{\"id\":\"e2\",\"key\":\"B\",\"type\":\"encrypted\",\"value\":\"s3cr3t\"}");
        // The tests rely on both entries: e1 is the one to delete, and e2 is the one to reveal,
        // whose list value must not appear on screen.
        if (p == u"/v10/projects/p1/env")
            return response(200, json({{QStringLiteral("envs"), QJsonArray{
                QJsonObject{{QStringLiteral("id"), QStringLiteral("e1")}, {QStringLiteral("key"), QStringLiteral("A")}, {QStringLiteral("value"), QStringLiteral("1")},
                            {QStringLiteral("type"), QStringLiteral("plain")}, {QStringLiteral("target"), QJsonArray{QStringLiteral("production")}}},
                QJsonObject{{QStringLiteral("id"), QStringLiteral("e2")}, {QStringLiteral("key"), QStringLiteral("B")}, {QStringLiteral("value"), QStringLiteral("eyJ2IjoxfQ.c1ph3r")},
                            {QStringLiteral("type"), QStringLiteral("encrypted")}, {QStringLiteral("target"), QJsonArray{QStringLiteral("preview")}}}}}}));
        // An unlisted path succeeds with an empty object, so a wrong path does not show up as an
        // error. Tests that care about the path count it with requests.
        return response(200, "{}");
    }
    // Compares the whole path and ignores the query string, so a read of /v10/projects/p1/env does
    // not count as a read of /v10/projects.
    int requests(const QByteArray& method, const QString& path) const
    {
        int n = 0;
        for (const HttpRequest& r : transport.requests)
            n += r.method == method && r.url.path() == path ? 1 : 0;
        return n;
    }
};
} // namespace

class TestVercelProjectsTabs : public QObject {
    Q_OBJECT
private slots:
    // Follows the list from loading through a search to an opened project. The detail widget
    // exists as soon as toggle returns, but its boxes fill only after the next advance.
    void projectsAndSearch()
    {
        Fixture f;
        ProjectsTab tab(f.ui, f.client, QStringLiteral("tok"));
        tab.resize(1000, 600);
        f.time.advance(10);
        QCOMPARE(tab.headerText(), QStringLiteral("Projects (2)"));
        QCOMPARE(tab.cardCount(), 2);
        tab.setSearch(QStringLiteral("zzz"));
        QCOMPARE(tab.emptyText(), QStringLiteral("No projects match"));
        QCOMPARE(tab.cardCount(), 0);
        // The header counts the projects that were loaded, not those that match, so it stays at 2
        // while no card is shown.
        QCOMPARE(tab.headerText(), QStringLiteral("Projects (2)"));
        tab.setSearch(QString());
        QCOMPARE(tab.cardCount(), 2);
        tab.toggle(QStringLiteral("p1"));
        QVERIFY(tab.detail());
        f.time.advance(10);
        // Opening the detail reads the variables exactly once.
        QCOMPARE(f.requests("GET", QStringLiteral("/v10/projects/p1/env")), 1);
        // The project answered bare (as published) fills the head.
        QCOMPARE(tab.detail()->nameText(), QStringLiteral("web"));
        QVERIFY(tab.detail()->boxTitles().contains(QStringLiteral("DOMAINS (1)")));
        QVERIFY(tab.detail()->boxTitles().contains(QStringLiteral("ENV VARS (2)")));
    }

    // A refused domains list shows its error, not "No custom domains"; the detail's own close button folds it
    // after its click.
    void detailErrorsAndClosing()
    {
        Fixture f;
        // Set before the project is opened, so that the first read of the domains is refused
        // already.
        f.domainsStatus = 404;
        f.window.show();
        auto* tab = new ProjectsTab(f.ui, f.client, QStringLiteral("tok"), &f.window);
        tab->resize(1000, 600);
        f.time.advance(10);
        tab->toggle(QStringLiteral("p1"));
        f.time.advance(10000); // the retries
        // A QPointer turns null when its object is destroyed, which lets the end of the test ask
        // whether the detail is really gone.
        QPointer<ProjectDetail> detail = tab->detail();
        const QStringList placeholders = detail->placeholders();
        QVERIFY(std::any_of(placeholders.cbegin(), placeholders.cend(), [](const QString& t) { return t.startsWith(u"Error: Vercel 404"); }));
        QVERIFY(!placeholders.contains(QStringLiteral("No custom domains")));
        // The button is found by its accessible name. If that string changes, close stays null and
        // the click below has no target.
        Button* close = nullptr;
        for (auto* b : detail->findChildren<Button*>())
            if (b->accessibleName() == u"Cerrar")
                close = b;
        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(!tab->detail());
        // Objects given to deleteLater go when their deferred delete event is delivered. No event
        // loop runs here, so the test delivers those events itself before it expects the pointer
        // to be null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!detail);
    }

    // Takes one dialog through its whole life: a bad name, a linked repository, a refused
    // creation, a reopening and a success. The steps build on each other, as the reopened dialog
    // must still show the failure of the earlier attempt.
    void creatingAProject()
    {
        Fixture f;
        f.window.show();
        auto* tab = new ProjectsTab(f.ui, f.client, QStringLiteral("tok"), &f.window);
        f.time.advance(10);
        tab->openDialog();
        NewProjectForm* form = tab->form();
        QVERIFY(!form->githubBox()); // no GitHub token: no check box
        form->nameField()->setText(QStringLiteral("   "));
        QVERIFY(!form->createButton()->isEnabled());
        QVERIFY(form->problemText().isEmpty()); // an untouched form is not scolded
        form->nameField()->setText(QStringLiteral("Bad Name!!"));
        QVERIFY(!form->createButton()->isEnabled());
        QVERIFY(form->problemText().startsWith(QStringLiteral("Project name: lowercase")));
        QCOMPARE(form->createButton()->toolTip(), form->problemText()); // the disabled button says why
        // Spaces around the name are no fault: the button is enabled, and the payload checked
        // below carries "site".
        form->nameField()->setText(QStringLiteral("  site "));
        QVERIFY(form->createButton()->isEnabled());
        QVERIFY(form->problemText().isEmpty());
        // The namespaces have to land before the box is searched. Until then findData finds
        // nothing and returns -1, which would select no entry.
        f.time.advance(10);
        // Choosing a namespace starts the search for its repositories, so another advance is
        // needed before the repository box can be used.
        form->namespaceBox()->setCurrentIndex(form->namespaceBox()->findData(QStringLiteral("gitlab/ns1")));
        f.time.advance(10);
        QCOMPARE(f.requests("GET", QStringLiteral("/v1/integrations/search-repo")), 1);
        form->repoBox()->setCurrentIndex(form->repoBox()->findData(QStringLiteral("acme/site")));
        // A GitLab group's repository is linked as a GitLab one.
        QCOMPARE(form->payload(), vercel::projectPayload(QStringLiteral("site"), QString(), false, QString(), QStringLiteral("acme/site"),
                                                         QStringLiteral("gitlab")));
        // The comparison above has projectPayload on its expected side, so it would still hold if
        // that function ignored the provider. Reading the type directly closes that gap.
        QCOMPARE(form->payload().value(QStringLiteral("gitRepository")).toObject().value(QStringLiteral("type")).toString(),
                 QStringLiteral("gitlab"));

        f.createStatus = 400;
        QTest::mouseClick(form->createButton(), Qt::LeftButton);
        f.time.advance(10);
        // The text is put together from the action, the status 400 and the "error" field of the
        // answer's body.
        QCOMPARE(form->errorText(), QStringLiteral("Error: Vercel create project 400: bad name"));
        QVERIFY(tab->dialogOpen());
        // The failure line is in view, not below the dialog's fold.
        QCoreApplication::sendPostedEvents();
        // Returns the first label that carries the failure, or null, which the check after it
        // reports as a plain test failure.
        auto* line = [form] {
            for (auto* l : form->findChildren<QLabel*>())
                if (l->text().startsWith(u"Error: Vercel create"))
                    return l;
            // The cast is needed because both returns of the lambda must have the same type for it
            // to be deduced, and a bare nullptr is not a QLabel*.
            return static_cast<QLabel*>(nullptr);
        }();
        QVERIFY(line);
        // Climbs from the form to the widget directly under the ModalFrame, whose rectangle is
        // what the user sees of the dialog. With no such frame above, the climb ends at the
        // topmost widget.
        QWidget* panel = form->parentWidget();
        while (panel && panel->parentWidget() && !qobject_cast<ModalFrame*>(panel->parentWidget()))
            panel = panel->parentWidget();
        QVERIFY(panel);
        // The point is the lower left corner of the label in the panel's coordinates. A panel 400
        // pixels high holds y from 0 to 399, so a label scrolled below that fails.
        QVERIFY(panel->rect().contains(line->mapTo(panel, QPoint(0, line->height()))));

        tab->closeDialog();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // From here on the form is fetched anew from the tab, since the pointer taken earlier may
        // belong to the dialog that was closed.
        tab->openDialog();
        QCOMPARE(tab->form()->errorText(), QStringLiteral("Error: Vercel create project 400: bad name"));
        QCOMPARE(tab->form()->nameField()->text(), QString()); // closing emptied the fields

        f.createStatus = 200;
        // The count is taken just before the creation, so the check at the end sees only the reads
        // that it caused.
        const int listReads = f.requests("GET", QStringLiteral("/v10/projects"));
        tab->form()->nameField()->setText(QStringLiteral("site"));
        // "other" has to be chosen by hand: it sends a null framework, while an untouched box
        // sends no framework key.
        tab->form()->frameworkBox()->setCurrentIndex(tab->form()->frameworkBox()->findData(QStringLiteral("other")));
        QTest::mouseClick(tab->form()->createButton(), Qt::LeftButton);
        f.time.advance(10);
        QVERIFY(!tab->dialogOpen());
        // The whole body is compared, so this also shows that the repository linked before closing
        // was not carried over.
        QCOMPARE(f.posted.last(), QJsonObject({{QStringLiteral("name"), QStringLiteral("site")}, {QStringLiteral("framework"), QJsonValue()}}));
        QCOMPARE(f.requests("GET", QStringLiteral("/v10/projects")), listReads + 1);
    }

    // A failed namespace read shows as a line in the dialog (a provider that is not linked answers none).
    void refusedNamespacesShowAnErrorLine()
    {
        Fixture f;
        f.namespacesStatus = 500;
        ProjectsTab tab(f.ui, f.client, QStringLiteral("tok"));
        // The namespaces are read although the dialog was never opened. The long advance runs past
        // the retries, after which the error is shown.
        f.time.advance(10000);
        QVERIFY(tab.form()->namespaceErrorText().startsWith(QStringLiteral("Error: Vercel 500")));
    }

    void githubOptionNeedsItsToken()
    {
        Fixture f;
        // The token is stored before the tab is built. This is the one difference from
        // creatingAProject, where the check box is absent.
        f.store.setToken(github::kKey, QStringLiteral("ghp"));
        ProjectsTab tab(f.ui, f.client, QStringLiteral("tok"));
        QVERIFY(tab.form()->githubBox());
    }

    // Walks through the tab in the order a user would: pick a project, reveal and hide a value,
    // add a variable, delete one. Later steps need the project chosen earlier, and each count of
    // requests is taken right before the action it measures.
    void envVariables()
    {
        Fixture f;
        EnvVarsTab tab(f.ui, f.client, QStringLiteral("tok"));
        tab.resize(1000, 600);
        f.time.advance(10);
        QCOMPARE(tab.bodyText(), QStringLiteral("Select a project to view its environment variables"));
        QCOMPARE(tab.titleText(), QStringLiteral("Environment Variables"));
        tab.setSearch(QStringLiteral("zzz"));
        // A search without matches leaves one entry that says so, not an empty menu.
        QCOMPARE(tab.menuEntries(), QStringList{QStringLiteral("No matching projects")});
        tab.setSearch(QString());
        // The names keep the order of the answer, which is not alphabetical here.
        QCOMPARE(tab.menuEntries(), (QStringList{QStringLiteral("web"), QStringLiteral("docs")}));

        tab.selectProject(QStringLiteral("p1"));
        f.time.advance(10);
        QCOMPARE(tab.titleText(), QStringLiteral("web"));
        QCOMPARE(tab.model()->rowCount(), 2);
        const vercel::EnvVar secret = tab.model()->items().at(1);
        QCOMPARE(tab.shownValueOf(QStringLiteral("e2")), vercel::kMask);
        // "Reveal" reads the one variable decrypted: never the list's ciphertext.
        tab.toggleReveal(QStringLiteral("e2"));
        f.time.advance(10);
        QCOMPARE(f.requests("GET", QStringLiteral("/v1/projects/p1/env/e2")), 1);
        QCOMPARE(tab.shownValueOf(QStringLiteral("e2")), QStringLiteral("s3cr3t"));
        // Hiding needs no request, so the mask is back without an advance.
        tab.toggleReveal(QStringLiteral("e2"));
        QCOMPARE(tab.shownValueOf(QStringLiteral("e2")), vercel::kMask);

        // The form opens on its key field; a blank key saves nothing and keeps the form.
        tab.setFormOpen(true);
        QCOMPARE(tab.focusWidget(), tab.keyField());
        tab.keyField()->setText(QStringLiteral("  "));
        tab.save();
        f.time.advance(10);
        QVERIFY(tab.formOpen());
        QVERIFY(f.posted.isEmpty());
        QTest::keyClick(tab.keyField(), Qt::Key_Return); // Enter with no key sends nothing either
        f.time.advance(10);
        QVERIFY(f.posted.isEmpty());
        tab.keyField()->setText(QStringLiteral("NEW"));
        tab.valueField()->setText(QStringLiteral("v"));
        // Index 1 is the preview target, as the body expected below shows.
        tab.targetBox()->setCurrentIndex(1);
        const int envReads = f.requests("GET", QStringLiteral("/v10/projects/p1/env"));
        QTest::keyClick(tab.valueField(), Qt::Key_Return); // Enter saves
        f.time.advance(10);
        QVERIFY(!tab.formOpen());
        QCOMPARE(f.posted.last(), vercel::newVariable(QStringLiteral("NEW"), QStringLiteral("v"), QStringLiteral("preview")));
        // A successful save reads the list again, and does so once.
        QCOMPARE(f.requests("GET", QStringLiteral("/v10/projects/p1/env")), envReads + 1);

        // Deleting asks first.
        tab.pressTrash(QStringLiteral("e1"));
        f.time.advance(10);
        QCOMPARE(f.requests("DELETE", QStringLiteral("/v9/projects/p1/env/e1")), 0);
        // The first press only arms the row, so no request has gone out yet. The second press
        // confirms it.
        QVERIFY(tab.actions()->isArmed(QStringLiteral("e1")));
        tab.pressTrash(QStringLiteral("e1"));
        f.time.advance(10);
        QCOMPARE(f.requests("DELETE", QStringLiteral("/v9/projects/p1/env/e1")), 1);
    }

    // The panel is as tall as its rows: the page's spare room goes below it, not between the rows.
    void envPanelHugsItsRows()
    {
        Fixture f;
        f.window.show();
        auto* tab = new EnvVarsTab(f.ui, f.client, QStringLiteral("tok"), &f.window);
        tab->resize(1000, 700);
        tab->show();
        tab->selectProject(QStringLiteral("p1"));
        f.time.advance(10);
        // Heights are settled by layout events, so these have to run before anything is measured.
        QCoreApplication::processEvents();
        QWidget* table = tab->list()->parentWidget();
        QCOMPARE(table->height(), table->sizeHint().height());
        // The first 2 is the number of variables the fixture lists for the project, so adding one
        // there changes this height.
        QCOMPARE(tab->list()->height(), 2 * EnvVarDelegate::kRowHeight + 2);
    }

    // The tab goes while its form's save waits for the answer: nothing comes back to it.
    void tabDestroyedWhileSaving()
    {
        Fixture f;
        auto* tab = new EnvVarsTab(f.ui, f.client, QStringLiteral("tok"), &f.window);
        tab->selectProject(QStringLiteral("p1"));
        f.time.advance(10);
        // The delay starts only after the list has loaded, so that the save is the slow request.
        f.transport.delayMs = 500;
        tab->setFormOpen(true);
        tab->keyField()->setText(QStringLiteral("K"));
        // The outer optional tells whether the work has ended, the inner one holds its failure
        // text. Empty, then filled with an empty inner value, means ended without failure.
        std::optional<std::optional<QString>> ended;
        // The callback is tied to the window, not to the tab. Tied to the tab, it would be dropped
        // on deletion and ended would stay empty.
        QCoro::connect(tab->save(), &f.window, [&ended](const std::optional<QString>& failure) { ended = failure; });
        // At 100 of 500 ms the request is on its way and unanswered, which is the moment to delete
        // the tab. The advance of 1000 ms then runs past the answer.
        f.time.advance(100);
        delete tab;
        f.time.advance(1000);
        QVERIFY(ended.has_value()); // the work itself ends, and says it went through
        QVERIFY(!ended->has_value());
        QCOMPARE(f.posted.size(), 1);
    }

    // The env tab goes while a deletion runs: the row actions die with it.
    void tabDestroyedWhileDeleting()
    {
        Fixture f;
        auto* tab = new EnvVarsTab(f.ui, f.client, QStringLiteral("tok"), &f.window);
        tab->selectProject(QStringLiteral("p1"));
        f.time.advance(10);
        f.transport.delayMs = 500;
        // The two presses arm and confirm the row with no time passing between them.
        tab->pressTrash(QStringLiteral("e1"));
        tab->pressTrash(QStringLiteral("e1"));
        f.time.advance(100);
        QVERIFY(tab->actions()->isRunning(QStringLiteral("e1")));
        delete tab;
        f.time.advance(1000);
        // The request had left before the tab was deleted, so it counts once, and nothing sends it
        // again afterwards.
        QCOMPARE(f.requests("DELETE", QStringLiteral("/v9/projects/p1/env/e1")), 1);
    }
};

CORVANE_TEST_MAIN(TestVercelProjectsTabs)

} // namespace tst_vercelprojectstabs
#include "tst_vercelprojectstabs.moc"
