#include "exports.h"

#include "core/timetext.h"

#include <QJsonDocument>

namespace corvane {

QByteArray jsonTwoSpaces(const QJsonObject& object)
{
    // Qt indents by four blanks; strings never hold a raw line break, so halving each line's indent is exact.
    const QByteArray four = QJsonDocument(object).toJson(QJsonDocument::Indented);
    QByteArray out;
    out.reserve(four.size());
    qsizetype start = 0;
    while (start < four.size()) {
        qsizetype end = four.indexOf('\n', start);
        if (end < 0)
            end = four.size();
        qsizetype blanks = 0;
        while (start + blanks < end && four[start + blanks] == ' ')
            ++blanks;
        out.append(QByteArray(blanks / 2, ' '));
        out.append(four.mid(start + blanks, end - start - blanks));
        if (end < four.size())
            out.append('\n');
        start = end + 1;
    }
    return out;
}

ExportFile workflowExport(const Workflow& workflow)
{
    return {QStringLiteral("workflow-") + workflow.id + QStringLiteral(".json"), jsonTwoSpaces(toJson(workflow))};
}

HealthFigures healthFigures(const Workflow& w)
{
    HealthFigures f;
    qint64 latencySum = 0;
    bool anyLatency = false;
    for (const WorkflowNode& n : w.nodes) {
        f.healthy += n.health == u"healthy" ? 1 : 0;
        f.degraded += n.health == u"degraded" ? 1 : 0;
        f.unhealthy += n.health == u"unhealthy" ? 1 : 0;
        latencySum += n.latencyMs.value_or(0);
        anyLatency |= n.latencyMs.has_value();
    }
    // Without a single measured latency (nothing probed yet, or our network gone) there is no average: "0 ms"
    // would read as fast.
    if (anyLatency)
        f.avgLatencyMs = double(latencySum) / w.nodes.size();
    // A node never measured (a custom box, one just added) is no failure.
    const int measured = f.healthy + f.degraded + f.unhealthy;
    if (measured > 0)
        f.successRate = double(f.healthy) / measured;
    return f;
}

ExportFile workflowReport(const Workflow& w, qint64 nowMs)
{
    const HealthFigures f = healthFigures(w);
    const QJsonObject report{
        {QStringLiteral("workflow"), w.name},
        {QStringLiteral("id"), w.id},
        {QStringLiteral("exportedAt"), isoUtcMs(nowMs)},
        {QStringLiteral("services"), w.nodes.size()},
        {QStringLiteral("connections"), w.edges.size()},
        {QStringLiteral("health"),
         QJsonObject{{QStringLiteral("healthy"), f.healthy}, {QStringLiteral("degraded"), f.degraded}, {QStringLiteral("unhealthy"), f.unhealthy}}},
        {QStringLiteral("avgLatencyMs"), f.avgLatencyMs ? QJsonValue(*f.avgLatencyMs) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("successRate"), f.successRate ? QJsonValue(*f.successRate) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("settings"), toJson(w.settings)},
    };
    return {QStringLiteral("workflow-") + w.id + QStringLiteral("-report.json"), jsonTwoSpaces(report)};
}

} // namespace corvane
