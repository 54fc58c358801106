// The workflow records (nodes, typed connections, settings) and their JSON form, plus the vocabularies:
// connection types, resource types and provider colours.
#pragma once

#include "core/colours.h"
#include "core/providerinfo.h"
#include <QJsonObject>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvane {

// A node or workflow that raises nothing for a while: until a time, or (no time) until it is switched back on.
struct Silence {
    bool on = false;
    std::optional<QString> until; // ISO 8601 UTC
    bool operator==(const Silence&) const = default;
};
bool silenceActive(const Silence& silence, qint64 nowMs);

// Consecutive passes an alert rule may ask for.
inline constexpr int kMaxPassThreshold = 10;

struct WorkflowSettings {
    qint64 pollingIntervalMs = 60000;
    bool showLatencyLabels = true;
    bool showHealthBadges = true;
    bool alertsEnabled = false;
    qint64 globalLatencyThresholdMs = 2000;
    QString layoutAlgorithm = QStringLiteral("manual"); // "dagre-lr", "dagre-tb", "manual"
    QString color = theme::cssHex(theme::color::accent);
    // Alert rules. The defaults behave as workflows always did, and a saved copy leaves a default out, so a
    // workflow that keeps them is saved exactly as before.
    int failuresToDown = 1;  // consecutive failed passes before a node is down
    int passesToRecover = 1; // consecutive good passes before it is up again
    bool rootCauseOnly = true;
    // Every pass while down; off: once per outage and a recovery. The saved form's default (an absent member reads
    // as on); a workflow created now starts off.
    bool repeatAlerts = true;
    Silence silence;
    bool operator==(const WorkflowSettings&) const = default;
};

// Some settings fields, for a merge.
struct WorkflowSettingsPatch {
    std::optional<qint64> pollingIntervalMs;
    std::optional<bool> showLatencyLabels;
    std::optional<bool> showHealthBadges;
    std::optional<bool> alertsEnabled;
    std::optional<qint64> globalLatencyThresholdMs;
    std::optional<QString> layoutAlgorithm;
    std::optional<QString> color;
    std::optional<int> failuresToDown;
    std::optional<int> passesToRecover;
    std::optional<bool> rootCauseOnly;
    std::optional<bool> repeatAlerts;
    std::optional<Silence> silence;
};

struct WorkflowNode {
    QString id;
    QString workflowId;
    QString provider; // a provider key or "external"
    QString resourceType;
    QString resourceId;
    QString resourceName;
    QString label;
    QPointF position;
    QString health = QStringLiteral("unknown"); // "healthy", "degraded", "unhealthy", "unknown"
    std::optional<qint64> latencyMs;
    QList<qint64> latencyHistory; // oldest first, at most kLatencyHistory
    std::optional<QString> lastChecked;
    QStringList tags;
    std::optional<QString> healthEndpoint;
    std::optional<QString> serviceUrl;
    // The node's own alert rules, where they differ from the workflow's.
    std::optional<int> failuresToDown;
    std::optional<int> passesToRecover;
    QString expectedStatus = QStringLiteral("any"); // "any", "2xx", "2xx-3xx" or codes: "200, 204"
    Silence silence;
    // Written by the health passes: the down node upstream whose outage explains this one's.
    std::optional<QString> affectedBy;
    bool operator==(const WorkflowNode&) const = default;
};

// Some of a node's alert rules; a threshold of 0 goes back to the workflow's.
struct NodeAlertsPatch {
    std::optional<int> failuresToDown;
    std::optional<int> passesToRecover;
    std::optional<QString> expectedStatus;
    std::optional<Silence> silence;
};

struct WorkflowEdge {
    QString id;
    QString workflowId;
    QString source;
    QString target;
    QString connectionType = QStringLiteral("http_call");
    QString label;
    bool alertEnabled = false;
    qint64 latencyThresholdMs = 500;
    bool downtimeAlert = true;
    std::optional<qint64> sourceLatencyMs;
    std::optional<qint64> targetLatencyMs;
    QString edgeStatus = QStringLiteral("healthy");
    bool operator==(const WorkflowEdge&) const = default;
};

struct EdgeAlertsPatch {
    std::optional<bool> alertEnabled;
    std::optional<qint64> latencyThresholdMs;
    std::optional<bool> downtimeAlert;
};

struct Workflow {
    QString id;
    QString name;
    std::optional<QString> description;
    QString createdAt;
    QString updatedAt;
    QList<WorkflowNode> nodes;
    QList<WorkflowEdge> edges;
    WorkflowSettings settings;
    bool operator==(const Workflow&) const = default;

    const WorkflowNode* node(const QString& nodeId) const;
};

inline constexpr int kLatencyHistory = 20;

// Bounds of what a saved workflow may hold: beyond them a number is no use to any view (and could not even be
// converted safely), so it reads as the default.
inline constexpr double kMaxCanvasCoordinate = 1e9;
inline constexpr qint64 kMinPollingIntervalMs = 1000;
inline constexpr qint64 kMaxPollingIntervalMs = 86400000;

// What a reader found in saved text that it could not take as it was: a member of another type, a number out
// of range, an unknown member, an entry that is no object. The reader keeps what it can; a caller that sees
// problems keeps the original text aside, since writing back what was read would lose the rest.
struct ReadIssues {
    static constexpr int kKeptTexts = 5;
    QStringList problems; // the first few, as "where: what"
    int count = 0;
    void note(const QString& where, const char* what);
    bool clean() const { return count == 0; }
};

// JSON with the record's field names; none is written as null and an absent description is left out. Reading
// is lenient: a missing member keeps its default, and so does a mistyped or out-of-range one (noted in `issues`
// under `where`, e.g. "workflows[2]").
QJsonObject toJson(const WorkflowSettings& s);
QJsonObject toJson(const WorkflowNode& n);
QJsonObject toJson(const WorkflowEdge& e);
QJsonObject toJson(const Workflow& w);
WorkflowSettings settingsFromJson(const QJsonObject& o, ReadIssues* issues = nullptr, const QString& where = {});
WorkflowNode nodeFromJson(const QJsonObject& o, ReadIssues* issues = nullptr, const QString& where = {});
WorkflowEdge edgeFromJson(const QJsonObject& o, ReadIssues* issues = nullptr, const QString& where = {});
Workflow workflowFromJson(const QJsonObject& o, ReadIssues* issues = nullptr, const QString& where = {});

struct ConnectionTypeInfo {
    QString key;
    QString label;
    QString colour;
    QString description;
};
// In the order the edge panel lists them.
const QList<ConnectionTypeInfo>& connectionTypes();
// Missing type: that of "http_call"; unknown: "#909097".
QString connectionColour(const QString& type);

// The resource types: the providers' (from their infos, in their order), then outside addresses and "custom". The
// composition root sets the providers once, before any view is built; until then only the last two are known.
void setResourceTypes(const ProviderInfos& providers);
const QList<ResourceTypeInfo>& resourceTypes();
// The entry for a key; any other value reads as "custom".
const ResourceTypeInfo& resourceType(const QString& key);

// A provider's colour in the resource library and the workflow list (its info's); outside addresses and unknown
// providers have the outline colour.
QString providerColour(const ProviderInfos& providers, const QString& provider);

} // namespace corvane
