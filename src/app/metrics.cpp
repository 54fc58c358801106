/*
 * Turns a listen option into an address, keeps a latency record for each workflow node, and
 * answers HTTP requests for a metrics text. ProbeObserver follows the workflow store's change
 * signal and feeds each newly seen check into that node's record, which nodes() joins with the
 * node's current name and health. MetricsServer does not know the observer: its body comes from
 * the render function it was given, called afresh for each matching request. Nothing is accepted
 * until listen() has succeeded.
 */
#include "metrics.h"

#include "core/providerkey.h"
#include "topology/workflowstore.h"

#include <QTcpSocket>

#include <map>

namespace corvane {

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
    // Checked before narrowing to 16 bits, where 65537 would become port 1.
    if (!ok || n == 0 || n > 65535)
        return bad();
    ListenAddress a;
    a.port = quint16(n);
    // Only what is named: a bare port listens on this machine alone.
    a.address = host.isEmpty() ? QHostAddress(QHostAddress::LocalHost)
                : host == u"localhost" ? QHostAddress(QHostAddress::LocalHost)
                                       : QHostAddress(host);
    // QHostAddress reads only literal addresses and looks up no names, so any host name but
    // localhost ends here.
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
            // The signal does not say which node changed, so every node is compared by the time of
            // its check. A rename leaves that time as it was and adds no second observation.
            if (!n.lastChecked || m_lastChecked.value(n.id) == *n.lastChecked)
                continue;
            m_lastChecked.insert(n.id, *n.lastChecked);
            // A check without a latency still counts, entered as kNoAnswer.
            m_latency[n.id].observe(n.latencyMs.value_or(kNoAnswer));
        }
}

// Names and health are read from the store at each call; a node with no check counted in this run
// gets an empty record.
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
    // One newConnection signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Whoever holds a connection open without asking is dropped.
        m_deadlines[socket] = m_scheduler.schedule(kIdleMs, [socket] { socket->abort(); });
        // The scheduled call holds a bare pointer to the socket, so its entry must not outlive it.
        connect(socket, &QObject::destroyed, this, [this, socket] { m_deadlines.erase(socket); });
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            // A request may arrive in pieces: "GET /met" is kept in the property and joined with
            // the rest at the next read.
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
            // "GET /metrics?x=1 HTTP/1.1" gives "/metrics". value() yields an empty string for a
            // missing part, so a malformed line gets the 404.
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
            // Closes only after the written answer has gone out; abort() would discard it.
            socket->disconnectFromHost();
        });
    }
}

} // namespace corvane
