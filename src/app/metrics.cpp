#include "metrics.h"

#include "core/providerkey.h"
#include "topology/workflowstore.h"

#include <QTcpSocket>

#include <map>

namespace corvane {

namespace {

QByteArray escaped(const QString& value)
{
    QByteArray out;
    for (const char c : value.toUtf8()) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '"')
            out += "\\\"";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

QByteArray number(double v)
{
    if (v == double(qint64(v)))
        return QByteArray::number(qint64(v));
    return QByteArray::number(v, 'g', 10);
}

class Exposition {
public:
    void family(const char* name, const char* type, const char* help)
    {
        m_out += QByteArray("# HELP ") + name + ' ' + help + "\n# TYPE " + name + ' ' + type + '\n';
    }
    void sample(const QByteArray& name, const QList<std::pair<QByteArray, QString>>& labels, double value)
    {
        m_out += name;
        if (!labels.isEmpty()) {
            m_out += '{';
            for (qsizetype i = 0; i < labels.size(); ++i)
                m_out += (i ? "," : "") + labels[i].first + "=\"" + escaped(labels[i].second) + '"';
            m_out += '}';
        }
        m_out += ' ' + number(value) + '\n';
    }
    QByteArray take() { return std::move(m_out); }

private:
    QByteArray m_out;
};

} // namespace

void LatencyHistogram::observe(qint64 latencyMs)
{
    if (latencyMs < 0 || latencyMs == kNoAnswer) {
        ++failures;
        return;
    }
    const double s = double(latencyMs) / 1000.0;
    for (size_t i = 0; i < kLatencyBucketsS.size(); ++i)
        if (s <= kLatencyBucketsS[i])
            ++buckets[i];
    ++count;
    sumS += s;
}

MetricsInputs metricsInputs(const FeedSources& sources, qint64 now)
{
    MetricsInputs in;
    for (const ProviderKey& key : sources.cardKeys()) {
        const MonitorInput input = sources.input(key, now);
        in.statuses.append({key, input.status});
        if (std::optional<MetricsPart> part = sources.module(key)->metricsPart(input))
            in.parts.append(std::move(*part));
    }
    return in;
}

QByteArray metricsText(const MetricsInputs& in)
{
    Exposition e;
    e.family("corvane_provider_configured", "gauge", "1 when the provider has a token.");
    for (const auto& [key, s] : in.statuses)
        e.sample("corvane_provider_configured", {{"provider", providerKeyName(key)}}, s.state == SourceState::NotConfigured ? 0 : 1);
    e.family("corvane_provider_up", "gauge", "1 when the provider's last read succeeded.");
    for (const auto& [key, s] : in.statuses)
        if (s.state != SourceState::NotConfigured)
            e.sample("corvane_provider_up", {{"provider", providerKeyName(key)}}, s.state == SourceState::Ready ? 1 : 0);
    e.family("corvane_provider_last_success_timestamp_seconds", "gauge", "When the provider last answered, in Unix seconds.");
    for (const auto& [key, s] : in.statuses)
        if (s.state != SourceState::NotConfigured && s.updatedAt > 0)
            e.sample("corvane_provider_last_success_timestamp_seconds", {{"provider", providerKeyName(key)}},
                     double(s.updatedAt / 1000));
    // The modules' own families, in the program's order of them.
    QList<MetricsPart> parts = in.parts;
    std::stable_sort(parts.begin(), parts.end(), [](const MetricsPart& a, const MetricsPart& b) { return a.place < b.place; });
    for (const MetricsPart& part : parts)
        for (const MetricFamily& f : part.families) {
            e.family(f.name.constData(), f.type.constData(), f.help.constData());
            for (const MetricSample& sample : f.samples)
                e.sample(f.name, sample.labels, sample.value);
        }

    e.family("corvane_workflow_node_health", "gauge", "1 for the health each workflow node shows now.");
    for (const NodeMetrics& n : in.nodes)
        e.sample("corvane_workflow_node_health", {{"workflow", n.workflow}, {"node", n.node}, {"health", n.health}}, 1);
    e.family("corvane_probe_latency_seconds", "histogram", "Health probe answers, by latency.");
    for (const NodeMetrics& n : in.nodes) {
        if (n.latency.count == 0 && n.latency.failures == 0)
            continue;
        for (size_t i = 0; i < kLatencyBucketsS.size(); ++i)
            e.sample("corvane_probe_latency_seconds_bucket",
                     {{"workflow", n.workflow}, {"node", n.node}, {"le", QString::fromLatin1(number(kLatencyBucketsS[i]))}},
                     double(n.latency.buckets[i]));
        e.sample("corvane_probe_latency_seconds_bucket", {{"workflow", n.workflow}, {"node", n.node}, {"le", QStringLiteral("+Inf")}},
                 double(n.latency.count));
        e.sample("corvane_probe_latency_seconds_sum", {{"workflow", n.workflow}, {"node", n.node}}, n.latency.sumS);
        e.sample("corvane_probe_latency_seconds_count", {{"workflow", n.workflow}, {"node", n.node}}, double(n.latency.count));
    }
    e.family("corvane_probe_failures_total", "counter", "Health probes that got no answer.");
    for (const NodeMetrics& n : in.nodes)
        if (n.latency.count > 0 || n.latency.failures > 0)
            e.sample("corvane_probe_failures_total", {{"workflow", n.workflow}, {"node", n.node}}, double(n.latency.failures));
    return e.take();
}

Result<ListenAddress> parseListenAddress(const QString& text)
{
    const QString t = text.trimmed();
    const auto bad = [&t] { return Error{QStringLiteral("--metrics-listen: \"%1\" is no address:port").arg(t)}; };
    QString host;
    QString port = t;
    if (t.startsWith(u'[')) {
        const qsizetype close = t.indexOf(u"]:");
        if (close < 0)
            return bad();
        host = t.mid(1, close - 1);
        port = t.mid(close + 2);
    } else if (const qsizetype colon = t.lastIndexOf(u':'); colon >= 0) {
        host = t.left(colon);
        port = t.mid(colon + 1);
        if (host.contains(u':'))
            return bad(); // an IPv6 address goes in brackets
    }
    bool ok = false;
    const uint n = port.toUInt(&ok);
    if (!ok || n == 0 || n > 65535)
        return bad();
    ListenAddress a;
    a.port = quint16(n);
    // Only what is named: a bare port listens on this machine alone.
    a.address = host.isEmpty() ? QHostAddress(QHostAddress::LocalHost)
                : host == u"localhost" ? QHostAddress(QHostAddress::LocalHost)
                                       : QHostAddress(host);
    if (a.address.isNull())
        return bad();
    return a;
}

ProbeObserver::ProbeObserver(WorkflowStore& workflows, QObject* parent)
    : QObject(parent)
    , m_workflows(workflows)
{
    // A check made before the start (read back from the saved workflows) was counted by the run that made it.
    for (const Workflow& w : m_workflows.workflows())
        for (const WorkflowNode& n : w.nodes)
            if (n.lastChecked)
                m_lastChecked.insert(n.id, *n.lastChecked);
    connect(&workflows, &WorkflowStore::changed, this, &ProbeObserver::changed);
}

void ProbeObserver::changed()
{
    for (const Workflow& w : m_workflows.workflows())
        for (const WorkflowNode& n : w.nodes) {
            if (!n.lastChecked || m_lastChecked.value(n.id) == *n.lastChecked)
                continue;
            m_lastChecked.insert(n.id, *n.lastChecked);
            m_latency[n.id].observe(n.latencyMs.value_or(kNoAnswer));
        }
}

QList<NodeMetrics> ProbeObserver::nodes() const
{
    QList<NodeMetrics> out;
    for (const Workflow& w : m_workflows.workflows())
        for (const WorkflowNode& n : w.nodes)
            out.append({w.name, n.label.isEmpty() ? n.resourceName : n.label, n.health, m_latency.value(n.id)});
    return out;
}

MetricsServer::MetricsServer(std::function<QByteArray()> render, Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_render(std::move(render))
    , m_scheduler(scheduler)
{
    connect(&m_server, &QTcpServer::newConnection, this, &MetricsServer::accept);
}

Status MetricsServer::listen(const ListenAddress& address)
{
    if (!m_server.listen(address.address, address.port))
        return Error{QStringLiteral("--metrics-listen: cannot listen on %1:%2: %3")
                         .arg(address.address.toString())
                         .arg(address.port)
                         .arg(m_server.errorString())};
    return success();
}

void MetricsServer::accept()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Whoever holds a connection open without asking is dropped.
        m_deadlines[socket] = m_scheduler.schedule(kIdleMs, [socket] { socket->abort(); });
        connect(socket, &QObject::destroyed, this, [this, socket] { m_deadlines.erase(socket); });
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            QByteArray head = socket->property("head").toByteArray() + socket->readAll();
            if (head.size() > 8192) {
                socket->abort();
                return;
            }
            if (!head.contains("\r\n\r\n")) {
                socket->setProperty("head", head);
                return;
            }
            const QList<QByteArray> line = head.left(head.indexOf("\r\n")).split(' ');
            const QByteArray path = line.value(1).split('?').value(0);
            QByteArray answer;
            if (line.value(0) == "GET" && path == "/metrics") {
                const QByteArray body = m_render();
                answer = "HTTP/1.1 200 OK\r\nContent-Type: text/plain; version=0.0.4; charset=utf-8\r\nContent-Length: " +
                         QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
            } else {
                answer = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            }
            socket->write(answer);
            socket->disconnectFromHost();
        });
    }
}

} // namespace corvane
