/*
 * Checks how a workflow graph is laid out automatically, how it is exported, and how provider data
 * becomes the catalogue of resources that can be placed in it. Small graphs are built by one
 * helper from letter pairs, then passed to the level and position functions and compared with
 * tables of expected results. One test runs the layout through a real store on in-memory storage
 * and virtual time, then opens a second store on that storage to see what was kept. The rest feed
 * JSON through the provider records and look at the addresses, labels and colours that come out.
 */
#include "core/manualscheduler.h"
#include "host/localstorage.h"
#include "topology/autolayout.h"
#include "providers/github/githubmodule.h"
#include "providers/render/rendermodule.h"
#include "providers/vercel/vercelmodule.h"
#include "topology/exports.h"
#include "topology/workflowstore.h"

#include <QJsonDocument>
#include <QtTest>

#include "testmain.h"
namespace tst_autolayout {

using namespace corvane;

namespace {
// A workflow with nodes "A", "B", ... and edges given as "AB" pairs.
Workflow graph(int nodes, const QStringList& edges, const QString& algorithm = QStringLiteral("dagre-lr"))
{
    Workflow w;
    w.id = QStringLiteral("abc");
    w.settings.layoutAlgorithm = algorithm;
    // Ids follow the index, 0 is "A" and 1 is "B", so expected lists can be read by letter.
    for (int i = 0; i < nodes; ++i) {
        WorkflowNode n;
        n.id = QString(QChar(u'A' + i));
        w.nodes.append(n);
    }
    // "AB" gives source "A" and target "B". Whether the ends exist is not checked, which lets a
    // row name a node that is not there.
    for (const QString& e : edges) {
        WorkflowEdge edge;
        edge.source = e.left(1);
        edge.target = e.mid(1, 1);
        w.edges.append(edge);
    }
    return w;
}
} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data fills the table for the slot of
// the same name, which then runs once per row.
class TestAutoLayout : public QObject {
    Q_OBJECT
private slots:
    // Expected positions are listed in node order. In the horizontal layout a level adds 380 to x,
    // starting at 80, and nodes sharing a level are 180 apart in y, centred on 200. The vertical
    // layout swaps the roles: a level adds 180 to y, and siblings are 380 apart in x, centred on
    // 300.
    void examples_data()
    {
        QTest::addColumn<int>("nodes");
        QTest::addColumn<QStringList>("edges");
        QTest::addColumn<QString>("algorithm");
        QTest::addColumn<QList<QPointF>>("positions");
        // C is one step from A directly but two steps through B. The longer way decides, so C
        // stands at 80 + 2 * 380 = 840.
        QTest::newRow("longest path wins") << 3 << QStringList{QStringLiteral("AB"), QStringLiteral("AC"), QStringLiteral("BC")}
                                           << "dagre-lr" << QList<QPointF>{{80, 200}, {460, 200}, {840, 200}};
        // B and C share level 1, so y is 80 + 180 = 260, and they sit 190 to either side of x =
        // 300.
        QTest::newRow("vertical fan-out") << 3 << QStringList{QStringLiteral("AB"), QStringLiteral("AC")} << "dagre-tb"
                                          << QList<QPointF>{{300, 80}, {110, 260}, {490, 260}};
        // Without edges all three are on level 0 and form one column: 200 - 180, 200 and 200 +
        // 180.
        QTest::newRow("three unconnected") << 3 << QStringList{} << "dagre-lr" << QList<QPointF>{{80, 20}, {80, 200}, {80, 380}};
        // The same graph as the first row has to give the same positions under "manual".
        QTest::newRow("manual is horizontal") << 3 << QStringList{QStringLiteral("AB"), QStringLiteral("AC"), QStringLiteral("BC")}
                                              << "manual" << QList<QPointF>{{80, 200}, {460, 200}, {840, 200}};
    }
    void examples()
    {
        QFETCH(int, nodes);
        QFETCH(QStringList, edges);
        QFETCH(QString, algorithm);
        QTEST(autoLayoutPositions(graph(nodes, edges, algorithm)), "positions");
    }

