/*
 * Turns deployment records, build events and runtime logs into what the Deployments tab displays:
 * filtered lists, badge styles, field cells, log lines and branch links. The functions keep no
 * state between calls; the current time comes in as a parameter where an age is needed. A raw
 * state string drives both the badge from stateStyle and the button from rowAction, and both match
 * it exactly, in upper case. For a redeploy, rollsBackProduction tells whether older code would
 * reach production, and rollbackQuestion words the confirmation.
 */
#include "deployments.h"
#include "core/colours.h"

#include "overview.h"

#include "core/timetext.h"

#include <QUrl>

namespace corvane::vercel {

namespace {
bool holds(const QString& v, const QString& needle) { return v.contains(needle, Qt::CaseInsensitive); }
} // namespace

QList<Deployment> filterDeployments(const QList<Deployment>& deployments, const QString& search, const QString& state,
                                    const QString& target)
{
    // Trimming only decides whether there is a search at all; the match uses the untrimmed text.
    // Three blanks filter nothing, while " api" finds "my api" but not "api".
    const bool searching = !search.trimmed().isEmpty();
    QList<Deployment> out;
    for (const Deployment& d : deployments) {
        if (searching && !holds(d.name, search) && !holds(d.url, search) && !holds(d.meta.ref(), search) &&
            !holds(d.meta.message(), search))
            continue;
        if (state != u"all" && d.readyState != state)
            continue;
        // An absent target compares as empty text, so such a deployment passes "all" but not
        // "production".
        if (target != u"all" && d.target.value_or(QString()) != target)
            continue;
        out.append(d);
    }
    return out;
}

QStringList targetOptions(const QList<Deployment>& deployments)
{
    // Starting with "all" puts it first and lets the duplicate check cover it too. Targets
    // production, none, preview, production give "all", "production", "preview".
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
        return {s, theme::cssHex(theme::color::secondary), theme::cssRgba(theme::color::secondary, 0.1),
                theme::cssRgba(theme::color::secondary, 0.2), false};
    if (s == u"BUILDING")
        return {s, theme::cssHex(theme::color::warning), theme::cssRgba(theme::color::warning, 0.1),
                theme::cssRgba(theme::color::warning, 0.2), true};
    if (s == u"ERROR")
        return {s, theme::cssHex(theme::color::error), theme::cssRgba(theme::color::error, 0.1),
                theme::cssRgba(theme::color::error, 0.2), false};
    // Getting ready to build is building as far as the reader is concerned: it moves and can be cancelled.
    if (s == u"INITIALIZING")
        return {s, theme::cssHex(theme::color::warning), theme::cssRgba(theme::color::warning, 0.1),
                theme::cssRgba(theme::color::warning, 0.2), true};
    if (s == u"CANCELED")
        return {s, theme::cssHex(theme::color::outline), theme::cssRgba(theme::color::buttonBorder, 0.4),
                theme::cssHex(theme::color::outlineVariant), false};
    // A deleted deployment is gone, not waiting: its own badge, greyed further.
    if (s == u"DELETED")
        return {s, theme::cssHex(theme::color::outlineVariant),
                theme::cssRgba(theme::color::buttonBorder, 0.25), theme::cssHex(theme::color::buttonBorder),
                false};
    // Catches "QUEUED" itself as well as an empty or unknown state. The colours equal those of
    // "CANCELED", so the fixed label is what tells the two badges apart.
    return {QStringLiteral("QUEUED"), theme::cssHex(theme::color::outline),
            theme::cssRgba(theme::color::buttonBorder, 0.4), theme::cssHex(theme::color::outlineVariant),
            false};
}

// Lowers everything after the first letter, so "READY" becomes "Ready". Empty text stays empty.
static QString capitalised(const QString& t) { return t.left(1).toUpper() + t.mid(1).toLower(); }

QString stateFilterLabel(const QString& state) { return state == u"all" ? QStringLiteral("All") : capitalised(state); }

QString targetFilterLabel(const QString& target)
{
    // Unlike a state, a target keeps the case of its remaining letters: "myEnv" reads "MyEnv", not
    // "Myenv".
    return target == u"all" ? QStringLiteral("All targets") : target.left(1).toUpper() + target.mid(1);
}

RowAction rowAction(const QString& s)
{
    if (s == u"READY")
        return RowAction::Redeploy;
    if (s == u"BUILDING" || s == u"QUEUED" || s == u"INITIALIZING")
        return RowAction::Cancel;
    // Failed, cancelled and deleted deployments get no action. Neither does an unknown state, even
    // though stateStyle shows it as queued.
    return RowAction::None;
}

bool rollsBackProduction(const Deployment& d, const QList<Deployment>& listed)
{
    // An absent target differs from "production" too, so it ends here. Without a creation time the
    // deployment can't be placed before or after another, and the answer is no.
    if (d.target != u"production" || !d.createdAt.ms)
        return false;
    // The project id decides whenever `d` has one, so a listed deployment without an id doesn't
    // match it even under the same name. Names are compared only when `d` has no id.
    auto sameProject = [&d](const Deployment& other) {
        return !d.projectId.isEmpty() ? other.projectId == d.projectId : other.name == d.name;
    };
    // The answer rests on `listed` alone: a newer deployment left out of it goes unseen. With `d`
    // created at 1000, a ready production one at 2000 gives true; one at 2000 in "ERROR", or one
    // at exactly 1000, doesn't count.
    return std::any_of(listed.cbegin(), listed.cend(), [&](const Deployment& other) {
        return other.uid != d.uid && sameProject(other) && other.target == u"production" && other.readyState == u"READY" &&
               other.createdAt.ms && *other.createdAt.ms > *d.createdAt.ms;
    });
}

QString rollbackQuestion(const Deployment& d, qint64 nowMs)
{
    // Names the deployment by the first text available: commit message cut to 60, then branch,
    // then URL. The age is left out altogether when the creation time is unknown.
    const QString commit = !d.meta.message().isEmpty() ? cutText(d.meta.message(), 60)
                           : !d.meta.ref().isEmpty()    ? d.meta.ref()
                                                        : d.url;
    QString age;
    if (d.createdAt.ms)
        age = QStringLiteral(" (hace ") + formatAgeShort(nowMs - *d.createdAt.ms) + QLatin1Char(')');
    return QStringLiteral("Esto devolverá producción a «") + commit + QStringLiteral("»") + age +
           QStringLiteral(", un despliegue anterior al actual. ¿Continuar?");
}

// The ellipsis comes on top of n, so a cut text is n + 1 long: "abcdef" with n = 3 gives "abc…".
// Size is counted in UTF-16 units, as QString does.
QString cutText(const QString& text, int n) { return text.size() <= n ? text : text.left(n) + QStringLiteral("…"); }

QString buildDuration(const Instant& buildingAt, const Instant& readyAt)
{
    // Reading an absent time as 0 lets one test cover both absent and zero.
    const qint64 start = buildingAt.ms.value_or(0);
    const qint64 end = readyAt.ms.value_or(0);
    if (start == 0 || end == 0)
        return QStringLiteral("—");
    // Dividing as double keeps the fraction of a second: 1000 to 43500 ms gives 42.5.
    return formatBuildDuration(double(end - start) / 1000.0);
}

QList<DetailField> detailFields(const Deployment& d, qint64 now)
{
    // Each cell is label, icon, value, colour, link. A missing version shows as "v0", whereas a
    // missing target or creation time shows a dash.
    QList<DetailField> fields = {
        {QStringLiteral("State"), QString(), d.readyState, stateColour(d.readyState), QString()},
        {QStringLiteral("Target"), QStringLiteral("globe"), d.target.value_or(QStringLiteral("—")),
         theme::cssHex(theme::color::accentLight), QString()},
        {QStringLiteral("Created"), QStringLiteral("clock"),
         d.createdAt.ms ? formatAgeShort(now - *d.createdAt.ms) + QStringLiteral(" ago")
                        : QStringLiteral("—"),
         theme::cssHex(theme::color::outline), QString()},
        {QStringLiteral("Duration"), QStringLiteral("clock"), buildDuration(d.buildingAt, d.readyAt),
         theme::cssHex(theme::color::bodyText), QString()},
        {QStringLiteral("URL"), QStringLiteral("globe"), d.url, theme::cssHex(theme::color::accentLight),
         QStringLiteral("https://") + d.url},
        {QStringLiteral("Version"), QString(), QStringLiteral("v") + QString::number(d.version.value_or(0)),
         theme::cssHex(theme::color::outline), QString()},
        {QStringLiteral("Plan"), QString(), d.plan, theme::cssHex(theme::color::outline), QString()},
    };
    // A creator with an empty username is treated like no creator, so no blank cell appears.
    const QString creator = d.creator ? d.creator->username : QString();
    if (!creator.isEmpty())
        fields.append({QStringLiteral("Creator"), QString(), creator, theme::cssHex(theme::color::bodyText),
                       QString()});
    return fields;
}

QList<logtext::Line> buildLines(const QList<BuildEvent>& events)
{
    QList<logtext::Line> out;
    out.reserve(events.size());
    for (const BuildEvent& e : events) {
        logtext::Line line;
        line.text = e.text;
        // The event type serves twice, for the level and as the line's source. No time or status
        // code is set here, unlike in runtimeLines.
        line.level = logtext::levelOf(e.type);
        line.source = e.type;
        line.id = e.id;
        out.append(line);
    }
    return out;
}

QList<logtext::Line> runtimeLines(const QList<RuntimeLog>& entries)
{
    QList<logtext::Line> out;
    out.reserve(entries.size());
    for (const RuntimeLog& e : entries) {
        logtext::Line line;
        line.text = e.message;
        line.time = e.timestamp.ms ? logtext::timeOf(e.timestamp.ms) : QStringLiteral("—");
        // An entry without a status code gets 0, which stays below the 500 test and leaves its
        // level alone.
        line.statusCode = e.statusCode.value_or(0);
        line.level = logtext::levelOf(e.level);
        // Has to follow the level taken from the entry, because it overrides it: a 502 logged as
        // "info" ends up an error, while a 404 keeps its level.
        if (line.statusCode >= 500)
            line.level = logtext::Level::Error;
        line.source = e.type;
        line.id = e.id;
        out.append(line);
    }
    return out;
}

QString branchUrl(const CommitMeta& meta)
{
    // The slash is exempt from encoding so that "feature/login" stays a path, while "#" becomes
    // "%23" and can't start a fragment. Percent-encoded text is plain ASCII, so Latin-1 loses
    // nothing.
    const QString branch = QString::fromLatin1(QUrl::toPercentEncoding(meta.ref(), "/"));
    if (!meta.githubCommitRef.isEmpty())
        return QStringLiteral("https://github.com/") + (meta.githubCommitOrg.isEmpty() ? QStringLiteral("?") : meta.githubCommitOrg) +
               QLatin1Char('/') + (meta.githubCommitRepo.isEmpty() ? QStringLiteral("?") : meta.githubCommitRepo) +
               QStringLiteral("/tree/") + branch;
    // GitLab and Bitbucket need a repository path; there is no "?" filler as for GitHub. Without
    // one the checks fall through to the empty result, which means no link.
    if (!meta.gitlabCommitRef.isEmpty() && !meta.repoPath().isEmpty())
        return QStringLiteral("https://gitlab.com/") + meta.repoPath() + QStringLiteral("/-/tree/") + branch;
    if (!meta.bitbucketCommitRef.isEmpty() && !meta.repoPath().isEmpty())
        return QStringLiteral("https://bitbucket.org/") + meta.repoPath() + QStringLiteral("/src/") + branch;
    return {};
}

} // namespace corvane::vercel
