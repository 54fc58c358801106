#include "workflow.h"

#include <QJsonArray>

namespace corvane {

const WorkflowNode* Workflow::node(const QString& nodeId) const
{
    for (const WorkflowNode& n : nodes)
        if (n.id == nodeId)
            return &n;
    return nullptr;
}

namespace {

QJsonValue optional(const std::optional<QString>& v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); }
QJsonValue optional(const std::optional<qint64>& v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); }

QString text(const QJsonObject& o, const char* key, const QString& fallback = {})
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString() : fallback;
}
std::optional<QString> optText(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}
qint64 whole(const QJsonObject& o, const char* key, qint64 fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isDouble() ? qint64(v.toDouble()) : fallback;
}
std::optional<qint64> optWhole(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isDouble() ? std::optional<qint64>(qint64(v.toDouble())) : std::nullopt;
}
bool flag(const QJsonObject& o, const char* key, bool fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isBool() ? v.toBool() : fallback;
}

} // namespace

QJsonObject toJson(const WorkflowSettings& s)
{
    return {{QStringLiteral("pollingIntervalMs"), s.pollingIntervalMs},
            {QStringLiteral("showLatencyLabels"), s.showLatencyLabels},
            {QStringLiteral("showHealthBadges"), s.showHealthBadges},
            {QStringLiteral("alertsEnabled"), s.alertsEnabled},
            {QStringLiteral("globalLatencyThresholdMs"), s.globalLatencyThresholdMs},
            {QStringLiteral("layoutAlgorithm"), s.layoutAlgorithm},
            {QStringLiteral("color"), s.color}};
}

QJsonObject toJson(const WorkflowNode& n)
{
    QJsonArray history;
    for (qint64 l : n.latencyHistory)
        history.append(l);
    return {{QStringLiteral("id"), n.id},
            {QStringLiteral("workflowId"), n.workflowId},
            {QStringLiteral("provider"), n.provider},
            {QStringLiteral("resourceType"), n.resourceType},
            {QStringLiteral("resourceId"), n.resourceId},
            {QStringLiteral("resourceName"), n.resourceName},
            {QStringLiteral("label"), n.label},
            {QStringLiteral("position"), QJsonObject{{QStringLiteral("x"), n.position.x()}, {QStringLiteral("y"), n.position.y()}}},
            {QStringLiteral("health"), n.health},
            {QStringLiteral("latencyMs"), optional(n.latencyMs)},
            {QStringLiteral("latencyHistory"), history},
            {QStringLiteral("lastChecked"), optional(n.lastChecked)},
            {QStringLiteral("tags"), QJsonArray::fromStringList(n.tags)},
            {QStringLiteral("healthEndpoint"), optional(n.healthEndpoint)},
            {QStringLiteral("serviceUrl"), optional(n.serviceUrl)}};
}

QJsonObject toJson(const WorkflowEdge& e)
{
    return {{QStringLiteral("id"), e.id},
            {QStringLiteral("workflowId"), e.workflowId},
            {QStringLiteral("source"), e.source},
            {QStringLiteral("target"), e.target},
            {QStringLiteral("connectionType"), e.connectionType},
            {QStringLiteral("label"), e.label},
            {QStringLiteral("alertEnabled"), e.alertEnabled},
            {QStringLiteral("latencyThresholdMs"), e.latencyThresholdMs},
            {QStringLiteral("downtimeAlert"), e.downtimeAlert},
            {QStringLiteral("sourceLatencyMs"), optional(e.sourceLatencyMs)},
            {QStringLiteral("targetLatencyMs"), optional(e.targetLatencyMs)},
            {QStringLiteral("edgeStatus"), e.edgeStatus}};
}

