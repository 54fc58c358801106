/*
 * Turns raw Koyeb status texts and records into what the views draw: looks, offered actions,
 * filter results and short cell texts. A status takes one of two paths. Service statuses are
 * compared one by one in serviceLook and serviceActions, while deployment statuses first go
 * through the deployGroup table, and the badge, the filter, the failed mark and the cancel check
 * all follow from the group. A new deployment status is therefore placed once, in that table, and
 * an unlisted one ends up grey.
 */
#include "status.h"
#include "core/colours.h"

#include "providers/kit/providerhttp.h"

#include "core/timetext.h"

#include <QHash>

#include <algorithm>

namespace corvane::koyeb {

namespace {

// A tone: its text colour, and the opacities of its fill and border (a border of 1 is the muted outline).
struct Tone {
    quint32 colour;
    double fill;
    double border;
};
constexpr Tone kGreen = {theme::color::secondary, 0.1, 0.2};
constexpr Tone kYellow = {theme::color::caution, 0.1, 0.2};
constexpr Tone kRed = {theme::color::error, 0.1, 0.2};
constexpr Tone kIndigo = {theme::color::accentLight, 0.1, 0.2};
constexpr Tone kPending = {theme::color::accentLight, 0.08, 0.15};

// One tone gives all three colours: solid for the text, then at the fill and border opacities.
// kGreen thus draws its text in the full colour on a 0.1 tint with a 0.2 outline.
StatusLook coloured(const QString& label, const Tone& t, bool pulses = false)
{
    return {label, theme::cssHex(t.colour), theme::cssRgba(t.colour, t.fill),
            theme::cssRgba(t.colour, t.border), pulses};
}

// The grey of what is neither up nor down: a tint of the button border, outlined in the muted outline.
StatusLook grey(const QString& label)
{
    return {label, theme::cssHex(theme::color::outline), theme::cssRgba(theme::color::buttonBorder, 0.4),
            theme::cssHex(theme::color::outlineVariant), false};
}

} // namespace

StatusLook serviceLook(const QString& status)
{
    // Koyeb's service statuses, with the older names still understood.
    if (status == u"HEALTHY")
        return coloured(status, kGreen);
    if (status == u"DEGRADED")
        return coloured(status, kYellow, true);
    if (status == u"UNHEALTHY")
        return coloured(status, kRed, true);
    if (status == u"ERROR")
        return coloured(status, kRed);
    if (status == u"STARTING" || status == u"RESUMING" || status == u"PAUSING" || status == u"PROVISIONING")
        return coloured(status, kIndigo, true);
    if (status == u"PENDING")
        return coloured(status, kPending);
    if (status.isEmpty()) return grey(QStringLiteral("UNKNOWN"));
    return grey(status); // PAUSED, STOPPED, DELETING, DELETED and anything new, as it is
}

// The match is exact and case-sensitive; whatever the table lacks, the empty text included, is
// Other. Passing states sit with their ends: CANCELING counts as Canceled and STOPPING as Stopped.
DeployGroup deployGroup(const QString& status)
{
    static const QHash<QString, DeployGroup> groups{
        {QStringLiteral("HEALTHY"), DeployGroup::Healthy},       {QStringLiteral("ERROR"), DeployGroup::Failed},
        {QStringLiteral("ERRORING"), DeployGroup::Failed},       {QStringLiteral("UNHEALTHY"), DeployGroup::Failed},
        {QStringLiteral("CANCELED"), DeployGroup::Canceled},     {QStringLiteral("CANCELING"), DeployGroup::Canceled},
        {QStringLiteral("STOPPED"), DeployGroup::Stopped},       {QStringLiteral("STOPPING"), DeployGroup::Stopped},
        {QStringLiteral("STASHED"), DeployGroup::Stopped},       {QStringLiteral("SLEEPING"), DeployGroup::Stopped},
        {QStringLiteral("PENDING"), DeployGroup::Progress},      {QStringLiteral("PROVISIONING"), DeployGroup::Progress},
        {QStringLiteral("SCHEDULED"), DeployGroup::Progress},    {QStringLiteral("ALLOCATING"), DeployGroup::Progress},
        {QStringLiteral("STARTING"), DeployGroup::Progress},     {QStringLiteral("DEGRADED"), DeployGroup::Degraded}};
    return groups.value(status, DeployGroup::Other);
}

// Failed and Canceled share red although the filter keeps them apart. No look here pulses, so a
// STARTING deployment stays still where a STARTING service pulses.
StatusLook deploymentLook(const QString& status)
{
    switch (deployGroup(status)) {
    case DeployGroup::Healthy: return coloured(status, kGreen);
    case DeployGroup::Failed:
    case DeployGroup::Canceled: return coloured(status, kRed);
    case DeployGroup::Progress: return coloured(status, kIndigo);
    case DeployGroup::Degraded: return coloured(status, kYellow);
    case DeployGroup::Stopped:
    case DeployGroup::Other: break;
    }
    return grey(status);
}

bool deploymentFailed(const QString& status)
{
    const DeployGroup g = deployGroup(status);
    return g == DeployGroup::Failed || g == DeployGroup::Canceled;
}

bool deploymentCancellable(const QString& status) { return deployGroup(status) == DeployGroup::Progress; }

// Redeploy keeps its default of true for every status. The status is one text, so pause and resume
// cannot both be set; DEGRADED, for example, gets neither.
ServiceActions serviceActions(const QString& status)
{
    ServiceActions a;
    a.pause = status == u"HEALTHY";
    a.resume = status == u"PAUSED" || status == u"STOPPED";
    return a;
}

QList<DeployFilter> deployFilters()
{
    return {{QStringLiteral("all"), QStringLiteral("All")},           {QStringLiteral("healthy"), QStringLiteral("Healthy")},
            {QStringLiteral("error"), QStringLiteral("Error")},       {QStringLiteral("stopped"), QStringLiteral("Stopped")},
            {QStringLiteral("provisioning"), QStringLiteral("Provisioning")}, {QStringLiteral("canceled"), QStringLiteral("Canceled")}};
}

bool matchesFilter(const QString& status, const QString& key)
{
    const DeployGroup g = deployGroup(status);
    if (key == u"healthy")
        return g == DeployGroup::Healthy;
    if (key == u"error")
        return g == DeployGroup::Failed;
    if (key == u"stopped")
        return g == DeployGroup::Stopped;
    if (key == u"provisioning")
        return g == DeployGroup::Progress;
    if (key == u"canceled")
        return g == DeployGroup::Canceled;
    // Reached by "all" and by unknown keys. Degraded and Other have no key of their own, so such
    // deployments show up here alone.
    return true;
}

// The trigger's commit is taken whole or not at all: one filled field is enough, and its blanks
// are not filled from metadata.git. A trigger with just a branch gives an empty sha, and
// commitLine then starts with the deployment's id.
Git commitOf(const Deployment& d)
{
    const Git& t = d.metadata.trigger.git;
    return t.sha.isEmpty() && t.message.isEmpty() && t.branch.isEmpty() ? d.metadata.git : t;
}

// Success comes first, so a deployment that succeeded and was terminated days later counts up to
// its success.
std::optional<qint64> endedAt(const Deployment& d)
{
    return d.succeeded_at.ms ? d.succeeded_at.ms : d.terminated_at.ms;
}

QString durationText(const Deployment& d)
{
    const std::optional<qint64> end = endedAt(d);
    if (!end || !d.created_at.ms)
        return QStringLiteral("—");
    // Both times are in milliseconds: 125000 between them becomes 125.0 seconds, shown as "2m 5s".
    return formatDuration(double(*end - *d.created_at.ms) / 1000.0);
}

QString commitLine(const Deployment& d)
{
    const Git git = commitOf(d);
    QString line = (git.sha.isEmpty() ? d.id : git.sha).left(7);
    if (!git.branch.isEmpty())
        line += QStringLiteral(" · ") + git.branch;
    return line;
}

QString serviceNameOf(const QString& serviceId, const QList<Service>& services)
{
    for (const Service& s : services)
        if (s.id == serviceId)
            return s.name;
    return serviceId.left(8);
}

QList<Deployment> filterDeployments(const QList<Deployment>& all, const QList<Service>& services, const QString& search,
                                    const QString& filterKey)
{
    QHash<QString, QString> names;
    for (const Service& s : services)
        names.insert(s.id, s.name);
    // Blanks alone do not count as a search, but a real one keeps its spaces: "main " does not
    // match the branch "main".
    const bool searching = !search.trimmed().isEmpty();
    QList<Deployment> out;
    for (const Deployment& d : all) {
        if (searching) {
            const Git git = commitOf(d);
            // Same fallback as serviceNameOf, so a service missing from the list is still found by
            // the start of its id.
            const QString name = names.value(d.service_id, d.service_id.left(8));
            if (!name.contains(search, Qt::CaseInsensitive) && !git.message.contains(search, Qt::CaseInsensitive) &&
                !git.branch.contains(search, Qt::CaseInsensitive))
                continue;
        }
        if (matchesFilter(d.status, filterKey))
            out.append(d);
    }
    return out;
}

QString portText(const ServiceDetail& d) { return d.port ? QString::number(*d.port) : QStringLiteral("—"); }

QString scalingText(const ServiceDetail& d)
{
    return d.scalings ? QString::number(d.scalings->min) + QStringLiteral("–") + QString::number(d.scalings->max)
                      : QStringLiteral("—");
}

QString instancesCell(bool loading, const QList<Instance>& instances)
{
    if (loading)
        return QStringLiteral("…");
    if (instances.isEmpty())
        return QStringLiteral("—");
    // A list without a healthy instance gives "0", which is not the "—" of an empty list.
    return QString::number(std::count_if(instances.cbegin(), instances.cend(), [](const Instance& i) { return i.status == u"HEALTHY"; }));
}

QString dashboardUrl(const QString& serviceId)
{
    return serviceId.isEmpty() ? QString() : QStringLiteral("https://app.koyeb.com/services/") + http::segment(serviceId);
}

std::optional<Deployment> logDeployment(const QString& activeId, const QList<Deployment>& history)
{
    for (const Deployment& d : history)
        if (d.id == activeId)
            return d;
    // The fallback relies on the history being sorted newest first.
    if (!history.isEmpty())
        return history.first();
    return std::nullopt;
}

std::pair<QString, QString> instanceColours(const QString& status)
{
    if (status == u"HEALTHY")
        return {theme::cssHex(theme::color::secondary), theme::cssRgba(theme::color::secondary, 0.1)};
    if (status == u"ERROR" || status == u"UNHEALTHY")
        return {theme::cssHex(theme::color::error), theme::cssRgba(theme::color::error, 0.1)};
    // Everything else, STOPPED as much as STARTING, is drawn as a warning.
    return {theme::cssHex(theme::color::warning), theme::cssRgba(theme::color::warning, 0.1)};
}

std::optional<QString> appNameProblem(const QString& name)
{
    // The checks run from empty to length to characters, and the first that fails gives the
    // message: 64 capitals are told about the length.
    const QString n = name.trimmed();
    if (n.isEmpty())
        return QStringLiteral("App name: required");
    if (n.size() > 63)
        return QStringLiteral("App name: at most 63 characters");
    // Plain ranges, because QChar's own letter and digit tests also accept characters outside
    // ASCII, such as "é".
    const bool allowed = std::all_of(n.cbegin(), n.cend(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-';
    });
    if (!allowed || n.startsWith(u'-') || n.endsWith(u'-'))
        return QStringLiteral("App name: lowercase letters, digits and \"-\" only, not at either end (it names the app's address)");
    return std::nullopt;
}

} // namespace corvane::koyeb
