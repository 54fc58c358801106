/*
 * Turns workflow records and health figures into the wording and colours a person sees. Each
 * function works from its arguments, and those that show an age take the current time as nowMs, so
 * the same input gives the same age. nodeName supplies the names that edgeEnds joins, and
 * edgeTitle falls back on edgeEnds. statusBar computes the figures once and hands them to
 * overallStatus, so its items agree with each other. The colours below are shared by the tints,
 * the figures and the status items.
 */
#include "paneltext.h"

#include "core/colours.h"
#include "core/statecolours.h"
#include "core/timetext.h"
#include "healthpolling.h"

#include <QJsonValue>

namespace corvane::inspector {

namespace {
const QColor kGreen = QColor::fromRgba(stateArgb(StateTone::Healthy));
const QColor kAmber = QColor::fromRgba(stateArgb(StateTone::Degraded));
const QColor kRed = QColor::fromRgba(stateArgb(StateTone::Unhealthy));
const QColor kGrey = QColor::fromRgba(stateArgb(StateTone::Unknown));
// The state colours keep their own alpha through fromRgba; fromRgb makes this one opaque.
const QColor kLight = QColor::fromRgb(theme::color::bodyText);

// Replaces the alpha instead of scaling it, so 0.1 is the final opacity whatever the colour had
// before.
QColor withAlpha(QColor c, qreal a)
{
    c.setAlphaF(float(a));
    return c;
}
} // namespace

QColor healthColour(const QString& health) { return QColor::fromRgba(stateArgb(toneOfHealth(health))); }

QColor healthTint(const QString& health)
{
    if (health == u"healthy")
        return withAlpha(kGreen, 0.1);
    if (health == u"degraded")
        return withAlpha(kAmber, 0.1);
    if (health == u"unhealthy")
        return withAlpha(kRed, 0.1);
    // Any other text, the empty one included, gets the grey tint, a little fainter than the rest.
    return withAlpha(kGrey, 0.08);
}

QString nodeAlertText(const QString& health)
{
    if (health == u"unhealthy")
        return QStringLiteral("Nodo no responde o está en error.");
    if (health == u"degraded")
        return QStringLiteral("Rendimiento degradado.");
    return {};
}

QString latencyMsText(const std::optional<qint64>& latencyMs)
{
    // Only an absent value becomes a dash; a measured 0 still reads "0 ms".
    return latencyMs ? QString::number(*latencyMs) + QStringLiteral(" ms") : QStringLiteral("—");
}

NodeFacts nodeFacts(const WorkflowNode& node, qint64 nowMs)
{
    // The values follow the declaration order of NodeFacts: provider, type, last check, address. A
    // blank address counts as none.
    return {node.provider, node.resourceType,
            node.lastChecked ? formatTimeAgo(QJsonValue(*node.lastChecked), nowMs) : QStringLiteral("—"),
            node.serviceUrl && !node.serviceUrl->trimmed().isEmpty() ? node.serviceUrl->trimmed() : QStringLiteral("—")};
}

QString nodeName(const Workflow& workflow, const QString& nodeId)
{
    // An edge or a panel may still hold the identifier of a node that is gone, so the null result
    // gets its own text.
    const WorkflowNode* n = workflow.node(nodeId);
    if (!n)
        return QStringLiteral("(nodo eliminado)");
    // Trimming only decides whether the label is blank; a label that is used comes back exactly as
    // stored.
    if (!n->label.trimmed().isEmpty())
        return n->label;
    if (!n->resourceName.trimmed().isEmpty())
        return n->resourceName;
    return QStringLiteral("(sin nombre)");
}

QString edgeEnds(const Workflow& workflow, const WorkflowEdge& edge)
{
    return nodeName(workflow, edge.source) + QStringLiteral(" → ") + nodeName(workflow, edge.target);
}

QString edgeTitle(const Workflow& workflow, const WorkflowEdge& edge)
{
    return edge.label.isEmpty() ? edgeEnds(workflow, edge) : edge.label;
}

QString connectionCaption(const QString& type)
{
    for (const ConnectionTypeInfo& t : connectionTypes())
        if (t.key == type)
            return t.label.toUpper();
    return type.toUpper();
}

QString edgeAlertText(const QString& status)
{
    if (status == u"unhealthy")
        return QStringLiteral("Conexión caída o con timeouts.");
    if (status == u"degraded")
        return QStringLiteral("Latencia por encima del umbral.");
    return {};
}

QList<qint64> combinedLatency(const Workflow& workflow, const WorkflowEdge& edge)
{
    const WorkflowNode* s = workflow.node(edge.source);
    const WorkflowNode* t = workflow.node(edge.target);
    // An end that is no longer in the workflow counts as having no history, so the other end's
    // values are returned alone.
    const QList<qint64> a = s ? s->latencyHistory : QList<qint64>();
    const QList<qint64> b = t ? t->latencyHistory : QList<qint64>();
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    const qsizetype n = std::min(a.size(), b.size());
    QList<qint64> sum;
    sum.reserve(n);
    // Both lists are aligned at their last values and the longer one loses its oldest. With 10,
    // 20, 30 and 1, 2, n is 2 and the result is 21, 32.
    for (qsizetype i = 0; i < n; ++i)
        sum.append(a[a.size() - n + i] + b[b.size() - n + i]);
    return sum;
}

qint64 wholeFromField(const QString& text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    // Overflow, letters and decimals leave ok false and give 0, as does a negative number: " 300 "
    // gives 300, "12.5" and "-5" give 0.
    return ok && v > 0 ? v : 0;
}

Figure averageLatency(const HealthFigures& f)
{
    if (!f.avgLatencyMs)
        return {QStringLiteral("—"), kGrey};
    const double v = *f.avgLatencyMs;
    // The colour is chosen from the unrounded average, the text from the rounded one: 500.4 reads
    // "500 ms" in amber. The bounds are strict, so exactly 500 has the body text colour and
    // exactly 200 is green.
    return {QString::number(roundHalfUp(v)) + QStringLiteral(" ms"), v > 500 ? kAmber : v > 200 ? kLight : kGreen};
}

Figure successRate(const HealthFigures& f)
{
    if (!f.successRate)
        return {QStringLiteral("—"), kGrey};
    const double r = *f.successRate;
    // The rate is a fraction from 0 to 1. Two successes in three read "66.7%" in red; exactly 0.99
    // is amber, not green.
    return {QString::number(r * 100, 'f', 1) + QStringLiteral("%"), r > 0.99 ? kGreen : r > 0.9 ? kAmber : kRed};
}

// The worst state wins, so the order of the checks matters: no nodes, unhealthy, degraded, nothing
// healthy, and only then success. Two unhealthy nodes and one degraded give "2 unhealthy · 1
// degraded" in red.
StatusItem overallStatus(const HealthFigures& f, qsizetype nodes)
{
    const int h = f.healthy, d = f.degraded, u = f.unhealthy;
    const QString label = QStringLiteral("Status");
    if (nodes == 0)
        return {QString(), kGrey, label, QStringLiteral("Sin nodos"), kGrey};
    // Each state is counted under its own name: an unhealthy node is never called degraded.
    if (u > 0) {
        QString value = QString::number(u) + QStringLiteral(" unhealthy");
        if (d > 0)
            value += QStringLiteral(" · ") + QString::number(d) + QStringLiteral(" degraded");
        return {QString(), kRed, label, value, kRed};
    }
    if (d > 0)
        return {QString(), kAmber, label, QString::number(d) + QStringLiteral(" degraded"), kAmber};
    // Nothing measured yet (or only stale results) is no success either.
    if (h == 0)
        return {QString(), kGrey, label, QStringLiteral("Sin datos"), kGrey};
    return {QString(), kGreen, label, QStringLiteral("Operational"), kGreen};
}

QList<StatusItem> statusBar(const Workflow& workflow)
{
    const HealthFigures f = healthFigures(workflow);
    const int h = f.healthy, d = f.degraded, u = f.unhealthy;
    const QString avg = f.avgLatencyMs ? QString::number(roundHalfUp(*f.avgLatencyMs)) + QStringLiteral("ms") : QStringLiteral("—");
    // Uses the same strict bound of 500 as averageLatency, on the unrounded value; a missing
    // average is not slow.
    const bool slow = f.avgLatencyMs && *f.avgLatencyMs > 500;
    // The healthy count is set against all the workflow's nodes, measured or not: two healthy
    // nodes among four read "2/4".
    return {
        overallStatus(f, workflow.nodes.size()),
        {QStringLiteral("check"), kGreen, QStringLiteral("Healthy"),
         QString::number(h) + QStringLiteral("/") + QString::number(workflow.nodes.size()), kGreen},
        {QStringLiteral("triangle-alert"), kAmber, QStringLiteral("Degraded"), QString::number(d), kAmber},
        {QStringLiteral("triangle-alert"), u > 0 ? kRed : kGrey, QStringLiteral("Errors"), QString::number(u), u > 0 ? kRed : kGrey},
        {QStringLiteral("activity"), slow ? kAmber : kLight, QStringLiteral("Avg Latency"), avg, slow ? kAmber : kLight},
    };
}

CardSummary cardSummary(const Workflow& workflow, qint64 nowMs)
{
    CardSummary c;
    c.services = QString::number(workflow.nodes.size()) + QStringLiteral(" servicios");
    for (const WorkflowNode& n : workflow.nodes) {
        if (!c.providers.contains(n.provider))
            c.providers.append(n.provider);
        // Counted from the health text stored in each node. A node with any other text adds to
        // none of the three, so their sum can be below the number of services.
        c.healthy += n.health == u"healthy" ? 1 : 0;
        c.degraded += n.health == u"degraded" ? 1 : 0;
        c.unhealthy += n.health == u"unhealthy" ? 1 : 0;
    }
    c.alertsOff = alertsOff(workflow);
    c.updated = QStringLiteral("Actualizado ") + formatTimeAgo(QJsonValue(workflow.updatedAt), nowMs);
    return c;
}

std::optional<QString> alertsOffText(const Workflow& workflow)
{
    // The card's alertsOff flag comes from the same test, so the card and this text agree.
    if (!alertsOff(workflow))
        return std::nullopt;
    return QStringLiteral("Alertas desactivadas");
}

WorkflowSettingsPatch alertsOnPatch(const Workflow& workflow)
{
    // The drawer's "Alerta si cualquier nodo pasa a unhealthy" is what makes every node raise an alert.
    const qint64 threshold = workflow.settings.globalLatencyThresholdMs;
    // A positive threshold is kept and only a missing one is filled in: 800 stays 800, 0 becomes
    // 2000.
    return {.alertsEnabled = true, .globalLatencyThresholdMs = threshold > 0 ? threshold : 2000};
}

// Joined by concatenation, so a name that contains "%1" is shown as it is.
QString deleteTitle(const QString& name) { return QStringLiteral("¿Eliminar \"") + name + QStringLiteral("\"?"); }

QString deleteForeverTitle(const QString& name)
{
    return QStringLiteral("¿Eliminar \"") + name + QStringLiteral("\" permanentemente?");
}

} // namespace corvane::inspector
