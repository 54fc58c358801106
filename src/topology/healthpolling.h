// Health polling of the open workflow: probes each node's health address, classifies the latency, derives
// each connection's state from its ends and raises the alerts its rules ask for. A pass that finds our own
// network gone says so and changes nothing.
#pragma once

#include "core/scheduler.h"
#include "host/net/httpgateway.h"
#include "outages.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <QUrl>

#include <functional>
#include <optional>

namespace corvane {

class AppStore;
class Clock;
class NetworkStatus;
class WorkflowStore;
struct Workflow;

inline constexpr qint64 kProbeDeadlineMs = 5000;
inline constexpr qint64 kFailedProbe = -1;

// "healthy" below 500 ms, "degraded" below 1500 ms, else (and for a failed probe) "unhealthy".
QString classifyLatency(qint64 latencyMs);
// Unhealthy if either end is; else degraded if either end is; else healthy ("unknown" ends count as neither).
QString edgeStatusFor(const QString& sourceHealth, const QString& targetHealth);

struct ProbeAnswer {
    qint64 latencyMs = kFailedProbe;
    std::optional<int> status;
    bool operator==(const ProbeAnswer&) const = default;
};

// The address the person typed (an outside address or a custom node) may be anywhere; one a provider's data gave
// (the resource library's nodes) may not reach this machine, a local network or a metadata service.
ProbeAddress probeOrigin(const WorkflowNode& node);
struct ProbeAddressNote {
    bool refused = false; // never probed
    QString text;         // what the node panel says about the address; empty when it is public
};
ProbeAddressNote probeAddressNote(const WorkflowNode& node);

struct ProbeTarget {
    QString address;
    ProbeAddress origin = ProbeAddress::Typed;
};

// A GET with no credentials to `endpoint`; the whole milliseconds until the answer's head and its status, or
// kFailedProbe when it fails or misses the 5 s deadline.
QCoro::Task<ProbeAnswer> probeEndpoint(HttpGateway& gateway, Scheduler& scheduler, const Clock& clock, ProbeTarget endpoint);

struct PassAnswers {
    QList<ProbeAnswer> probes; // in the order of the endpoints
    bool hostsReachable = true; // false only when every probe failed and so did every provider host
};
// Every endpoint probed at once; when none answers, the providers' hosts are tried too, to tell a dead network
// from dead nodes.
QCoro::Task<PassAnswers> probePass(HttpGateway& gateway, Scheduler& scheduler, const Clock& clock,
                                   QList<ProbeTarget> endpoints, QList<QUrl> providerHosts);

// The rules in force for one node of a workflow: the workflow's, the node's own where set, and the latency
// thresholds of the workflow and of the alerting connections into the node.
AlertRules alertRulesFor(const Workflow& workflow, const WorkflowNode& node);
// Nodes whose outages raise an alert: the ends of the connections that alert on downtime, and every node when the
// workflow's system alerts are on.
QSet<QString> alertingNodes(const Workflow& workflow);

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
    // The system's reachability: while it says offline, passes probe nothing; when it returns, one pass runs.
    void setNetwork(NetworkStatus* network);
    // The configured providers' API addresses, tried when every probe of a pass fails.
    void setProviderHosts(std::function<QList<QUrl>()> hosts) { m_providerHosts = std::move(hosts); }
    // The last pass found our own network gone ("sin conexión").
    bool offline() const { return m_offline; }

    std::optional<QString> openWorkflow() const { return m_workflowId; }
    bool timerActive() const { return m_timer.isPending(); }
    quint64 passesStarted() const { return m_passes; }

    // One pass over the open workflow: its probes run side by side, and their results are written when the last
    // one answers (or dropped, when this poller is gone by then).
    void runPass();

signals:
    void offlineChanged(bool offline);

private:
    void applyPass(const Workflow& snapshot, quint64 number, const QList<QString>& probed, const PassAnswers& answers);
    void writePass(const Workflow& w, const QList<QString>& probed, const QList<ProbeAnswer>& answers);
    void setOffline(bool offline);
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
    NetworkStatus* m_network = nullptr;
    std::function<QList<QUrl>()> m_providerHosts;
    bool m_offline = false;
    OutageTracker m_tracker; // of the open workflow
    QString m_trackedWorkflow;
};

} // namespace corvane