    void levelsOnGraphsWithoutCycles_data()
    {
        // Levels are listed in node order, so the first number belongs to "A". A level is the
        // length of the longest path leading to the node.
        QTest::addColumn<int>("nodes");
        QTest::addColumn<QStringList>("edges");
        QTest::addColumn<QList<int>>("levels");
        // Edges listed against node order, and a diamond with a long side.
        QTest::newRow("reversed chain") << 4 << QStringList{QStringLiteral("DC"), QStringLiteral("CB"), QStringLiteral("BA")}
                                        << QList<int>{3, 2, 1, 0};
        // E has no incoming edge and gets 0, which pushes A to 1, B to 2 and C to 3. D could be 2
        // by its edge from A, but the way through C makes it 4.
        QTest::newRow("diamond") << 5 << QStringList{QStringLiteral("AB"), QStringLiteral("BC"), QStringLiteral("CD"), QStringLiteral("AD"), QStringLiteral("EA")}
                                 << QList<int>{1, 2, 3, 4, 0};
        // There is no node "Z", so that edge must neither add a level entry nor shift A or B.
        QTest::newRow("edge to a missing node") << 2 << QStringList{QStringLiteral("AZ"), QStringLiteral("AB")} << QList<int>{0, 1};
    }
    void levelsOnGraphsWithoutCycles()
    {
        QFETCH(int, nodes);
        QFETCH(QStringList, edges);
        QTEST(layoutLevels(graph(nodes, edges)), "levels");
    }

    // In a cycle the longest path has no end, so these rows pin down both that the calculation
    // stops and which levels it settles on.
    void cyclesEndWithEveryNodePlaced_data()
    {
        QTest::addColumn<int>("nodes");
        QTest::addColumn<QStringList>("edges");
        QTest::addColumn<QList<int>>("levels");
        // The edge back from B does not raise A, so the first node keeps level 0 and the second
        // gets 1.
        QTest::newRow("two nodes both ways") << 2 << QStringList{QStringLiteral("AB"), QStringLiteral("BA")} << QList<int>{0, 1};
        // A is the only node without an incoming edge and the levels grow from it. The closing
        // edge from D to B is not followed round again; otherwise B would rise to 4 and so on.
        QTest::newRow("loop after a root") << 4 << QStringList{QStringLiteral("AB"), QStringLiteral("BC"), QStringLiteral("CD"), QStringLiteral("DB")}
                                           << QList<int>{0, 1, 2, 3};
        // A node pointing at itself stays on level 0.
        QTest::newRow("self loop") << 1 << QStringList{QStringLiteral("AA")} << QList<int>{0};
    }
    void cyclesEndWithEveryNodePlaced()
    {
        QFETCH(int, nodes);
        QFETCH(QStringList, edges);
        const Workflow w = graph(nodes, edges);
        QTEST(layoutLevels(w), "levels");
        // Positions are counted as well as levels: a node in a cycle must not be dropped from the
        // result.
        QCOMPARE(autoLayoutPositions(w).size(), nodes);
    }

    // The first store lives in an inner block and is gone before the second is made, so the
    // positions checked at the end can have come only through storage.
    void layoutIsStored()
    {
        ManualScheduler time;
        MemoryLocalStorage storage;
        QString id;
        {
            WorkflowStore store(storage, time, time);
            id = store.createWorkflow(QStringLiteral("W"));
            // Both nodes start on the same spot, away from any expected result, so matching
            // positions must come from the layout.
            const QString a = store.addNode(id, customNode(QStringLiteral("a"), {5, 5}, QStringLiteral("aaaaaaaa")));
            const QString b = store.addNode(id, customNode(QStringLiteral("b"), {5, 5}, QStringLiteral("bbbbbbbb")));
            store.addEdge(id, newEdge(*store.workflow(id), a, b));
            const QString updated = store.workflow(id)->updatedAt;
            applyAutoLayout(store, id);
            QCOMPARE(store.workflow(id)->updatedAt, updated);
            // Virtual time moves on while the store still exists, so work it has scheduled within
            // this span runs before storage is read again.
            time.advance(500);
        }
        WorkflowStore reopened(storage, time, time);
        // One edge, two levels: the second node is 380 to the right of the first at the same
        // height.
        QCOMPARE(reopened.workflow(id)->nodes[0].position, QPointF(80, 200));
        QCOMPARE(reopened.workflow(id)->nodes[1].position, QPointF(460, 200));
    }

