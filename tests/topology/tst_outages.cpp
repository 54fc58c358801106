/*
 * Drives one tracker through simulated monitoring passes and compares the notices it returns with
 * a compact text form, then checks the smaller functions around it: accepted status codes, offline
 * detection, notice texts and rule limits. The tracker carries its counts from pass to pass, so a
 * sequence must go through the same object in time order, while separate rows start with a fresh
 * one. No network or clock is involved, since outcomes and times are passed in.
 */
#include "topology/outages.h"

#include <QtTest>

#include "testmain.h"
namespace tst_outages {

using namespace corvane;

// Before the table uses it: declared after its first use the specialisation comes too late (a Release build says so).
} // namespace tst_outages
// The macro specialises a Qt template and must stand at global scope, which is why the namespace
// is closed before it and reopened after it.
Q_DECLARE_METATYPE(corvane::AlertRules)
namespace tst_outages {

namespace {

// Passes are one minute apart, so dividing an outage length by this gives the number of passes it
// lasted.
constexpr qint64 kMinute = 60000;

// One node's passes as text: "F" failed, "G" good (100 ms), "S" good but slow (900 ms); the notices of each pass
// as "D" (down), "R<minutes>" (recovered), "L" (lento), "-" for none.
QString run(const QString& passes, const AlertRules& rules)
{
    OutageTracker tracker;
    QStringList out;
    qint64 now = 0;
    for (QChar c : passes) {
        // The slow value of 900 lies above the 500 ms threshold used in the table and the good
        // value of 100 below it. A negative latency stands for no answer.
        const qint64 latency = c == u'F' ? -1 : c == u'S' ? 900 : 100;
        // Status 200 is sent even with a failed pass, so the latency of -1 alone has to make it a
        // failure.
        const PassVerdict v = tracker.pass({QStringLiteral("a")}, {}, {{QStringLiteral("a"), latency, 200}},
                                           [&rules](const QString&) { return rules; }, {}, now);
        QString told;
        for (const OutageNotice& n : v.notices)
            told += n.kind == OutageNotice::Kind::Down ? QStringLiteral("D")
                    : n.kind == OutageNotice::Kind::Slow ? QStringLiteral("L")
                                                         : QStringLiteral("R") + QString::number(n.outageMs / kMinute);
        // A silent pass still adds a word, which keeps the words lined up with the letters of the
        // input.
        out << (told.isEmpty() ? QStringLiteral("-") : told);
        now += kMinute;
    }
    return out.join(u' ');
}

AlertRules rules(int toDown, int toRecover, bool everyPass, std::optional<qint64> slow = std::nullopt)
{
    AlertRules r;
    r.failuresToDown = toDown;
    r.passesToRecover = toRecover;
    r.everyPass = everyPass;
    r.slowAboveMs = slow;
    return r;
}

} // namespace

class TestOutages : public QObject {
    Q_OBJECT
private slots:
    void sequences_data()
    {
        QTest::addColumn<QString>("passes");
        QTest::addColumn<AlertRules>("rules");
        QTest::addColumn<QString>("told");
        // Told at every pass, an outage still ends with its own notice.
        QTest::newRow("every pass while down, then the recovery") << "GFFG" << rules(1, 1, true) << "- D D R2";
        // The good second pass resets the count, so the run that reaches two is made of passes
        // three and four.
        QTest::newRow("two failures in a row") << "FGFFF" << rules(2, 1, true) << "- - - D D";
        QTest::newRow("flapping never reaches two") << "FGFGFG" << rules(2, 1, true) << "- - - - - -";
        QTest::newRow("once, then the recovery with its length") << "FFFGG" << rules(1, 1, false) << "D - - R3 -";
        // The failure in pass three breaks the first attempt at recovery. The length runs from the
        // first failure at minute 0 to the second good pass at minute 4, hence R4.
        QTest::newRow("recovery needs two good passes") << "FGFGG" << rules(1, 2, false) << "D - - - R4";
        // The failure count of 2 applies to slowness too, and a good pass resets it. The end of a
        // slow spell raises no notice.
        QTest::newRow("slow for two passes") << "SSSGS" << rules(2, 1, true, 500) << "- L L - -";
        QTest::newRow("slow, once per spell") << "SSSGSS" << rules(1, 1, false, 500) << "L - - - L -";
        QTest::newRow("no threshold, no slowness") << "SSS" << rules(1, 1, true) << "- - -";
    }
    void sequences()
    {
        QFETCH(QString, passes);
        QFETCH(AlertRules, rules);
        QTEST(run(passes, rules), "told");
    }

