// The two JSON files a workflow can be saved as: the complete record and the health report. The views write
// them through a save dialog; these give the name and the bytes.
#pragma once

#include "workflow.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace corvane {

struct ExportFile {
    QString fileName;
    QByteArray bytes;
    QString mediaType = QStringLiteral("application/json");
};

// JSON indented by two blanks.
QByteArray jsonTwoSpaces(const QJsonObject& object);

ExportFile workflowExport(const Workflow& workflow);

struct HealthFigures {
    int healthy = 0;
    int degraded = 0;
    int unhealthy = 0;
    std::optional<double> avgLatencyMs; // none while no node has a latency; a node without one counts as 0
    // Healthy nodes / nodes with a result; none while no node has one (an empty workflow succeeds at nothing).
    std::optional<double> successRate;
};
HealthFigures healthFigures(const Workflow& workflow);

ExportFile workflowReport(const Workflow& workflow, qint64 nowMs);

} // namespace corvane