    // An export has to survive the way back: the written bytes are parsed and must give an equal
    // workflow, even with no nodes or edges.
    void workflowFile()
    {
        Workflow w = graph(0, {});
        w.name = QStringLiteral("Empty");
        w.createdAt = w.updatedAt = QStringLiteral("2026-01-01T00:00:00.000Z");
        const ExportFile file = workflowExport(w);
        // The file name is made from the workflow's id, "abc" here, and not from its name,
        // "Empty".
        QCOMPARE(file.fileName, QStringLiteral("workflow-abc.json"));
        QCOMPARE(file.mediaType, QStringLiteral("application/json"));
        // These two look at the text itself: the JSON is indented, two spaces at the top level and
        // four one level down, where the default settings hold the colour.
        QVERIFY(file.bytes.startsWith("{\n  \""));
        QVERIFY(file.bytes.contains("\n    \"color\": \"#818cf8\""));
        const QJsonObject back = QJsonDocument::fromJson(file.bytes).object();
        QCOMPARE(back.value(QStringLiteral("nodes")).toArray().size(), 0);
        QCOMPARE(back.value(QStringLiteral("edges")).toArray().size(), 0);
        QCOMPARE(settingsFromJson(back.value(QStringLiteral("settings")).toObject()), w.settings);
        QCOMPARE(workflowFromJson(back), w);
    }

    void report()
    {
        Workflow w = graph(4, {QStringLiteral("AB")});
        w.name = QStringLiteral("Prod");
        // By index: A and B are healthy, C is degraded and D was never measured. Latencies are set
        // on A and C alone.
        const char* health[] = {"healthy", "healthy", "degraded", "unknown"};
        for (int i = 0; i < 4; ++i)
            w.nodes[i].health = QString::fromLatin1(health[i]);
        w.nodes[0].latencyMs = 100;
        w.nodes[2].latencyMs = 700;
        // The time is passed in as milliseconds since 1970, so the exportedAt text below is fixed
        // and does not depend on when the test runs.
        const ExportFile file = workflowReport(w, 1767225600000);
        QCOMPARE(file.fileName, QStringLiteral("workflow-abc-report.json"));
        const QJsonObject r = QJsonDocument::fromJson(file.bytes).object();
        QCOMPARE(r.value(QStringLiteral("workflow")).toString(), QStringLiteral("Prod"));
        QCOMPARE(r.value(QStringLiteral("exportedAt")).toString(), QStringLiteral("2026-01-01T00:00:00.000Z"));
        QCOMPARE(r.value(QStringLiteral("services")).toInt(), 4);
        QCOMPARE(r.value(QStringLiteral("connections")).toInt(), 1);
        QCOMPARE(r.value(QStringLiteral("health")).toObject().value(QStringLiteral("degraded")).toInt(), 1);
        // The expected 200 is the two readings, 100 + 700, divided by all four nodes.
        QCOMPARE(r.value(QStringLiteral("avgLatencyMs")).toDouble(), 200.0);
        // Of the nodes with a result: the one never measured is no failure.
        QCOMPARE(r.value(QStringLiteral("successRate")).toDouble(), 2.0 / 3.0);
        QVERIFY(r.value(QStringLiteral("settings")).isObject());

        // The figures are optional values, so "no nodes" can be told apart from a latency or rate
        // of zero.
        const HealthFigures none = healthFigures(graph(0, {}));
        QVERIFY(!none.avgLatencyMs);
        // An empty workflow succeeds at nothing: no rate, rather than 100 %.
        QVERIFY(!none.successRate);
        const QJsonObject empty = QJsonDocument::fromJson(workflowReport(graph(0, {}), 0).bytes).object();
        // isNull() is false for a key that is absent, so the report must write the key with an
        // explicit null.
        QVERIFY(empty.value(QStringLiteral("avgLatencyMs")).isNull());
        QVERIFY(empty.value(QStringLiteral("successRate")).isNull());
    }

