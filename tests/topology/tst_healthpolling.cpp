/*
 * Drives a HealthPoller over a fake transport and a manual clock, so latencies, deadlines and
 * polling intervals are exact in simulated milliseconds. A test fills the per-host tables of the
 * Fixture, opens the workflow and advances time; answers arrive only then. What a pass concludes
 * is read from two places: node and edge records in the workflow store, and notifications in the
 * app store. The tests pin down the rules in between, from latency classes and expected statuses
 * to telling an outage from our own lost network, root causes, repeats, recovery and silences.
 */
#include "core/appstore.h"
#include "core/manualscheduler.h"
#include "core/query/networkstatus.h"
#include "faketransport.h"
#include "host/localstorage.h"
#include "host/net/httpgateway.h"
#include "providers/kit/catalogue.h"
#include "topology/healthpolling.h"
#include "topology/paneltext.h"
#include "topology/staleness.h"
#include "topology/workflowstore.h"
#include "core/timetext.h"

#include <QtTest>

#include "testmain.h"
namespace tst_healthpolling {

using namespace corvane;
using namespace corvane::test;

namespace {
// Built top to bottom: the poller comes after the stores, gateway and clock its constructor takes.
// The constructor makes a workflow but does not open it, so a test can add nodes and settings
// before the first pass.
struct Fixture {
    ManualScheduler time;
    MemoryLocalStorage storage;
    WorkflowStore workflows{storage, time, time};
    AppStore app{time};
    FakeTransport transport{time};
    HttpGateway gateway{AllowList({}), transport};
    HealthPoller poller{workflows, app, gateway, time, time};
    ManualNetworkStatus network;
    // A host missing here answers after 10 ms.
    QHash<QString, qint64> delays;  // by host
    // Checked before statuses: a host in this set gives an error, with no status at all.
    QSet<QString> failing;          // hosts that refuse
    QHash<QString, int> statuses;   // by host; 503 when absent
    QString id;

    Fixture()
    {
        transport.delayFor = [this](const HttpRequest& r) { return delays.value(r.url.host(), 10); };
        transport.handler = [this](const HttpRequest& r) {
            if (failing.contains(r.url.host()))
                return Result<HttpResponse>(Error{QStringLiteral("connection refused")});
            // Unless a node has an expected status, this default 503 still counts as an answer,
            // and after 10 ms it makes the node healthy.
            return Result<HttpResponse>(response(statuses.value(r.url.host(), 503), "down"));
        };
        id = workflows.createWorkflow(QStringLiteral("W"));
        poller.setNetwork(&network);
        // This host is asked when every node probe failed. It answers like the others unless a
        // test puts it in failing, so dead nodes alone read as an outage.
        poller.setProviderHosts([] { return QList<QUrl>{QUrl(QStringLiteral("https://api.provider.example/"))}; });
    }
    // Nodes named by letters, connected as "a>b b>c", each probed at "<letter>.example".
    QHash<QString, QString> graph(const QString& nodes, const QString& edges, bool alerting = true)
    {
        // Nodes are added in the order of the letters, so nodes[0] is the first letter. Edge text
        // is read by its first and last character: "a>b" makes a the source and b the target, so
        // names must be single letters.
        QHash<QString, QString> ids;
        for (QChar c : nodes)
            ids.insert(QString(c), addNode(QString(c)));
        for (const QString& e : edges.split(u' ', Qt::SkipEmptyParts)) {
            const QString edge = workflows.addEdge(id, newEdge(*workflows.workflow(id), ids[e.left(1)], ids[e.right(1)]));
            workflows.updateEdgeAlerts(id, edge, {.alertEnabled = alerting});
        }
        return ids;
    }
    void down(const QString& letters)
    {
        // Replaces the whole set, the provider host included. A test that wants that host down as
        // well must insert it after this call.
        failing.clear();
        for (QChar c : letters)
            failing.insert(QString(c) + QStringLiteral(".example"));
    }
    // The titles raised since the last call, sorted.
    QStringList told()
    {
        // Notifications already marked read are listed too, so an empty result means that not even
        // a quiet one was kept. Sorting makes the result independent of the order they were raised
        // in.
        QStringList titles;
        for (const Notification& n : app.state().notifications)
            if (!seen.contains(n.id))
                titles.append(n.title);
        for (const Notification& n : app.state().notifications)
            seen.insert(n.id);
        titles.sort();
        return titles;
    }
    // Ids that told() has handed out; one call with its result thrown away clears the slate for
    // what follows.
    QSet<QString> seen;

