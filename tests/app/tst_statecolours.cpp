// One colour per state in every view that shows one: a word and its colour never disagree between views.
#include "core/statecolours.h"
#include "ui/theme.h"
#include "monitoring/dashboard.h"
#include "monitoring/views/dashboardview.h"
#include "providers/render/dashboardcard.h"
#include "topology/canvasstyle.h"
#include "topology/paneltext.h"

#include <QJsonArray>
#include <QtTest>

#include "testmain.h"
namespace tst_statecolours {

using namespace corvane;

class TestStateColours : public QObject {
    Q_OBJECT
private slots:
    // The same state as each view names it: a dashboard card's status, a node's health (its badge, the inspector)
    // and a connection's status.
    void everyViewTakesTheTable_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("health");
        QTest::addColumn<int>("tone");
        QTest::newRow("up") << "ok" << "healthy" << int(StateTone::Healthy);
        QTest::newRow("slow") << "warn" << "degraded" << int(StateTone::Degraded);
        QTest::newRow("down") << "error" << "unhealthy" << int(StateTone::Unhealthy);
        QTest::newRow("no answer yet") << "loading" << "unknown" << int(StateTone::Unknown);
        QTest::newRow("our network gone") << "loading" << "stale" << int(StateTone::Stale);
    }
    void everyViewTakesTheTable()
    {
        QFETCH(QString, card);
        QFETCH(QString, health);
        QFETCH(int, tone);
        const QColor want = theme::stateColour(StateTone(tone));
        QCOMPARE(dashboardStatusColour(card), want);
        QCOMPARE(canvas::badgeStyle(health).colour, want);
        QCOMPARE(inspector::healthColour(health), want);
        // A connection has no stale state of its own: it reads unknown, in the same grey.
        QCOMPARE(canvas::edgeStatusColour(health), want);
        // Only "up" is ever green.
        QCOMPARE(want == theme::stateColour(StateTone::Healthy), tone == int(StateTone::Healthy));
    }

    // A suspended Render service is never green, whoever suspended it.
    void suspendedIsNeverGreen_data()
    {
        QTest::addColumn<QString>("suspended");
        QTest::addColumn<QString>("by");
        QTest::addColumn<QString>("status");
        QTest::newRow("running") << "not_suspended" << "" << "ok";
        QTest::newRow("by the person") << "suspended" << "user" << "warn";
        QTest::newRow("for billing") << "suspended" << "billing" << "error";
        QTest::newRow("by the provider") << "suspended" << "admin" << "error";
    }
    void suspendedIsNeverGreen()
    {
        QFETCH(QString, suspended);
        QFETCH(QString, by);
        QJsonObject service{{QStringLiteral("suspended"), suspended}};
        if (!by.isEmpty())
            service.insert(QStringLiteral("suspenders"), QJsonArray{by});
        const RenderSummary s = renderSummary({record::fromJson<render::Service>(service)});
        QTEST(cardStateName(s.status), "status");
        QCOMPARE(dashboardStatusColour(cardStateName(s.status)) == theme::stateColour(StateTone::Healthy), suspended != u"suspended");
    }
};

CORVANE_TEST_MAIN(TestStateColours)

} // namespace tst_statecolours
#include "tst_statecolours.moc"
