#include "core/views/button.h"
#include "providers/vercel/projects.h"
#include "providers/vercel/vercelclient.h"
#include "providers/vercel/views/envvarstab.h"
#include "providers/vercel/views/projectstab.h"
#include "uifixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QtTest>

using namespace corvane;
using namespace corvane::test;

namespace {
QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

struct Fixture : UiFixture {
    VercelClient client{request, settings.apiBaseUrls.value(QStringLiteral("vercel"))};
    int createStatus = 200;
    QList<QJsonObject> posted;

    Fixture()
    {
        store.setToken(ProviderKey::Vercel, QStringLiteral("tok"));
        transport.handler = [this](const HttpRequest& r) {
            const QString p = r.url.path();
            if (r.method == "POST") {
                posted.append(QJsonDocument::fromJson(r.body).object());
                return Result<HttpResponse>(response(p == u"/v9/projects" ? createStatus : 200, "{\"error\":\"bad name\"}"));
            }
            if (r.method == "DELETE")
                return Result<HttpResponse>(response(200, "{}"));
            if (p == u"/v9/projects")
                return Result<HttpResponse>(response(200, json({{QStringLiteral("projects"), QJsonArray{
                    QJsonObject{{QStringLiteral("id"), QStringLiteral("p1")}, {QStringLiteral("name"), QStringLiteral("web")}},
                    QJsonObject{{QStringLiteral("id"), QStringLiteral("p2")}, {QStringLiteral("name"), QStringLiteral("docs")}}}}})));
            if (p == u"/v1/integrations/git/namespaces")
                return Result<HttpResponse>(response(200, json({{QStringLiteral("namespaces"), QJsonArray{
                    QJsonObject{{QStringLiteral("id"), QStringLiteral("ns1")}, {QStringLiteral("name"), QStringLiteral("acme")}, {QStringLiteral("provider"), QStringLiteral("gitlab")}}}}})));
            if (p == u"/v1/integrations/git/repos")
                return Result<HttpResponse>(response(200, json({{QStringLiteral("repos"), QJsonArray{
                    QJsonObject{{QStringLiteral("id"), QStringLiteral("r1")}, {QStringLiteral("owner"), QStringLiteral("acme")}, {QStringLiteral("name"), QStringLiteral("site")}}}}})));
            if (p == u"/v9/projects/p1/env")
                return Result<HttpResponse>(response(200, json({{QStringLiteral("envs"), QJsonArray{
                    QJsonObject{{QStringLiteral("id"), QStringLiteral("e1")}, {QStringLiteral("key"), QStringLiteral("A")}, {QStringLiteral("value"), QStringLiteral("1")},
                                {QStringLiteral("type"), QStringLiteral("plain")}, {QStringLiteral("target"), QJsonArray{QStringLiteral("production")}}},
                    QJsonObject{{QStringLiteral("id"), QStringLiteral("e2")}, {QStringLiteral("key"), QStringLiteral("B")}, {QStringLiteral("value"), QStringLiteral("s3cr3t")},
                                {QStringLiteral("type"), QStringLiteral("encrypted")}, {QStringLiteral("target"), QJsonArray{QStringLiteral("preview")}}}}}})));
            return Result<HttpResponse>(response(200, "{}"));
        };
    }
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
        QCOMPARE(tab.headerText(), QStringLiteral("Projects (2)"));
        tab.setSearch(QString());
        tab.toggle(QStringLiteral("p1"));
        QVERIFY(tab.detail());
        f.time.advance(10);
        QCOMPARE(f.requests("GET", QStringLiteral("/v9/projects/p1/env")), 1);
    }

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
        form->nameField()->setText(QStringLiteral("  site "));
        QVERIFY(form->createButton()->isEnabled());
        f.time.advance(10);
        form->namespaceBox()->setCurrentIndex(form->namespaceBox()->findData(QStringLiteral("ns1")));
        f.time.advance(10);
        form->repoBox()->setCurrentIndex(form->repoBox()->findData(QStringLiteral("acme/site")));
        QCOMPARE(form->payload(), vercel::projectPayload(QStringLiteral("site"), QString(), false, QString(), QStringLiteral("acme/site")));

