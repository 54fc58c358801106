// The service's metrics: where it listens, the probes it counts, and the small server that answers GET /metrics
// with the exposition (monitoring/metricstext.h).
#pragma once

#include "monitoring/metricstext.h"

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