    // Only the upstream outage is told; the one below it is marked as affected by it. Switched off, both are.
    void rootCauseOnly_data()
    {
        QTest::addColumn<bool>("rootCauseOnly");
        QTest::addColumn<QStringList>("told");
        QTest::newRow("on") << true << QStringList{QStringLiteral("a")};
        QTest::newRow("off") << false << QStringList{QStringLiteral("a"), QStringLiteral("c")};
    }
    void rootCauseOnly()
    {
        QFETCH(bool, rootCauseOnly);
        AlertRules r;
        r.rootCauseOnly = rootCauseOnly;
        OutageTracker tracker;
        const QStringList nodes{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        const QList<GraphEdge> edges{{QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("b"), QStringLiteral("c")}};
        // Node b answers between the two failing ones, so the cause of c has to be found through a
        // healthy node.
        const PassVerdict v = tracker.pass(nodes, edges,
                                           {{QStringLiteral("a"), -1, {}}, {QStringLiteral("b"), 80, 200}, {QStringLiteral("c"), -1, {}}},
                                           [&r](const QString&) { return r; }, {}, 0);
        QStringList told;
        for (const OutageNotice& n : v.notices)
            told << n.nodeId;
        QTEST(told, "told");
        // Checked in both rows: the switch changes which notices are raised, not the marking of
        // the affected node.
        QCOMPARE(v.affectedBy.value(QStringLiteral("c")), QStringLiteral("a"));
        QVERIFY(v.down.value(QStringLiteral("c")));
    }

    // A silenced node is still probed and marked down, and raises nothing; told once unsilenced.
    void silenced()
    {
        // With one notice per outage, the second pass proves that the silenced one did not use
        // that notice up.
        AlertRules r = rules(1, 1, false);
        OutageTracker tracker;
        auto rulesFor = [&r](const QString&) { return r; };
        const QList<ProbeOutcome> failing{{QStringLiteral("a"), -1, {}}};
        const PassVerdict quiet = tracker.pass({QStringLiteral("a")}, {}, failing, rulesFor, {QStringLiteral("a")}, 0);
        QVERIFY(quiet.notices.isEmpty());
        QVERIFY(quiet.down.value(QStringLiteral("a")));
        QCOMPARE(tracker.pass({QStringLiteral("a")}, {}, failing, rulesFor, {}, kMinute).notices.size(), 1);
    }

    void expectedStatus_data()
    {
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("any: a 500 is an answer") << "any" << 500 << true;
        QTest::newRow("2xx: 204") << "2xx" << 204 << true;
        QTest::newRow("2xx: 301") << "2xx" << 301 << false;
        QTest::newRow("2xx/3xx: 301") << "2xx-3xx" << 301 << true;
        QTest::newRow("2xx/3xx: 404") << "2xx-3xx" << 404 << false;
        QTest::newRow("2xx: no status") << "2xx" << -1 << false;
        QTest::newRow("list: 204") << "200, 204" << 204 << true;
        QTest::newRow("list: 200 spaces only") << " 200 204 " << 200 << true;
        QTest::newRow("list: 201") << "200,204" << 201 << false;
    }
    void expectedStatus()
    {
        QFETCH(QString, expected);
        QFETCH(int, status);
        const std::optional<ExpectedStatus> rule = parseExpectedStatus(expected);
        // QVERIFY leaves the function on failure, so the dereference below is reached only with a
        // value.
        QVERIFY(rule);
        QVERIFY(expectedStatusProblem(expected).isEmpty());
        // The table holds plain integers, so -1 is turned into an absent status here.
        QTEST(statusAccepted(*rule, status < 0 ? std::nullopt : std::optional<int>(status)), "accepted");
    }

    void unusableExpectedStatus_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("words") << "ok";
        // The two values lie just outside 100 to 599, one on either side.
        QTest::newRow("out of range") << "99, 600";
        QTest::newRow("four digits") << "2000";
        QTest::newRow("a sign") << "+200";
        // Ranges are accepted between classes, as in 2xx-3xx, but not between single codes.
        QTest::newRow("a range") << "200-204";
    }
    void unusableExpectedStatus()
    {
        QFETCH(QString, text);
        QVERIFY(!parseExpectedStatus(text));
        QVERIFY(!expectedStatusProblem(text).isEmpty());
    }

    void offline()
    {
        const QList<ProbeOutcome> allFailed{{QStringLiteral("a"), -1, {}}, {QStringLiteral("b"), -1, {}}};
        QVERIFY(offlinePass(allFailed, false));
        QVERIFY(!offlinePass(allFailed, true));
        QVERIFY(!offlinePass({{QStringLiteral("a"), -1, {}}, {QStringLiteral("b"), 40, 200}}, false));
        // An empty pass has no failure to show, so it must not count as one where everything
        // failed.
        QVERIFY(!offlinePass({}, false));
    }

    void texts()
    {
        const QString api = QStringLiteral("api");
        QCOMPARE(outageText({OutageNotice::Kind::Down, api, 0}, api), QStringLiteral("api está caído"));
        // The 90 seconds are one and a half minutes and read as 2 min, so the part minute is not
        // cut off. From the hour on, the text splits: 125 minutes give 2 h 5 min.
        QCOMPARE(outageText({OutageNotice::Kind::Recovered, api, 90 * 1000}, api), QStringLiteral("api se ha recuperado (2 min)"));
        QCOMPARE(outageText({OutageNotice::Kind::Recovered, api, 125 * kMinute}, api), QStringLiteral("api se ha recuperado (2 h 5 min)"));
    }

    void rulesOutOfRange()
    {
        // Untouched default rules have to pass their own validation.
        QVERIFY(rulesProblem(AlertRules{}).isEmpty());
        QCOMPARE(rulesProblem(rules(0, 1, true)), QStringLiteral("Las pasadas deben estar entre 1 y 10"));
        QCOMPARE(rulesProblem(rules(1, 11, true)), QStringLiteral("Las pasadas deben estar entre 1 y 10"));
        // A threshold of 0 is a set value and is refused, unlike an absent threshold, which means
        // no slowness check.
        QCOMPARE(rulesProblem(rules(1, 1, true, 0)), QStringLiteral("El umbral de latencia debe estar entre 1 y 60000 ms"));
    }
};

CORVANE_TEST_GUILESS_MAIN(TestOutages)

} // namespace tst_outages
#include "tst_outages.moc"
