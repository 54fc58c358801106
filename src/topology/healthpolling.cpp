#include "healthpolling.h"

#include "core/appstore.h"
#include "core/clock.h"
#include "core/timetext.h"
#include "host/net/httpgateway.h"
#include "workflowstore.h"

#include <QPointer>

namespace corvane {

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

QString edgeStatusFor(const QString& a, const QString& b)
{
    if (a == u"unhealthy" || b == u"unhealthy")
        return QStringLiteral("unhealthy");
    if (a == u"degraded" || b == u"degraded")
        return QStringLiteral("degraded");
    return QStringLiteral("healthy");
}

QCoro::Task<qint64> probeEndpoint(HttpGateway& gateway, Scheduler& scheduler, const Clock& clock, QString endpoint)
{
    const qint64 start = clock.monotonicMs();
    AbortSignal deadline;
    QPointer<AbortSignal> signal(&deadline);
    ScheduledCall timer = scheduler.schedule(kProbeDeadlineMs, [signal] {
        if (signal)
            signal->abort();
    });
    const Result<HttpResponse> answer = co_await gateway.probe(QUrl(endpoint), signal);
    const qint64 elapsed = clock.monotonicMs() - start;
    if (!answer || deadline.isAborted() || elapsed > kProbeDeadlineMs)
        co_return kFailedProbe;
    co_return elapsed;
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

void HealthPoller::open(const QString& workflowId)
{
    m_workflowId = workflowId;
    m_interval = currentInterval();
    startTimer();
    runPass();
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
    if (!m_workflowId || m_interval <= 0)
        return;
    m_timer = m_scheduler.schedule(m_interval, [this] {
        startTimer();
        runPass();
    });
}

void HealthPoller::onStoreChanged()
{
    if (!m_workflowId)
        return;
    const Workflow* w = m_workflows.workflow(*m_workflowId);
    if (!w || w->settings.pollingIntervalMs == m_interval)
        return;
    m_interval = w->settings.pollingIntervalMs;
    startTimer();
    runPass();
}

QCoro::Task<QList<qint64>> probeAll(HttpGateway& gateway, Scheduler& scheduler, const Clock& clock, QStringList endpoints)
{
    std::vector<QCoro::Task<qint64>> probes;
    for (const QString& endpoint : endpoints)
        probes.push_back(probeEndpoint(gateway, scheduler, clock, endpoint));
    QList<qint64> latencies;
    for (auto& probe : probes)
        latencies.append(co_await std::move(probe));
    co_return latencies;
}

void HealthPoller::runPass()
{
    if (!m_workflowId)
        return;
    const Workflow* current = m_workflows.workflow(*m_workflowId);
    if (!current)
        return;
    const Workflow snapshot = *current;
    const quint64 number = ++m_passes;
    QList<QString> probed;
    QStringList endpoints;
    for (const WorkflowNode& n : snapshot.nodes) {
        if (!n.healthEndpoint || n.healthEndpoint->isEmpty())
            continue;
        probed.append(n.id);
        endpoints.append(*n.healthEndpoint);
    }
    QCoro::connect(probeAll(m_gateway, m_scheduler, m_clock, endpoints), this,
                   [this, snapshot, number, probed](const QList<qint64>& latencies) { applyPass(snapshot, number, probed, latencies); });
}

void HealthPoller::applyPass(const Workflow& snapshot, quint64 number, const QList<QString>& probed,
                             const QList<qint64>& latencies)
{
    if (m_dragging)
        return;
    // An older pass that finishes after a newer one has written must not put back older results.
    if (number < m_newestWritten)
        return;
    WorkflowStore& store = m_workflows;
    if (!store.workflow(snapshot.id))
        return;
    m_newestWritten = number;

    const QString checkedAt = isoUtcMs(m_clock.nowMs());
    for (qsizetype i = 0; i < probed.size(); ++i) {
        const Workflow* w = store.workflow(snapshot.id);
        if (!w || !w->node(probed[i]))
            continue;
        const qint64 latency = latencies[i];
        store.updateNodeHealth(snapshot.id, probed[i], classifyLatency(latency),
                               latency >= 0 ? std::optional<qint64>(latency) : std::nullopt, checkedAt);
        if (latency >= 0)
            store.updateNodeLatencyHistory(snapshot.id, probed[i], latency);
    }

    for (const WorkflowEdge& edge : snapshot.edges) {
        const Workflow* w = store.workflow(snapshot.id);
        if (!w)
            break;
        const WorkflowNode* source = w->node(edge.source);
        const WorkflowNode* target = w->node(edge.target);
        if (!source || !target)
            continue;
        const QString status = edgeStatusFor(source->health, target->health);
        // Copies: the store's update replaces the records these point into.
        const QString provider = source->provider;
        const QString targetName = target->label.isEmpty() ? target->resourceName : target->label;
        const QString workflowName = w->name;
        store.updateEdgeStatus(snapshot.id, edge.id, status, source->latencyMs, target->latencyMs);
        if (edge.alertEnabled && edge.downtimeAlert && status == u"unhealthy")
            m_app.addNotification({provider, QStringLiteral("error"), targetName + QStringLiteral(" está caído"),
                                 QStringLiteral("Workflow: ") + workflowName});
    }
}

} // namespace corvane