    QString addNode(const QString& name, bool probed = true)
    {
        // A custom node is not probed. Otherwise the name becomes the host, so "api" is probed at
        // api.example, which is the key to use in delays, failing and statuses.
        if (!probed)
            return workflows.addNode(id, customNode(name, {}, QStringLiteral("abcdefgh")));
        ResourceEntry e{QStringLiteral("render"), QStringLiteral("render_service"), name, name,
                        QStringLiteral("https://") + name + QStringLiteral(".example/health"), std::nullopt};
        return workflows.addNode(id, nodeFromResource(e, {}));
    }
    const WorkflowNode& node(const QString& nodeId) const { return *workflows.workflow(id)->node(nodeId); }
    const WorkflowEdge& edge(int i) const { return workflows.workflow(id)->edges[i]; }
    // One whole pass: opening runs one at once; the deadlines (the probes', then the provider hosts' check when
    // every probe failed) bound how long it can take.
    void pass()
    {
        // Opening the workflow that is already open runs a pass too, so calling this twice gives
        // two passes.
        poller.open(id);
        // Short enough that no periodic pass at the default 60000 ms falls inside; the tests that
        // count requests or changes rely on it.
        time.advance(2 * kProbeDeadlineMs + 1);
    }
};
} // namespace

class TestHealthPolling : public QObject {
    Q_OBJECT
private slots:
    void classification_data()
    {
        QTest::addColumn<qint64>("latency");
        QTest::addColumn<QString>("health");
        // -1 stands for no answer. It must be told apart before the limits are compared, or it
        // would fall below 500 and read as healthy.
        QTest::newRow("failed") << qint64(-1) << "unhealthy";
        QTest::newRow("0") << qint64(0) << "healthy";
        QTest::newRow("499") << qint64(499) << "healthy";
        // Each limit belongs to the worse class: 499 is healthy and 500 degraded, 1499 degraded
        // and 1500 unhealthy.
        QTest::newRow("500") << qint64(500) << "degraded";
        QTest::newRow("1499") << qint64(1499) << "degraded";
        QTest::newRow("1500") << qint64(1500) << "unhealthy";
    }
    void classification()
    {
        QFETCH(qint64, latency);
        QTEST(classifyLatency(latency), "health");
    }

