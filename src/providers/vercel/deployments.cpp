#include "deployments.h"

#include "overview.h"

#include "core/timetext.h"

namespace corvane::vercel {

namespace {
QString str(const QJsonObject& o, const char* key) { return o.value(QLatin1String(key)).toString(); }
bool holds(const QJsonValue& v, const QString& needle) { return v.isString() && v.toString().contains(needle, Qt::CaseInsensitive); }
} // namespace

QJsonArray filterDeployments(const QJsonArray& deployments, const QString& search, const QString& state,
                             const QString& target)
{
    const bool searching = !search.trimmed().isEmpty();
    QJsonArray out;
    for (const QJsonValue& v : deployments) {
        const QJsonObject d = v.toObject();
        if (searching) {
            const QJsonObject meta = d.value(QStringLiteral("meta")).toObject();
            if (!holds(d.value(QStringLiteral("name")), search) && !holds(d.value(QStringLiteral("url")), search) &&
                !holds(meta.value(QStringLiteral("githubCommitRef")), search) &&
                !holds(meta.value(QStringLiteral("githubCommitMessage")), search))
                continue;
        }
        if (state != u"all" && str(d, "readyState") != state)
            continue;
        if (target != u"all" && str(d, "target") != target)
            continue;
        out.append(v);
    }
    return out;
}

QStringList targetOptions(const QJsonArray& deployments)
{
    QStringList out{QStringLiteral("all")};
    for (const QJsonValue& v : deployments) {
        const QString t = str(v.toObject(), "target");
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

QString buildDuration(const QJsonValue& buildingAt, const QJsonValue& readyAt)
{
    const double start = buildingAt.toDouble();
    const double end = readyAt.toDouble();
    if (!buildingAt.isDouble() || !readyAt.isDouble() || start == 0 || end == 0)
        return QStringLiteral("—");
    return formatBuildDuration((end - start) / 1000.0);
}

QList<DetailField> detailFields(const QJsonObject& d, qint64 now)
{
    const QString state = str(d, "readyState");
    const QString host = str(d, "url");
    const auto created = parseInstant(d.value(QStringLiteral("createdAt")));
    QList<DetailField> fields = {
        {QStringLiteral("State"), QString(), state, stateColour(state), QString()},
        {QStringLiteral("Target"), QStringLiteral("globe"), d.value(QStringLiteral("target")).toString(QStringLiteral("—")),
         QStringLiteral("#bdc2ff"), QString()},
        {QStringLiteral("Created"), QStringLiteral("clock"),
         created ? formatAgeShort(now - *created) + QStringLiteral(" ago") : QStringLiteral("—"), QStringLiteral("#909097"), QString()},
        {QStringLiteral("Duration"), QStringLiteral("clock"),
         buildDuration(d.value(QStringLiteral("buildingAt")), d.value(QStringLiteral("readyAt"))), QStringLiteral("#c6c6cd"), QString()},
        {QStringLiteral("URL"), QStringLiteral("globe"), host, QStringLiteral("#bdc2ff"), QStringLiteral("https://") + host},
        {QStringLiteral("Version"), QString(), QStringLiteral("v") + QString::number(d.value(QStringLiteral("version")).toDouble()),
         QStringLiteral("#909097"), QString()},
        {QStringLiteral("Plan"), QString(), str(d, "plan"), QStringLiteral("#909097"), QString()},
    };
    const QString creator = d.value(QStringLiteral("creator")).toObject().value(QStringLiteral("username")).toString();
    if (!creator.isEmpty())
        fields.append({QStringLiteral("Creator"), QString(), creator, QStringLiteral("#c6c6cd"), QString()});
    return fields;
}

QJsonArray filterBuildEvents(const QJsonArray& events, const QString& filter)
{
    if (filter.trimmed().isEmpty())
        return events;
    QJsonArray out;
    for (const QJsonValue& e : events)
        if (holds(e.toObject().value(QStringLiteral("text")), filter))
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

QString branchUrl(const QJsonObject& meta)
{
    const QString org = str(meta, "githubCommitOrg");
    const QString repo = str(meta, "githubCommitRepo");
    const QString branch = str(meta, "githubCommitRef");
    return QStringLiteral("https://github.com/") + (org.isEmpty() ? QStringLiteral("?") : org) + QLatin1Char('/') +
           (repo.isEmpty() ? QStringLiteral("?") : repo) + QStringLiteral("/tree/") + branch;
}

} // namespace corvane::vercel
