// How Koyeb statuses look and what they allow: the service pill, the deployment badge and its colour group, the
// actions a service offers, and the deployments list's filter and texts. Plain functions of records.
#pragma once

#include "records.h"

#include <optional>

namespace corvane::koyeb {

// Colours as CSS texts, as the views' chips take them.
struct StatusLook {
    QString label;
    QString colour;
    QString background;
    QString border;
    bool pulses = false;
    bool operator==(const StatusLook&) const = default;
};

// A service status; one Koyeb does not list is shown as it is, in grey.
StatusLook serviceLook(const QString& status);

enum class DeployGroup { Healthy, Failed, Canceled, Stopped, Progress, Degraded, Other };
DeployGroup deployGroup(const QString& status);
// The badge of a deployment status: its raw text with the colours of its group.
StatusLook deploymentLook(const QString& status);
// Drawn red with a cross.
bool deploymentFailed(const QString& status);
// Still on its way up, so it can be cancelled.
bool deploymentCancellable(const QString& status);

struct ServiceActions {
    bool redeploy = true;
    bool pause = false;
    bool resume = false;
    bool operator==(const ServiceActions&) const = default;
};
ServiceActions serviceActions(const QString& status);

// Why a new app's name (trimmed) would be refused, or none. The name becomes part of the app's public address,
// so it is one host-name label: lowercase letters, digits and "-", not at either end, at most 63 characters.
std::optional<QString> appNameProblem(const QString& name);

// The deployment filter pills: "All", "Healthy", "Error", "Stopped", "Provisioning", "Canceled".
struct DeployFilter {
    QString key; // "all", ...
    QString label;
};
QList<DeployFilter> deployFilters();
bool matchesFilter(const QString& status, const QString& filterKey);

// The commit of a deployment (`metadata.trigger.git`, else `metadata.git`).
Git commitOf(const Deployment& d);
// When it ended: `succeeded_at`, else `terminated_at`; none while it runs.
std::optional<qint64> endedAt(const Deployment& d);
// "42s", "2m 5s"; "—" while it runs.
QString durationText(const Deployment& d);
// "abc1234 · main": the first 7 of the sha (or of the id), then the branch when there is one.
QString commitLine(const Deployment& d);

// The service's name, or the first 8 characters of its id when the services do not list it.
QString serviceNameOf(const QString& serviceId, const QList<Service>& services);
// The shown rows: search (trimmed to decide, kept as typed to match) on service name, message and branch, then the
// status filter. Order kept.
QList<Deployment> filterDeployments(const QList<Deployment>& all, const QList<Service>& services, const QString& search,
                                    const QString& filterKey);

// The detail cells: "8080" or "—"; "1–3" or "—"; the healthy instances ("…" while loading, "—" with none).
QString portText(const ServiceDetail& d);
QString scalingText(const ServiceDetail& d);
QString instancesCell(bool loading, const QList<Instance>& instances);
// The service's page in Koyeb's control panel.
QString dashboardUrl(const QString& serviceId);
// The deployment whose log the detail shows: the active one, else the newest listed; none without either.
std::optional<Deployment> logDeployment(const QString& activeId, const QList<Deployment>& history);
// An instance's status chip: colour and background.
std::pair<QString, QString> instanceColours(const QString& status);

} // namespace corvane::koyeb
