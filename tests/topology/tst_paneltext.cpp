/*
 * Checks the texts, colours and figures shown for a workflow, and the resource library that
 * supplies its nodes. Small workflows are built in memory and handed to functions that return
 * plain values, so no window is needed. The health figures feed the average and success rate,
 * while the status bar and card summary take the whole workflow. The library half covers grouping
 * and filtering, typed addresses and the text payload of an entry. Expected strings are compared
 * exactly, including their Spanish or English wording.
 */
#include "topology/paneltext.h"
#include "topology/library.h"

#include <QtTest>

#include "testmain.h"
namespace tst_paneltext {

using namespace corvane;

namespace {
// Omitting the latency leaves the node unmeasured, which differs from a latency of 0. The resource
// id is derived from the node id, and the check on used resources further down relies on the
// "res-" prefix.
WorkflowNode node(const QString& id, const QString& provider, const QString& health, std::optional<qint64> latency = {})
{
    WorkflowNode n;
    n.id = id;
    n.provider = provider;
    n.resourceId = QStringLiteral("res-") + id;
    n.health = health;
    n.latencyMs = latency;
    return n;
}
// The entry is filled by position, so it depends on the order of the fields in ResourceEntry. The
// last two stay empty, and a test that needs an endpoint sets it afterwards.
ResourceEntry entry(const QString& provider, const QString& name)
{
    return {provider, provider + QStringLiteral("_service"), QStringLiteral("id-") + name, name, std::nullopt, std::nullopt};
}
} // namespace

class TestPanelText : public QObject {
    Q_OBJECT
private slots:
    // Colours are compared as lower-case hex names, the form QColor::name() returns. Across the
    // rows, grey #909097 goes with a missing figure, green with a good one, amber with a slow
    // average and #ffb4ab with a poor success rate.
    void summaryFigures_data()
    {
        QTest::addColumn<QList<WorkflowNode>>("nodes");
        QTest::addColumn<QString>("avg");
        QTest::addColumn<QString>("avgColour");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("rateColour");
        QTest::addColumn<QString>("barAvg");
        // An empty workflow succeeds at nothing: no rate.
        QTest::newRow("no nodes") << QList<WorkflowNode>{} << QStringLiteral("—") << QStringLiteral("#909097") << QStringLiteral("—") << QStringLiteral("#909097") << QStringLiteral("—");
        // Nothing measured (just added, or our network gone): no average, never a fast-looking "0 ms".
        QTest::newRow("nothing measured") << QList<WorkflowNode>{node(QStringLiteral("a"), QStringLiteral("render"), QStringLiteral("stale")), node(QStringLiteral("b"), QStringLiteral("render"), QStringLiteral("unknown"))}
                                          << QStringLiteral("—") << QStringLiteral("#909097") << QStringLiteral("—") << QStringLiteral("#909097") << QStringLiteral("—");
        // Once one node has a latency, a node without one counts as 0 in the average: (100 + 0) /
        // 2 gives 50. The status bar writes the same figure without the space.
        QTest::newRow("one measured, one not") << QList<WorkflowNode>{node(QStringLiteral("a"), QStringLiteral("render"), QStringLiteral("healthy"), 100), node(QStringLiteral("b"), QStringLiteral("render"), QStringLiteral("healthy"))}
                                               << QStringLiteral("50 ms") << QStringLiteral("#4ae176") << QStringLiteral("100.0%") << QStringLiteral("#4ae176") << QStringLiteral("50ms");
        // Two of three give 66.7%, already in the failure colour. An average of 300 ms gets the
        // neutral colour, between the green of 50 ms and the amber of 900 ms.
        QTest::newRow("two of three healthy")
            << QList<WorkflowNode>{node(QStringLiteral("a"), QStringLiteral("render"), QStringLiteral("healthy"), 300), node(QStringLiteral("b"), QStringLiteral("render"), QStringLiteral("healthy"), 300), node(QStringLiteral("c"), QStringLiteral("render"), QStringLiteral("unhealthy"), 300)}
            << QStringLiteral("300 ms") << QStringLiteral("#c6c6cd") << QStringLiteral("66.7%") << QStringLiteral("#ffb4ab") << QStringLiteral("300ms");
        // A node never measured (a custom box, one just added) is no failure.
        QTest::newRow("two healthy, one never measured")
            << QList<WorkflowNode>{node(QStringLiteral("a"), QStringLiteral("render"), QStringLiteral("healthy"), 300), node(QStringLiteral("b"), QStringLiteral("render"), QStringLiteral("healthy"), 300), node(QStringLiteral("c"), QStringLiteral("render"), QStringLiteral("unknown"), 300)}
            << QStringLiteral("300 ms") << QStringLiteral("#c6c6cd") << QStringLiteral("100.0%") << QStringLiteral("#4ae176") << QStringLiteral("300ms");
        // A degraded node answers but does not count as a success, so the rate is a real 0.0% and
        // not the dash used when there is nothing to rate.
        QTest::newRow("slow") << QList<WorkflowNode>{node(QStringLiteral("a"), QStringLiteral("render"), QStringLiteral("degraded"), 900)} << QStringLiteral("900 ms") << QStringLiteral("#f59e0b") << QStringLiteral("0.0%") << QStringLiteral("#ffb4ab") << QStringLiteral("900ms");
    }
    void summaryFigures()
    {
        QFETCH(QList<WorkflowNode>, nodes);
        Workflow w;
        w.nodes = nodes;
        // The inspector figures are computed from this summary, while the status bar below starts
        // from the workflow itself. Checking both on the same nodes keeps the two displays in
        // agreement.
        const HealthFigures f = healthFigures(w);
        QTEST(inspector::averageLatency(f).text, "avg");
        QTEST(inspector::averageLatency(f).colour.name(), "avgColour");
        QTEST(inspector::successRate(f).text, "rate");
        QTEST(inspector::successRate(f).colour.name(), "rateColour");
        QTEST(inspector::statusBar(w).at(4).value, "barAvg");
    }
    // The status bar's first item names each state under its own name and claims no success it has not seen.
    void overallStatus_data()
    {
        QTest::addColumn<QString>("healths"); // one word per node
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("colour");
        QTest::newRow("no nodes") << "" << "Sin nodos" << "#909097";
        QTest::newRow("nothing measured yet") << "unknown unknown" << "Sin datos" << "#909097";
        // Stale and unknown both count as unmeasured, so together they read the same as a workflow
        // with no measurements yet.
        QTest::newRow("our network gone") << "stale unknown" << "Sin datos" << "#909097";
        // One healthy node is enough for the good state; an unmeasured neighbour neither blocks it
        // nor appears in the text.
        QTest::newRow("all up") << "healthy unknown" << "Operational" << "#4ae176";
        QTest::newRow("one slow") << "healthy degraded" << "1 degraded" << "#f59e0b";
        QTest::newRow("one down is never called degraded") << "healthy unhealthy" << "1 unhealthy" << "#ffb4ab";
        // Unhealthy nodes are named first and decide the colour, even though a degraded one comes
        // earlier in the workflow.
        QTest::newRow("down and slow") << "degraded unhealthy unhealthy" << "2 unhealthy · 1 degraded" << "#ffb4ab";
    }
    void overallStatus()
    {
        QFETCH(QString, healths);
        Workflow w;
        // Skipping empty parts makes the empty string give no nodes instead of one node with an
        // empty health. The current list size serves as a distinct id for the next node.
        for (const QString& h : healths.split(u' ', Qt::SkipEmptyParts))
            w.nodes.append(node(QString::number(w.nodes.size()), QStringLiteral("render"), h));
        const inspector::StatusItem item = inspector::statusBar(w).first();
        QTEST(item.value, "value");
        QTEST(item.colour.name(), "colour");
        // The icon is held to the same expected colour as the text, so the two cannot drift apart.
        QTEST(item.iconColour.name(), "colour");
    }
    void statusBarItems()
    {
        Workflow w;
        QList<inspector::StatusItem> bar = inspector::statusBar(w);
        // The items are read by index here and in the tests above, so their number and order are
        // part of what is being fixed.
        QCOMPARE(bar.size(), 5);
        QCOMPARE(bar[1].value, QStringLiteral("0/0"));
        // The middle node has no latency and counts as 0, so the average is (600 + 0 + 10) / 3 =
        // 203.3, shown as 203ms. One of the three is healthy, hence 1/3.
        w.nodes = {node(QStringLiteral("a"), QStringLiteral("render"), QStringLiteral("degraded"), 600), node(QStringLiteral("b"), QStringLiteral("render"), QStringLiteral("unhealthy")), node(QStringLiteral("c"), QStringLiteral("render"), QStringLiteral("healthy"), 10)};
        bar = inspector::statusBar(w);
        QCOMPARE(bar[1].value, QStringLiteral("1/3"));
        QCOMPARE(bar[2].value, QStringLiteral("1"));
        QCOMPARE(bar[3].value, QStringLiteral("1"));
        // Items 2 and 3 both read 1 with these nodes, so the colour is what ties item 3 to the
        // failing one.
        QCOMPARE(bar[3].colour.name(), QStringLiteral("#ffb4ab"));
        QCOMPARE(bar[4].value, QStringLiteral("203ms"));
        w.nodes = {node(QStringLiteral("c"), QStringLiteral("render"), QStringLiteral("healthy"), 10)};
        QCOMPARE(inspector::statusBar(w)[0].iconColour.name(), QStringLiteral("#4ae176"));
        // With no unhealthy node left, the item drops the failure colour and goes back to grey.
        QCOMPARE(inspector::statusBar(w)[3].colour.name(), QStringLiteral("#909097"));
    }
    void nodeNames_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("resourceName");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("name");
        QTest::newRow("its label") << "API" << "srv-api" << true << "API";
        // A label made of spaces counts as no label, so the name falls through to the resource.
        QTest::newRow("no label: the resource's name") << "  " << "srv-api" << true << "srv-api";
        QTest::newRow("neither") << "" << "" << true << "(sin nombre)";
        // The node is not put into the workflow at all, so its label cannot be found and a fixed
        // text takes its place.
        QTest::newRow("gone") << "API" << "" << false << "(nodo eliminado)";
    }
    // Wherever a node is named, never by its identifier.
    void nodeNames()
    {
        QFETCH(QString, label);
        QFETCH(QString, resourceName);
        QFETCH(bool, present);
        QFETCH(QString, name);
        // A long, realistic identifier makes the last check meaningful: a short one such as "a"
        // could turn up inside an ordinary name by chance.
        const QString id = QStringLiteral("4f6c2a9e-1b7d-4c3e-9a52-7d1e0b8f3c21");
        Workflow w;
        WorkflowNode n = node(id, QStringLiteral("render"), QStringLiteral("healthy"));
        n.label = label;
        n.resourceName = resourceName;
        if (present)
            w.nodes = {n};
        QCOMPARE(inspector::nodeName(w, id), name);
        QVERIFY(!inspector::nodeName(w, id).contains(id));
    }
    void nodeAndEdgeTexts()
    {
        WorkflowNode n = node(QStringLiteral("a"), QStringLiteral("render"), QStringLiteral("unhealthy"));
        n.resourceType = QStringLiteral("render_service");
        n.lastChecked = QStringLiteral("2026-01-01T00:00:00.000Z");
        // The number is 2026-01-01T00:00:00Z in milliseconds since the epoch, the same instant as
        // the last check above. Adding five minutes makes the age exactly 5m without reading the
        // clock.
        const inspector::NodeFacts facts = inspector::nodeFacts(n, 1767225600000 + 5 * 60000);
        QCOMPARE(facts.lastChecked, QStringLiteral("5m ago"));
        QCOMPARE(facts.serviceUrl, QStringLiteral("—"));
        // With no last check the result is a dash whatever the current time, so 0 can be passed as
        // the time.
        n.lastChecked.reset();
        n.serviceUrl = QStringLiteral(" https://api.example.com/health ");
        QCOMPARE(inspector::nodeFacts(n, 0).lastChecked, QStringLiteral("—"));
        QCOMPARE(inspector::nodeFacts(n, 0).serviceUrl, QStringLiteral("https://api.example.com/health")); // the address
        // An address of spaces is trimmed to nothing and must show the dash, not an empty field.
        n.serviceUrl = QStringLiteral("  ");
        QCOMPARE(inspector::nodeFacts(n, 0).serviceUrl, QStringLiteral("—"));
        QCOMPARE(inspector::nodeAlertText(QStringLiteral("unhealthy")), QStringLiteral("Nodo no responde o está en error."));
        QCOMPARE(inspector::nodeAlertText(QStringLiteral("healthy")), QString());
        QCOMPARE(inspector::latencyMsText(120), QStringLiteral("120 ms"));
        // A missing latency reads as a dash, so it cannot be taken for a measured 0 ms.
        QCOMPARE(inspector::latencyMsText(std::nullopt), QStringLiteral("—"));

        Workflow w;
        WorkflowNode s = node(QStringLiteral("9b2f0c1e-0000-4000-8000-000000000001"), QStringLiteral("render"), QStringLiteral("healthy"));
        s.label = QStringLiteral("API");
        WorkflowNode t = node(QStringLiteral("9b2f0c1e-0000-4000-8000-000000000002"), QStringLiteral("render"), QStringLiteral("healthy"));
        t.label = QStringLiteral("DB");
        w.nodes = {s, t};
        WorkflowEdge e;
        e.source = s.id;
        e.target = t.id;
        // Without a label of its own, the edge is titled by the names of its two ends. The label
        // set below replaces that title.
        QCOMPARE(inspector::edgeTitle(w, e), QStringLiteral("API → DB"));
        QCOMPARE(inspector::edgeEnds(w, e), QStringLiteral("API → DB"));
        e.label = QStringLiteral("consultas");
        QCOMPARE(inspector::edgeTitle(w, e), QStringLiteral("consultas"));
        QCOMPARE(inspector::connectionCaption(QStringLiteral("email_trigger")), QStringLiteral("EMAIL (VÍA RESEND)"));
        QCOMPARE(inspector::edgeAlertText(QStringLiteral("degraded")), QStringLiteral("Latencia por encima del umbral."));
        // Empty and negative input both become 0, so a caller gets a usable whole number from
        // these and needs no error case.
        QCOMPARE(inspector::wholeFromField(QString()), 0);
        QCOMPARE(inspector::wholeFromField(QStringLiteral("750")), 750);
        QCOMPARE(inspector::wholeFromField(QStringLiteral("-3")), 0);
        QCOMPARE(inspector::deleteTitle(QStringLiteral("Prod")), QStringLiteral("¿Eliminar \"Prod\"?"));
        QCOMPARE(inspector::deleteForeverTitle(QStringLiteral("Prod")), QStringLiteral("¿Eliminar \"Prod\" permanentemente?"));
    }
    void combinedLatency()
    {
        Workflow w;
        w.nodes = {node(QStringLiteral("s"), QStringLiteral("render"), QStringLiteral("healthy")), node(QStringLiteral("t"), QStringLiteral("render"), QStringLiteral("healthy"))};
        WorkflowEdge e;
        e.source = QStringLiteral("s");
        e.target = QStringLiteral("t");
        // Neither end has a history yet, so there is nothing to add up and the result is empty.
        QVERIFY(inspector::combinedLatency(w, e).isEmpty());
        w.nodes[0].latencyHistory = {1, 2, 3};
        // When one end has no history, the other's values pass through unchanged instead of being
        // dropped.
        QCOMPARE(inspector::combinedLatency(w, e), (QList<qint64>{1, 2, 3}));
        w.nodes[1].latencyHistory = {10, 20};
        // Histories of unequal length are lined up at their ends: 2 + 10 = 12 and 3 + 20 = 23. The
        // leading 1 has no partner and is left out.
        QCOMPARE(inspector::combinedLatency(w, e), (QList<qint64>{12, 23}));
        // An end that is no longer in the workflow is treated like one without history.
        e.target = QStringLiteral("gone");
        QCOMPARE(inspector::combinedLatency(w, e), (QList<qint64>{1, 2, 3}));
    }
    void cards()
    {
        Workflow w;
        w.updatedAt = QStringLiteral("2026-01-01T00:00:00.000Z");
        w.nodes = {node(QStringLiteral("a"), QStringLiteral("vercel"), QStringLiteral("healthy")), node(QStringLiteral("b"), QStringLiteral("vercel"), QStringLiteral("degraded")), node(QStringLiteral("c"), QStringLiteral("render"), QStringLiteral("unknown")),
                   node(QStringLiteral("d"), QStringLiteral("vercel"), QStringLiteral("unknown"))};
        // The current time is 30 seconds after the update, still inside the span that reads as
        // "just now".
        const inspector::CardSummary c = inspector::cardSummary(w, 1767225600000 + 30000);
        QCOMPARE(c.services, QStringLiteral("4 servicios"));
        // Providers are listed once each, in order of first appearance, although vercel occurs
        // three times and render sits between its nodes.
        QCOMPARE(c.providers, (QStringList{QStringLiteral("vercel"), QStringLiteral("render")}));
        // The two unknown nodes count among the four services but in neither health figure.
        QCOMPARE(c.healthy, 1);
        QCOMPARE(c.degraded, 1);
        QCOMPARE(c.updated, QStringLiteral("Actualizado just now"));
    }
    void libraryGroupsAndFilter()
    {
        // The two render entries are deliberately apart, so the grouping has to gather them and
        // not just join neighbours.
        const QList<ResourceEntry> cat = {entry(QStringLiteral("render"), QStringLiteral("api")), entry(QStringLiteral("vercel"), QStringLiteral("web")), entry(QStringLiteral("render"), QStringLiteral("API-worker")),
                                          entry(QStringLiteral("koyeb"), QStringLiteral("jobs"))};
        QList<library::Group> g = library::groups(cat, QString());
        QCOMPARE(g.size(), 3);
        QCOMPARE(g[0].provider, QStringLiteral("render"));
        QCOMPARE(g[0].entries.size(), 2);
        // The filter is trimmed and ignores case, so it matches both "api" and "API-worker".
        // Groups left without a match disappear.
        g = library::groups(cat, QStringLiteral("  Api "));
        QCOMPARE(g.size(), 1);
        QCOMPARE(g[0].entries.size(), 2);
        // The three cases differ: a filter that matches nothing, a list with something to show,
        // which needs no text, and a catalogue that is empty to begin with.
        QCOMPARE(library::emptyText(cat, QStringLiteral("zzz")), QStringLiteral("No resources match your filter."));
        QCOMPARE(library::emptyText(cat, QString()), QString());
        QCOMPARE(library::emptyText({}, QString()), QStringLiteral("Connect services to see resources."));
        QCOMPARE(ListResourceSource().groupIcon(QStringLiteral("github")), QStringLiteral("external-link"));
        Workflow w;
        w.nodes = {node(QStringLiteral("a"), QStringLiteral("render"), QStringLiteral("healthy"))};
        // The set holds resource ids, not node ids, hence "res-a" for node a.
        QVERIFY(library::usedResourceIds(w).contains(QStringLiteral("res-a")));
    }
    // An address is taken when it has an http or https scheme and a host and carries no user name
    // or password. Surrounding spaces do not matter.
    void outsideAddresses_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taken");
        QTest::newRow("https") << QStringLiteral("  https://api.example.com/health ") << true;
        QTest::newRow("http with port") << QStringLiteral("http://127.0.0.1:8080/h") << true;
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false;
        QTest::newRow("no scheme") << QStringLiteral("api.example.com") << false;
        QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << false;
        QTest::newRow("user info") << QStringLiteral("https://user:pw@example.com/") << false;
        QTest::newRow("blank host") << QStringLiteral("https://") << false;
    }
    void outsideAddresses()
    {
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        const auto result = library::externalEntry(typed, QStringLiteral("0123456789abcdef"));
        // The result holds either an entry or a refusal text. This comparison ends the test on a
        // mismatch, so the std::get calls below ask for the alternative that is present.
        QCOMPARE(std::holds_alternative<ResourceEntry>(result), taken);
        if (taken) {
            const ResourceEntry e = std::get<ResourceEntry>(result);
            // The id is "ext-" followed by the first eight characters of the string passed in,
            // which keeps it predictable here.
            QCOMPARE(e.resourceId, QStringLiteral("ext-01234567"));
            QCOMPARE(e.provider, QStringLiteral("external"));
            QCOMPARE(e.resourceType, QStringLiteral("external_api"));
            // The trimmed address serves as name, health endpoint and service address alike.
            QCOMPARE(e.resourceName, typed.trimmed());
            QCOMPARE(e.healthEndpoint, std::optional<QString>(typed.trimmed()));
            QCOMPARE(e.serviceUrl, std::optional<QString>(typed.trimmed()));
        } else {
            // The refused rows share one text, whatever the reason for the refusal.
            QCOMPARE(std::get<QString>(result), library::kAddressRefused);
        }
    }
    void payloadRoundTrip()
    {
        ResourceEntry e = entry(QStringLiteral("render"), QStringLiteral("api"));
        // Setting one optional field and leaving the other empty makes the round trip cover both a
        // present and an absent value.
        e.healthEndpoint = QStringLiteral("https://api.example/health");
        QCOMPARE(library::fromPayload(library::toPayload(e)), std::optional<ResourceEntry>(e));
        // The refused payloads go from coarse to fine: text that is not JSON, an array where an
        // object is needed, an object with fields missing, and one with all four names where
        // provider is a number.
        QVERIFY(!library::fromPayload(QStringLiteral("hello")));
        QVERIFY(!library::fromPayload(QStringLiteral("[1,2]")));
        QVERIFY(!library::fromPayload(QStringLiteral("{\"provider\":\"render\"}")));
        QVERIFY(!library::fromPayload(QStringLiteral("{\"provider\":1,\"resourceType\":\"a\",\"resourceId\":\"b\",\"resourceName\":\"c\"}")));
    }
};

CORVANE_TEST_APPLESS_MAIN(TestPanelText)

} // namespace tst_paneltext
#include "tst_paneltext.moc"
