/*
 * Judges each monitored provider by its list and turns the result into an exit code, terminal text
 * and JSON. statusLines() reads status and list from the sources and statusLine() reduces them to
 * a health; statusReport() joins these lines with the outages and the offline flag its caller
 * supplies. The exit code, text and JSON are worked out from that report alone, with no further
 * look at the sources. The terminal text is in Spanish, while the JSON keys and states are fixed
 * English words.
 */
#include "statusreport.h"

#include "historyfilter.h"

#include <QHash>
#include <QJsonArray>

#include <algorithm>

namespace corvane {

namespace {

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
    // There is no default, so a compiler can warn when a new health is not handled here; the
    // return after the switch serves NotConfigured.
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

ProviderStatusLine statusLine(const ProviderKey& key, const SourceStatus& status, StatusPart part)
{
    ProviderStatusLine line;
    line.key = key;
    // Moved from here on, so the cases below read line.part and not the parameter.
    line.part = std::move(part);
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
    case SourceState::Ready: {
        // A list the module does not tell and an empty one both count as nothing down, so a Ready
        // provider whose module tells neither is Ok. One name in either list makes it Down.
        const auto none = [](const std::optional<QStringList>& names) { return !names || names->isEmpty(); };
        line.health = none(line.part.failedDeployments) && none(line.part.suspendedServices) ? ProviderHealth::Ok
                                                                                            : ProviderHealth::Down;
        break;
    }
    }
    return line;
}

StatusReport statusReport(QList<ProviderStatusLine> lines, QList<WorkflowOutage> outages, bool offline)
{
    return {std::move(lines), std::move(outages), offline};
}

QList<ProviderStatusLine> statusLines(const FeedSources& sources)
{
    QList<ProviderStatusLine> lines;
    for (const ProviderKey& key : sources.cardKeys()) {
        const ProviderModule* module = sources.module(key);
        const SourceStatus status = sources.status(key);
        // sources.list() still returns the older list after a failed read, and its failures would
        // pass for current ones. The module gets null instead, and so must be able to make a part
        // without a list.
        const QueryState* list = status.state == SourceState::Ready ? sources.list(key) : nullptr;
        lines.append(statusLine(key, status, module->statusPart(list)));
    }
    return lines;
}

int statusExitCode(const StatusReport& report)
{
    const auto has = [&report](ProviderHealth h) {
        return std::any_of(report.providers.cbegin(), report.providers.cend(),
                           [h](const ProviderStatusLine& l) { return l.health == h; });
    };
    // Tested first so that a known outage wins over doubt: one provider Down and one Unknown give
    // 1, one Ok and one Unknown give 2.
    if (has(ProviderHealth::Down) || !report.outages.isEmpty())
        return kStatusSomethingDown;
    // A provider without a token does not spoil the result: one Ok and one NotConfigured give 0.
    // With no configured provider at all, or an empty report, nothing was checked and the code is
    // 2.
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
        // No provider infos are passed, so the name is the key with its first letter raised. It is
        // padded to 8 characters and not cut: a three-letter key gets five blanks and then the
        // separator, while a longer name pushes its state to the right.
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
            // Down needs only one of the two lists, so each is tested for being told and for
            // having names. With both, the line reads like "caído (deployment fallido: web, api;
            // ...)", the second part opening with the module's own word for its services.
            if (l.part.failedDeployments && !l.part.failedDeployments->isEmpty())
                parts.append(QStringLiteral("deployment fallido: ") + l.part.failedDeployments->join(QStringLiteral(", ")));
            if (l.part.suspendedServices && !l.part.suspendedServices->isEmpty())
                parts.append(l.part.servicesWord + QStringLiteral(": ") + l.part.suspendedServices->join(QStringLiteral(", ")));
            line += QStringLiteral("caído (") + parts.join(QStringLiteral("; ")) + QLatin1Char(')');
            break;
        }
        }
        out += line + QLatin1Char('\n');
    }
    // Both names go into one arg() call, which fills the places in a single pass; chained calls
    // would also replace a "%2" that stands in a workflow's name.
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
        // A missing key means that the module does not tell this or that the provider has no
        // token. An empty array means that nothing failed only when the state is "ok" or "down",
        // since for "unknown" the part was made without a list.
        if (l.part.failedDeployments && l.health != ProviderHealth::NotConfigured)
            p.insert(QStringLiteral("failedDeployments"), toArray(*l.part.failedDeployments));
        if (l.part.suspendedServices && l.health != ProviderHealth::NotConfigured)
            p.insert(QStringLiteral("suspendedServices"), toArray(*l.part.suspendedServices));
        providers.append(p);
    }
    QJsonArray outages;
    for (const WorkflowOutage& o : report.outages)
        outages.append(QJsonObject{{QStringLiteral("workflow"), o.workflow}, {QStringLiteral("node"), o.node}});
    // The code is worked out from this same report, so it cannot disagree with the states listed
    // beside it.
    return {{QStringLiteral("exitCode"), statusExitCode(report)},
            {QStringLiteral("providers"), providers},
            {QStringLiteral("workflowOutages"), outages},
            {QStringLiteral("offline"), report.offline}};
}

} // namespace corvane
