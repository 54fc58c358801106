// How the canvas colours what it draws: the health badge of a card, the stroke of an edge from its type, status
// and selection, the edge's label box text and the latency colours. Plain functions of the records.
#pragma once

#include "workflow.h"

#include <QColor>
#include <QString>

#include <optional>

namespace corvane::canvas {

struct BadgeStyle {
    QString label;
    QColor colour;
    QColor background;
    QColor border;
    QColor glow;
};
// "healthy", "degraded", "unhealthy", "unknown", "loading", "stale"; anything else reads as unknown.
BadgeStyle badgeStyle(const QString& health);
// The card's icon tile behind the resource icon.
QColor iconTileFill(const QString& health);
// The card's fill: the frosted slate at 65 % (85 % when selected) as it looks on the canvas, made opaque so no
// edge or card behind it shows through.
QColor cardFill(bool selected);
// The node label: red when unhealthy.
QColor nodeLabelColour(const QString& health);
// The card's small caption: the resource type key with its first underscore made a blank, in upper case.
QString resourceCaption(const QString& resourceType);
// A card's latency: amber above 500, light grey above 200, else green.
QColor cardLatencyColour(qint64 latencyMs);
// "123ms".
QString cardLatencyText(qint64 latencyMs);
bool showsAlertDot(const QString& health);

QColor edgeStatusColour(const QString& status);
// The arrowhead: the connection type's colour, "#bec6e0" for a type outside the table (missing = http_call).
QColor arrowColour(const QString& connectionType);

struct EdgeStroke {
    QColor colour;
    qreal width = 2;
    qreal opacity = 0.8;
    bool dashed = false;
    bool pulses = false;            // degraded or unhealthy
    std::optional<QColor> glow;     // the wide copy under the stroke, drawn at width 6, opacity 0.2
};
EdgeStroke edgeStroke(const WorkflowEdge& edge, bool selected);
inline constexpr int kPulseMs = 1500;
// The pulse's opacity factor at `ms`: 0.6 → 1 → 0.6 over 1.5 s, eased in and out.
qreal edgePulse(qint64 ms);

struct EdgeLabel {
    QString text;      // the edge label, maybe empty
    QString latencies; // "12ms / —", empty when neither end has a latency
    bool shown() const { return !text.isEmpty() || !latencies.isEmpty(); }
};
EdgeLabel edgeLabel(const WorkflowEdge& edge);

} // namespace corvane::canvas