    void edgeStatusFromItsEnds_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("status");
        QTest::newRow("healthy both") << "healthy" << "healthy" << "healthy";
        QTest::newRow("one degraded") << "healthy" << "degraded" << "degraded";
        QTest::newRow("unhealthy wins") << "degraded" << "unhealthy" << "unhealthy";
        // An end without data has no say: the edge takes the state of the other end, as for a
        // custom node next to a probed one.
        QTest::newRow("unknown is neither") << "unknown" << "healthy" << "healthy";
    }
    void edgeStatusFromItsEnds()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QTEST(edgeStatusFor(a, b), "status");
        QTEST(edgeStatusFor(b, a), "status");
    }

    void probeMeasuresTheAnswerWhateverItsStatus_data()
    {
        QTest::addColumn<qint64>("delay");
        QTest::addColumn<QString>("health");
        QTest::newRow("120 ms, 503") << qint64(120) << "healthy";
        QTest::newRow("499") << qint64(499) << "healthy";
        QTest::newRow("500") << qint64(500) << "degraded";
        QTest::newRow("1499") << qint64(1499) << "degraded";
        QTest::newRow("1500") << qint64(1500) << "unhealthy";
    }
    void probeMeasuresTheAnswerWhateverItsStatus()
    {
        QFETCH(qint64, delay);
        Fixture f;
        const QString a = f.addNode(QStringLiteral("api"));
        f.delays.insert(QStringLiteral("api.example"), delay);
        f.poller.open(f.id);
        // Exactly the delay, so the answer arrives in the last millisecond and the measured
        // latency equals it.
        f.time.advance(delay);
        QTEST(f.node(a).health, "health");
        QCOMPARE(f.node(a).latencyMs, std::optional<qint64>(delay));
        QCOMPARE(f.node(a).latencyHistory, QList<qint64>{delay});
        QVERIFY(f.node(a).lastChecked);
        // No credentials of any kind go to a health address.
        const HttpRequest& sent = f.transport.requests.constFirst();
        QCOMPARE(sent.method, QByteArray("GET"));
        QVERIFY(sent.headers.isEmpty());
        QVERIFY(!sent.hasBody);
    }

    void deadlineMakesTheNodeUnhealthy()
    {
        Fixture f;
        const QString a = f.addNode(QStringLiteral("slow"));
        // An earlier measurement, to show that a timeout clears latencyMs but neither adds to the
        // history nor empties it.
        f.workflows.updateNodeLatencyHistory(f.id, a, 42);
        f.delays.insert(QStringLiteral("slow.example"), 6000);
        f.pass();
        QCOMPARE(f.node(a).health, QStringLiteral("unhealthy"));
        QVERIFY(!f.node(a).latencyMs);
        QCOMPARE(f.node(a).latencyHistory, QList<qint64>{42});
        QVERIFY(f.node(a).lastChecked);
        // The only probe failed, so every probe did, and the poller asks a provider host. That one
        // answers, which makes the failure the node's own and lets it be written.
        QCOMPARE(f.transport.requests.size(), 2); // the probe, then one check of a provider's host
    }

    // Health is earned: a node starts unknown and is probed as soon as it is on the open workflow's canvas
    // (added, or put back by an undo), not at the next pass a minute later.
    // A pass writes every node's and edge's result, and the store says "changed" once for all of them: each
    // listener reads the whole workflow per change.
    void aPassIsOneChange()
    {
        Fixture f;
        f.statuses.insert(QStringLiteral("a.example"), 200);
        f.graph(QStringLiteral("abcd"), QStringLiteral("a>b b>c c>d"));
        f.poller.open(f.id);
        // Watching starts after open(), before any answer is in. Four nodes and three edges are
        // then written, seven results, and the signal must still come once.
        QSignalSpy changes(&f.workflows, &WorkflowStore::changed);
        f.time.advance(2 * kProbeDeadlineMs + 1);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(f.node(f.workflows.workflow(f.id)->nodes[0].id).health, QStringLiteral("healthy"));
        // Outside a pass every edit is its own change.
        f.workflows.updateNodePosition(f.id, f.workflows.workflow(f.id)->nodes[0].id, QPointF(5, 5));
        // The batch of the pass must be over by now, or this edit would not count as a change of
        // its own.
        QCOMPARE(changes.size(), 2);
    }
    void healthIsEarned()
    {
        Fixture f;
        f.poller.open(f.id);
        // An empty canvas sends nothing, and it does not make the poller ask the provider host
        // either.
        f.time.advance(100);
        QCOMPARE(f.transport.requests.size(), 0);
        const QString a = f.addNode(QStringLiteral("api"));
        QCOMPARE(f.node(a).health, QStringLiteral("unknown"));
        QVERIFY(!f.node(a).lastChecked);
        f.time.advance(20);
        QCOMPARE(f.transport.requests.size(), 1);
        QCOMPARE(f.node(a).health, QStringLiteral("healthy"));
        QCOMPARE(f.node(a).latencyMs, std::optional<qint64>(10));

        // A copy, because the record in the store goes away with removeNode(). It still holds its
        // healthy result, and the restored node is probed all the same.
        const WorkflowNode removed = f.node(a);
        f.workflows.removeNode(f.id, a);
        f.workflows.restoreNode(f.id, removed, 0);
        f.time.advance(20);
        QCOMPARE(f.transport.requests.size(), 2);
        // Only the node that came back is probed, and the periodic pass keeps its rhythm.
        f.addNode(QStringLiteral("web"));
        f.time.advance(20);
        QCOMPARE(f.transport.requests.size(), 3);
        QCOMPARE(f.transport.requests.constLast().url.host(), QStringLiteral("web.example"));
    }

    // A pass that finds our own network gone leaves the results as they were, and the editor draws them stale:
    // no node and no connection keeps its colour, and each card says how old its last result is.
    void offlineResultsReadStale()
    {
        Fixture f;
        const auto ids = f.graph(QStringLiteral("ab"), QStringLiteral("a>b"));
        f.addNode(QStringLiteral("box"), false);
        // With a timer the five minutes below would run passes and renew lastChecked.
        f.workflows.updateWorkflowSettings(f.id, {.pollingIntervalMs = 0}); // no pass but the ones asked for
        f.pass();
        // The age runs from the answer, so it also holds the rest of pass(), too little to turn 5
        // minutes into 6.
        f.time.advance(5 * 60000);
        f.network.setOnline(false);
        // The system's word is enough: the poller is offline at once, with no time advanced and no
        // probe awaited.
        f.poller.refresh();
        QVERIFY(f.poller.offline());
        const Workflow stale = staleView(*f.workflows.workflow(f.id));
        QCOMPARE(f.node(ids[QStringLiteral("a")]).health, QStringLiteral("healthy")); // nothing written
        QCOMPARE(stale.nodes[0].health, QStringLiteral("stale"));
        QVERIFY(!stale.nodes[0].latencyMs);
        QCOMPARE(stale.nodes[2].health, QStringLiteral("unknown")); // never measured stays so
        QCOMPARE(stale.edges[0].edgeStatus, QStringLiteral("unknown"));
        QCOMPARE(staleText(stale.nodes[0], f.time.nowMs()), QStringLiteral("último dato hace 5 min"));
        QCOMPARE(staleText(stale.nodes[2], f.time.nowMs()), QStringLiteral("sin datos"));
        QCOMPARE(inspector::statusBar(stale).first().value, QStringLiteral("Sin datos"));
    }

    void customNodesAreNotProbed()
    {
        Fixture f;
        const QString custom = f.addNode(QStringLiteral("box"), false);
        const QString api = f.addNode(QStringLiteral("api"));
        // The unprobed node is the source, so only the target can give a latency, and it alone
        // decides the edge's status.
        f.workflows.addEdge(f.id, newEdge(*f.workflows.workflow(f.id), custom, api));
        f.pass();
        QCOMPARE(f.transport.requests.size(), 1);
        QCOMPARE(f.node(custom).health, QStringLiteral("unknown"));
        QCOMPARE(f.edge(0).edgeStatus, QStringLiteral("healthy"));
        QCOMPARE(f.edge(0).targetLatencyMs, std::optional<qint64>(10));
        QVERIFY(!f.edge(0).sourceLatencyMs);
    }

    // Provider data never points probes at this machine or its networks; an address the person typed may, and
    // the node panel says which it is.
    void localAddressesOnlyWhenTyped_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<bool>("probed");
        QTest::addColumn<QString>("note");
        QTest::newRow("a service url on loopback") << "render" << "http://127.0.0.1:631/" << false
                                                   << "Sin sondeo: dirección loopback tomada de los datos del proveedor";
        // The part before the @ is user info and the part after the # a fragment; the host is
        // 127.0.0.1. Only parsing the address shows that, not looking at how the text ends.
        QTest::newRow("an @ in a project name") << "vercel" << "https://x@127.0.0.1:631/#.vercel.app" << false
                                                << "Sin sondeo: dirección loopback tomada de los datos del proveedor";
        QTest::newRow("a private service url") << "render" << "https://10.1.2.3/health" << false
                                               << "Sin sondeo: dirección private network tomada de los datos del proveedor";
        QTest::newRow("the metadata service") << "render" << "http://169.254.169.254/" << false
                                              << "Sin sondeo: dirección metadata service tomada de los datos del proveedor";
        QTest::newRow("a public service url") << "render" << "https://api.example/health" << true << "";
        QTest::newRow("typed loopback") << "external" << "http://127.0.0.1:8080/health" << true
                                        << "Dirección loopback, escrita por ti";
        QTest::newRow("typed private") << "external" << "http://192.168.1.5/" << true << "Dirección private network, escrita por ti";
    }
    void localAddressesOnlyWhenTyped()
    {
        QFETCH(QString, provider);
        QFETCH(QString, endpoint);
        QFETCH(bool, probed);
        QFETCH(QString, note);
        Fixture f;
        // Provider and type change together: external with external_api stands for an address the
        // person typed, the rest for provider data.
        ResourceEntry e{provider, provider == u"external" ? QStringLiteral("external_api") : QStringLiteral("render_service"),
                        QStringLiteral("id"), QStringLiteral("name"), endpoint, endpoint};
        const QString n = f.workflows.addNode(f.id, nodeFromResource(e, {}));
        QCOMPARE(probeAddressNote(f.node(n)).text, note);
        QCOMPARE(probeAddressNote(f.node(n)).refused, !probed);
        f.poller.open(f.id);
        f.time.advance(100);
        // A refused address leaves no probe, and having no probe does not count as every probe
        // failing: the provider host is not asked either.
        QCOMPARE(f.transport.requests.size(), probed ? 1 : 0);
        if (probed)
            QCOMPARE(f.transport.requests.constFirst().url.host(), QUrl(endpoint).host());
    }

    // Two passes with "db" down. `told`: notifications that reach the person; `quiet`: ones kept for the history
    // only (the node raises no alert).
    void downtimeAlerts_data()
    {
        QTest::addColumn<bool>("downtime");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<int>("told");
        QTest::addColumn<int>("quiet");
        QTest::newRow("alerts and downtime on, every pass") << true << true << 2 << 0;
        QTest::newRow("alerts and downtime on, once") << true << false << 1 << 0;
        // Two failing passes leave a single quiet entry even with repeat on.
        QTest::newRow("downtime off") << false << true << 0 << 1;
    }
    void downtimeAlerts()
    {
        QFETCH(bool, downtime);
        QFETCH(bool, repeat);
        Fixture f;
        f.workflows.updateWorkflowSettings(f.id, {.repeatAlerts = repeat});
        const QString source = f.addNode(QStringLiteral("db"));
        const QString target = f.addNode(QStringLiteral("web"));
        const QString e = f.workflows.addEdge(f.id, newEdge(*f.workflows.workflow(f.id), source, target));
        f.workflows.updateEdgeAlerts(f.id, e, {.alertEnabled = true, .downtimeAlert = downtime});
        // web still answers, so this is no network loss and the pass writes its results.
        f.failing.insert(QStringLiteral("db.example"));
        f.pass();
        QCOMPARE(f.edge(0).edgeStatus, QStringLiteral("unhealthy")); // in the same pass as its end
        f.pass();
        const QList<Notification>& all = f.app.state().notifications;
        QTEST(int(std::count_if(all.cbegin(), all.cend(), [](const Notification& n) { return !n.read; })), "told");
        QTEST(int(std::count_if(all.cbegin(), all.cend(), [](const Notification& n) { return n.read; })), "quiet");
        {
            const Notification& n = f.app.state().notifications.constFirst();
            QCOMPARE(n.title, QStringLiteral("db está caído")); // the end that is down, not the other one
            QCOMPARE(n.service, QStringLiteral("render"));
            QCOMPARE(n.severity, QStringLiteral("error"));
            QCOMPARE(n.body, QStringLiteral("Workflow: W"));
        }
    }

    void aPassFinishingDuringADragWritesNothing()
    {
        Fixture f;
        const QString a = f.addNode(QStringLiteral("api"));
        f.delays.insert(QStringLiteral("api.example"), 300);
        f.poller.open(f.id);
        // The drag starts with the probe already under way, so it is the write that must be held
        // off, not the request.
        f.poller.setDragging(true);
        f.time.advance(300);
        QCOMPARE(f.node(a).health, QStringLiteral("unknown")); // as it was added, untouched
        QVERIFY(!f.node(a).lastChecked);
        f.poller.setDragging(false);
        f.poller.refresh();
        f.time.advance(300);
        QVERIFY(f.node(a).lastChecked);
    }

    void timerRules()
    {
        Fixture f;
        f.addNode(QStringLiteral("api"));
        f.poller.open(f.id);
        QCOMPARE(f.poller.passesStarted(), 1u);
        f.time.advance(60000);
        QCOMPARE(f.poller.passesStarted(), 2u);
        f.poller.refresh(); // an extra pass; the rhythm stays
        QCOMPARE(f.poller.passesStarted(), 3u);
        f.time.advance(60000);
        QCOMPARE(f.poller.passesStarted(), 4u);

        f.workflows.updateWorkflowSettings(f.id, {.pollingIntervalMs = 300000});
        QCOMPARE(f.poller.passesStarted(), 5u); // at once
        // The new interval counts from the change: 299999 ms later nothing is due, and one more
        // millisecond brings the pass.
        f.time.advance(299999);
        QCOMPARE(f.poller.passesStarted(), 5u);
        f.time.advance(1);
        QCOMPARE(f.poller.passesStarted(), 6u);

        f.workflows.updateWorkflowSettings(f.id, {.pollingIntervalMs = 0}); // manual
        QCOMPARE(f.poller.passesStarted(), 7u);
        QVERIFY(!f.poller.timerActive());
        f.time.advance(600000);
        QCOMPARE(f.poller.passesStarted(), 7u);

        f.workflows.updateWorkflowSettings(f.id, {.pollingIntervalMs = 30000});
        f.poller.close();
        QVERIFY(!f.poller.timerActive());
        // Read after the new settings, which may start a pass of their own. The 120000 ms then
        // cover four intervals of 30000 in which nothing may start.
        const quint64 passes = f.poller.passesStarted();
        f.time.advance(120000);
        QCOMPARE(f.poller.passesStarted(), passes);
    }

    void anOlderPassNeverOverwritesANewerOne()
    {
        Fixture f;
        const QString a = f.addNode(QStringLiteral("api"));
        int calls = 0;
        // Replaces the fixture's lookup by host: the first request takes 3000 ms, later ones 100.
        f.transport.delayFor = [&calls](const HttpRequest&) { return ++calls == 1 ? 3000 : 100; };
        f.poller.open(f.id);   // pass 1: slow, answers at 3000 ms
        f.time.advance(1000);
        f.poller.refresh();    // pass 2: answers at 1100 ms
        f.time.advance(100);
        QCOMPARE(f.node(a).latencyMs, std::optional<qint64>(100));
        f.time.advance(2000);  // pass 1 finishes last; its older result is dropped
        QCOMPARE(f.node(a).latencyMs, std::optional<qint64>(100));
        // The dropped 3000 must be missing from the history as well.
        QCOMPARE(f.node(a).latencyHistory, QList<qint64>{100});
    }

    void aDeletedWorkflowEndsThePass()
    {
        Fixture f;
        f.addNode(QStringLiteral("api"));
        f.delays.insert(QStringLiteral("api.example"), 200);
        f.poller.open(f.id);
        // The probe is still out. Its answer must find the workflow gone and neither bring it back
        // nor raise anything.
        f.workflows.deleteWorkflow(f.id);
        f.time.advance(200);
        QVERIFY(f.workflows.workflows().isEmpty());
        QVERIFY(f.app.state().notifications.isEmpty());
    }

    // Our own network gone: every probe and the providers' hosts fail, or the system says so. Nothing is written or
    // raised, the poller says "offline"; when the system's network returns, one pass runs at once.
    void offlinePassesChangeNothing_data()
    {
        QTest::addColumn<bool>("systemOffline");
        QTest::newRow("every probe and the provider hosts fail") << false;
        QTest::newRow("the system says offline") << true;
    }
    void offlinePassesChangeNothing()
    {
        QFETCH(bool, systemOffline);
        Fixture f;
        const auto ids = f.graph(QStringLiteral("ab"), QStringLiteral("a>b"));
        // A first good pass gives the records something to lose: health, latency and lastChecked.
        f.pass();
        const Workflow before = *f.workflows.workflow(f.id);
        QSignalSpy offline(&f.poller, &HealthPoller::offlineChanged);
        if (systemOffline)
            f.network.setOnline(false);
        else
            f.down(QStringLiteral("ab"));
        // Comes after down(), which clears the set. In the first row this is what turns failing
        // nodes into a lost network.
        f.failing.insert(QStringLiteral("api.provider.example"));
        f.poller.refresh();
        f.time.advance(2 * kProbeDeadlineMs + 1);
        QVERIFY(f.poller.offline());
        QCOMPARE(offline.size(), 1);
        QCOMPARE(*f.workflows.workflow(f.id), before);
        QVERIFY(f.told().isEmpty());

        const quint64 passes = f.poller.passesStarted();
        f.down(QString());
        f.failing.remove(QStringLiteral("api.provider.example"));
        // In the first row the system never said offline, so this is no change and the test has to
        // ask for the pass itself.
        f.network.setOnline(true);
        if (systemOffline)
            QCOMPARE(f.poller.passesStarted(), passes + 1);
        else
            f.poller.refresh();
        f.time.advance(2 * kProbeDeadlineMs + 1);
        QVERIFY(!f.poller.offline());
        QVERIFY(f.workflows.workflow(f.id)->node(ids[QStringLiteral("a")])->lastChecked != before.node(ids[QStringLiteral("a")])->lastChecked);
    }

    // The nodes are down but the providers answer: that is an outage, not our network.
    void deadNodesWithLiveProvidersAreAnOutage()
    {
        Fixture f;
        const auto ids = f.graph(QStringLiteral("ab"), QStringLiteral("a>b"));
        f.down(QStringLiteral("ab"));
        f.pass();
        QVERIFY(!f.poller.offline());
        QCOMPARE(f.node(ids[QStringLiteral("b")]).health, QStringLiteral("unhealthy"));
        // b is down too and is drawn so, but its alert is held back because a, upstream of it, is
        // the root.
        QCOMPARE(f.told(), QStringList{QStringLiteral("a está caído")});
        QCOMPARE(f.node(ids[QStringLiteral("b")]).affectedBy, std::optional<QString>(ids[QStringLiteral("a")]));
    }

    // Who raises an alert when several nodes are down: only the roots, unless the workflow asks for every node.
    void rootCause_data()
    {
        QTest::addColumn<QString>("edges");
        QTest::addColumn<QString>("down");
        QTest::addColumn<bool>("rootCauseOnly");
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<QString>("affected"); // "c:a" — c is marked as affected by a
        const auto said = [](std::initializer_list<const char*> names) {
            QStringList l;
            for (const char* n : names)
                l << QString::fromLatin1(n) + QStringLiteral(" está caído");
            return l;
        };
        // b is up between them, and c is still put down to a: the search upstream goes through
        // healthy nodes.
        QTest::newRow("chain, ends down") << "a>b b>c" << "ac" << true << said({"a"}) << "c:a";
        QTest::newRow("chain, middle down") << "a>b b>c" << "b" << true << said({"b"}) << "";
        QTest::newRow("chain, all down") << "a>b b>c" << "abc" << true << said({"a"}) << "b:a c:a"; // the root, not the nearest down node
        // The same through two branches: both b and c are up, and a is still found.
        QTest::newRow("diamond, top and bottom") << "a>b a>c b>d c>d" << "ad" << true << said({"a"}) << "d:a";
        // a is up, so b and c are both roots. d has two causes and one place to record one; either
        // is accepted.
        QTest::newRow("diamond, both sides") << "a>b a>c b>d c>d" << "bcd" << true << said({"b", "c"}) << "d:b|d:c";
        QTest::newRow("switched off") << "a>b b>c" << "ac" << false << said({"a", "c"}) << "";
    }
    void rootCause()
    {
        QFETCH(QString, edges);
        QFETCH(QString, down);
        QFETCH(bool, rootCauseOnly);
        QFETCH(QString, affected);
        Fixture f;
        // All four letters exist in every row. In the chains d stands alone and answers, so not
        // every probe fails, even with a, b and c down.
        const auto ids = f.graph(QStringLiteral("abcd"), edges);
        f.workflows.updateWorkflowSettings(f.id, {.rootCauseOnly = rootCauseOnly});
        f.down(down);
        f.pass();
        QTEST(f.told(), "told");
        QStringList marks;
        for (const WorkflowNode& n : f.workflows.workflow(f.id)->nodes)
            if (n.affectedBy)
                marks << n.label + u':' + ids.key(*n.affectedBy);
        QVERIFY2(affected.split(u'|').contains(marks.join(u' ')), qPrintable(marks.join(u' ')));
        // The root's own notification names what it takes down with it.
        if (rootCauseOnly && !affected.isEmpty())
            QVERIFY(std::any_of(f.app.state().notifications.cbegin(), f.app.state().notifications.cend(),
                                [](const Notification& n) { return n.body.contains(QStringLiteral(" · afecta a ")); }));
    }

    // Pass by pass ("a" down, "-" all up, "s" slow at 900 ms) with the workflow's rules, what is raised at each.
    void rulesOverPasses_data()
    {
        QTest::addColumn<QString>("passes");
        QTest::addColumn<int>("failuresToDown");
        QTest::addColumn<int>("passesToRecover");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<QString>("told");
        QTest::newRow("every pass while down, then the recovery") << "-aa-" << 1 << 1 << true << "- D D R";
        // The good second pass resets the count: the third pass is failure one again, the fourth
        // is failure two and raises D, and the fifth repeats it.
        QTest::newRow("two failures in a row") << "a-aaa" << 2 << 1 << true << "- - - D D";
        QTest::newRow("flapping below the threshold") << "a-a-a-" << 2 << 1 << true << "- - - - - -";
        QTest::newRow("once, then the recovery") << "aaa--" << 1 << 1 << false << "D - - R -";
        // The good second pass is one of two, and the failure after it starts that count afresh.
        // The node was never declared recovered, so there is no second D; passes four and five
        // then make R.
        QTest::newRow("recovery after two good passes") << "a-a--" << 1 << 2 << false << "D - - - R";
    }
    void rulesOverPasses()
    {
        QFETCH(QString, passes);
        QFETCH(int, failuresToDown);
        QFETCH(int, passesToRecover);
        QFETCH(bool, repeat);
        Fixture f;
        const auto ids = f.graph(QStringLiteral("ab"), QStringLiteral("a>b"));
        // No timer, so the 60000 ms advanced per pass below start no passes beyond those asked
        // for.
        f.workflows.updateWorkflowSettings(f.id, {.pollingIntervalMs = 0, .failuresToDown = failuresToDown,
                                                  .passesToRecover = passesToRecover, .repeatAlerts = repeat});
        QStringList told;
        f.poller.open(f.id);
        // One deadline is enough here: both nodes answer, so no provider check follows. The call
        // to told() then discards whatever this first pass raised.
        f.time.advance(kProbeDeadlineMs + 1);
        f.told();
        for (QChar c : passes) {
            // Only a ever fails; b keeps answering, so a failure is never taken for a lost
            // network.
            f.down(c == u'a' ? QStringLiteral("a") : QString());
            f.poller.refresh();
            f.time.advance(60000);
            QString t;
            for (const QString& title : f.told())
                t += title.endsWith(QStringLiteral("está caído")) ? QStringLiteral("D")
                     : title.contains(QStringLiteral("se ha recuperado")) ? QStringLiteral("R")
                                                                          : QStringLiteral("?");
            // Below the threshold a failed pass leaves the card as it was.
            if (c == u'a' && t.isEmpty() && failuresToDown > 1 && !told.isEmpty() && told.constLast() == u"-")
                QCOMPARE(f.node(ids[QStringLiteral("a")]).health, QStringLiteral("healthy"));
            told << (t.isEmpty() ? QStringLiteral("-") : t);
        }
        QTEST(told.join(u' '), "told");
    }

    // An expected status: an answer outside it is a failure; a latency threshold raises "va lento".
    void expectedStatusAndSlowness_data()
    {
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("delay");
        QTest::addColumn<QString>("health");
        QTest::addColumn<QStringList>("told");
        const QStringList none;
        QTest::newRow("any answer counts") << "any" << 503 << qint64(10) << "healthy" << none;
        // Both hosts answer 503, but only a expects 2xx; b accepts any status and stays up.
        QTest::newRow("2xx refuses a 503") << "2xx" << 503 << qint64(10) << "unhealthy" << QStringList{QStringLiteral("a está caído")};
        QTest::newRow("2xx-3xx takes a 302") << "2xx-3xx" << 302 << qint64(10) << "healthy" << none;
        QTest::newRow("a list") << "200, 204" << 204 << qint64(10) << "healthy" << none;
        QTest::newRow("slow above the edge's threshold") << "any" << 200 << qint64(700) << "degraded" << QStringList{QStringLiteral("b va lento")};
        // Health and alert go separate ways: 1600 ms is past 1500 and draws unhealthy, yet an
        // answer did come, so the alert says slow and not down.
        QTest::newRow("very slow with a threshold is slow, not down") << "any" << 200 << qint64(1600) << "unhealthy" << QStringList{QStringLiteral("b va lento")};
    }
    void expectedStatusAndSlowness()
    {
        QFETCH(QString, expected);
        QFETCH(int, status);
        QFETCH(qint64, delay);
        Fixture f;
        const auto ids = f.graph(QStringLiteral("ab"), QStringLiteral("a>b"));
        // The slow rows look at b, the only host given the delay; the others look at a. 700 and
        // 1600 choose b, 10 chooses a.
        const QString probedNode = delay > 100 ? ids[QStringLiteral("b")] : ids[QStringLiteral("a")];
        f.workflows.updateNodeAlerts(f.id, probedNode, {.expectedStatus = expected});
        f.statuses.insert(QStringLiteral("a.example"), status);
        f.statuses.insert(QStringLiteral("b.example"), status);
        // The edge's latency threshold is not set, so its default applies; the rows place it
        // between 10 and 700 ms.
        f.delays.insert(QStringLiteral("b.example"), delay);
        f.pass();
        QTEST(f.node(probedNode).health, "health");
        QTEST(f.told(), "told");
    }

    // Silenced nodes, or a silenced workflow, are probed and drawn and raise nothing; a silence that ended does not count.
    void silencing_data()
    {
        QTest::addColumn<bool>("wholeWorkflow");
        QTest::addColumn<qint64>("untilFromNow"); // 0: until switched back on; negative: already over
        QTest::addColumn<bool>("quiet");
        QTest::newRow("node, for an hour") << false << qint64(3600000) << true;
        QTest::newRow("node, until switched on") << false << qint64(0) << true;
        // The record still says silenced; its end, one second ago, is what lets the alert through.
        QTest::newRow("node, silence over") << false << qint64(-1000) << false;
        QTest::newRow("workflow") << true << qint64(0) << true;
    }
    void silencing()
    {
        QFETCH(bool, wholeWorkflow);
        QFETCH(qint64, untilFromNow);
        Fixture f;
        const auto ids = f.graph(QStringLiteral("ab"), QStringLiteral("a>b"));
        // Zero gives no end time at all. Otherwise the end is the current simulated time plus the
        // offset, as text.
        Silence silence{true, untilFromNow == 0 ? std::nullopt : std::optional<QString>(isoUtcMs(f.time.nowMs() + untilFromNow))};
        if (wholeWorkflow)
            f.workflows.updateWorkflowSettings(f.id, {.silence = silence});
        else
            f.workflows.updateNodeAlerts(f.id, ids[QStringLiteral("a")], {.silence = silence});
        f.down(QStringLiteral("a"));
        f.pass();
        QCOMPARE(f.node(ids[QStringLiteral("a")]).health, QStringLiteral("unhealthy"));
        QFETCH(bool, quiet);
        // told() lists quiet notifications as well, so a silence keeps nothing even for the
        // history, unlike switching the downtime alert off.
        QCOMPARE(f.told().isEmpty(), quiet);
    }
};

CORVANE_TEST_GUILESS_MAIN(TestHealthPolling)

} // namespace tst_healthpolling
#include "tst_healthpolling.moc"
