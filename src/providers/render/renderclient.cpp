#include "renderclient.h"

#include <QJsonArray>

namespace corvane {

namespace render {

FailureText actionFailure(QString prefix)
{
    // An explicit QString: a deduced string builder would point at temporaries gone before it is read.
    return [prefix = std::move(prefix)](const HttpResponse& r) -> QString {
        return prefix + QString::number(r.status) + QStringLiteral(": ") + http::excerpt(r, kExcerpt);
    };
}

QJsonArray unwrapped(const QJsonArray& wrappers, const char* member)
{
    QJsonArray out;
    const QLatin1String name(member);
    for (const QJsonValue& w : wrappers) {
        const QJsonObject o = w.toObject();
        const QJsonValue inner = o.value(name);
        if (inner.isObject())
            out.append(inner);
        else if (w.isObject() && !o.contains(name))
            out.append(o);
    }
    return out;
}

std::optional<QString> nextCursor(const QJsonArray& page, int limit)
{
    if (page.size() < limit || page.isEmpty())
        return std::nullopt;
    const QString cursor = page.last().toObject().value(QLatin1String("cursor")).toString();
    if (cursor.isEmpty())
        return std::nullopt;
    return cursor;
}

QList<Deploy> deploysOf(const QJsonValue& answer, const QString& serviceId)
{
    QList<Deploy> out = record::fromJson<QList<Deploy>>(unwrapped(answer.toArray(), "deploy"));
    for (Deploy& d : out)
        d.serviceId = serviceId;
    return out;
}

QList<EnvVar> envVarsOf(const QJsonValue& answer)
{
    // Render wraps each variable in `envVar`; older answers hold the list bare or in `envVars`.
    const QJsonArray list = answer.isArray() ? answer.toArray() : answer.toObject().value(QLatin1String("envVars")).toArray();
    return record::fromJson<QList<EnvVar>>(unwrapped(list, "envVar"));
}

QList<CustomDomain> customDomainsOf(const QJsonValue& answer)
{
    QList<CustomDomain> out;
    for (const QJsonValue& v : unwrapped(answer.toArray(), "customDomain")) {
        const QJsonObject d = v.toObject();
        CustomDomain c;
        c.id = d.value(QLatin1String("id")).toString();
        c.domain = d.value(QLatin1String("name")).toString();
        c.publicSuffix = d.value(QLatin1String("publicSuffix")).toString();
        c.redirectFor = d.value(QLatin1String("redirectForName")).toString();
        c.verified = d.value(QLatin1String("verificationStatus")).toString() == u"verified";
        c.createdAt = record::readInstant(d.value(QLatin1String("createdAt")));
        out.append(c);
    }
    return out;
}

std::optional<Service> serviceOf(const QJsonValue& answer)
{
    const QJsonObject o = answer.toObject();
    const QJsonValue wrapped = o.value(QLatin1String("service"));
    if (wrapped.isObject())
        return record::recordFromObject<Service>(wrapped.toObject());
    if (o.value(QLatin1String("id")).isString())
        return record::recordFromObject<Service>(o);
    return std::nullopt;
}

QJsonObject deployBody(const DeployOptions& options)
{
    QJsonObject body{{QStringLiteral("clearCache"), options.clearCache ? QStringLiteral("clear") : QStringLiteral("do_not_clear")}};
    if (!options.commitId.isEmpty())
        body.insert(QStringLiteral("commitId"), options.commitId);
    return body;
}

} // namespace render

using http::segment;
using namespace render;

namespace {

QString withQuery(const QString& path, const QString& query)
{
    return path + (path.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + query;
}

// Follows the cursor of each full page until a short page or `maxItems`; an answer that is not a list is
// handed back as it came (older shapes).
QCoro::Task<Result<QJsonValue>> readPages(ProviderHttp* http, QString token, QString path, FailureText failure,
                                          int maxItems, Abort abort)
{
    QJsonArray all;
    QString pagePath = withQuery(path, QStringLiteral("limit=") + QString::number(kPageSize));
    while (true) {
        Result<QJsonValue> page = co_await http->read(token, pagePath, failure, abort);
        if (!page)
            co_return page.error();
        if (!page.value().isArray()) {
            if (all.isEmpty())
                co_return page;
            break;
        }
        const QJsonArray items = page.value().toArray();
        for (const QJsonValue& item : items)
            all.append(item);
        const std::optional<QString> cursor = nextCursor(items, kPageSize);
        if (!cursor || all.size() >= maxItems)
            break;
        pagePath = withQuery(path, QStringLiteral("limit=") + QString::number(kPageSize) + QStringLiteral("&cursor=") +
                                       segment(*cursor));
    }
    while (all.size() > maxItems)
        all.removeLast();
    co_return QJsonValue(all);
}

// A list answer that is not a list is refused with the operation's prefix.
Result<QJsonArray> listOrFailure(const QJsonValue& answer, const QString& prefix)
{
    if (!answer.isArray())
        return Error{prefix + QStringLiteral("unreadable answer")};
    return answer.toArray();
}

QCoro::Task<Result<QList<Service>>> readServices(QCoro::Task<Result<QJsonValue>> answer)
{
    Result<QJsonValue> json = co_await std::move(answer);
    if (!json)
        co_return json.error();
    const Result<QJsonArray> list = listOrFailure(json.value(), QStringLiteral("Render API error: "));
    if (!list)
        co_return list.error();
    co_return record::fromJson<QList<Service>>(unwrapped(list.value(), "service"));
}

QCoro::Task<Result<Service>> readService(QCoro::Task<Result<QJsonValue>> answer, QString serviceId)
{
    Result<QJsonValue> json = co_await std::move(answer);
    if (!json)
        co_return json.error();
    if (auto s = serviceOf(json.value()))
        co_return *s;
    co_return Error{QStringLiteral("Render service not found: ") + serviceId};
}

QCoro::Task<Result<QList<Deploy>>> readDeploys(QCoro::Task<Result<QJsonValue>> answer, QString serviceId)
{
    Result<QJsonValue> json = co_await std::move(answer);
    if (!json)
        co_return json.error();
    const Result<QJsonArray> list = listOrFailure(json.value(), QStringLiteral("Render deployments error: "));
    if (!list)
        co_return list.error();
    co_return deploysOf(list.value(), serviceId);
}

QCoro::Task<Result<QList<Owner>>> readOwners(QCoro::Task<Result<QJsonValue>> answer)
{
    Result<QJsonValue> json = co_await std::move(answer);
    if (!json)
        co_return json.error();
    co_return record::fromJson<QList<Owner>>(unwrapped(json.value().toArray(), "owner"));
}

QCoro::Task<Result<Owner>> firstOwner(QCoro::Task<Result<QList<Owner>>> owners)
{
    Result<QList<Owner>> list = co_await std::move(owners);
    if (!list)
        co_return list.error();
    if (list.value().isEmpty())
        co_return Error{QStringLiteral("No workspace found")};
    co_return list.value().first();
}

QCoro::Task<Result<QList<EnvVar>>> readEnvVars(QCoro::Task<Result<QJsonValue>> answer)
{
    Result<QJsonValue> json = co_await std::move(answer);
    if (!json)
        co_return json.error();
    co_return envVarsOf(json.value());
}

QCoro::Task<Result<QList<CustomDomain>>> readCustomDomains(QCoro::Task<Result<QJsonValue>> answer)
{
    Result<QJsonValue> json = co_await std::move(answer);
    if (!json)
        co_return json.error();
    const Result<QJsonArray> list = listOrFailure(json.value(), QStringLiteral("Render custom-domains error: "));
    if (!list)
        co_return list.error();
    co_return customDomainsOf(list.value());
}

QString servicePath(const QString& serviceId) { return QStringLiteral("/services/") + segment(serviceId); }

} // namespace

RenderClient::RenderClient(RequestWithBackoff& request, QUrl base) : m_http(request, std::move(base)) {}

QCoro::Task<Result<QJsonValue>> RenderClient::act(const QString& token, const QString& pathAndQuery,
                                                  std::optional<QJsonValue> body, const char* prefix)
{
    return m_http.send(token, "POST", pathAndQuery, std::move(body), actionFailure(QString::fromLatin1(prefix)));
}

RenderClient::Read<QList<Service>> RenderClient::listServices(QString token, Abort abort)
{
    return readServices(readPages(&m_http, token, QStringLiteral("/services"), statusFailure(QStringLiteral("Render API error: ")),
                                  kMaxServices, std::move(abort)));
}

RenderClient::Read<Service> RenderClient::getService(QString token, QString serviceId, Abort abort)
{
    return readService(m_http.read(token, servicePath(serviceId), statusFailure(QStringLiteral("Render service error: ")),
                                   std::move(abort)),
                       serviceId);
}

RenderClient::Read<QList<Deploy>> RenderClient::listDeploys(QString token, QString serviceId, int limit, Abort abort)
{
    return readDeploys(m_http.read(token, servicePath(serviceId) + QStringLiteral("/deploys?limit=") + QString::number(limit),
                                   statusFailure(QStringLiteral("Render deployments error: ")), std::move(abort)),
                       serviceId);
}

RenderClient::Read<QList<Owner>> RenderClient::listOwners(QString token, Abort abort)
{
    return readOwners(readPages(&m_http, token, QStringLiteral("/owners"), statusFailure(QStringLiteral("Render owner error: ")),
                                kMaxItems, std::move(abort)));
}

RenderClient::Read<Owner> RenderClient::getOwner(QString token, Abort abort)
{
    return firstOwner(listOwners(std::move(token), std::move(abort)));
}

RenderClient::Read<QList<EnvVar>> RenderClient::listEnvVars(QString token, QString serviceId, Abort abort)
{
    return readEnvVars(readPages(&m_http, token, servicePath(serviceId) + QStringLiteral("/env-vars"),
                                 statusFailure(QStringLiteral("Render env-vars error: ")), kMaxItems, std::move(abort)));
}

RenderClient::Read<QList<CustomDomain>> RenderClient::listCustomDomains(QString token, QString serviceId, Abort abort)
{
    return readCustomDomains(readPages(&m_http, token, servicePath(serviceId) + QStringLiteral("/custom-domains"),
                                       statusFailure(QStringLiteral("Render custom-domains error: ")), kMaxItems,
                                       std::move(abort)));
}

QCoro::Task<Result<QJsonValue>> RenderClient::triggerDeploy(QString token, QString serviceId, DeployOptions options)
{
    return act(token, servicePath(serviceId) + QStringLiteral("/deploys"), QJsonValue(deployBody(options)),
               "Render deploy error ");
}

QCoro::Task<Result<QJsonValue>> RenderClient::cancelDeploy(QString token, QString serviceId, QString deployId)
{
    return act(token, servicePath(serviceId) + QStringLiteral("/deploys/") + segment(deployId) + QStringLiteral("/cancel"),
               std::nullopt, "Render cancel deploy error ");
}

QCoro::Task<Result<QJsonValue>> RenderClient::suspendService(QString token, QString serviceId)
{
    return act(token, servicePath(serviceId) + QStringLiteral("/suspend"), std::nullopt, "Render suspend error ");
}

QCoro::Task<Result<QJsonValue>> RenderClient::resumeService(QString token, QString serviceId)
{
    return act(token, servicePath(serviceId) + QStringLiteral("/resume"), std::nullopt, "Render resume error ");
}

QCoro::Task<Result<QJsonValue>> RenderClient::createService(QString token, QJsonObject payload)
{
    return act(token, QStringLiteral("/services"), QJsonValue(payload), "Render create service ");
}

} // namespace corvane
