// The texts and colours of the editor's side panels (node, edge, workflow summary), its status bar and the
// workflow cards of the list, as plain functions of the records.
#pragma once

#include "exports.h"
#include "workflow.h"

#include <QColor>
#include <QList>
#include <QString>

namespace corvane::inspector {

// The panels' health colour and its tint: green, amber, red, else grey.
QColor healthColour(const QString& health);
QColor healthTint(const QString& health);
// "Nodo no responde o está en error." / "Rendimiento degradado."; empty when there is nothing to alert.
QString nodeAlertText(const QString& health);
// "120 ms" or "—".
QString latencyMsText(const std::optional<qint64>& latencyMs);

struct NodeFacts {
    QString provider, type, lastChecked, serviceUrl; // serviceUrl: the address itself, "—" for none
};
NodeFacts nodeFacts(const WorkflowNode& node, qint64 nowMs);

// What names a node wherever the person reads it: its label, else its resource's name; never its identifier.
QString nodeName(const Workflow& workflow, const QString& nodeId);
// The edge's label, or "source → target" by the ends' names when it has none.
QString edgeTitle(const Workflow& workflow, const WorkflowEdge& edge);
QString edgeEnds(const Workflow& workflow, const WorkflowEdge& edge);
// The connection type's label in upper case (the key for a type outside the table).
QString connectionCaption(const QString& type);
QString edgeAlertText(const QString& status);
// What "Latencia combinada" plots: the two ends' histories added value by value over their common newest part;
// one end's history alone when the other has none.
QList<qint64> combinedLatency(const Workflow& workflow, const WorkflowEdge& edge);
// A number field's text as stored: digits read as a whole number, anything else (an emptied field) as 0.
qint64 wholeFromField(const QString& text);

struct Figure {
    QString text;
    QColor colour;
};
// Summary: "50 ms" or "—", amber above 500, grey above 200, else green.
Figure averageLatency(const HealthFigures& f);
// "66.7%": green above 0.99, amber above 0.9, else red.
Figure successRate(const HealthFigures& f);

struct StatusItem {
    QString icon;      // empty: a dot in `iconColour`
    QColor iconColour;
    QString label;
    QString value;
    QColor colour;
};
// The first item: what state the nodes are in, each state under its own name; "Sin nodos" and "Sin datos" claim
// no success.
StatusItem overallStatus(const HealthFigures& figures, qsizetype nodes);
QList<StatusItem> statusBar(const Workflow& workflow);

// "Alertas desactivadas" while the workflow has nodes and none can raise an alert; none otherwise.
std::optional<QString> alertsOffText(const Workflow& workflow);
// What the one-click switch beside that text stores: system alerts on, every node alerting when it goes down.
WorkflowSettingsPatch alertsOnPatch(const Workflow& workflow);

struct CardSummary {
    QString services;       // "4 servicios"
    QStringList providers;  // distinct, in order of first occurrence
    int healthy = 0;
    int degraded = 0;
    int unhealthy = 0;
    QString updated;        // "Actualizado 5m ago"
    bool alertsOff = false; // see alertsOffText
};
CardSummary cardSummary(const Workflow& workflow, qint64 nowMs);

// "¿Eliminar "Prod"?" and the drawer's "¿Eliminar "Prod" permanentemente?".
QString deleteTitle(const QString& name);
QString deleteForeverTitle(const QString& name);

} // namespace corvane::inspector
