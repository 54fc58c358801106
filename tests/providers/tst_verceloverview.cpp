/*
 * Checks the numbers and words of the Vercel overview: activity bars, deployments today, build
 * times, projects, cards and badges. overviewFigures turns a list of deployments into figures, and
 * statCards turns those figures and the day's count into text, so some cases run one after the
 * other to check what is shown. Now and midnight are passed in as constants, so the clock and the
 * time zone of the machine play no part in these figures. The cases share no state.
 */
#include "core/timetext.h"
#include "providers/vercel/overview.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

#include <ctime>

#include "testmain.h"
namespace tst_verceloverview {

using namespace corvane;
using namespace corvane::vercel;

namespace {
constexpr qint64 kHour = 3600000;
constexpr qint64 kNow = 1767268800000; // 2026-01-01T12:00Z; with TZ=UTC midnight is 12 h earlier
constexpr qint64 kMidnight = kNow - 12 * kHour;

// The build starts at the creation time and ends buildMs later, so the build time is exactly the
// number given. Without one, both build times are left out of the JSON.
QJsonObject d(const QString& name, const QString& state, qint64 createdAt, std::optional<qint64> buildMs = std::nullopt)
{
    QJsonObject o{{QStringLiteral("name"), name}, {QStringLiteral("readyState"), state}, {QStringLiteral("createdAt"), double(createdAt)}};
    if (buildMs) {
        o.insert(QStringLiteral("buildingAt"), double(createdAt));
        o.insert(QStringLiteral("readyAt"), double(createdAt + *buildMs));
    }
    return o;
}
QList<Deployment> recs(const QJsonArray& list) { return record::fromJson<QList<Deployment>>(list); }
} // namespace

class TestVercelOverview : public QObject {
    Q_OBJECT
private slots:
    void activityBars()
    {
        const QJsonArray list{d(QStringLiteral("a"), QStringLiteral("READY"), kNow - 59 * 60000),
                              d(QStringLiteral("a"), QStringLiteral("READY"), kMidnight + 5 * 60000), // 00:05, 11 h ago
                              d(QStringLiteral("a"), QStringLiteral("READY"), kMidnight - kHour),    // yesterday
                              d(QStringLiteral("a"), QStringLiteral("READY"), kNow + kHour)};        // the future
        const OverviewFigures f = overviewFigures(recs(list), kNow, kMidnight);
        // The day's count looks at midnight alone and has no upper end, so the future deployment
        // makes it 3. Just yesterday's is left out. The bars below add up to 2, one less.
        QCOMPARE(deploymentsToday(recs(list), kMidnight, false), (Count{3, false}));
        QCOMPARE(f.activity, (std::array<int, 7>{1, 0, 0, 0, 0, 0, 1}));
        // Heights are percentages of the tallest bar, so a single deployment already fills its
        // bar.
        QCOMPARE(f.activityHeights, (std::array<int, 7>{100, 0, 0, 0, 0, 0, 100}));
    }

    void oneBusyHourAndStubs()
    {
        QJsonArray list;
        // Twenty deployments from 2 h to 2 h 19 s old all fall in one bar. Its height is still
        // 100, because the scale follows the largest bar and not a fixed number.
        for (int i = 0; i < 20; ++i)
            list.append(d(QStringLiteral("a"), QStringLiteral("READY"), kNow - 2 * kHour - i * 1000));
        const OverviewFigures f = overviewFigures(recs(list), kNow, kMidnight);
        QCOMPARE(f.activityHeights, (std::array<int, 7>{0, 0, 0, 0, 100, 0, 0}));
    }