        f.createStatus = 400;
        QTest::mouseClick(form->createButton(), Qt::LeftButton);
        f.time.advance(10);
        QCOMPARE(form->errorText(), QStringLiteral("Error: Vercel create project 400: {\"error\":\"bad name\"}"));
        QVERIFY(tab->dialogOpen());
        tab->closeDialog();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        tab->openDialog();
        QCOMPARE(tab->form()->errorText(), QStringLiteral("Error: Vercel create project 400: {\"error\":\"bad name\"}"));
        QCOMPARE(tab->form()->nameField()->text(), QString()); // closing emptied the fields

        f.createStatus = 200;
        const int listReads = f.requests("GET", QStringLiteral("/v9/projects"));
        tab->form()->nameField()->setText(QStringLiteral("site"));
        QTest::mouseClick(tab->form()->createButton(), Qt::LeftButton);
        f.time.advance(10);
        QVERIFY(!tab->dialogOpen());
        QCOMPARE(f.posted.last(), QJsonObject({{QStringLiteral("name"), QStringLiteral("site")}}));
        QCOMPARE(f.requests("GET", QStringLiteral("/v9/projects")), listReads + 1);
    }

    void githubOptionNeedsItsToken()
    {
        Fixture f;
        f.store.setToken(ProviderKey::Github, QStringLiteral("ghp"));
        ProjectsTab tab(f.ui, f.client, QStringLiteral("tok"));
        QVERIFY(tab.form()->githubBox());
    }

    void envVariables()
    {
        Fixture f;
        EnvVarsTab tab(f.ui, f.client, QStringLiteral("tok"));
        tab.resize(1000, 600);
        f.time.advance(10);
        QCOMPARE(tab.bodyText(), QStringLiteral("Select a project to view its environment variables"));
        QCOMPARE(tab.titleText(), QStringLiteral("Environment Variables"));
        tab.setSearch(QStringLiteral("zzz"));
        QCOMPARE(tab.menuEntries(), QStringList{QStringLiteral("No matching projects")});
        tab.setSearch(QString());
        QCOMPARE(tab.menuEntries(), (QStringList{QStringLiteral("web"), QStringLiteral("docs")}));

        tab.selectProject(QStringLiteral("p1"));
        f.time.advance(10);
        QCOMPARE(tab.titleText(), QStringLiteral("web"));
        QCOMPARE(tab.model()->rowCount(), 2);
        const QJsonObject secret = tab.model()->variables().at(1).toObject();
        QCOMPARE(vercel::shownValue(secret, tab.delegate()->isRevealed(secret)), vercel::kMask);
        tab.toggleReveal(QStringLiteral("e2"));
        QCOMPARE(vercel::shownValue(secret, tab.delegate()->isRevealed(secret)), QStringLiteral("s3cr3t"));

        // A blank key saves nothing and keeps the form.
        tab.setFormOpen(true);
        tab.keyField()->setText(QStringLiteral("  "));
        tab.save();
        f.time.advance(10);
        QVERIFY(tab.formOpen());
        QVERIFY(f.posted.isEmpty());
        tab.keyField()->setText(QStringLiteral("NEW"));
        tab.valueField()->setText(QStringLiteral("v"));
        tab.targetBox()->setCurrentIndex(1);
        const int envReads = f.requests("GET", QStringLiteral("/v9/projects/p1/env"));
        tab.save();
        f.time.advance(10);
        QVERIFY(!tab.formOpen());
        QCOMPARE(f.posted.last(), vercel::newVariable(QStringLiteral("NEW"), QStringLiteral("v"), QStringLiteral("preview")));
        QCOMPARE(f.requests("GET", QStringLiteral("/v9/projects/p1/env")), envReads + 1);

        // Deleting asks first.
        tab.pressTrash(QStringLiteral("e1"));
        f.time.advance(10);
        QCOMPARE(f.requests("DELETE", QStringLiteral("/v9/projects/p1/env/e1")), 0);
        tab.pressTrash(QStringLiteral("e1"));
        f.time.advance(10);
        QCOMPARE(f.requests("DELETE", QStringLiteral("/v9/projects/p1/env/e1")), 1);
    }
};

QTEST_MAIN(TestVercelProjectsTabs)
#include "tst_vercelprojectstabs.moc"
