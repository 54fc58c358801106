#include "koyebclient.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace corvane {

namespace koyeb {

namespace {
// Koyeb's errors are {status, code, message}.
QString messageOf(const HttpResponse& r)
{
    const QJsonObject o = QJsonDocument::fromJson(r.body).object();
    return o.value(QLatin1String("message")).toString().left(kExcerpt);
}

// A single object, answered in `member` or bare.
QJsonObject objectOf(const QJsonValue& answer, const char* member)
{
    const QJsonObject o = answer.toObject();
    const QJsonValue wrapped = o.value(QLatin1String(member));
    return wrapped.isObject() ? wrapped.toObject() : wrapped.isUndefined() ? o : QJsonObject();
}
} // namespace

FailureText readFailure(QString prefix)
{
    // The return type is spelled out: a deduced string builder would point at temporaries.
    return [prefix = std::move(prefix)](const HttpResponse& r) -> QString {
        QString text = prefix + QString::number(r.status);
        const QString message = messageOf(r);
        if (!message.isEmpty())
            text += QStringLiteral(": ") + message;
        return text;
    };
}

QString createAppFailure(const HttpResponse& r)
{
    return QStringLiteral("Koyeb create app ") + QString::number(r.status) + QStringLiteral(": ") + http::excerpt(r, kExcerpt);
}

QJsonObject secretBody(const QString& name, const QString& value)
{
    return {{QStringLiteral("name"), name}, {QStringLiteral("type"), QStringLiteral("SIMPLE")}, {QStringLiteral("value"), value}};
}

ServiceDetail serviceDetail(const QJsonValue& serviceAnswer, const QJsonValue& deploymentAnswer)
{
    ServiceDetail d = record::recordFromObject<ServiceDetail>(objectOf(serviceAnswer, "service"));
    // Only what the deployment says counts, whatever the service object carried under those names.
    d.port.reset();
    d.scalings.reset();
    d.regions.clear();
    const QJsonObject definition = objectOf(deploymentAnswer, "deployment").value(QLatin1String("definition")).toObject();
    for (const QJsonValue& p : definition.value(QLatin1String("ports")).toArray()) {
        const auto port = record::fromJson<std::optional<qint64>>(p.toObject().value(QLatin1String("port")));
        if (port) {
            d.port = port;
            break;
        }
    }
    const QJsonArray scalings = definition.value(QLatin1String("scalings")).toArray();
    if (!scalings.isEmpty() && scalings.first().isObject())
        d.scalings = record::recordFromObject<Scaling>(scalings.first().toObject());
    d.regions = record::fromJson<QStringList>(definition.value(QLatin1String("regions")));
    return d;
}

} // namespace koyeb

using http::segment;
using namespace koyeb;

