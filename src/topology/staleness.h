// While our own network is gone the last results are only history: what the editor draws of a workflow then.
#pragma once

#include "workflow.h"

namespace corvane {

// Nodes that have a result read "stale", without a latency; connections read "unknown". Never measured stays
// "unknown".
Workflow staleView(const Workflow& workflow);
// "último dato hace 5 min", "último dato hace 2 h", or "sin datos" for a node never checked.
QString staleText(const WorkflowNode& node, qint64 nowMs);

} // namespace corvane
