/*
 * Turns service records into what the list shows, and a filled-in form into the request that
 * creates a service. The choice lists supply both the keys that are sent and the labels that are
 * shown. The form goes through problemOf() first and createServiceBody() second: the body builder
 * checks nothing itself and relies on the caller having found no problem. Everything here works on
 * its arguments alone and sends nothing.
 */
#include "services.h"

#include <QUrl>

#include "overview.h"

namespace corvane::render {

// Case is ignored, and the type is compared by its key, not its label: "CRON_J" finds a service of
// type cron_job. The order of the services is kept.
QList<Service> filterServices(const QList<Service>& services, const QString& search)
{
    if (!searchActive(search))
        return services;
    QList<Service> out;
    for (const Service& s : services)
        if (s.name.contains(search, Qt::CaseInsensitive) || s.type.contains(search, Qt::CaseInsensitive) ||
            s.serviceDetails.url.contains(search, Qt::CaseInsensitive))
            out.append(s);
    return out;
}

QString typeLabel(const QString& type)
{
    for (const Choice& c : serviceTypeChoices())
        if (c.key == type)
            return c.label;
    // Kept out of serviceTypeChoices() because that list fills the create dialog; here the type
    // only needs a label for services that already exist.
    if (type == u"private_service")
        return QStringLiteral("Private Service");
    return type;
}

// Knows more plans than planChoices() offers: "free" and "ultima" get a label when a service has
// them, but cannot be picked for a new one.
QString planLabel(const QString& plan)
{
    static const QList<Choice> kLabels = {{QStringLiteral("free"), QStringLiteral("Free")},
                                          {QStringLiteral("starter"), QStringLiteral("Starter")},
                                          {QStringLiteral("standard"), QStringLiteral("Standard")},
                                          {QStringLiteral("pro"), QStringLiteral("Pro")},
                                          {QStringLiteral("pro_plus"), QStringLiteral("Pro+")},
                                          {QStringLiteral("pro_max"), QStringLiteral("Pro Max")},
                                          {QStringLiteral("pro_ultra"), QStringLiteral("Pro Ultra")},
                                          {QStringLiteral("ultima"), QStringLiteral("Ultima")}};
    for (const Choice& c : kLabels)
        if (c.key == plan)
            return c.label;
    return plan;
}

QString hostOf(const QString& url)
{
    // Only the scheme goes; a port or path stays. For an https address the separator is found at
    // 5, so the text from 8 on is kept. Text without a separator is returned whole.
    const qsizetype scheme = url.indexOf(QLatin1String("://"));
    return scheme >= 0 ? url.mid(scheme + 3) : url;
}

QString hiddenValue(const QString& value)
{
    // An empty value still shows one bullet, so the row does not look blank, and a value of 35
    // characters shows 20.
    return QString(std::clamp<qsizetype>(value.size(), 1, 20), QChar(0x2022));
}

// The dialog's box starts at the first entry, so the order here decides the default; it agrees
// with the default in CreateServiceForm. The same holds for plans, regions and runtimes.
QList<Choice> serviceTypeChoices()
{
    return {{QStringLiteral("web_service"), QStringLiteral("Web Service")},
            {QStringLiteral("static_site"), QStringLiteral("Static Site")},
            {QStringLiteral("background_worker"), QStringLiteral("Background Worker")},
            {QStringLiteral("cron_job"), QStringLiteral("Cron Job")}};
}

QList<Choice> planChoices()
{
    QList<Choice> out;
    // Labels come from planLabel(), so the dialog and the list name a plan alike. A key added here
    // without a label there would show as the bare key.
    for (const char* key : {"starter", "standard", "pro", "pro_plus", "pro_max", "pro_ultra"})
        out.append({QLatin1String(key), planLabel(QLatin1String(key))});
    return out;
}

QList<Choice> regionChoices()
{
    return {{QStringLiteral("oregon"), QStringLiteral("Oregon")},
            {QStringLiteral("frankfurt"), QStringLiteral("Frankfurt")},
            {QStringLiteral("ohio"), QStringLiteral("Ohio")},
            {QStringLiteral("virginia"), QStringLiteral("Virginia")},
            {QStringLiteral("singapore"), QStringLiteral("Singapore")}};
}

QList<Choice> runtimeChoices()
{
    return {{QStringLiteral("node"), QStringLiteral("Node")},     {QStringLiteral("python"), QStringLiteral("Python")},
            {QStringLiteral("ruby"), QStringLiteral("Ruby")},     {QStringLiteral("go"), QStringLiteral("Go")},
            {QStringLiteral("rust"), QStringLiteral("Rust")},     {QStringLiteral("elixir"), QStringLiteral("Elixir")},
            {QStringLiteral("docker"), QStringLiteral("Docker")}};
}

// Returns the first problem only, in the order workspace, name, repository, schedule, commands.
// Later checks build on earlier ones: the repository is parsed only once it is known not to be
// empty. Which of the last checks apply depends on the type and the runtime.
std::optional<FieldProblem> problemOf(const CreateServiceForm& f)
{
    const QString name = f.name.trimmed();
    if (f.ownerId.isEmpty())
        return FieldProblem{QStringLiteral("owner"), QStringLiteral("Workspace: none is visible to this key yet")};
    if (name.isEmpty())
        return FieldProblem{QStringLiteral("name"), QStringLiteral("Name: required")};
    // Spaces and line breaks at the ends are already trimmed, so this catches control characters
    // inside the name, such as a pasted tab. The length counts UTF-16 units, so an emoji may take
    // two or more.
    if (name.size() > 255 || std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        return FieldProblem{QStringLiteral("name"), QStringLiteral("Name: up to 255 characters, no control characters")};
    const QString repo = f.repo.trimmed();
    if (repo.isEmpty())
        return FieldProblem{QStringLiteral("repo"), QStringLiteral("Repo URL: required")};
    // The path must hold at least two non-empty parts: "/user/repo" and "/user/repo/" have two,
    // "/user/" has one and is refused.
    const QUrl url(repo, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"https" || url.host().isEmpty() ||
        url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts).size() < 2)
        return FieldProblem{QStringLiteral("repo"),
                            QStringLiteral("Repo URL: the repository's https address (https://github.com/user/repo)")};
    // The slashes on both sides matter: "/user/repo/tree/main" is refused, while a repository at
    // "/user/tree" passes.
    if (url.path().contains(QStringLiteral("/tree/")))
        return FieldProblem{QStringLiteral("repo"), QStringLiteral("Repo URL: without the branch (it goes in Branch)")};
    if (f.type == u"cron_job") {
        // simplified() folds runs of spaces and tabs into one space, so "0  *  * * *" still counts
        // as five fields.
        const QStringList fields = f.schedule.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.isEmpty())
            return FieldProblem{QStringLiteral("schedule"), QStringLiteral("Schedule: required for a cron job")};
        static const QStringList kMacros{QStringLiteral("@yearly"), QStringLiteral("@annually"), QStringLiteral("@monthly"),
                                         QStringLiteral("@weekly"), QStringLiteral("@daily"), QStringLiteral("@midnight"),
                                         QStringLiteral("@hourly")};
        // Either five fields or exactly one that is a listed macro: "@daily" passes, "@daily 5"
        // has two fields and is refused. Fields are counted; their ranges are not checked.
        if (fields.size() != 5 && !(fields.size() == 1 && kMacros.contains(fields.first())))
            return FieldProblem{QStringLiteral("schedule"), QStringLiteral("Schedule: five cron fields (minute hour day month weekday)")};
    }
    // A static site has no runtime and its commands are optional, so it skips these checks
    // whatever its hidden fields still hold.
    if (f.type != u"static_site") {
        // The label is for the message only, "node" becoming "Node"; an unlisted runtime is named
        // by its key.
        QString runtime = f.runtime;
        for (const Choice& c : runtimeChoices())
            if (c.key == f.runtime)
                runtime = c.label;
        if (f.runtime == u"docker") {
            // For a Docker cron job this text is sent as `dockerCommand`, so it may not be empty;
            // other Docker services send no command at all.
            if (f.type == u"cron_job" && f.startCommand.trimmed().isEmpty())
                return FieldProblem{QStringLiteral("startCommand"), QStringLiteral("Start Command: Render requires it for a cron job")};
        } else {
            if (f.buildCommand.trimmed().isEmpty())
                return FieldProblem{QStringLiteral("buildCommand"), QStringLiteral("Build Command: Render requires it for ") + runtime};
            if (f.startCommand.trimmed().isEmpty())
                return FieldProblem{QStringLiteral("startCommand"), QStringLiteral("Start Command: Render requires it for ") + runtime};
        }
    }
    return std::nullopt;
}