namespace {

QString withQuery(const QString& path, const QString& query)
{
    return path + (path.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + query;
}

// Every page of a list: `limit` sent, `offset` followed while `has_next`, at most kMaxItems items and as many
// pages as full pages would take (a server that pages one item at a time costs no more requests).
template <class Item>
QCoro::Task<Result<QList<Item>>> readPages(ProviderHttp* http, QString token, QString path, const char* member,
                                           FailureText failure, Abort abort)
{
    QList<Item> all;
    qsizetype offset = 0;
    for (int pages = 1;; ++pages) {
        QString query = QStringLiteral("limit=") + QString::number(kPageSize);
        if (offset > 0)
            query += QStringLiteral("&offset=") + QString::number(offset);
        Result<QJsonValue> json = co_await http->read(token, withQuery(path, query), failure, abort);
        if (!json)
            co_return json.error();
        const QList<Item> page = record::fromJson<QList<Item>>(record::listMember(json.value(), member));
        all += page;
        const bool more = json.value().toObject().value(QLatin1String("has_next")).toBool();
        if (!more || page.isEmpty() || all.size() >= kMaxItems || pages >= kMaxItems / kPageSize)
            break;
        offset += page.size();
    }
    if (all.size() > kMaxItems)
        all.resize(kMaxItems);
    co_return all;
}

QCoro::Task<Result<ServiceDetail>> readService(ProviderHttp* http, QString token, QString serviceId, Abort abort)
{
    const FailureText failure = readFailure(QStringLiteral("Koyeb service error: "));
    Result<QJsonValue> service = co_await http->read(token, QStringLiteral("/services/") + segment(serviceId), failure, abort);
    if (!service)
        co_return service.error();
    const QString deploymentId =
        objectOf(service.value(), "service").value(QLatin1String("active_deployment_id")).toString();
    QJsonValue deployment;
    if (!deploymentId.isEmpty()) {
        // Without its deployment the service still shows, with placeholders in the cells it would fill.
        Result<QJsonValue> d = co_await http->read(token, QStringLiteral("/deployments/") + segment(deploymentId), failure, abort);
        if (d)
            deployment = d.value();
    }
    co_return serviceDetail(service.value(), deployment);
}

QCoro::Task<Result<QJsonValue>> createdSecret(QCoro::Task<Result<QJsonValue>> answer)
{
    Result<QJsonValue> json = co_await std::move(answer);
    if (!json)
        co_return json.error();
    // Back through the record, so the value Koyeb may echo goes no further.
    co_return QJsonValue(record::recordToObject(record::recordFromObject<Secret>(objectOf(json.value(), "secret"))));
}

HttpHeaders jsonHeaders() { return {qMakePair(QByteArray("Content-Type"), QByteArray("application/json"))}; }

} // namespace

KoyebClient::KoyebClient(RequestWithBackoff& request, QUrl base)
    : m_json(request, base, jsonHeaders())
    , m_plain(request, std::move(base))
{
}

KoyebClient::Read<QList<App>> KoyebClient::listApps(QString token, Abort abort)
{
    return readPages<App>(&m_json, token, QStringLiteral("/apps"), "apps", readFailure(QStringLiteral("Koyeb apps error: ")), abort);
}

KoyebClient::Read<QList<Service>> KoyebClient::listServices(QString token, Abort abort)
{
    return readPages<Service>(&m_json, token, QStringLiteral("/services"), "services",
                              readFailure(QStringLiteral("Koyeb services error: ")), abort);
}

KoyebClient::Read<ServiceDetail> KoyebClient::getService(QString token, QString serviceId, Abort abort)
{
    return readService(&m_json, token, serviceId, abort);
}

KoyebClient::Read<QList<Deployment>> KoyebClient::listServiceDeployments(QString token, QString serviceId, int limit, Abort abort)
{
    return readList<Deployment>(m_json.read(token,
                                            QStringLiteral("/deployments?service_id=") + segment(serviceId) +
                                                QStringLiteral("&limit=") + QString::number(limit),
                                            readFailure(QStringLiteral("Koyeb deployments error: ")), abort),
                                "deployments");
}

KoyebClient::Read<QList<Deployment>> KoyebClient::listDeployments(QString token, int limit, Abort abort)
{
    return readList<Deployment>(m_json.read(token, QStringLiteral("/deployments?limit=") + QString::number(limit),
                                            readFailure(QStringLiteral("Koyeb deployments error: ")), abort),
                                "deployments");
}

KoyebClient::Read<QList<Instance>> KoyebClient::listInstances(QString token, QString serviceId, Abort abort)
{
    return readPages<Instance>(&m_json, token, QStringLiteral("/instances?service_id=") + segment(serviceId), "instances",
                               readFailure(QStringLiteral("Koyeb instances error: ")), abort);
}

KoyebClient::Read<QList<Domain>> KoyebClient::listDomains(QString token, QString appId, Abort abort)
{
    const QString path = appId.isEmpty() ? QStringLiteral("/domains") : QStringLiteral("/domains?app_ids=") + segment(appId);
    return readPages<Domain>(&m_json, token, path, "domains", readFailure(QStringLiteral("Koyeb domains error: ")), abort);
}

KoyebClient::Read<QList<Secret>> KoyebClient::listSecrets(QString token, Abort abort)
{
    return readPages<Secret>(&m_json, token, QStringLiteral("/secrets"), "secrets",
                             readFailure(QStringLiteral("Koyeb secrets error: ")), abort);
}

KoyebClient::Read<QList<Region>> KoyebClient::listRegions(QString token, Abort abort)
{
    return readPages<Region>(&m_json, token, QStringLiteral("/catalog/regions"), "regions",
                             readFailure(QStringLiteral("Koyeb regions error: ")), abort);
}

KoyebClient::Done KoyebClient::createSecret(QString token, NewSecret secret)
{
    return createdSecret(m_plain.send(token, "POST", QStringLiteral("/secrets"), QJsonValue(secretBody(secret.name, secret.value)),
                                      readFailure(QStringLiteral("Koyeb create secret error: "))));
}

KoyebClient::Done KoyebClient::deleteSecret(QString token, QString secretId)
{
    return m_json.send(token, "DELETE", QStringLiteral("/secrets/") + segment(secretId), std::nullopt,
                       readFailure(QStringLiteral("Koyeb delete secret error: ")));
}

KoyebClient::Done KoyebClient::createApp(QString token, QJsonObject payload)
{
    return m_plain.send(token, "POST", QStringLiteral("/apps"), QJsonValue(payload), &koyeb::createAppFailure);
}

KoyebClient::Done KoyebClient::redeployService(QString token, QString serviceId)
{
    return m_plain.send(token, "POST", QStringLiteral("/services/") + segment(serviceId) + QStringLiteral("/redeploy"),
                        QJsonValue(QJsonObject{{QStringLiteral("use_cache"), true}}),
                        readFailure(QStringLiteral("Koyeb redeploy error: ")));
}

KoyebClient::Done KoyebClient::pauseService(QString token, QString serviceId)
{
    return m_plain.send(token, "POST", QStringLiteral("/services/") + segment(serviceId) + QStringLiteral("/pause"), std::nullopt,
                        readFailure(QStringLiteral("Koyeb pause error: ")));
}

KoyebClient::Done KoyebClient::resumeService(QString token, QString serviceId)
{
    return m_plain.send(token, "POST", QStringLiteral("/services/") + segment(serviceId) + QStringLiteral("/resume"), std::nullopt,
                        readFailure(QStringLiteral("Koyeb resume error: ")));
}

KoyebClient::Done KoyebClient::cancelDeployment(QString token, QString deploymentId)
{
    return m_plain.send(token, "POST", QStringLiteral("/deployments/") + segment(deploymentId) + QStringLiteral("/cancel"),
                        std::nullopt, readFailure(QStringLiteral("Koyeb cancel error: ")));
}

} // namespace corvane
