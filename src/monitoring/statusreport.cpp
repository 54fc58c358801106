#include "statusreport.h"

#include "historyfilter.h"

#include <QHash>
#include <QJsonArray>

#include <algorithm>
#include "providers/koyeb/key.h"
#include "providers/render/key.h"
#include "providers/vercel/key.h"

namespace corvane {

namespace {

QStringList failedProjects(const QList<vercel::Deployment>& deployments)
{
    // Only the newest deployment of each project says whether it is failing now; an old failure was redeployed.
    QHash<QString, const vercel::Deployment*> newest;
    for (const vercel::Deployment& d : deployments) {
        const vercel::Deployment*& held = newest[d.name];
        if (!held || d.createdAt.ms.value_or(0) > held->createdAt.ms.value_or(0))
            held = &d;
    }
    QStringList failed;
    for (auto it = newest.cbegin(); it != newest.cend(); ++it)
        if (it.value()->readyState == u"ERROR")
            failed.append(it.key());
    failed.sort();
    return failed;
}

QStringList alertingRenderServices(const QList<render::Service>& services)
{
    QStringList names;
    for (const render::Service& s : services)
        if (s.isSuspended() && !s.suspendedByUser())
            names.append(s.name);
    return names;
}

QStringList unhealthyKoyebServices(const QList<koyeb::Service>& services)
{
    QStringList names;
    for (const koyeb::Service& s : services)
        if (s.status == u"DEGRADED" || s.status == u"UNHEALTHY")
            names.append(s.name);
    return names;
}

QJsonArray toArray(const QStringList& list)
{
    QJsonArray a;
    for (const QString& s : list)
        a.append(s);
    return a;
}

} // namespace

QString providerHealthName(ProviderHealth health)
{
    switch (health) {
    case ProviderHealth::Ok:
        return QStringLiteral("ok");
    case ProviderHealth::Down:
        return QStringLiteral("down");
    case ProviderHealth::Unknown:
        return QStringLiteral("unknown");
    case ProviderHealth::NotConfigured:
        break;
    }
    return QStringLiteral("not-configured");
}

StatusReport statusReport(const FeedInputs& inputs, const SourceStatuses& statuses, QList<WorkflowOutage> outages,
                          bool offline)
{
    StatusReport report;
    report.outages = std::move(outages);
    report.offline = offline;
    for (ProviderKey key : kFeedProviders) {
        ProviderStatusLine line;
        line.key = key;
        const SourceStatus status = statuses.value(key);
        switch (status.state) {
        case SourceState::NotConfigured:
            line.health = ProviderHealth::NotConfigured;
            break;
        case SourceState::Loading:
            line.health = ProviderHealth::Unknown;
            line.error = QStringLiteral("sin respuesta");
            break;
        case SourceState::Error:
            line.health = ProviderHealth::Unknown;
            line.error = status.error;
            break;
        case SourceState::Ready:
            if (key == vercel::kKey)
                line.failedDeployments = failedProjects(inputs.vercelDeployments);
            else if (key == render::kKey)
                line.suspendedServices = alertingRenderServices(inputs.renderServices);
            else if (key == koyeb::kKey)
                line.suspendedServices = unhealthyKoyebServices(inputs.koyebServices);
            line.health = line.failedDeployments.isEmpty() && line.suspendedServices.isEmpty() ? ProviderHealth::Ok
                                                                                               : ProviderHealth::Down;
            break;
        }
        report.providers.append(line);
    }
    return report;
}

int statusExitCode(const StatusReport& report)
{
    const auto has = [&report](ProviderHealth h) {
        return std::any_of(report.providers.cbegin(), report.providers.cend(),
                           [h](const ProviderStatusLine& l) { return l.health == h; });
    };
    if (has(ProviderHealth::Down) || !report.outages.isEmpty())
        return kStatusSomethingDown;
    const bool anyConfigured = std::any_of(report.providers.cbegin(), report.providers.cend(),
                                           [](const ProviderStatusLine& l) { return l.health != ProviderHealth::NotConfigured; });
    if (!anyConfigured || has(ProviderHealth::Unknown) || report.offline)
        return kStatusUnknown;
    return kStatusAllWell;
}

QString statusText(const StatusReport& report)
{
    QString out;
    for (const ProviderStatusLine& l : report.providers) {
        QString line = sourceDisplayName({}, l.key.name()).leftJustified(8) + QLatin1Char(' ');
        switch (l.health) {
        case ProviderHealth::Ok:
            line += QStringLiteral("ok");
            break;
        case ProviderHealth::NotConfigured:
            line += QStringLiteral("sin configurar");
            break;
        case ProviderHealth::Unknown:
            line += QStringLiteral("no se pudo saber: ") + l.error;
            break;
        case ProviderHealth::Down: {
            QStringList parts;
            if (!l.failedDeployments.isEmpty())
                parts.append(QStringLiteral("deployment fallido: ") + l.failedDeployments.join(QStringLiteral(", ")));
            if (!l.suspendedServices.isEmpty())
                parts.append((l.key == render::kKey ? QStringLiteral("suspendido: ") : QStringLiteral("degradado: ")) +
                             l.suspendedServices.join(QStringLiteral(", ")));
            line += QStringLiteral("caído (") + parts.join(QStringLiteral("; ")) + QLatin1Char(')');
            break;
        }
        }
        out += line + QLatin1Char('\n');
    }
    for (const WorkflowOutage& o : report.outages)
        out += QStringLiteral("Workflow %1: %2 está caído\n").arg(o.workflow, o.node);
    if (report.offline)
        out += QStringLiteral("Sin conexión: los nodos de los workflows no se pudieron comprobar\n");
    return out;
}

QJsonObject statusJson(const StatusReport& report)
{
    QJsonArray providers;
    for (const ProviderStatusLine& l : report.providers) {
        QJsonObject p{{QStringLiteral("provider"), providerKeyName(l.key)}, {QStringLiteral("state"), providerHealthName(l.health)}};
        if (!l.error.isEmpty())
            p.insert(QStringLiteral("error"), l.error);
        if (l.key == vercel::kKey && l.health != ProviderHealth::NotConfigured)
            p.insert(QStringLiteral("failedDeployments"), toArray(l.failedDeployments));
        if ((l.key == render::kKey || l.key == koyeb::kKey) && l.health != ProviderHealth::NotConfigured)
            p.insert(QStringLiteral("suspendedServices"), toArray(l.suspendedServices));
        providers.append(p);
    }
    QJsonArray outages;
    for (const WorkflowOutage& o : report.outages)
        outages.append(QJsonObject{{QStringLiteral("workflow"), o.workflow}, {QStringLiteral("node"), o.node}});
    return {{QStringLiteral("exitCode"), statusExitCode(report)},
            {QStringLiteral("providers"), providers},
            {QStringLiteral("workflowOutages"), outages},
            {QStringLiteral("offline"), report.offline}};
}

} // namespace corvane