    // "Deployments today", as the dashboard, the overview's card and its caption all read it: the account's own
    // count first; else the list, exact when it is whole or reaches back past midnight, a lower bound when it is a
    // part that ends inside today.
    void deploymentsTodayFigure_data()
    {
        QTest::addColumn<QList<int>>("hoursAgo"); // creation times of the list, newest first
        QTest::addColumn<bool>("partial");
        QTest::addColumn<int>("own"); // the account's own count; -1: none
        QTest::addColumn<bool>("ownBound");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("caption");
        QTest::newRow("a whole list") << QList<int>{1, 2} << false << -1 << false << "2" << "2 deploys today";
        // Both fall after midnight and the list is only a part, so there may be more from today:
        // hence the plus.
        QTest::newRow("a part inside today") << QList<int>{1, 2} << true << -1 << false << "2+" << "2+ deploys today";
        // 13 hours before noon is 23:00 yesterday. The part reaches past midnight, so nothing from
        // today can lie beyond it, and the 1 is exact.
        QTest::newRow("a part reaching yesterday") << QList<int>{1, 13} << true << -1 << false << "1" << "1 deploy today";
        QTest::newRow("nothing since midnight") << QList<int>{13} << false << -1 << false << "0" << "0 deploys today";
        // The account's count wins over the list, which has one deployment. It is exact here even
        // though the list is partial.
        QTest::newRow("the account's count") << QList<int>{1} << true << 57 << false << "57" << "57 deploys today";
        QTest::newRow("the account's count, bounded") << QList<int>{1} << false << 1000 << true << "1000+" << "1000+ deploys today";
    }
    void deploymentsTodayFigure()
    {
        QFETCH(QList<int>, hoursAgo);
        QFETCH(bool, partial);
        QFETCH(int, own);
        QFETCH(bool, ownBound);
        QJsonArray list;
        for (int h : hoursAgo)
            list.append(d(QStringLiteral("a"), QStringLiteral("READY"), kNow - h * kHour));
        // A negative number in the table stands for no count from the account, which makes the
        // function fall back on the list.
        const std::optional<DayDeployments> day = own < 0 ? std::nullopt : std::optional(DayDeployments{own, ownBound});
        const Count today = deploymentsToday(recs(list), kMidnight, partial, day);
        const OverviewFigures f = overviewFigures(recs(list), kNow, kMidnight);
        // The second card and the caption get the same Count, so the two cannot disagree about the
        // plus.
        QTEST(statCards(f, std::nullopt, today, false, {})[1].value, "value");
        QTEST(todayCaption(today), "caption");
    }

    void buildTimes_data()
    {
        QTest::addColumn<QList<qint64>>("builds"); // -1: a ready deployment without build times
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("ready");
        // With no build times there is no average to show, but both deployments still count as
        // ready.
        QTest::newRow("no times") << QList<qint64>{-1, -1} << "—" << 2;
        // The mean of 45 and 75 is 60 seconds. The zero seconds are written out.
        QTest::newRow("45 s and 75 s") << QList<qint64>{45000, 75000} << "1m 0s" << 2;
        // 119.6 s is rounded to 120 before it is split into minutes and seconds. Rounding the
        // seconds afterwards would give "1m 60s".
        QTest::newRow("seconds rounded") << QList<qint64>{119600} << "2m 0s" << 1;
        QTest::newRow("under a minute") << QList<qint64>{44600} << "45s" << 1;
        // 7500 s is 2 h 5 min. From an hour up no seconds are shown.
        QTest::newRow("hours") << QList<qint64>{7500000} << "2h 5m" << 1;
        // The zero stays out of the mean, which would otherwise be 15s, but its deployment is
        // still one of the two ready ones.
        QTest::newRow("zero build ignored") << QList<qint64>{0, 30000} << "30s" << 2;
    }
    void buildTimes()
    {
        QFETCH(QList<qint64>, builds);
        QJsonArray list;
        for (qint64 b : builds)
            list.append(d(QStringLiteral("a"), QStringLiteral("READY"), kNow - kHour, b < 0 ? std::nullopt : std::optional<qint64>(b)));
        list.append(d(QStringLiteral("a"), QStringLiteral("ERROR"), kNow - kHour, 999999)); // not ready: not counted
        const OverviewFigures f = overviewFigures(recs(list), kNow, kMidnight);
        QTEST(formatBuildDuration(f.averageBuildSeconds), "text");
        QTEST(f.ready, "ready");
        QCOMPARE(f.errors, 1);
    }

    void perProjectOrder()
    {
        // Newest first: B's newest is newer than A's, so B leads the tie.
        QJsonArray list;
        // B and A come three times each and C once. All have the same creation time, so the place
        // in the list is all that can settle the tie.
        for (const char* n : {"B", "A", "C", "A", "B", "A", "B"})
            list.append(d(QString::fromLatin1(n), QStringLiteral("READY"), kNow - kHour));
        for (int i = 0; i < 9; ++i)
            list.append(d(QStringLiteral("p%1").arg(i), QStringLiteral("BUILDING"), kNow - kHour));
        const OverviewFigures f = overviewFigures(recs(list), kNow, kMidnight);
        // Twelve projects are cut to eight: B, A, C and then p0 to p4. Those with one deployment
        // each keep the order of the list.
        QCOMPARE(f.perProject.size(), 8);
        QCOMPARE(f.perProject[0], (ProjectCount{QStringLiteral("B"), 3}));
        QCOMPARE(f.perProject[1], (ProjectCount{QStringLiteral("A"), 3}));
        QCOMPARE(f.perProject[2], (ProjectCount{QStringLiteral("C"), 1}));
        QCOMPARE(f.perProject[3].name, QStringLiteral("p0"));
        // The cut applies to the project list alone. All nine builds are counted, also those of
        // projects that were left out.
        QCOMPARE(f.building, 9);
    }

