// Prometheus metrics: the providers' state, their lists counted by state, the workflows' nodes and their probe
// latencies, in the text exposition format (version 0.0.4), and the small server that answers GET /metrics.
#pragma once

#include "monitoring/feedsources.h"

#include "core/figures.h"
#include "core/scheduler.h"
#include "topology/workflow.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

#include <array>
#include <map>
#include <optional>

namespace corvane {

class WorkflowStore;

// Upper bounds of the probe latency buckets, in seconds (+Inf follows).
inline constexpr std::array<double, 8> kLatencyBucketsS = {0.05, 0.1, 0.25, 0.5, 1, 1.5, 2.5, 5};

// Every probe answer seen since the start, per node: cumulative, as a Prometheus histogram must be.
inline constexpr qint64 kNoAnswer = -1;

struct LatencyHistogram {
    std::array<quint64, kLatencyBucketsS.size()> buckets{}; // answers at or below each bound
    quint64 count = 0;
    double sumS = 0;
    quint64 failures = 0; // probes without an answer (not in the histogram)
    void observe(qint64 latencyMs);
    bool operator==(const LatencyHistogram&) const = default;
};

struct NodeMetrics {
    QString workflow;
    QString node;
    QString health; // "healthy", "degraded", "unhealthy", "unknown"
    LatencyHistogram latency;
};

struct MetricsInputs {
    QList<std::pair<ProviderKey, SourceStatus>> statuses; // the monitored providers, in the modules' order
    QList<MetricsPart> parts;                             // the families the modules give of their lists
    QList<NodeMetrics> nodes;
};
// The statuses and the modules' families of what the sources hold now.
MetricsInputs metricsInputs(const FeedSources& sources, qint64 now);

// The whole exposition; label values escaped, every family with its HELP and TYPE.
QByteArray metricsText(const MetricsInputs& inputs);

// "127.0.0.1:9464", "[::1]:9464", "0.0.0.0:9464", or a bare port ("9464"), which listens on loopback only.
struct ListenAddress {
    QHostAddress address;
    quint16 port = 0;
    bool operator==(const ListenAddress&) const = default;
};
Result<ListenAddress> parseListenAddress(const QString& text);

// Follows every probe the health passes write, for the latency histograms.
class ProbeObserver final : public QObject {
    Q_OBJECT
public:
    explicit ProbeObserver(WorkflowStore& workflows, QObject* parent = nullptr);
    QList<NodeMetrics> nodes() const;

private:
    void changed();
    WorkflowStore& m_workflows;
    QHash<QString, QString> m_lastChecked; // node id → the check last counted
    QHash<QString, LatencyHistogram> m_latency;
};

// Answers GET /metrics with `render()`; anything else 404. One request per connection, a head of 8 KiB at most,
// and a connection that says nothing for 10 s is closed.
class MetricsServer final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kIdleMs = 10000;
    MetricsServer(std::function<QByteArray()> render, Scheduler& scheduler, QObject* parent = nullptr);
    Status listen(const ListenAddress& address);
    quint16 port() const { return m_server.serverPort(); }

private:
    void accept();
    std::function<QByteArray()> m_render;
    Scheduler& m_scheduler;
    QTcpServer m_server;
    std::map<QTcpSocket*, ScheduledCall> m_deadlines;
};

} // namespace corvane
