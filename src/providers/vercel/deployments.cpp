#include "deployments.h"

#include "overview.h"

#include "core/timetext.h"

namespace corvane::vercel {

namespace {
bool holds(const QString& v, const QString& needle) { return v.contains(needle, Qt::CaseInsensitive); }
} // namespace

QList<Deployment> filterDeployments(const QList<Deployment>& deployments, const QString& search, const QString& state,
                                    const QString& target)
{
    const bool searching = !search.trimmed().isEmpty();
    QList<Deployment> out;
    for (const Deployment& d : deployments) {
        if (searching && !holds(d.name, search) && !holds(d.url, search) && !holds(d.meta.githubCommitRef, search) &&
            !holds(d.meta.githubCommitMessage, search))
            continue;
        if (state != u"all" && d.readyState != state)
            continue;
        if (target != u"all" && d.target.value_or(QString()) != target)
            continue;
        out.append(d);
    }
    return out;
}

QStringList targetOptions(const QList<Deployment>& deployments)
{
    QStringList out{QStringLiteral("all")};
    for (const Deployment& d : deployments) {
        const QString t = d.target.value_or(QString());
        if (!t.isEmpty() && !out.contains(t))
            out.append(t);
    }
    return out;
}

StateStyle stateStyle(const QString& s)
{
    if (s == u"READY")
        return {s, QStringLiteral("#4ae176"), QStringLiteral("rgba(74,225,118,0.1)"), QStringLiteral("rgba(74,225,118,0.2)"), false};
    if (s == u"BUILDING")
        return {s, QStringLiteral("#f59e0b"), QStringLiteral("rgba(245,158,11,0.1)"), QStringLiteral("rgba(245,158,11,0.2)"), true};
    if (s == u"ERROR")
        return {s, QStringLiteral("#ffb4ab"), QStringLiteral("rgba(255,180,171,0.1)"), QStringLiteral("rgba(255,180,171,0.2)"), false};
    if (s == u"CANCELED")
        return {s, QStringLiteral("#909097"), QStringLiteral("rgba(47,53,60,0.4)"), QStringLiteral("#45464d"), false};
    return {QStringLiteral("QUEUED"), QStringLiteral("#909097"), QStringLiteral("rgba(47,53,60,0.4)"), QStringLiteral("#45464d"), false};
}

static QString capitalised(const QString& t) { return t.left(1).toUpper() + t.mid(1).toLower(); }

QString stateFilterLabel(const QString& state) { return state == u"all" ? QStringLiteral("All") : capitalised(state); }

QString targetFilterLabel(const QString& target)
{
    return target == u"all" ? QStringLiteral("All targets") : target.left(1).toUpper() + target.mid(1);
}

RowAction rowAction(const QString& s)
{
    if (s == u"READY")
        return RowAction::Redeploy;
    if (s == u"BUILDING" || s == u"QUEUED")
        return RowAction::Cancel;
    return RowAction::None;
}

QString cutText(const QString& text, int n) { return text.size() <= n ? text : text.left(n) + QStringLiteral("…"); }

QString buildDuration(const Instant& buildingAt, const Instant& readyAt)
{
    const qint64 start = buildingAt.ms.value_or(0);
    const qint64 end = readyAt.ms.value_or(0);
    if (start == 0 || end == 0)
        return QStringLiteral("—");
    return formatBuildDuration(double(end - start) / 1000.0);
}

QList<DetailField> detailFields(const Deployment& d, qint64 now)
{
    QList<DetailField> fields = {
        {QStringLiteral("State"), QString(), d.readyState, stateColour(d.readyState), QString()},
        {QStringLiteral("Target"), QStringLiteral("globe"), d.target.value_or(QStringLiteral("—")), QStringLiteral("#bdc2ff"), QString()},
        {QStringLiteral("Created"), QStringLiteral("clock"),
         d.createdAt.ms ? formatAgeShort(now - *d.createdAt.ms) + QStringLiteral(" ago") : QStringLiteral("—"),
         QStringLiteral("#909097"), QString()},
        {QStringLiteral("Duration"), QStringLiteral("clock"), buildDuration(d.buildingAt, d.readyAt), QStringLiteral("#c6c6cd"), QString()},
        {QStringLiteral("URL"), QStringLiteral("globe"), d.url, QStringLiteral("#bdc2ff"), QStringLiteral("https://") + d.url},
        {QStringLiteral("Version"), QString(), QStringLiteral("v") + QString::number(d.version.value_or(0)), QStringLiteral("#909097"),
         QString()},
        {QStringLiteral("Plan"), QString(), d.plan, QStringLiteral("#909097"), QString()},
    };
    const QString creator = d.creator ? d.creator->username : QString();
    if (!creator.isEmpty())
        fields.append({QStringLiteral("Creator"), QString(), creator, QStringLiteral("#c6c6cd"), QString()});
    return fields;
}

QList<BuildEvent> filterBuildEvents(const QList<BuildEvent>& events, const QString& filter)
{
    if (filter.trimmed().isEmpty())
        return events;
    QList<BuildEvent> out;
    for (const BuildEvent& e : events)
        if (holds(e.text, filter))
            out.append(e);
    return out;
}

LineColours buildEventColours(const QString& type)
{
    if (type == u"error")
        return {QStringLiteral("#ffb4ab"), QStringLiteral("#ffb4ab")};
    if (type == u"success")
        return {QStringLiteral("#4ae176"), QStringLiteral("#4ae176")};
    if (type == u"warning")
        return {QStringLiteral("#f59e0b"), QStringLiteral("#f59e0b")};
    if (type == u"command")
        return {QStringLiteral("#818cf8"), QStringLiteral("#818cf8")};
    return {QStringLiteral("#909097"), QStringLiteral("#45464d")};
}

QString runtimeTypeColour(const QString& type)
{
    if (type == u"request")
        return QStringLiteral("#4ae176");
    if (type == u"function")
        return QStringLiteral("#818cf8");
    if (type == u"edge_function")
        return QStringLiteral("#f59e0b");
    return QStringLiteral("#c6c6cd");
}

QString runtimeStatusColour(int code)
{
    if (code == 0)
        return {};
    if (code >= 200 && code <= 299)
        return QStringLiteral("#4ae176");
    if (code >= 400)
        return QStringLiteral("#ffb4ab");
    return QStringLiteral("#909097");
}

QString branchUrl(const CommitMeta& meta)
{
    return QStringLiteral("https://github.com/") + (meta.githubCommitOrg.isEmpty() ? QStringLiteral("?") : meta.githubCommitOrg) +
           QLatin1Char('/') + (meta.githubCommitRepo.isEmpty() ? QStringLiteral("?") : meta.githubCommitRepo) +
           QStringLiteral("/tree/") + meta.githubCommitRef;
}

} // namespace corvane::vercel
