/*
 * Probes the health endpoints of the open workflow's nodes on a timer, on demand and when an
 * address changes, and writes the results back to the workflow store. A pass copies the workflow,
 * runs its probes side by side, then checks that it is neither outdated nor the result of a lost
 * network. What remains goes through the outage tracker, whose verdict sets node health first,
 * then edge states, then notifications. Passes may overlap, so each has a number, and shared
 * counters decide which results may still be written.
 */
#include "healthpolling.h"

#include "paneltext.h"

#include "core/appstore.h"
#include "core/clock.h"
#include "core/query/networkstatus.h"
#include "core/timetext.h"
#include "host/net/addressscope.h"
#include "host/net/httpgateway.h"
#include "workflowstore.h"

#include <QPointer>

namespace corvane {

// A negative latency stands for a probe without a usable answer. Each limit belongs to the slower
// class: 499 is healthy, 500 and 1499 are degraded, 1500 is unhealthy.
QString classifyLatency(qint64 latencyMs)
{
    if (latencyMs < 0)
        return QStringLiteral("unhealthy");
    if (latencyMs < 500)
        return QStringLiteral("healthy");
    if (latencyMs < 1500)
        return QStringLiteral("degraded");
    return QStringLiteral("unhealthy");
}

// The worse end decides. Any other text than the two tested here counts as healthy, so an edge
// between a degraded node and one not yet measured is degraded, and between two unmeasured nodes
// healthy.
QString edgeStatusFor(const QString& a, const QString& b)
{
    if (a == u"unhealthy" || b == u"unhealthy")
        return QStringLiteral("unhealthy");
    if (a == u"degraded" || b == u"degraded")
        return QStringLiteral("degraded");
    return QStringLiteral("healthy");
}

ProbeAddress probeOrigin(const WorkflowNode& node)
{
    return node.provider == u"external" ? ProbeAddress::Typed : ProbeAddress::FromProviderData;
}

// Decides whether a local address may be probed, by who supplied it: from provider data it is
// refused and runPass leaves the node out; typed by the user it is probed and merely pointed out.
// No endpoint, or one that is not local, gives an empty note.
ProbeAddressNote probeAddressNote(const WorkflowNode& node)
{
    if (!node.healthEndpoint || node.healthEndpoint->isEmpty())
        return {};
    const LocalKind kind = localKind(QUrl(*node.healthEndpoint));
    if (kind == LocalKind::None)
        return {};
    if (probeOrigin(node) == ProbeAddress::FromProviderData)
        return {true, QStringLiteral("Sin sondeo: dirección %1 tomada de los datos del proveedor").arg(localKindText(kind))};
    return {false, QStringLiteral("Dirección %1, escrita por ti").arg(localKindText(kind))};
}

// Measures one request on the monotonic clock, so a change of the system time cannot distort it.
// Failure, abort and lateness all end in the same default answer, which callers recognise by its
// negative latency. An answer with an error status is still an answer: its status is handed on for
// the caller to judge.
QCoro::Task<ProbeAnswer> probeEndpoint(HttpGateway& gateway, Scheduler& scheduler, const Clock& clock, ProbeTarget endpoint)
{
    const qint64 start = clock.monotonicMs();
    AbortSignal deadline;
    // The timer's callback may run after this coroutine has finished and its local signal is gone;
    // the guarded pointer is null by then.
    QPointer<AbortSignal> signal(&deadline);
    ScheduledCall timer = scheduler.schedule(kProbeDeadlineMs, [signal] {
        if (signal)
            signal->abort();
    });
    const Result<HttpResponse> answer = co_await gateway.probe(QUrl(endpoint.address), endpoint.origin, signal);
    const qint64 elapsed = clock.monotonicMs() - start;
    // The elapsed time is compared as well, because a late answer can be handled before the
    // timer's callback has had its turn to abort.
    if (!answer || deadline.isAborted() || elapsed > kProbeDeadlineMs)
        co_return ProbeAnswer{};
    co_return ProbeAnswer{elapsed, answer.value().status};
}

QCoro::Task<PassAnswers> probePass(HttpGateway& gateway, Scheduler& scheduler, const Clock& clock,
                                   QList<ProbeTarget> endpoints, QList<QUrl> providerHosts)
{
    // A QCoro task starts running when it is created, so this loop sets all probes going at once.
    // Awaiting them in order afterwards keeps answer i paired with endpoint i, and the pass lasts
    // about as long as its slowest probe, not the sum.
    std::vector<QCoro::Task<ProbeAnswer>> probes;
    for (const ProbeTarget& endpoint : endpoints)
        probes.push_back(probeEndpoint(gateway, scheduler, clock, endpoint));
    PassAnswers answers;
    bool anyAnswer = false;
    for (auto& probe : probes) {
        answers.probes.append(co_await std::move(probe));
        anyAnswer = anyAnswer || answers.probes.constLast().latencyMs >= 0;
    }
    // One answer from any node, whatever its status, proves the network works. Only when every
    // probe failed are the provider hosts asked, to tell dead nodes from a lost connection.
    if (anyAnswer || answers.probes.isEmpty() || providerHosts.isEmpty())
        co_return answers;
    std::vector<QCoro::Task<ProbeAnswer>> checks;
    for (const QUrl& host : providerHosts)
        // The settings' hosts: typed, not taken from any answer.
        checks.push_back(probeEndpoint(gateway, scheduler, clock, {host.toString(), ProbeAddress::Typed}));
    answers.hostsReachable = false;
    // The await stands left of the "||" so that every check is awaited, even after one host has
    // answered.
    for (auto& check : checks)
        answers.hostsReachable = (co_await std::move(check)).latencyMs >= 0 || answers.hostsReachable;
    co_return answers;
}

AlertRules alertRulesFor(const Workflow& w, const WorkflowNode& node)
{
    AlertRules r;
    // A node's own value wins over the workflow's setting.
    r.failuresToDown = node.failuresToDown.value_or(w.settings.failuresToDown);
    r.passesToRecover = node.passesToRecover.value_or(w.settings.passesToRecover);
    r.rootCauseOnly = w.settings.rootCauseOnly;
    // A node that raises no alert still leaves its outage in the history, once, with its recovery.
    r.everyPass = w.settings.repeatAlerts && alertingNodes(w).contains(node.id);
    r.expected = parseExpectedStatus(node.expectedStatus).value_or(ExpectedStatus{});
    if (w.settings.alertsEnabled && w.settings.globalLatencyThresholdMs > 0)
        r.slowAboveMs = w.settings.globalLatencyThresholdMs;
    // The strictest limit wins, and only edges leading into the node count. With a global
    // threshold of 800 and incoming edges at 600 and 1000, the result is 600; with neither set,
    // slowAboveMs stays empty and slowness has no limit of its own.
    for (const WorkflowEdge& e : w.edges)
        if (e.target == node.id && e.alertEnabled && e.latencyThresholdMs > 0)
            r.slowAboveMs = std::min(r.slowAboveMs.value_or(e.latencyThresholdMs), e.latencyThresholdMs);
    return r;
}

// An empty workflow does not count as having its alerts off, since it has no node that could raise
// one.
bool alertsOff(const Workflow& w) { return !w.nodes.isEmpty() && alertingNodes(w).isEmpty(); }

QString outageTopic(const QString& workflowId, const QString& nodeId)
{
    return QStringLiteral("node-") + workflowId + QLatin1Char('-') + nodeId;
}

// The nodes whose outages are announced. A global latency threshold with alerts on covers them
// all; otherwise an edge that has both its alert and its downtime alert on covers its two ends.
QSet<QString> alertingNodes(const Workflow& w)
{
    QSet<QString> nodes;
    if (w.settings.alertsEnabled && w.settings.globalLatencyThresholdMs > 0) {
        for (const WorkflowNode& n : w.nodes)
            nodes.insert(n.id);
        return nodes;
    }
    for (const WorkflowEdge& e : w.edges) {
        if (e.alertEnabled && e.downtimeAlert) {
            nodes.insert(e.source);
            nodes.insert(e.target);
        }
    }
    return nodes;
}

HealthPoller::HealthPoller(WorkflowStore& workflows, AppStore& app, HttpGateway& gateway, Scheduler& scheduler,
                           const Clock& clock, QObject* parent)
    : QObject(parent)
    , m_workflows(workflows)
    , m_app(app)
    , m_gateway(gateway)
    , m_scheduler(scheduler)
    , m_clock(clock)
{
    connect(&workflows, &WorkflowStore::changed, this, &HealthPoller::onStoreChanged);
}

qint64 HealthPoller::currentInterval() const
{
    const Workflow* w = m_workflowId ? m_workflows.workflow(*m_workflowId) : nullptr;
    return w ? w->settings.pollingIntervalMs : 60000;
}

void HealthPoller::setNetwork(NetworkStatus* network)
{
    if (m_network)
        disconnect(m_network, nullptr, this, nullptr);
    m_network = network;
    if (network)
        connect(network, &NetworkStatus::onlineChanged, this, [this](bool online) {
            // Only a poller that had marked itself offline needs a pass now. The mark is not
            // cleared here: applyPass does that once results have really come in.
            if (online && m_offline)
                runPass();
        });
}

void HealthPoller::setOffline(bool offline)
{
    if (offline == m_offline)
        return;
    m_offline = offline;
    emit offlineChanged(offline);
}

void HealthPoller::open(const QString& workflowId)
{
    // Reopening the same workflow keeps the tracker, so what it knows of earlier passes survives a
    // close. Another workflow starts with a fresh one.
    if (workflowId != m_trackedWorkflow) {
        m_tracker = OutageTracker();
        m_trackedWorkflow = workflowId;
    }
    m_workflowId = workflowId;
    // The interval and addresses are recorded before the first pass, so that onStoreChanged has
    // something to compare with and doesn't take every node for a new one.
    m_interval = currentInterval();
    m_endpoints = endpointsOf(m_workflows.workflow(workflowId));
    startTimer();
    runPass();
}

QHash<QString, QString> HealthPoller::endpointsOf(const Workflow* w)
{
    QHash<QString, QString> endpoints;
    // Nodes without an address are entered with an empty string, the same value a lookup gives for
    // an unknown node. Gaining a first address and being added with one therefore look alike to
    // onStoreChanged.
    if (w)
        for (const WorkflowNode& n : w->nodes)
            endpoints.insert(n.id, n.healthEndpoint.value_or(QString()));
    return endpoints;
}

void HealthPoller::close()
{
    m_workflowId.reset();
    m_timer.cancel();
}

void HealthPoller::refresh()
{
    if (m_workflowId)
        runPass();
}

void HealthPoller::startTimer()
{
    m_timer.cancel();
    // An interval of zero or less turns periodic polling off; opening, refresh and changed
    // addresses still start passes.
    if (!m_workflowId || m_interval <= 0)
        return;
    m_timer = m_scheduler.schedule(m_interval, [this] {
        // Each call fires once, so it arms the next before starting its pass. The interval runs
        // from firing to firing and doesn't wait for the probes, which is why passes can overlap.
        startTimer();
        runPass();
    });
}

// Any change in the store ends up here, the poller's own results included. Those alter neither
// addresses nor the interval, so they start no further pass.
void HealthPoller::onStoreChanged()
{
    if (!m_workflowId)
        return;
    const Workflow* w = m_workflows.workflow(*m_workflowId);
    if (!w)
        return;
    // A node added, or given another address, is probed at once instead of reading as healthy (or as its old
    // address) until the next pass.
    const QHash<QString, QString> endpoints = endpointsOf(w);
    QSet<QString> changed;
    for (auto it = endpoints.cbegin(); it != endpoints.cend(); ++it)
        if (!it.value().isEmpty() && m_endpoints.value(it.key()) != it.value())
            changed.insert(it.key());
    // Updated before any pass starts, so the same address change is not found again at the next
    // store change.
    m_endpoints = endpoints;
    // A new interval brings a full pass, which covers any changed addresses too; hence the "else"
    // on the partial one.
    if (w->settings.pollingIntervalMs != m_interval) {
        m_interval = w->settings.pollingIntervalMs;
        startTimer();
        runPass();
    } else if (!changed.isEmpty()) {
        runPass(changed);
    }
}

// An empty `only` means a whole pass over all nodes with an address that may be probed.
void HealthPoller::runPass(const QSet<QString>& only)
{
    if (!m_workflowId)
        return;
    const Workflow* current = m_workflows.workflow(*m_workflowId);
    if (!current)
        return;
    // The number is taken before the network check, so that going offline raises the floor above
    // every pass still in flight and their results are dropped.
    const quint64 number = ++m_passes;
    if (m_network && !m_network->isOnline()) {
        m_floor = number;
        setOffline(true);
        return;
    }
    // A copy, because the store may replace or remove the record while the probes run.
    const Workflow snapshot = *current;
    QList<QString> probed;
    QList<ProbeTarget> endpoints;
    for (const WorkflowNode& n : snapshot.nodes) {
        if (!n.healthEndpoint || n.healthEndpoint->isEmpty() || probeAddressNote(n).refused)
            continue;
        if (!only.isEmpty() && !only.contains(n.id))
            continue;
        probed.append(n.id);
        endpoints.append({*n.healthEndpoint, probeOrigin(n)});
    }
    // A partial pass with nothing to probe ends here. A whole one goes on even without endpoints,
    // so that silences that have run out and edge states are still brought up to date.
    if (probed.isEmpty() && !only.isEmpty())
        return;
    const QList<QUrl> hosts = m_providerHosts ? m_providerHosts() : QList<QUrl>();
    const bool whole = only.isEmpty();
    QCoro::connect(probePass(m_gateway, m_scheduler, m_clock, endpoints, hosts), this,
                   [this, snapshot, number, probed, whole](const PassAnswers& answers) {
                       applyPass(snapshot, number, probed, answers, whole);
                   });
}

void HealthPoller::applyPass(const Workflow& snapshot, quint64 number, const QList<QString>& probed, const PassAnswers& answers,
                             bool whole)
{
    // Results that arrive during a drag are dropped, not kept for later; a following pass brings
    // new ones.
    if (m_dragging)
        return;
    // An older pass that finishes after a newer one has written must not put back older results.
    if (number < m_floor)
        return;
    const Workflow* w = m_workflows.workflow(snapshot.id);
    if (!w)
        return;
    // Nothing a pass without our own network found says anything about the nodes.
    if (!answers.hostsReachable || (m_network && !m_network->isOnline())) {
        m_floor = number;
        setOffline(true);
        return;
    }
    // A partial pass must not raise the floor, as it says nothing about the other nodes. Say whole
    // pass 4 is running when pass 5 probes only node A and finishes first: pass 4 may still write
    // the rest, and the check per node below keeps 5's result for A.
    if (whole)
        m_floor = number;
    QList<QString> fresh;
    QList<ProbeAnswer> freshAnswers;
    for (qsizetype i = 0; i < probed.size(); ++i) {
        // A node not written before gets 0 here, lower than any pass number, so its first result
        // is accepted.
        quint64& written = m_writtenBy[probed[i]];
        if (number < written)
            continue; // a newer pass of only some nodes already told this one
        written = number;
        fresh.append(probed[i]);
        freshAnswers.append(answers.probes.value(i));
    }
    setOffline(false);
    writePass(*w, fresh, freshAnswers);
}

namespace {

// A silence that has run out is switched off, so the panels and the canvas stop showing it.
void endRunOutSilences(WorkflowStore& store, const Workflow& w, qint64 now)
{
    if (w.settings.silence.on && !silenceActive(w.settings.silence, now))
        store.updateWorkflowSettings(w.id, {.silence = Silence{}});
    for (const WorkflowNode& n : w.nodes)
        if (n.silence.on && !silenceActive(n.silence, now))
            store.updateNodeAlerts(w.id, n.id, {.silence = Silence{}});
}

// The rules in force for each node, and the nodes silenced now (all of them with the workflow silenced).
struct PassRules {
    QHash<QString, AlertRules> rules;
    QSet<QString> silenced;
};

PassRules passRules(const Workflow& w, qint64 now)
{
    PassRules r;
    const bool workflowSilenced = silenceActive(w.settings.silence, now);
    for (const WorkflowNode& n : w.nodes) {
        r.rules.insert(n.id, alertRulesFor(w, n));
        if (workflowSilenced || silenceActive(n.silence, now))
            r.silenced.insert(n.id);
    }
    return r;
}

QList<ProbeOutcome> outcomesOf(const Workflow& w, const QList<QString>& probed, const QList<ProbeAnswer>& answers,
                               const QHash<QString, AlertRules>& rules)
{
    QList<ProbeOutcome> outcomes;
    for (qsizetype i = 0; i < probed.size(); ++i) {
        // The node may have been deleted while its probe was running.
        if (!w.node(probed[i]))
            continue;
        const ProbeAnswer& a = answers[i];
        // A latency the card calls unhealthy is as good as no answer, as it always was, unless the node has a
        // latency threshold: then it is slowness, told as such.
        const bool usable = a.latencyMs >= 0 &&
                            (rules.value(probed[i]).slowAboveMs || classifyLatency(a.latencyMs) != u"unhealthy");
        // For example, 2000 ms is passed to the tracker as a failure when the node has no
        // threshold, but as 2000 when it has one.
        outcomes.append({probed[i], usable ? a.latencyMs : kFailedProbe, a.status});
    }
    return outcomes;
}

void writeNodeHealth(WorkflowStore& store, const Workflow& w, const QList<QString>& probed,
                     const QList<ProbeAnswer>& answers, const QHash<QString, AlertRules>& rules,
                     const PassVerdict& verdict, qint64 now)
{
    const QString checkedAt = isoUtcMs(now);
    for (qsizetype i = 0; i < probed.size(); ++i) {
        const WorkflowNode* n = w.node(probed[i]);
        if (!n)
            continue;
        const ProbeAnswer& a = answers[i];
        const bool answered = a.latencyMs >= 0;
        // Judged on the raw answer, not on the tracker's outcome. An unaccepted status that came
        // in 120 ms is a failure, yet its latency is still stored and added to the history.
        const bool failed = !answered || !statusAccepted(rules.value(n->id).expected, a.status);
        const bool down = verdict.down.value(n->id);
        // Below the failures' threshold a failed pass leaves the health as it was, and so does a good one below
        // the recoveries'.
        QString health = n->health;
        if (down)
            health = QStringLiteral("unhealthy");
        else if (!failed)
            health = classifyLatency(a.latencyMs);
        store.updateNodeHealth(w.id, n->id, health, answered ? std::optional<qint64>(a.latencyMs) : std::nullopt, checkedAt);
        if (answered)
            store.updateNodeLatencyHistory(w.id, n->id, a.latencyMs);
    }
    // All nodes, not just the probed ones: an outage elsewhere can change what a node is affected
    // by, and an empty root clears an old mark.
    for (const WorkflowNode& n : w.nodes) {
        const QString root = rules.value(n.id).rootCauseOnly ? verdict.affectedBy.value(n.id) : QString();
        store.updateNodeAffectedBy(w.id, n.id, root.isEmpty() ? std::nullopt : std::optional<QString>(root));
    }
}

// Each edge from its ends' new health. False when the workflow went away meanwhile.
bool writeEdgeStatus(WorkflowStore& store, const Workflow& w)
{
    for (const WorkflowEdge& edge : w.edges) {
        // Read from the store again for each edge, since `w` still holds the health from before
        // this pass.
        const Workflow* now = store.workflow(w.id);
        if (!now)
            return false;
        const WorkflowNode* source = now->node(edge.source);
        const WorkflowNode* target = now->node(edge.target);
        if (!source || !target)
            continue;
        const QString status = edgeStatusFor(source->health, target->health);
        // Copied out first, because the update may replace the records that `source` and `target`
        // point into.
        const std::optional<qint64> sourceLatency = source->latencyMs;
        const std::optional<qint64> targetLatency = target->latencyMs;
        store.updateEdgeStatus(w.id, edge.id, status, sourceLatency, targetLatency);
    }
    return true;
}

// "Workflow: name", and for an outage the nodes it takes down with it.
QString outageBody(const Workflow& w, const OutageNotice& notice, const PassVerdict& verdict,
                   const QHash<QString, AlertRules>& rules)
{
    QString body = QStringLiteral("Workflow: ") + w.name;
    if (notice.kind != OutageNotice::Kind::Down)
        return body;
    QStringList affected;
    for (auto it = verdict.affectedBy.cbegin(); it != verdict.affectedBy.cend(); ++it)
        if (it.value() == notice.nodeId && rules.value(it.key()).rootCauseOnly)
            affected.append(inspector::nodeName(w, it.key()));
    // The hash has no fixed order; sorting gives the same text for the same outage.
    affected.sort();
    if (!affected.isEmpty())
        body += QStringLiteral(" · afecta a ") + affected.join(QStringLiteral(", "));
    return body;
}

void tellOutages(AppStore& app, const Workflow& w, const PassVerdict& verdict, const QHash<QString, AlertRules>& rules)
{
    // Consulted for outages and recoveries only. Slowness needs no check here, because
    // alertRulesFor sets a limit only where alerts are on.
    const QSet<QString> alerting = alertingNodes(w);
    for (const OutageNotice& notice : verdict.notices) {
        const WorkflowNode* n = w.node(notice.nodeId);
        if (!n)
            continue;
        // With its alerts off an outage still reaches the history, quietly: no toast, no desktop notification.
        const bool alerts = notice.kind == OutageNotice::Kind::Slow || alerting.contains(notice.nodeId);
        const QString severity = notice.kind == OutageNotice::Kind::Down  ? QStringLiteral("error")
                                 : notice.kind == OutageNotice::Kind::Slow ? QStringLiteral("warning")
                                                                           : QStringLiteral("info");
        const bool outage = notice.kind != OutageNotice::Kind::Slow;
        // An outage and its recovery share the node's topic; slowness is sent without one.
        app.addNotification({n->provider, severity, outageText(notice, inspector::nodeName(w, notice.nodeId)),
                             outageBody(w, notice, verdict, rules), outage ? outageTopic(w.id, n->id) : QString(),
                             notice.kind == OutageNotice::Kind::Recovered, !alerts});
    }
}

} // namespace

void HealthPoller::writePass(const Workflow& current, const QList<QString>& probed, const QList<ProbeAnswer>& answers)
{
    WorkflowStore& store = m_workflows;
    // Copies: the store's updates replace the records these would point into.
    const Workflow w = current;
    // Lives to the end of the function and so spans every store update below.
    const WorkflowStore::Batch batch(store);
    const qint64 now = m_clock.nowMs();

    QStringList nodeIds;
    for (const WorkflowNode& n : w.nodes)
        nodeIds.append(n.id);
    QList<GraphEdge> graph;
    for (const WorkflowEdge& e : w.edges)
        graph.append({e.source, e.target});
    endRunOutSilences(store, w, now);
    // `w` still shows the silences just switched off, but passRules tests them against the same
    // `now`, so they silence no one.
    const PassRules r = passRules(w, now);
    const PassVerdict verdict = m_tracker.pass(
        nodeIds, graph, outcomesOf(w, probed, answers, r.rules),
        [&r](const QString& id) { return r.rules.value(id); }, r.silenced, now);
    // Node health has to be in the store before writeEdgeStatus reads it. If the workflow has gone
    // by then, no notifications are sent.
    writeNodeHealth(store, w, probed, answers, r.rules, verdict, now);
    if (writeEdgeStatus(store, w))
        tellOutages(m_app, w, verdict, r.rules);
}

} // namespace corvane
