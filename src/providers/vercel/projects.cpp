/*
 * Holds the rules between project records and what is shown or sent: a name search, the check and
 * the JSON for creating a project, repository names and links, chips, and the masking of variable
 * values. The functions take records or form input and return text, JSON or nothing, without
 * keeping state. projectNameProblem judges the same trimmed name that projectPayload puts in the
 * request, so the check belongs before the payload. isMasked and shownValue read the same Revealed
 * pointer, null until a value was asked for.
 */
#include "projects.h"
#include "core/colours.h"

#include <algorithm>

#include <QUrl>

namespace corvane::vercel {

QList<Project> filterProjects(const QList<Project>& projects, const QString& search)
{
    // Trimming decides only whether the search is blank. The search itself keeps its spaces, so
    // "api " does not match a project named "api".
    if (search.trimmed().isEmpty())
        return projects;
    QList<Project> out;
    for (const Project& p : projects)
        if (p.name.contains(search, Qt::CaseInsensitive))
            out.append(p);
    return out;
}

QString frameworkColour(const QString& f)
{
    static const QHash<QString, QString> colours = {
        {QStringLiteral("nextjs"), theme::cssHex(theme::color::white)},
        {QStringLiteral("nuxtjs"), theme::cssHex(theme::color::success)},
        {QStringLiteral("svelte"), theme::cssHex(theme::color::error)},
        {QStringLiteral("astro"), theme::cssHex(theme::color::warning)},
        {QStringLiteral("create-react-app"), theme::cssHex(theme::color::accent)},
        {QStringLiteral("vue"), theme::cssHex(theme::color::secondary)},
        {QStringLiteral("gatsby"), theme::cssHex(theme::color::accentLight)},
        {QStringLiteral("hexo"), theme::cssHex(theme::color::koyeb)},
        {QStringLiteral("remix"), theme::cssHex(theme::color::accentLight)},
        {QStringLiteral("solidstart"), theme::cssHex(theme::color::secondary)},
    };
    // The lookup is exact and case-sensitive; an unlisted or empty framework gets the outline
    // colour.
    return colours.value(f, theme::cssHex(theme::color::outline));
}

const QList<QPair<QString, QString>>& frameworkOptions()
{
    // Static, because callers get a reference to it. The value "other" is the one projectPayload
    // turns into null, so the two must stay in step.
    static const QList<QPair<QString, QString>> options = {
        {QStringLiteral("nextjs"), QStringLiteral("Next.js")},     {QStringLiteral("nuxtjs"), QStringLiteral("Nuxt.js")},
        {QStringLiteral("remix"), QStringLiteral("Remix")},        {QStringLiteral("sveltekit"), QStringLiteral("SvelteKit")},
        {QStringLiteral("astro"), QStringLiteral("Astro")},        {QStringLiteral("hugo"), QStringLiteral("Hugo")},
        {QStringLiteral("jekyll"), QStringLiteral("Jekyll")},      {QStringLiteral("vuepress"), QStringLiteral("VuePress")},
        {QStringLiteral("blitzjs"), QStringLiteral("Blitz.js")},   {QStringLiteral("hexo"), QStringLiteral("Hexo")},
        {QStringLiteral("eleventy"), QStringLiteral("Eleventy")},  {QStringLiteral("docusaurus"), QStringLiteral("Docusaurus")},
        {QStringLiteral("sanity"), QStringLiteral("Sanity")},      {QStringLiteral("other"), QStringLiteral("Other")},
    };
    return options;
}

std::optional<QString> projectNameProblem(const QString& name)
{
    const QString n = name.trimmed();
    if (n.isEmpty())
        return QStringLiteral("Project name: required");
    if (n.size() > 100)
        return QStringLiteral("Project name: at most 100 characters");
    // Plain ranges keep the test to ASCII; QChar::isLower() or isDigit() would let through letters
    // and digits of other scripts.
    const bool allowed = std::all_of(n.cbegin(), n.cend(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'.' || c == u'_' || c == u'-';
    });
    if (!allowed || n.contains(QStringLiteral("---")))
        return QStringLiteral("Project name: lowercase letters, digits, \".\", \"_\" and \"-\" only (no \"---\")");
    return std::nullopt;
}

QJsonObject projectPayload(const QString& name, const QString& framework, bool useGithub, const QString& githubRepo,
                           const QString& namespaceRepo, const QString& namespaceProvider)
{
    // An empty framework leaves the member out, which is a different request from the explicit
    // null sent for "other".
    QJsonObject payload{{QStringLiteral("name"), name.trimmed()}};
    // "Other" is no framework key the API knows: it takes null for "no framework".
    if (framework == u"other")
        payload.insert(QStringLiteral("framework"), QJsonValue(QJsonValue::Null));
    else if (!framework.isEmpty())
        payload.insert(QStringLiteral("framework"), framework);
    QString repo;
    QString type = QStringLiteral("github");
    // GitHub wins only when it is switched on and a repository is chosen. With the switch on but
    // githubRepo empty, a namespace repository is still used, with type "github" unless its
    // provider is given.
    if (useGithub && !githubRepo.isEmpty()) {
        repo = githubRepo;
    } else if (!namespaceRepo.isEmpty()) {
        repo = namespaceRepo;
        // A GitLab or Bitbucket namespace's repository is linked as one of theirs.
        if (!namespaceProvider.isEmpty())
            type = namespaceProvider;
    }
    if (!repo.isEmpty())
        payload.insert(QStringLiteral("gitRepository"), QJsonObject{{QStringLiteral("type"), type}, {QStringLiteral("repo"), repo}});
    return payload;
}

QString sourceText(const ProjectLink& link)
{
    // An empty repo gives an empty path even when the owner is known; sourceUrl relies on that to
    // return no link.
    auto path = [](const QString& owner, const QString& repo) {
        return owner.isEmpty() || repo.isEmpty() ? repo : owner + QLatin1Char('/') + repo;
    };
    if (link.type == u"gitlab")
        return path(link.projectNamespace, link.projectName);
    if (link.type == u"bitbucket")
        return path(link.owner, link.slug);
    // GitHub, a custom GitHub host and any unlisted type share the org and repo fields.
    return path(link.org, link.repo);
}

QList<QPair<QString, QString>> githubRepoEntries(const QList<github::Repo>& repos)
{
    QList<QPair<QString, QString>> out;
    for (const github::Repo& r : repos)
        out.append({r.full_name, r.full_name + QLatin1Char(' ') + (r.language.isEmpty() ? QString() : QStringLiteral("· ") + r.language)});
    return out;
}

QString sourceUrl(const ProjectLink& link)
{
    const QString path = sourceText(link);
    if (path.isEmpty())
        return {};
    if (link.type == u"gitlab") {
        // The link's own address may name a GitLab on another host, so it is preferred, but only
        // as https with a host; anything else, an empty one included, falls back to gitlab.com and
        // the path.
        const QUrl given(link.projectUrl);
        return given.scheme() == u"https" && !given.host().isEmpty() ? link.projectUrl : QStringLiteral("https://gitlab.com/") + path;
    }
    if (link.type == u"bitbucket")
        return QStringLiteral("https://bitbucket.org/") + path;
    if (link.type == u"github-custom-host" && !link.host.isEmpty())
        return QStringLiteral("https://") + link.host + QLatin1Char('/') + path;
    return QStringLiteral("https://github.com/") + path;
}

std::optional<QString> productionChip(const ProjectTargets& targets)
{
    if (targets.names.isEmpty())
        return std::nullopt;
    // Targets with no production entry, and a production entry with no alias, both end as an empty
    // list here and show the dash.
    const QStringList alias = targets.production ? targets.production->alias : QStringList();
    return alias.isEmpty() ? QStringLiteral("—") : alias.first();
}

QString envTypeShort(const QString& type)
{
    if (type == u"encrypted")
        return QStringLiteral("enc");
    if (type == u"secret")
        return QStringLiteral("sec");
    return QStringLiteral("plain");
}

QString envTargetShort(const QString& target)
{
    if (target == u"production")
        return QStringLiteral("P");
    if (target == u"preview")
        return QStringLiteral("Pr");
    return QStringLiteral("D");
}

QString envTargetLabel(const QString& target)
{
    if (target == u"production")
        return QStringLiteral("Prod");
    if (target == u"preview")
        return QStringLiteral("Prev");
    return QStringLiteral("Dev");
}

QString envTargetColour(const QString& target)
{
    if (target == u"production") return theme::cssHex(theme::color::secondary);
    if (target == u"preview") return theme::cssHex(theme::color::warning);
    if (target == u"development") return theme::cssHex(theme::color::accent);
    return {};
}

bool canReveal(const EnvVar& v) { return v.type != u"plain"; }

bool isMasked(const EnvVar& v, const Revealed* revealed)
{
    // Anything but a finished, successful read counts as masked. A sensitive variable stays masked
    // even then, although shownValue puts a sentence in its cell.
    return v.type != u"plain" && (!revealed || revealed->loading || !revealed->failure.isEmpty() || v.type == u"sensitive");
}

QString shownValue(const EnvVar& v, const Revealed* revealed)
{
    if (v.type == u"plain")
        return v.value;
    // The order of the tests matters: without a request the mask shows, even for a sensitive
    // variable; once there is one, the sensitive notice comes before loading and failure, so
    // neither can replace it.
    if (!revealed)
        return kMask;
    if (v.type == u"sensitive")
        return QStringLiteral("sensitive — cannot be shown");
    if (revealed->loading)
        return QStringLiteral("…");
    if (!revealed->failure.isEmpty())
        return revealed->failure;
    return revealed->value;
}

QStringList webhookChips(const QStringList& events)
{
    // mid() accepts a shorter list, so up to three events come back as they are. Five events give
    // the first three and "+2".
    QStringList out = events.mid(0, 3);
    if (events.size() > 3)
        out << QStringLiteral("+") + QString::number(events.size() - 3);
    return out;
}

QJsonObject newVariable(const QString& key, const QString& value, const QString& target)
{
    // The single target is wrapped in an array; key and value go out as given, untrimmed.
    return {{QStringLiteral("key"), key},
            {QStringLiteral("value"), value},
            {QStringLiteral("target"), QJsonArray{target}},
            {QStringLiteral("type"), QStringLiteral("encrypted")}};
}

} // namespace corvane::vercel
