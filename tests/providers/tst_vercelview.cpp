#include "core/views/button.h"
#include "providers/vercel/vercelclient.h"
#include "providers/vercel/views/overviewtab.h"
#include "providers/vercel/views/vercelview.h"
#include "uifixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QtTest>

using namespace corvane;
using namespace corvane::test;

namespace {
QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

struct VercelFixture : UiFixture {
    VercelClient client{request, settings.apiBaseUrls.value(QStringLiteral("vercel"))};

    VercelFixture()
    {
        transport.handler = [this](const HttpRequest& r) {
            const QString p = r.url.path();
            const qint64 now = time.nowMs();
            if (p == u"/v6/deployments")
                return Result<HttpResponse>(response(200, json({{QStringLiteral("deployments"), QJsonArray{
                    QJsonObject{{QStringLiteral("uid"), QStringLiteral("a")}, {QStringLiteral("name"), QStringLiteral("web")},
                                {QStringLiteral("readyState"), QStringLiteral("ERROR")}, {QStringLiteral("createdAt"), double(now - 60000)}},
                    QJsonObject{{QStringLiteral("uid"), QStringLiteral("b")}, {QStringLiteral("name"), QStringLiteral("web")},
                                {QStringLiteral("readyState"), QStringLiteral("READY")}, {QStringLiteral("createdAt"), double(now - 120000)},
                                {QStringLiteral("buildingAt"), double(now - 120000)}, {QStringLiteral("readyAt"), double(now - 75000)}}}}})));
            if (p == u"/v9/projects")
                return Result<HttpResponse>(response(200, json({{QStringLiteral("projects"), QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("p")}}}}})));
            if (p == u"/v2/teams")
                return Result<HttpResponse>(response(200, json({{QStringLiteral("teams"), QJsonArray{
                    QJsonObject{{QStringLiteral("id"), QStringLiteral("t1")}, {QStringLiteral("name"), QStringLiteral("Acme")}, {QStringLiteral("slug"), QStringLiteral("acme")}}}}})));
            if (p == u"/v1/teams/t1/members")
                return Result<HttpResponse>(response(200, json({{QStringLiteral("members"), QJsonArray{
                    QJsonObject{{QStringLiteral("uid"), QStringLiteral("u")}, {QStringLiteral("username"), QStringLiteral("grace")},
                                {QStringLiteral("email"), QStringLiteral("g@x.io")}, {QStringLiteral("role"), QStringLiteral("VIEWER")}}}}})));
            return Result<HttpResponse>(response(200, "{}"));
        };
    }
    QStringList texts(QWidget* w) const
    {
        QStringList out;
        for (auto* l : w->findChildren<QLabel*>())
            if (l->isVisibleTo(w))
                out << l->text();
        return out;
    }
};
} // namespace

class TestVercelView : public QObject {
    Q_OBJECT
private slots:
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
        f.store.setToken(ProviderKey::Vercel, QStringLiteral("tok"));
        auto* view = new VercelView(f.ui, f.client, &f.window);
        f.time.advance(50);
        auto* tab = view->findChild<VercelOverviewTab*>();
        QVERIFY(tab);
        QCOMPARE(tab->statValues(), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("45s"), QStringLiteral("1 / 0")}));
        const QStringList shown = f.texts(view);
        QVERIFY(shown.contains(QStringLiteral("1 team")));
        QVERIFY(shown.contains(QStringLiteral("Check deployments tab")));
        QVERIFY(shown.contains(QStringLiteral("2 deploys in the last 6 hours")));

        tab->toggleTeam(QStringLiteral("t1"));
        f.time.advance(50);
        QVERIFY(f.texts(view).contains(QStringLiteral("VIEWER")));
        tab->toggleTeam(QStringLiteral("t1"));
        QVERIFY(!tab->expandedTeam());

        // "Refresh" re-reads every Vercel query in use.
        const qsizetype before = f.transport.requests.size();
        auto* refresh = [&]() -> Button* {
            for (auto* b : view->findChildren<Button*>())
                if (b->text() == u"Refresh")
                    return b;
            return nullptr;
        }();
        QVERIFY(refresh);
        QTest::mouseClick(refresh, Qt::LeftButton);
        f.time.advance(50);
        QVERIFY(f.transport.requests.size() >= before + 4);

        view->selectTab(QStringLiteral("deployments"));
        QCOMPARE(view->selectedTab(), QStringLiteral("deployments"));
        QVERIFY(!view->findChild<VercelOverviewTab*>());
    }

    void clearingTheTokenShowsTheNotConfiguredState()
    {
        VercelFixture f;
        f.store.setToken(ProviderKey::Vercel, QStringLiteral("tok"));
        auto* view = new VercelView(f.ui, f.client, &f.window);
        QVERIFY(view->configured());
        f.store.setToken(ProviderKey::Vercel, QString());
        QVERIFY(!view->configured());
        QVERIFY(f.texts(view).contains(QStringLiteral("Vercel not configured")));
    }
};

QTEST_MAIN(TestVercelView)
#include "tst_vercelview.moc"