QJsonObject toJson(const Workflow& w)
{
    QJsonArray nodes;
    for (const WorkflowNode& n : w.nodes)
        nodes.append(toJson(n));
    QJsonArray edges;
    for (const WorkflowEdge& e : w.edges)
        edges.append(toJson(e));
    QJsonObject o{{QStringLiteral("id"), w.id},
                  {QStringLiteral("name"), w.name},
                  {QStringLiteral("createdAt"), w.createdAt},
                  {QStringLiteral("updatedAt"), w.updatedAt},
                  {QStringLiteral("nodes"), nodes},
                  {QStringLiteral("edges"), edges},
                  {QStringLiteral("settings"), toJson(w.settings)}};
    if (w.description)
        o.insert(QStringLiteral("description"), *w.description);
    return o;
}

WorkflowSettings settingsFromJson(const QJsonObject& o)
{
    WorkflowSettings s;
    s.pollingIntervalMs = whole(o, "pollingIntervalMs", s.pollingIntervalMs);
    s.showLatencyLabels = flag(o, "showLatencyLabels", s.showLatencyLabels);
    s.showHealthBadges = flag(o, "showHealthBadges", s.showHealthBadges);
    s.alertsEnabled = flag(o, "alertsEnabled", s.alertsEnabled);
    s.globalLatencyThresholdMs = whole(o, "globalLatencyThresholdMs", s.globalLatencyThresholdMs);
    s.layoutAlgorithm = text(o, "layoutAlgorithm", s.layoutAlgorithm);
    s.color = text(o, "color", s.color);
    return s;
}

WorkflowNode nodeFromJson(const QJsonObject& o)
{
    WorkflowNode n;
    n.id = text(o, "id");
    n.workflowId = text(o, "workflowId");
    n.provider = text(o, "provider");
    n.resourceType = text(o, "resourceType");
    n.resourceId = text(o, "resourceId");
    n.resourceName = text(o, "resourceName");
    n.label = text(o, "label");
    const QJsonObject p = o.value(QStringLiteral("position")).toObject();
    n.position = QPointF(p.value(QStringLiteral("x")).toDouble(), p.value(QStringLiteral("y")).toDouble());
    n.health = text(o, "health", n.health);
    n.latencyMs = optWhole(o, "latencyMs");
    for (const QJsonValue& v : o.value(QStringLiteral("latencyHistory")).toArray())
        if (v.isDouble())
            n.latencyHistory.append(qint64(v.toDouble()));
    n.lastChecked = optText(o, "lastChecked");
    for (const QJsonValue& v : o.value(QStringLiteral("tags")).toArray())
        if (v.isString())
            n.tags.append(v.toString());
    n.healthEndpoint = optText(o, "healthEndpoint");
    n.serviceUrl = optText(o, "serviceUrl");
    return n;
}

WorkflowEdge edgeFromJson(const QJsonObject& o)
{
    WorkflowEdge e;
    e.id = text(o, "id");
    e.workflowId = text(o, "workflowId");
    e.source = text(o, "source");
    e.target = text(o, "target");
    e.connectionType = text(o, "connectionType", e.connectionType);
    e.label = text(o, "label");
    e.alertEnabled = flag(o, "alertEnabled", e.alertEnabled);
    e.latencyThresholdMs = whole(o, "latencyThresholdMs", e.latencyThresholdMs);
    e.downtimeAlert = flag(o, "downtimeAlert", e.downtimeAlert);
    e.sourceLatencyMs = optWhole(o, "sourceLatencyMs");
    e.targetLatencyMs = optWhole(o, "targetLatencyMs");
    e.edgeStatus = text(o, "edgeStatus", e.edgeStatus);
    return e;
}

Workflow workflowFromJson(const QJsonObject& o)
{
    Workflow w;
    w.id = text(o, "id");
    w.name = text(o, "name");
    w.description = optText(o, "description");
    w.createdAt = text(o, "createdAt");
    w.updatedAt = text(o, "updatedAt");
    for (const QJsonValue& v : o.value(QStringLiteral("nodes")).toArray())
        w.nodes.append(nodeFromJson(v.toObject()));
    for (const QJsonValue& v : o.value(QStringLiteral("edges")).toArray())
        w.edges.append(edgeFromJson(v.toObject()));
    w.settings = settingsFromJson(o.value(QStringLiteral("settings")).toObject());
    return w;
}

