// What `corvane status` says: each provider's state from one read of its list, the failed deployments, the
// suspended or unhealthy services and the workflows' nodes down, and the exit code scripts act on. Pure.
#pragma once

#include "feedsources.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include "providers/vercel/key.h"

namespace corvane {

enum class ProviderHealth { Ok, Down, Unknown, NotConfigured };
QString providerHealthName(ProviderHealth health); // "ok", "down", "unknown", "not-configured"

struct ProviderStatusLine {
    ProviderKey key = vercel::kKey;
    ProviderHealth health = ProviderHealth::NotConfigured;
    QString error;                 // Unknown: why the list could not be read
    QStringList failedDeployments; // projects whose newest deployment failed
    QStringList suspendedServices; // suspended other than by the user alone (Render), unhealthy (Koyeb)
    bool operator==(const ProviderStatusLine&) const = default;
};

struct WorkflowOutage {
    QString workflow;
    QString node;
    bool operator==(const WorkflowOutage&) const = default;
};

struct StatusReport {
    QList<ProviderStatusLine> providers; // the feed's providers, in their order
    QList<WorkflowOutage> outages;
    bool offline = false; // the workflows' probes found our own network gone
    bool operator==(const StatusReport&) const = default;
};

inline constexpr int kStatusAllWell = 0;
inline constexpr int kStatusSomethingDown = 1;
inline constexpr int kStatusUnknown = 2;

// Down where the list says so, Unknown where it failed or never answered; `statuses` as FeedSources tells them.
StatusReport statusReport(const FeedInputs& inputs, const SourceStatuses& statuses, QList<WorkflowOutage> outages,
                          bool offline = false);
// 1 when anything is known to be down (even if another provider could not be read), else 2 when something could
// not be told (no provider configured, a list unread, our network gone), else 0.
int statusExitCode(const StatusReport& report);
// One line per provider, then one per node down; for a terminal.
QString statusText(const StatusReport& report);
QJsonObject statusJson(const StatusReport& report);

} // namespace corvane
