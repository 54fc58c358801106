#include "services.h"

#include "overview.h"

namespace corvane::render {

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
    if (type == u"private_service")
        return QStringLiteral("Private Service");
    return type;
}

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
    const qsizetype scheme = url.indexOf(QLatin1String("://"));
    return scheme >= 0 ? url.mid(scheme + 3) : url;
}

QString hiddenValue(const QString& value)
{
    return QString(std::clamp<qsizetype>(value.size(), 1, 20), QChar(0x2022));
}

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

bool canCreate(const CreateServiceForm& f)
{
    if (f.name.trimmed().isEmpty() || f.repo.trimmed().isEmpty() || f.ownerId.isEmpty())
        return false;
    return f.type != u"cron_job" || !f.schedule.trimmed().isEmpty();
}

namespace {

QJsonObject staticSiteDetails(const CreateServiceForm& f)
{
    QJsonObject d;
    if (const QString build = f.buildCommand.trimmed(); !build.isEmpty())
        d.insert(QStringLiteral("buildCommand"), build);
    if (const QString publish = f.publishPath.trimmed(); !publish.isEmpty())
        d.insert(QStringLiteral("publishPath"), publish);
    return d;
}

QJsonObject runtimeDetails(const CreateServiceForm& f)
{
    QJsonObject d{{QStringLiteral("plan"), f.plan}, {QStringLiteral("region"), f.region}, {QStringLiteral("runtime"), f.runtime}};
    // A Docker service builds from its Dockerfile; the commands belong to the native runtimes.
    if (f.runtime != u"docker")
        d.insert(QStringLiteral("envSpecificDetails"),
                 QJsonObject{{QStringLiteral("buildCommand"), f.buildCommand.trimmed()},
                             {QStringLiteral("startCommand"), f.startCommand.trimmed()}});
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
    body.insert(QStringLiteral("serviceDetails"), f.type == u"static_site" ? staticSiteDetails(f) : runtimeDetails(f));
    return body;
}

} // namespace corvane::render