    void figureCards()
    {
        OverviewFigures f;
        // No project tally and a true fourth argument: both values show a dash, not a zero that
        // could be read as a real count.
        auto cards = statCards(f, std::nullopt, {}, true, QString());
        QCOMPARE(cards[0], (StatCard{QStringLiteral("—"), QString()}));
        QCOMPARE(cards[1].value, QStringLiteral("—"));
        QCOMPARE(cards[2].line, QStringLiteral("No completed deploys"));
        QCOMPARE(cards[3].line, QStringLiteral("All clear"));
        const Count today{2};
        f.ready = 3;
        f.building = 1;
        f.averageBuildSeconds = 60;
        cards = statCards(f, ProjectTally{4, 3, false}, today, false, QStringLiteral("5m ago"));
        QCOMPARE(cards[0], (StatCard{QStringLiteral("4"), QStringLiteral("3 linked repos")}));
        // A list cut at the cap says so.
        QCOMPARE(statCards(f, ProjectTally{2000, 1400, true}, today, false, {})[0],
                 (StatCard{QStringLiteral("2000+"), QStringLiteral("1400+ linked repos")}));
        QCOMPARE(cards[1], (StatCard{QStringLiteral("2"), QStringLiteral("Latest: 5m ago")}));
        QCOMPARE(cards[2], (StatCard{QStringLiteral("1m 0s"), QStringLiteral("Based on 3 completed deploys")}));
        // Errors come first and builds under way second. With no errors, the line speaks of the
        // build.
        QCOMPARE(cards[3], (StatCard{QStringLiteral("0 / 1"), QStringLiteral("Building in progress")}));
        f.errors = 2;
        // One build is still under way, but errors come before it in the choice of the line.
        QCOMPARE(statCards(f, ProjectTally{}, today, false, {})[3].line, QStringLiteral("Check deployments tab"));
    }

    void texts()
    {
        QCOMPARE(teamsBadgeText(1), QStringLiteral("1 team"));
        QCOMPARE(teamsBadgeText(2), QStringLiteral("2 teams"));
        QCOMPARE(roleBadge(QStringLiteral("OWNER")).text, QStringLiteral("Owner"));
        QCOMPARE(roleBadge(QStringLiteral("MEMBER")).colour, QStringLiteral("#bdc2ff"));
        // A role without a badge of its own is shown as the service wrote it, in grey.
        QCOMPARE(roleBadge(QStringLiteral("VIEWER")).text, QStringLiteral("VIEWER"));
        QCOMPARE(roleBadge(QStringLiteral("VIEWER")).colour, QStringLiteral("#909097"));
        // Ages are cut down, not rounded: 59 s is still under a minute, 61 s is 1m, and 50 hours
        // are 2d with two hours dropped.
        QCOMPARE(formatAgeShort(59000), QStringLiteral("<1m"));
        QCOMPARE(formatAgeShort(61000), QStringLiteral("1m"));
        QCOMPARE(formatAgeShort(3 * kHour), QStringLiteral("3h"));
        QCOMPARE(formatAgeShort(50 * kHour), QStringLiteral("2d"));
        // By the state table: canceled, queued and initializing deployments are grey, never green.
        QCOMPARE(stateColour(QStringLiteral("READY")), QStringLiteral("#4ae176"));
        QCOMPARE(stateColour(QStringLiteral("QUEUED")), QStringLiteral("#909097"));
        QCOMPARE(stateColour(QStringLiteral("CANCELED")), QStringLiteral("#909097"));
        QCOMPARE(stateColour(QStringLiteral("INITIALIZING")), QStringLiteral("#f59e0b"));
    }
};

CORVANE_TEST_APPLESS_MAIN(TestVercelOverview)

} // namespace tst_verceloverview
#include "tst_verceloverview.moc"