    void catalogue()
    {
        // Records are made from JSON shaped like the providers' answers, so reading the fields is
        // tested together with turning them into entries.
        const auto projects = record::fromJson<QList<vercel::Project>>(QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("prj")}, {QStringLiteral("name"), QStringLiteral("site")}}});
        const auto services = record::fromJson<QList<render::Service>>(QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("srv")}, {QStringLiteral("name"), QStringLiteral("api")},
                                         {QStringLiteral("serviceDetails"), QJsonObject{{QStringLiteral("url"), QStringLiteral("api.onrender.com")}}}},
                             QJsonObject{{QStringLiteral("id"), QStringLiteral("bg")}, {QStringLiteral("name"), QStringLiteral("worker")}}});
        const auto repos = record::fromJson<QList<github::Repo>>(QJsonArray{QJsonObject{{QStringLiteral("id"), 1296269}, {QStringLiteral("full_name"), QStringLiteral("octo/hello")},
                                      {QStringLiteral("html_url"), QStringLiteral("https://github.com/octo/hello")}}});
        // The order of the sum fixes the indexes below: 0 is the Vercel project, 1 and 2 are the
        // Render services, 3 is the repository.
        const QList<ResourceEntry> c = vercel::projectResources(projects) + render::serviceResources(services) +
                                       github::repoResources(repos);
        QCOMPARE(c.size(), 4);
        // The project JSON carries no address; it is derived from the name "site" and serves as
        // both health endpoint and service link.
        QCOMPARE(c[0], (ResourceEntry{QStringLiteral("vercel"), QStringLiteral("vercel_project"), QStringLiteral("prj"), QStringLiteral("site"),
                                      QStringLiteral("https://site.vercel.app"), QStringLiteral("https://site.vercel.app")}));
        QCOMPARE(c[1].healthEndpoint, std::optional<QString>(QStringLiteral("https://api.onrender.com")));
        // This service has no serviceDetails, hence neither address, but it is still listed.
        QVERIFY(!c[2].healthEndpoint && !c[2].serviceUrl);
        // The id arrives as a JSON number and must become plain digits, with no exponent or
        // decimals.
        QCOMPARE(c[3].resourceId, QStringLiteral("1296269"));
        QCOMPARE(c[3].resourceName, QStringLiteral("octo/hello"));
        // A repository has a page to open but nothing to poll for health.
        QVERIFY(!c[3].healthEndpoint);
        QCOMPARE(c[3].serviceUrl, std::optional<QString>(QStringLiteral("https://github.com/octo/hello")));
    }

    // Joined lists each read their own states, in order, however they nest; a list not read yet gives nothing.
    void joinedCatalogueListsReadTheirOwnStates()
    {
        // Makes an entry builder that stamps its type on each name it gets, so a result shows
        // which list it came from. The type is copied into a QString that the returned function
        // keeps.
        const auto named = [](const char* type) {
            return [type = QString::fromLatin1(type)](const QStringList& names) {
                QList<ResourceEntry> out;
                for (const QString& n : names)
                    out.append({QStringLiteral("p"), type, n, n, std::nullopt, std::nullopt});
                return out;
            };
        };
        const auto query = [](const char* name) {
            QueryOptions o;
            o.key = QueryKey{QString::fromLatin1(name)};
            return o;
        };
        // The second and third lists are joined first and then joined to the first one. The result
        // must be flat, with the queries in the order a, b, c, and entries() expects its states in
        // that same order.
        const CatalogueLists lists = catalogue::joined(
            {catalogue::fromList<QStringList>(query("a"), named("x")),
             catalogue::joined({catalogue::fromList<QStringList>(query("b"), named("y")),
                                catalogue::fromList<QStringList>(query("c"), named("z"))})});
        QCOMPARE(lists.queries.size(), 3);
        QCOMPARE(lists.queries.at(1).key, QueryKey{QStringLiteral("b")});
        // c is left without data and stands for a query that has not answered yet.
        QueryState a, b, c;
        a.data = makeData(QStringList{QStringLiteral("1")});
        b.data = makeData(QStringList{QStringLiteral("2"), QStringLiteral("3")});
        QStringList seen;
        for (const ResourceEntry& e : lists.entries({&a, &b, &c}))
            seen << e.resourceType + e.resourceId;
        // Type and id are put together: "1" was read by the first builder, "2" and "3" by the
        // second. A state shifted by one would show as a wrong letter.
        QCOMPARE(seen, (QStringList{QStringLiteral("x1"), QStringLiteral("y2"), QStringLiteral("y3")}));
        // The same joined lists pick up data that arrives later, because the states are read at
        // each call of entries().
        c.data = makeData(QStringList{QStringLiteral("4")});
        QCOMPARE(lists.entries({&a, &b, &c}).constLast().resourceType, QStringLiteral("z"));
    }

    // A name or host from provider data that would not read plainly as the resource's address gives none.
    void catalogueAddressesFromProviderData_data()
    {
        // An empty address in a row means the entry must have none at all.
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("value"); // the Vercel project name or the Render service's host
        QTest::addColumn<QString>("address");
        QTest::newRow("vercel name") << "vercel" << "my-site.v2" << "https://my-site.v2.vercel.app";
        // Put into an address, the part before the @ would read as user info, the part after it as
        // the host, and the fixed suffix would fall behind the #.
        QTest::newRow("vercel name with @") << "vercel" << "x@127.0.0.1:631/#" << "";
        // A slash ends the host part, so the host would be just "a".
        QTest::newRow("vercel name with a path") << "vercel" << "a/../b" << "";
        QTest::newRow("render host") << "render" << "api.onrender.com" << "https://api.onrender.com";
        // A value that is already a full address is kept as it stands, with its scheme, port and
        // path.
        QTest::newRow("render url") << "render" << "http://api.example:8080/health" << "http://api.example:8080/health";
        QTest::newRow("render host with user info") << "render" << "u@127.0.0.1" << "";
        QTest::newRow("render url with a fragment") << "render" << "https://a.example/#x" << "";
    }
    void catalogueAddressesFromProviderData()
    {
        QFETCH(QString, provider);
        QFETCH(QString, value);
        QFETCH(QString, address);
        // Only "vercel" takes the first branch; the value is the project's name there and the
        // service's url in the other one.
        const QList<ResourceEntry> c =
            provider == u"vercel"
                ? vercel::projectResources(record::fromJson<QList<vercel::Project>>(
                      QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("prj")}, {QStringLiteral("name"), value}}}))
                : render::serviceResources(record::fromJson<QList<render::Service>>(QJsonArray{
                      QJsonObject{{QStringLiteral("id"), QStringLiteral("srv")},
                                  {QStringLiteral("name"), QStringLiteral("api")},
                                  {QStringLiteral("serviceDetails"), QJsonObject{{QStringLiteral("url"), value}}}}}));
        // The resource is listed in either case; a value that is turned down costs it the address,
        // not its place.
        QCOMPARE(c.size(), 1);
        // value_or turns a missing address into an empty string, so one comparison serves both
        // kinds of row.
        QCOMPARE(c[0].healthEndpoint.value_or(QString()), address);
        QCOMPARE(c[0].serviceUrl.value_or(QString()), address);
    }

    void vocabularies()
    {
        // A connection without a type has its own colour, while an unrecognised type falls back to
        // grey.
        QCOMPARE(connectionColour(QString()), QStringLiteral("#818cf8"));
        QCOMPARE(connectionColour(QStringLiteral("database")), QStringLiteral("#f59e0b"));
        QCOMPARE(connectionColour(QStringLiteral("pigeon")), QStringLiteral("#909097"));
        // The resource types are the given providers' and the outside addresses'; any other reads as "custom".
        const ProviderInfos providers{vercel::providerInfo(), render::providerInfo(), github::providerInfo()};
        // Has to come before the lookups below: resourceType() is given no providers and answers
        // from what was set here.
        setResourceTypes(providers);
        QCOMPARE(resourceType(QStringLiteral("render_database")).label, QStringLiteral("Render Database"));
        QCOMPARE(resourceType(QStringLiteral("github_repo")).icon, QStringLiteral("git-branch"));
        QCOMPARE(resourceType(QStringLiteral("external_api")).label, QStringLiteral("External API"));
        QCOMPARE(resourceType(QStringLiteral("koyeb_app")).key, QStringLiteral("custom")); // its provider not given
        QCOMPARE(resourceType(QStringLiteral("other")).icon, QStringLiteral("hard-drive"));
        // A provider's colour is its info's; outside addresses and unknown providers have the outline colour.
        QCOMPARE(providerColour(providers, QStringLiteral("render")), QStringLiteral("#46e3b7"));
        QCOMPARE(providerColour(providers, QStringLiteral("github")), QStringLiteral("#818cf8"));
        QCOMPARE(providerColour(providers, QStringLiteral("external")), QStringLiteral("#909097"));
        QCOMPARE(providerColour(providers, QStringLiteral("other")), QStringLiteral("#909097"));
    }
};

CORVANE_TEST_APPLESS_MAIN(TestAutoLayout)

} // namespace tst_autolayout
#include "tst_autolayout.moc"
