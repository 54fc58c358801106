#include "core/views/button.h"
#include "monitoring/views/notificationsview.h"
#include "uifixture.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace corvane;
using namespace corvane::test;

namespace {

QJsonObject deployment(const QString& uid, const QString& state, qint64 createdAt)
{
    return {{QStringLiteral("uid"), uid}, {QStringLiteral("name"), QStringLiteral("web")},
            {QStringLiteral("readyState"), state}, {QStringLiteral("createdAt"), double(createdAt)}};
}

struct HistoryFixture : UiFixture {
    QJsonArray list;
    HistoryFixture()
    {
        const qint64 now = time.nowMs();
        list = {deployment(QStringLiteral("a"), QStringLiteral("ERROR"), now - 60000),
                deployment(QStringLiteral("b"), QStringLiteral("READY"), now - 120000)};
        transport.handler = [this](const HttpRequest& r) {
            if (r.url.path() == u"/v6/deployments")
                return Result<HttpResponse>(response(200, QJsonDocument(QJsonObject{{QStringLiteral("deployments"), list}}).toJson()));
            return Result<HttpResponse>(response(200, "{}"));
        };
        store.setToken(ProviderKey::Vercel, QStringLiteral("tok"));
    }
    NotificationsView* open()
    {
        auto* view = new NotificationsView(ui, program.dashboardQueries(), &window);
        time.advance(1000);
        return view;
    }
};

} // namespace

class TestNotificationsView : public QObject {
    Q_OBJECT
private slots:
    void noneConfigured()
    {
        UiFixture f;
        NotificationsView view(f.ui, f.program.dashboardQueries());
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
        QCOMPARE(view->rowTexts().first()->text(), QStringLiteral("<b>Vercel</b> — web deployment failed"));
        view->severityFilter()->setCurrentIndex(1); // Error
        QCOMPARE(view->listed().size(), 1);
        view->providerFilter()->setCurrentIndex(2); // Render
        QVERIFY(view->listed().isEmpty());
        QVERIFY(view->emptyLabel()->isVisibleTo(view));
        view->providerFilter()->setCurrentIndex(0);
        view->severityFilter()->setCurrentIndex(0);
        view->search()->setText(QStringLiteral("SUCCESSFULLY"));
        QCOMPARE(view->listed().size(), 1);
        QCOMPARE(view->listed().first().id, QStringLiteral("vercel-ok-b"));
    }

    // Clearing hides what is listed now; later events are listed; counters keep counting the whole feed; a new
    // view starts over.
    void clearing()
    {
        HistoryFixture f;
        NotificationsView* view = f.open();
        QTest::mouseClick(view->clearHistoryButton(), Qt::LeftButton);
        QVERIFY(view->listed().isEmpty());
        QCOMPARE(view->emptyLabel()->text(), QStringLiteral("History cleared. New events will appear here."));
        QVERIFY(view->clearAllButton()->isHidden());
        QCOMPARE(view->counters()[2]->text(), QStringLiteral("1 Critical"));

        f.list.prepend(deployment(QStringLiteral("c"), QStringLiteral("ERROR"), f.time.nowMs()));
        f.queries.invalidate();
        f.time.advance(1000);
        QCOMPARE(view->listed().size(), 1);
        QCOMPARE(view->listed().first().id, QStringLiteral("vercel-err-c"));
        QCOMPARE(view->counters()[2]->text(), QStringLiteral("2 Critical"));
        delete view;

        NotificationsView* again = f.open();
        QCOMPARE(again->listed().size(), 3);
        QVERIFY(!again->cleared());
        QVERIFY(again->search()->text().isEmpty());
    }
};

QTEST_MAIN(TestNotificationsView)
#include "tst_notificationsview.moc"
