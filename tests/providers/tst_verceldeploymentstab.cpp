#include "core/views/button.h"
#include "providers/vercel/vercelclient.h"
#include "providers/vercel/views/deploymentdetail.h"
#include "providers/vercel/views/deploymentstab.h"
#include "uifixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>
#include <QtTest>

using namespace corvane;
using namespace corvane::test;

namespace {
QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

QJsonObject deployment(int i, const QString& state, const QString& target = QStringLiteral("production"))
{
    QJsonObject d{{QStringLiteral("uid"), QStringLiteral("d%1").arg(i)}, {QStringLiteral("name"), QStringLiteral("app%1").arg(i)},
                  {QStringLiteral("readyState"), state}, {QStringLiteral("createdAt"), double(5000 - i)}};
    if (!target.isEmpty())
        d.insert(QStringLiteral("target"), target);
    return d;
}

struct TabFixture : UiFixture {
    VercelClient client{request, settings.apiBaseUrls.value(QStringLiteral("vercel"))};
    int firstPage = 20;
    int secondPage = 7;
    int actionStatus = 200;

    TabFixture()
    {
        store.setToken(ProviderKey::Vercel, QStringLiteral("tok"));
        transport.handler = [this](const HttpRequest& r) {
            const QString p = r.url.path();
            if (r.method != "GET")
                return Result<HttpResponse>(response(actionStatus, "{\"error\":\"no\"}"));
            if (p == u"/v6/deployments") {
                const bool second = QUrlQuery(r.url).hasQueryItem(QStringLiteral("until"));
                QJsonArray list;
                const int count = second ? secondPage : firstPage;
                const char* states[] = {"READY", "BUILDING", "ERROR", "QUEUED", "INITIALIZING"};
                const char* targets[] = {"production", "preview", "staging", ""};
                for (int i = 0; i < count; ++i) {
                    const int n = (second ? 100 : 0) + i;
                    list.append(deployment(n, QString::fromLatin1(states[n % 5]), QString::fromLatin1(targets[n % 4])));
                }
                return Result<HttpResponse>(response(200, json({{QStringLiteral("deployments"), list}})));
            }
            if (p.endsWith(u"/logs"))
                return Result<HttpResponse>(response(200, json({{QStringLiteral("logs"), QJsonArray{QJsonObject{{QStringLiteral("message"), QStringLiteral("GET /")}}}}})));
            return Result<HttpResponse>(response(200, "{}"));
        };
    }
    int requestsTo(const QString& suffix) const
    {
        int n = 0;
        for (const HttpRequest& r : transport.requests)
            n += r.url.path().endsWith(suffix) ? 1 : 0;
        return n;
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
        QCOMPARE(tab.model()->shown().size(), 20);
        QCOMPARE(tab.countText(), QStringLiteral("20 / 20"));
        QVERIFY(!tab.loadMoreButton()->isHidden());
        QCOMPARE(tab.targetPills(), (QStringList{QStringLiteral("All targets"), QStringLiteral("Production"), QStringLiteral("Preview")}));
        QTest::mouseClick(tab.loadMoreButton(), Qt::LeftButton);
        f.time.advance(10);
        QCOMPARE(tab.model()->shown().size(), 27);
        QVERIFY(tab.loadMoreButton()->isHidden());
        QCOMPARE(tab.footerText(), QStringLiteral("27 of 27 deployments"));

        tab.setStateFilter(QStringLiteral("ERROR"));
        QCOMPARE(tab.countText(), QStringLiteral("5 / 27"));
        tab.setSearch(QStringLiteral("no such app"));
        QCOMPARE(tab.emptyText(), QStringLiteral("No deployments match the current filters"));
    }

    void actionsPerState()
    {
        TabFixture f;
        DeploymentDelegate delegate(f.time);
        QCOMPARE(delegate.actionLabel(deployment(1, QStringLiteral("READY"))), QStringLiteral("Redeploy"));
        QCOMPARE(delegate.actionLabel(deployment(1, QStringLiteral("QUEUED"))), QStringLiteral("Cancelar"));
        QCOMPARE(delegate.actionLabel(deployment(1, QStringLiteral("INITIALIZING"))), QString());
        QCOMPARE(delegate.actionLabel(deployment(1, QStringLiteral("ERROR"))), QString());
    }

    void cancelAsksFirstAndRefusalsAreShown()
    {
        TabFixture f;
        f.actionStatus = 403;
        DeploymentsTab tab(f.ui, f.client, QStringLiteral("tok"));
        f.time.advance(10);
        tab.pressAction(QStringLiteral("d1")); // BUILDING
        f.time.advance(10);
        QCOMPARE(f.requestsTo(QStringLiteral("/cancel")), 0);
        tab.pressAction(QStringLiteral("d1"));
        f.time.advance(10);
        QCOMPARE(f.requestsTo(QStringLiteral("/cancel")), 1);
        QVERIFY(f.popups.currentToast());
        QCOMPARE(f.popups.currentToast()->body(), QStringLiteral("Vercel cancel 403: {\"error\":\"no\"}"));

        // Redeploy sends the documented request with the deployment's name.
        tab.pressAction(QStringLiteral("d0"));
        f.time.advance(10);
        const HttpRequest& last = [&f]() -> const HttpRequest& {
            for (qsizetype i = f.transport.requests.size() - 1; i >= 0; --i)
                if (f.transport.requests[i].method == "POST")
                    return f.transport.requests[i];
            return f.transport.requests.constFirst();
        }();
        QCOMPARE(last.url.path(), QStringLiteral("/v13/deployments"));
        QCOMPARE(QJsonDocument::fromJson(last.body).object().value(QStringLiteral("name")).toString(), QStringLiteral("app0"));
    }

    void detailLoadsRuntimeLogsOnlyWhenAsked()
    {
        TabFixture f;
        DeploymentsTab tab(f.ui, f.client, QStringLiteral("tok"));
        f.time.advance(10);
        tab.toggle(QStringLiteral("d0"));
        f.time.advance(10);
        auto* detail = qobject_cast<DeploymentDetail*>(tab.detail());
        QVERIFY(detail);
        QCOMPARE(f.requestsTo(QStringLiteral("/logs")), 0);
        QCOMPARE(detail->runtimeTabLabel(), QStringLiteral("RUNTIME LOGS (0)"));
        QCOMPARE(detail->logPlaceholder(), QStringLiteral("No build logs available"));
        detail->setLogFilter(QStringLiteral("x"));
        QCOMPARE(detail->logPlaceholder(), QStringLiteral("No logs match your filter"));
        detail->showRuntime(true);
        f.time.advance(10);
        QCOMPARE(f.requestsTo(QStringLiteral("/logs")), 1);
        QCOMPARE(detail->runtimeTabLabel(), QStringLiteral("RUNTIME LOGS (1)"));
        QCOMPARE(detail->runtimeLog()->rowCount(), 1);
        tab.toggle(QStringLiteral("d0"));
        QVERIFY(!tab.detail());
    }
};

QTEST_MAIN(TestVercelDeploymentsTab)
#include "tst_verceldeploymentstab.moc"