const QList<ConnectionTypeInfo>& connectionTypes()
{
    static const QList<ConnectionTypeInfo> types = {
        {QStringLiteral("http_call"), QStringLiteral("HTTP / API call"), QStringLiteral("#818cf8"), QStringLiteral("REST / GraphQL API call")},
        {QStringLiteral("email_trigger"), QStringLiteral("Email (vía Resend)"), QStringLiteral("#bdc2ff"), QStringLiteral("Email notification via Resend")},
        {QStringLiteral("deploy_trigger"), QStringLiteral("Deploy trigger"), QStringLiteral("#4ae176"), QStringLiteral("Trigger deployment on change")},
        {QStringLiteral("data_flow"), QStringLiteral("Flujo de datos"), QStringLiteral("#46e3b7"), QStringLiteral("Continuous data stream")},
        {QStringLiteral("database"), QStringLiteral("Base de datos"), QStringLiteral("#f59e0b"), QStringLiteral("Database connection")},
        {QStringLiteral("auth"), QStringLiteral("Autenticación"), QStringLiteral("#facc15"), QStringLiteral("Authentication provider")},
        {QStringLiteral("custom"), QStringLiteral("Custom"), QStringLiteral("#909097"), QStringLiteral("User-defined connection")},
    };
    return types;
}

QString connectionColour(const QString& type)
{
    const QString key = type.isEmpty() ? QStringLiteral("http_call") : type;
    for (const ConnectionTypeInfo& t : connectionTypes())
        if (t.key == key)
            return t.colour;
    return QStringLiteral("#909097");
}

const QList<ResourceTypeInfo>& resourceTypes()
{
    static const QList<ResourceTypeInfo> types = {
        {QStringLiteral("vercel_project"), QStringLiteral("Vercel Project"), QStringLiteral("globe")},
        {QStringLiteral("vercel_deployment"), QStringLiteral("Vercel Deployment"), QStringLiteral("play")},
        {QStringLiteral("render_service"), QStringLiteral("Render Service"), QStringLiteral("server")},
        {QStringLiteral("render_database"), QStringLiteral("Render Database"), QStringLiteral("database")},
        {QStringLiteral("resend_domain"), QStringLiteral("Resend Domain"), QStringLiteral("mail")},
        {QStringLiteral("resend_audience"), QStringLiteral("Resend Audience"), QStringLiteral("mail")},
        {QStringLiteral("koyeb_app"), QStringLiteral("Koyeb App"), QStringLiteral("git-branch")},
        {QStringLiteral("koyeb_service"), QStringLiteral("Koyeb Service"), QStringLiteral("server")},
        {QStringLiteral("github_repo"), QStringLiteral("GitHub Repo"), QStringLiteral("git-branch")},
        {QStringLiteral("external_api"), QStringLiteral("External API"), QStringLiteral("globe")},
        {QStringLiteral("custom"), QStringLiteral("Custom"), QStringLiteral("hard-drive")},
    };
    return types;
}

const ResourceTypeInfo& resourceType(const QString& key)
{
    for (const ResourceTypeInfo& t : resourceTypes())
        if (t.key == key)
            return t;
    return resourceTypes().constLast();
}

QString providerColour(const QString& provider)
{
    static const QHash<QString, QString> colours = {
        {QStringLiteral("vercel"), QStringLiteral("#fff")},  {QStringLiteral("render"), QStringLiteral("#46e3b7")},
        {QStringLiteral("resend"), QStringLiteral("#facc15")}, {QStringLiteral("koyeb"), QStringLiteral("#4ae176")},
        {QStringLiteral("github"), QStringLiteral("#818cf8")}, {QStringLiteral("external"), QStringLiteral("#909097")},
    };
    return colours.value(provider, QStringLiteral("#909097"));
}

} // namespace corvane
