// What `corvane status` says: each provider's state from one read of its list, the failed deployments, the
// suspended or unhealthy services and the workflows' nodes down, and the exit code scripts act on. Pure.
#pragma once

#include "feedsources.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace corvane {

enum class ProviderHealth { Ok, Down, Unknown, NotConfigured };
QString providerHealthName(ProviderHealth health); // "ok", "down", "unknown", "not-configured"

struct ProviderStatusLine {
    ProviderKey key;
    ProviderHealth health = ProviderHealth::NotConfigured;
    QString error; // Unknown: why the list could not be read
    // What its module tells (the members it leaves out are not told), with what is down once the list answered.
    StatusPart part;
    bool operator==(const ProviderStatusLine&) const = default;
};

struct WorkflowOutage {
    QString workflow;
    QString node;
    bool operator==(const WorkflowOutage&) const = default;
};

struct StatusReport {
    QList<ProviderStatusLine> providers; // the monitored providers, in the modules' order
    QList<WorkflowOutage> outages;
    bool offline = false; // the workflows' probes found our own network gone
    bool operator==(const StatusReport&) const = default;
};

inline constexpr int kStatusAllWell = 0;
inline constexpr int kStatusSomethingDown = 1;
inline constexpr int kStatusUnknown = 2;

// One provider's line: down where its part (made from its list once that answered) says so, unknown where the
// list failed or never answered.
ProviderStatusLine statusLine(const ProviderKey& key, const SourceStatus& status, StatusPart part);
// The lines in order, with the workflows' outages.
StatusReport statusReport(QList<ProviderStatusLine> lines, QList<WorkflowOutage> outages, bool offline = false);
// The lines of what the sources hold now.
QList<ProviderStatusLine> statusLines(const FeedSources& sources);
// 1 when anything is known to be down (even if another provider could not be read), else 2 when something could
// not be told (no provider configured, a list unread, our network gone), else 0.
int statusExitCode(const StatusReport& report);
// One line per provider, then one per node down; for a terminal.
QString statusText(const StatusReport& report);
QJsonObject statusJson(const StatusReport& report);

} // namespace corvane
