/*
 * Gives the view of a workflow and the age text shown while results cannot be refreshed.
 */
#include "staleness.h"

#include "core/timetext.h"

namespace corvane {

Workflow staleView(const Workflow& workflow)
{
    // Works on a copy, so the caller's stored results survive.
    Workflow w = workflow;
    for (WorkflowNode& n : w.nodes) {
        if (n.health == u"unknown")
            continue;
        n.health = QStringLiteral("stale");
        n.latencyMs.reset();
    }
    for (WorkflowEdge& e : w.edges) {
        e.edgeStatus = QStringLiteral("unknown");
        e.sourceLatencyMs.reset();
        e.targetLatencyMs.reset();
    }
    return w;
}

QString staleText(const WorkflowNode& node, qint64 nowMs)
{
    const std::optional<qint64> at = node.lastChecked ? parseInstant(*node.lastChecked) : std::nullopt;
    if (!at)
        return QStringLiteral("sin datos");
    // A check time ahead of the clock counts as age zero instead of a negative one.
    const qint64 minutes = std::max<qint64>(0, nowMs - *at) / 60000;
    if (minutes < 1)
        return QStringLiteral("último dato hace un momento");
    if (minutes < 60)
        return QStringLiteral("último dato hace %1 min").arg(minutes);
    // Division drops the remainder: 90 minutes read as 1 h. Hours run up to 47, and from 48 hours
    // on the text counts days, starting at 2.
    if (minutes < 48 * 60)
        return QStringLiteral("último dato hace %1 h").arg(minutes / 60);
    return QStringLiteral("último dato hace %1 d").arg(minutes / (24 * 60));
}

} // namespace corvane
