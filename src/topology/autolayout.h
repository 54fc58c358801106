// Auto-layout: nodes in layers along their edges, left to right or top to bottom.
#pragma once

#include "workflow.h"

#include <QList>
#include <QPointF>

namespace corvane {

class WorkflowStore;

namespace layout {
inline constexpr qreal kNodeHeight = 100;
inline constexpr qreal kNodeWidth = 280;
inline constexpr qreal kLayerGap = 100;
inline constexpr qreal kRowGap = 80;
} // namespace layout

// The level of each node, in node order: on edges without cycles, the length of the longest path from a node
// without predecessors.
QList<int> layoutLevels(const Workflow& workflow);

// Top-left positions in node order. "dagre-tb" lays out top to bottom; "dagre-lr" and "manual" left to right.
QList<QPointF> autoLayoutPositions(const Workflow& workflow);

// Stores the positions with updateNodePosition, in node order. A workflow without nodes changes nothing.
void applyAutoLayout(WorkflowStore& store, const QString& workflowId);

} // namespace corvane
