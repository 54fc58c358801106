// The Prometheus metrics: the exposition read back by a small format check (names, labels and their escapes,
// HELP and TYPE before each family, histogram buckets cumulative up to +Inf), the listen address rule (loopback
// unless another is named), the probe histograms, and the server on loopback.
#include "app/metrics.h"
#include "core/manualscheduler.h"
#include "host/localstorage.h"
#include "topology/workflowstore.h"

#include <QRegularExpression>
#include <QTcpSocket>
#include <QtTest>
#include "providers/koyeb/key.h"
#include "providers/render/key.h"
#include "providers/render/monitor.h"
#include "providers/resend/monitor.h"
#include "providers/vercel/monitor.h"
#include "providers/vercel/key.h"

#include "testmain.h"
namespace tst_metrics {

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {
// One parsed sample line. The name keeps any _bucket, _sum or _count suffix, and the label values
// are already unescaped. As the labels sit in a map, the order they were written in does not
// matter when two sets are compared.
struct Sample {
    QString name;
    QMap<QString, QString> labels;
    double value = 0;
};

// What a scraper accepts of the text format, strictly: every sample line parsed, every family declared first.
QList<Sample> parseExposition(const QByteArray& text, QString* problem)
{
    // Captures the name, the raw text between the braces and the value. Inside a label value a
    // backslash must be followed by a backslash, a quote or n, and nothing may follow the value,
    // so a line with a timestamp is refused.
    static const QRegularExpression sampleLine(
        uR"re(^([a-zA-Z_:][a-zA-Z0-9_:]*)(?:\{((?:[a-zA-Z_][a-zA-Z0-9_]*="(?:[^"\\\n]|\\[\\"n])*",?)*)\})? (\S+)$)re"_s);
    // Looser about escapes than the pattern above, since it runs on label text that pattern has
    // already accepted; it just splits the text into pairs.
    static const QRegularExpression label(uR"re(([a-zA-Z_][a-zA-Z0-9_]*)="((?:[^"\\]|\\.)*)")re"_s);
    QHash<QString, QString> types;
    QSet<QString> helped;
    QString current; // the family being listed: the lines of a family come as one group
    QList<Sample> samples;
    for (const QString& line : QString::fromUtf8(text).split(u'\n')) {
        // The text ends in a newline, so the split leaves an empty last piece.
        if (line.isEmpty())
            continue;
        // Any other line starting with # falls through to the sample pattern and is refused there.
        if (line.startsWith(u"# HELP ")) {
            helped.insert(line.section(u' ', 2, 2));
            continue;
        }
        if (line.startsWith(u"# TYPE ")) {
            const QString family = line.section(u' ', 2, 2);
            const QString type = line.section(u' ', 3);
            // The type is everything after the family name, so trailing words make it unknown. The
            // HELP line must already have been read.
            if (!helped.contains(family) || !QStringList{u"gauge"_s, u"counter"_s, u"histogram"_s}.contains(type)) {
                *problem = u"bad TYPE: "_s + line;
                // Each failure returns an empty list, the same as an empty text would give; a
                // caller has to look at the problem to tell them apart.
                return {};
            }
            if (types.contains(family)) {
                *problem = u"family declared twice: "_s + family;
                return {};
            }
            types.insert(family, type);
            current = family;
            continue;
        }
        const auto m = sampleLine.match(line);
        bool numeric = false;
        const double value = m.captured(3).toDouble(&numeric);
        if (!m.hasMatch() || (!numeric && m.captured(3) != u"+Inf")) {
            *problem = u"bad sample: "_s + line;
            return {};
        }
        Sample s{m.captured(1), {}, value};
        QString family = s.name;
        // A histogram's lines carry suffixes its TYPE line lacks:
        // corvane_probe_latency_seconds_bucket belongs to corvane_probe_latency_seconds. The
        // suffix is cut only while the name is not itself a declared family, so a gauge whose own
        // name ends in _count keeps it.
        for (const char* suffix : {"_bucket", "_sum", "_count"})
            if (!types.contains(family) && family.endsWith(QLatin1String(suffix)))
                family.chop(qstrlen(suffix));
        // Being declared somewhere above is not enough: once another TYPE line has been read, a
        // sample of the earlier family is an error.
        if (family != current) {
            *problem = u"sample outside the group of its family: "_s + line;
            return {};
        }
        auto it = label.globalMatch(m.captured(2));
        while (it.hasNext()) {
            const auto l = it.next();
            QString v = l.captured(2);
            v.replace(u"\\n"_s, u"\n"_s).replace(u"\\\""_s, u"\""_s).replace(u"\\\\"_s, u"\\"_s);
            s.labels.insert(l.captured(1), v);
        }
        samples.append(s);
    }
    return samples;
}

// Finds the first sample with this name and exactly these labels; one label more or less is no
// match, so an empty map finds just a sample without labels. An absent sample gives nullopt, which
// the tests tell apart from a sample of 0.
std::optional<double> valueOf(const QList<Sample>& samples, const QString& name, const QMap<QString, QString>& labels)
{
    for (const Sample& s : samples)
        if (s.name == name && s.labels == labels)
            return s.value;
    return std::nullopt;
}
} // namespace
} // namespace tst_metrics

// Opened again: moc loses count of the braces in the raw strings above.
namespace tst_metrics {
// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// one it is named after. Every test builds its own objects, so none depends on another having run.
class TestMetrics : public QObject {
    Q_OBJECT
private slots:
    void expositionReadsBack()
    {
        MetricsInputs in;
        // One source in each state: ready with a last success in milliseconds, failed, and left at
        // its defaults. They should read back as up 1, up 0 and no up sample at all.
        in.statuses = {{vercel::kKey, SourceStatus{SourceState::Ready, {}, 1'767'225'600'000}},
                       {render::kKey, SourceStatus{SourceState::Error, u"HTTP 401"_s}},
                       {koyeb::kKey, SourceStatus{}}};
        vercel::Deployment ok, failed;
        ok.readyState = u"READY"_s;
        failed.readyState = u"ERROR"_s;
        render::Service suspended;
        suspended.suspended = u"suspended"_s;
        // Given out of the program's order: the families keep theirs.
        in.parts = {resend::metricsPart({}, Count{12}), render::metricsPart({suspended}), vercel::metricsPart({ok, ok, failed})};
        // The node's name holds a quote, a newline and a backslash, the three characters a label
        // value has to escape, so finding it again below proves the round trip.
        NodeMetrics node{u"Producción"_s, u"api \"v2\"\n\\"_s, u"degraded"_s, {}};
        // Four answers in milliseconds and one probe without an answer, given as -1.
        for (qint64 ms : {40, 300, 900, 7000, -1})
            node.latency.observe(ms);
        in.nodes = {node};

        QString problem;
        const QList<Sample> samples = parseExposition(metricsText(in), &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(valueOf(samples, u"corvane_provider_up"_s, {{u"provider"_s, u"vercel"_s}}), 1.0);
        QCOMPARE(valueOf(samples, u"corvane_provider_up"_s, {{u"provider"_s, u"render"_s}}), 0.0);
        QCOMPARE(valueOf(samples, u"corvane_provider_up"_s, {{u"provider"_s, u"koyeb"_s}}), std::nullopt); // no token
        QCOMPARE(valueOf(samples, u"corvane_provider_configured"_s, {{u"provider"_s, u"koyeb"_s}}), 0.0);
        // The status holds milliseconds and the metric seconds, hence the value a thousand times
        // smaller.
        QCOMPARE(valueOf(samples, u"corvane_provider_last_success_timestamp_seconds"_s, {{u"provider"_s, u"vercel"_s}}),
                 1'767'225'600.0);
        QCOMPARE(valueOf(samples, u"corvane_vercel_deployments"_s, {{u"state"_s, u"READY"_s}}), 2.0);
        QCOMPARE(valueOf(samples, u"corvane_render_services"_s, {{u"state"_s, u"suspended"_s}}), 1.0);
        QCOMPARE(valueOf(samples, u"corvane_resend_emails_today"_s, {}), 12.0);
        const QMap<QString, QString> n{{u"workflow"_s, u"Producción"_s}, {u"node"_s, node.node}};
        QCOMPARE(valueOf(samples, u"corvane_workflow_node_health"_s,
                         {{u"workflow"_s, u"Producción"_s}, {u"node"_s, node.node}, {u"health"_s, u"degraded"_s}}),
                 1.0);
        // Cumulative buckets, +Inf equal to the count; the probe with no answer counted apart.
        double previous = 0;
        // The samples are in the order of the text, and previous is not reset between nodes, so
        // this loop relies on there being a single node in the input.
        for (const Sample& s : samples)
            if (s.name == u"corvane_probe_latency_seconds_bucket") {
                QVERIFY(s.value >= previous);
                previous = s.value;
            }
        auto withLe = [&n](const QString& le) {
            auto l = n;
            l.insert(u"le"_s, le);
            return l;
        };
        // Of 40, 300, 900 and 7000 ms, one is within 0.05 s, three are within 1 s, and the last is
        // counted from a higher bucket on, at the latest in +Inf.
        QCOMPARE(valueOf(samples, u"corvane_probe_latency_seconds_bucket"_s, withLe(u"0.05"_s)), 1.0);
        QCOMPARE(valueOf(samples, u"corvane_probe_latency_seconds_bucket"_s, withLe(u"1"_s)), 3.0);
        QCOMPARE(valueOf(samples, u"corvane_probe_latency_seconds_bucket"_s, withLe(u"+Inf"_s)), 4.0);
        QCOMPARE(valueOf(samples, u"corvane_probe_latency_seconds_count"_s, n), 4.0);
        // 40 + 300 + 900 + 7000 = 8240 ms, told in seconds; the -1 of the failed probe must not
        // lower the sum.
        QCOMPARE(valueOf(samples, u"corvane_probe_latency_seconds_sum"_s, n), 8.24);
        QCOMPARE(valueOf(samples, u"corvane_probe_failures_total"_s, n), 1.0);
    }

    void listenAddresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("address"); // empty: refused
        QTest::addColumn<int>("port");
        QTest::newRow("a bare port: loopback only") << u"9464"_s << u"127.0.0.1"_s << 9464;
        QTest::newRow("loopback named") << u"127.0.0.1:9464"_s << u"127.0.0.1"_s << 9464;
        QTest::newRow("localhost") << u"localhost:9464"_s << u"127.0.0.1"_s << 9464;
        QTest::newRow("every address, named") << u"0.0.0.0:9464"_s << u"0.0.0.0"_s << 9464;
        QTest::newRow("IPv6 loopback") << u"[::1]:9100"_s << u"::1"_s << 9100;
        QTest::newRow("IPv6 without brackets") << u"::1:9464"_s << QString() << 0;
        QTest::newRow("a host name") << u"metrics.example.com:9464"_s << QString() << 0;
        // Refused as text, though the server itself can be given port 0, as
        // serverAnswersOnLoopback does.
        QTest::newRow("port 0") << u"127.0.0.1:0"_s << QString() << 0;
        QTest::newRow("no port") << u"127.0.0.1:"_s << QString() << 0;
        QTest::newRow("words") << u"everywhere"_s << QString() << 0;
    }
    void listenAddresses()
    {
        QFETCH(QString, text);
        QFETCH(QString, address);
        QFETCH(int, port);
        const auto parsed = parseListenAddress(text);
        // Whether it parsed is compared first, so that the value is read only where there is one.
        QCOMPARE(bool(parsed), !address.isEmpty());
        if (parsed) {
            QCOMPARE(parsed.value().address, QHostAddress(address));
            QCOMPARE(int(parsed.value().port), port);
        }
    }

    // Each probe the passes write is counted once; checks read back from before the start are not.
    void probesAreCountedOnce()
    {
        ManualScheduler time;
        MemoryLocalStorage storage;
        WorkflowStore workflows(storage, time, time);
        const QString id = workflows.createWorkflow(u"w"_s);
        const QString node = workflows.addNode(id, customNode(u"api"_s, {0, 0}, u"abcdefgh"_s));
        // Written before the observer exists: the node is listed from the start, but this check
        // must stay out of its histogram.
        workflows.updateNodeHealth(id, node, u"healthy"_s, 120, u"2026-01-01T00:00:00.000Z"_s);
        ProbeObserver probes(workflows);
        QCOMPARE(probes.nodes().first().latency.count, 0u);
        workflows.updateNodeHealth(id, node, u"healthy"_s, 80, u"2026-01-01T00:01:00.000Z"_s);
        // A check without a latency goes to the failures and leaves the count of answers at 1,
        // while the health still follows it.
        workflows.updateNodeHealth(id, node, u"unhealthy"_s, std::nullopt, u"2026-01-01T00:02:00.000Z"_s);
        workflows.updateNodePosition(id, node, {10, 10}); // no new check
        const NodeMetrics m = probes.nodes().first();
        QCOMPARE(m.latency.count, 1u);
        QCOMPARE(m.latency.failures, 1u);
        QCOMPARE(m.health, u"unhealthy"_s);
    }

    void serverAnswersOnLoopback()
    {
        ManualScheduler time;
        MetricsServer server([] { return QByteArray("# HELP x y\n# TYPE x gauge\nx 1\n"); }, time);
        // Port 0 lets the system pick a free one, which the clients then ask the server for.
        QVERIFY(server.listen({QHostAddress(QHostAddress::LocalHost), 0}));
        // Sends one request and collects the answer until the server closes the connection, which
        // is what marks its end. Client and server share this thread, so the wait has to keep the
        // event loop running; a blocking socket wait would leave the server unable to answer.
        // After 10 seconds it returns whatever has come.
        const auto get = [&server](const QByteArray& path) -> QByteArray {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress(QHostAddress::LocalHost), server.port());
            socket.write("GET " + path + " HTTP/1.1\r\nHost: x\r\n\r\n");
            QByteArray answer;
            (void)QTest::qWaitFor([&socket, &answer] {
                answer += socket.readAll();
                return socket.state() == QAbstractSocket::UnconnectedState;
            }, 10000);
            return answer + socket.readAll();
        };
        const QByteArray metrics = get("/metrics");
        QVERIFY2(metrics.startsWith("HTTP/1.1 200 OK\r\n"), metrics.constData());
        QVERIFY(metrics.contains("Content-Type: text/plain; version=0.0.4"));
        QVERIFY(metrics.endsWith("\r\n\r\n# HELP x y\n# TYPE x gauge\nx 1\n"));
        QVERIFY(get("/").startsWith("HTTP/1.1 404"));

        // A connection that never asks is closed once it has idled long enough.
        QTcpSocket idle;
        idle.connectToHost(QHostAddress(QHostAddress::LocalHost), server.port());
        // The client can see itself connected while the connection still waits in the system's
        // queue, before the server has a socket for it.
        QVERIFY(QTest::qWaitFor([&idle] { return idle.state() == QAbstractSocket::ConnectedState; }, 10000));
        // The server has taken the connection (and set its deadline) once it is pending no more.
        QVERIFY(QTest::qWaitFor([&server] { return server.findChildren<QTcpSocket*>().size() == 1; }, 10000));
        // The idle limit runs on the manual clock, so it passes at once; the waits around it are
        // in real time, for the sockets' own events. Advancing before the server has set its
        // deadline would leave the connection open.
        time.advance(MetricsServer::kIdleMs);
        QVERIFY(QTest::qWaitFor([&idle] { return idle.state() == QAbstractSocket::UnconnectedState; }, 10000));
    }
};

CORVANE_TEST_GUILESS_MAIN(TestMetrics)

} // namespace tst_metrics
#include "tst_metrics.moc"