bool canCreate(const CreateServiceForm& f) { return !problemOf(f).has_value(); }

namespace {

// Empty entries are left out rather than sent as empty strings, so the result may be an empty
// object. Plan, region and runtime are not part of a static site's details.
QJsonObject staticSiteDetails(const CreateServiceForm& f)
{
    QJsonObject d;
    if (const QString build = f.buildCommand.trimmed(); !build.isEmpty())
        d.insert(QStringLiteral("buildCommand"), build);
    if (const QString publish = f.publishPath.trimmed(); !publish.isEmpty())
        d.insert(QStringLiteral("publishPath"), publish);
    return d;
}

// Expects a form that problemOf() accepted: for a native runtime both commands are written even
// when empty.
QJsonObject runtimeDetails(const CreateServiceForm& f)
{
    QJsonObject d{{QStringLiteral("plan"), f.plan}, {QStringLiteral("region"), f.region}, {QStringLiteral("runtime"), f.runtime}};
    // A Docker service builds from its Dockerfile; the commands belong to the native runtimes. A Docker cron job
    // still names what it runs.
    if (f.runtime != u"docker")
        d.insert(QStringLiteral("envSpecificDetails"),
                 QJsonObject{{QStringLiteral("buildCommand"), f.buildCommand.trimmed()},
                             {QStringLiteral("startCommand"), f.startCommand.trimmed()}});
    else if (f.type == u"cron_job")
        d.insert(QStringLiteral("envSpecificDetails"),
                 QJsonObject{{QStringLiteral("dockerCommand"), f.startCommand.trimmed()},
                             {QStringLiteral("dockerContext"), QStringLiteral(".")},
                             {QStringLiteral("dockerfilePath"), QStringLiteral("./Dockerfile")}});
    // Written for cron jobs alone, so a schedule typed before the type was changed is not sent.
    if (f.type == u"cron_job")
        d.insert(QStringLiteral("schedule"), f.schedule.trimmed());
    return d;
}

} // namespace

QJsonObject createServiceBody(const CreateServiceForm& f)
{
    QJsonObject body{{QStringLiteral("type"), f.type},
                     {QStringLiteral("name"), f.name.trimmed()},
                     {QStringLiteral("ownerId"), f.ownerId},
                     {QStringLiteral("repo"), f.repo.trimmed()}};
    if (const QString branch = f.branch.trimmed(); !branch.isEmpty())
        body.insert(QStringLiteral("branch"), branch);
    // The type alone picks the shape of the details, which is why values left in fields of another
    // type do no harm.
    body.insert(QStringLiteral("serviceDetails"), f.type == u"static_site" ? staticSiteDetails(f) : runtimeDetails(f));
    return body;
}

} // namespace corvane::render
