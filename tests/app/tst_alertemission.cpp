// What one outage of a node raises, by the workflow's alert choices: desktop notifications (the pop-ups that
// reach the desktop while the window is away) and rows of the history.
#include "core/toastwatcher.h"
#include "monitoring/eventrecorder.h"
#include "providers/kit/catalogue.h"
#include "topology/healthpolling.h"
#include "topology/paneltext.h"
#include "topology/workflowstore.h"
#include "uifixture.h"

#include <QtTest>

#include "testmain.h"
namespace tst_alertemission {

using namespace corvane;
using namespace corvane::test;

namespace {

struct AlertFixture : UiFixture {
    QSet<QString> down; // hosts that refuse
    FeedSources feed{queries, store, program.feedModules(false)};
    EventRecorder recorder{feed, store, program.events, time};
    int desktop = 0;
    ToastWatcher toasts{store, [this](const Notification&) { ++desktop; }};
    QString id;

    AlertFixture()
    {
        transport.handler = [this](const HttpRequest& r) {
            if (down.contains(r.url.host()))
                return Result<HttpResponse>(Error{QStringLiteral("connection refused")});
            return Result<HttpResponse>(response(200));
        };
        id = program.workflows.createWorkflow(QStringLiteral("W"));
        for (const char* name : {"api", "web"}) {
            const QString n = QString::fromLatin1(name);
            program.workflows.addNode(id, nodeFromResource({QStringLiteral("render"), QStringLiteral("render_service"), n, n,
                                                            QStringLiteral("https://") + n + QStringLiteral(".example/health"),
                                                            std::nullopt},
                                                           {}));
        }
        program.workflows.updateWorkflowSettings(id, {.pollingIntervalMs = 0});
        program.poller.open(id);
        settle();
    }
    void settle()
    {
        time.advance(2 * kProbeDeadlineMs + 1);
        program.events.flush();
    }
    void pass()
    {
        program.poller.refresh();
        settle();
    }
    QList<LoggedEvent> history() { return program.events.list({}, 0, 100); }
};

} // namespace

class TestAlertEmission : public QObject {
    Q_OBJECT
private slots:
    // "api" is down for three passes, then ("recover") answers again. Alerts off reach only the history; on, they
    // reach the desktop once per outage or at every pass, with the recovery after either. The history holds one
    // row per outage (resolved once it ended) and one for its recovery.
    void oneOutage_data()
    {
        QTest::addColumn<bool>("alerts");
        QTest::addColumn<bool>("everyPass");
        QTest::addColumn<bool>("recovers");
        QTest::addColumn<int>("desktop");
        QTest::addColumn<QStringList>("history");
        const QString down = QStringLiteral("api está caído");
        const QString resolved = down + QStringLiteral(" (resolved)");
        const QString back = QStringLiteral("api se ha recuperado (2 min)");
        QTest::newRow("off, once, down") << false << false << false << 0 << QStringList{down};
        QTest::newRow("off, once, recovered") << false << false << true << 0 << QStringList{back, resolved};
        QTest::newRow("off, every pass, down") << false << true << false << 0 << QStringList{down};
        QTest::newRow("off, every pass, recovered") << false << true << true << 0 << QStringList{back, resolved};
        QTest::newRow("on, once, down") << true << false << false << 1 << QStringList{down};
        QTest::newRow("on, once, recovered") << true << false << true << 2 << QStringList{back, resolved};
        QTest::newRow("on, every pass, down") << true << true << false << 3 << QStringList{down};
        QTest::newRow("on, every pass, recovered") << true << true << true << 4 << QStringList{back, resolved};
    }
    void oneOutage()
    {
        QFETCH(bool, alerts);
        QFETCH(bool, everyPass);
        QFETCH(bool, recovers);
        AlertFixture f;
        const Workflow* w = f.program.workflows.workflow(f.id);
        QCOMPARE(inspector::alertsOffText(*w), std::optional<QString>(QStringLiteral("Alertas desactivadas")));
        if (alerts)
            f.program.workflows.updateWorkflowSettings(f.id, inspector::alertsOnPatch(*w)); // the one-click switch
        QCOMPARE(inspector::alertsOffText(*f.program.workflows.workflow(f.id)).has_value(), !alerts);
        f.program.workflows.updateWorkflowSettings(f.id, {.repeatAlerts = everyPass});

        f.down = {QStringLiteral("api.example")};
        for (int i = 0; i < 3; ++i) {
            f.time.advance(20000);
            f.pass();
        }
        if (recovers) {
            f.down.clear();
            f.pass();
        }
        QTEST(f.desktop, "desktop");
        QStringList rows;
        for (const LoggedEvent& e : f.history())
            rows << e.title + (e.resolved ? QStringLiteral(" (resolved)") : QString());
        QTEST(rows, "history");
        QCOMPARE(f.store.state().unreadCount(), f.desktop > 0 ? int(f.store.state().notifications.size()) : 0);
    }

    // A workflow made now tells an outage once; one saved before keeps every pass, as it always did.
    void repeatingIsChosen()
    {
        AlertFixture f;
        QVERIFY(!f.program.workflows.workflow(f.id)->settings.repeatAlerts);
        const Workflow older = workflowFromJson(QJsonObject{{QStringLiteral("id"), QStringLiteral("w1")},
                                                            {QStringLiteral("name"), QStringLiteral("Old")},
                                                            {QStringLiteral("settings"), QJsonObject{}}});
        QVERIFY(older.settings.repeatAlerts);
        QVERIFY(!toJson(f.program.workflows.workflow(f.id)->settings)[QStringLiteral("repeatAlerts")].toBool(true));
    }
};

CORVANE_TEST_MAIN(TestAlertEmission)

} // namespace tst_alertemission
#include "tst_alertemission.moc"
