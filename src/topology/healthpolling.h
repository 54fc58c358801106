// Health polling of the open workflow: probes each node's health address, classifies the latency, derives
// each connection's state from its ends and raises the downtime notification.
#pragma once

#include "core/scheduler.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

namespace corvane {

class AppStore;
class Clock;
class HttpGateway;
class WorkflowStore;
struct Workflow;

inline constexpr qint64 kProbeDeadlineMs = 5000;
inline constexpr qint64 kFailedProbe = -1;

// "healthy" below 500 ms, "degraded" below 1500 ms, else (and for a failed probe) "unhealthy".
QString classifyLatency(qint64 latencyMs);
// Unhealthy if either end is; else degraded if either end is; else healthy ("unknown" ends count as neither).
QString edgeStatusFor(const QString& sourceHealth, const QString& targetHealth);

// A GET with no credentials to `endpoint`; the whole milliseconds until the answer's head, whatever its status,
// or kFailedProbe when it fails or misses the 5 s deadline.
QCoro::Task<qint64> probeEndpoint(HttpGateway& gateway, Scheduler& scheduler, const Clock& clock, QString endpoint);
// Every endpoint probed at once; the latencies in the same order.
QCoro::Task<QList<qint64>> probeAll(HttpGateway& gateway, Scheduler& scheduler, const Clock& clock, QStringList endpoints);

class HealthPoller final : public QObject {
    Q_OBJECT
public:
    HealthPoller(WorkflowStore& workflows, AppStore& app, HttpGateway& gateway, Scheduler& scheduler,
                 const Clock& clock, QObject* parent = nullptr);

    // The editor shows a workflow: one pass now, then one every `pollingIntervalMs` (none for 0).
    void open(const QString& workflowId);
    // The editor closes: no more periodic passes; a pass under way still completes.
    void close();
    // The editor's "Refresh": one more pass; the periodic rhythm is kept.
    void refresh();
    void setDragging(bool dragging) { m_dragging = dragging; }

    std::optional<QString> openWorkflow() const { return m_workflowId; }
    bool timerActive() const { return m_timer.isPending(); }
    quint64 passesStarted() const { return m_passes; }

    // One pass over the open workflow: its probes run side by side, and their results are written when the last
    // one answers (or dropped, when this poller is gone by then).
    void runPass();

private:
    void applyPass(const Workflow& snapshot, quint64 number, const QList<QString>& probed, const QList<qint64>& latencies);
    void startTimer();
    void onStoreChanged();
    qint64 currentInterval() const;

    WorkflowStore& m_workflows;
    AppStore& m_app;
    HttpGateway& m_gateway;
    Scheduler& m_scheduler;
    const Clock& m_clock;
    std::optional<QString> m_workflowId;
    qint64 m_interval = 0;
    ScheduledCall m_timer;
    bool m_dragging = false;
    quint64 m_passes = 0;
    quint64 m_newestWritten = 0; // number of the newest pass whose results were written
};

} // namespace corvane
