/*
 * Turns calls on Koyeb's REST API into typed records and results. A client method builds a path,
 * picks a failure text and hands both to one of two ProviderHttp members, which send the request
 * with the token given for that call. Lists that must be complete go through readPages and its
 * paging loop, short recent ones through readLimited, and a service's detail is joined from two
 * answers in readService. Requests with a body go through `m_plain`, because ProviderHttp adds the
 * JSON content type itself and `m_json` already carries it as a fixed header.
 */
#include "koyebclient.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace corvane {

namespace koyeb {

namespace {
// Koyeb's errors are {status, code, message}.
QString messageOf(const HttpResponse& r)
{
    // A body that is not a JSON object parses to an empty one, so the message is then empty rather
    // than an error. ProviderHttp passes failure texts at most the first 4096 bytes, already
    // masked, so a longer JSON body is cut and gives no message either.
    const QJsonObject o = QJsonDocument::fromJson(r.body).object();
    return o.value(QLatin1String("message")).toString().left(kExcerpt);
}

// A single object, answered in `member` or bare.
QJsonObject objectOf(const QJsonValue& answer, const char* member)
{
    // Three cases: `{"service": {...}}` gives the inner object, `{"id": "x"}` gives the answer
    // itself, and `{"service": null}` gives an empty object, so a wrapper without content is not
    // mistaken for a bare record. An answer that is no object also gives an empty one.
    const QJsonObject o = answer.toObject();
    const QJsonValue wrapped = o.value(QLatin1String(member));
    return wrapped.isObject() ? wrapped.toObject() : wrapped.isUndefined() ? o : QJsonObject();
}
} // namespace

// The prefix brings its own colon and space: "Koyeb apps error: " with status 403 and message
// "denied" reads "Koyeb apps error: 403: denied", and without a message it stops at the number. A
// web page never gets here, since ProviderHttp words that failure itself.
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
    // Quotes the start of the raw body instead of its `message`, so whatever else the refusal says
    // about the payload is shown too.
    return QStringLiteral("Koyeb create app ") + QString::number(r.status) + QStringLiteral(": ") + http::excerpt(r, kExcerpt);
}

QJsonObject secretBody(const QString& name, const QString& value)
{
    return {{QStringLiteral("name"), name}, {QStringLiteral("type"), QStringLiteral("SIMPLE")}, {QStringLiteral("value"), value}};
}

// Joins the two answers without any request of its own. A null `deploymentAnswer` is allowed: its
// definition is then empty, and port, scalings and regions stay unset.
ServiceDetail serviceDetail(const QJsonValue& serviceAnswer, const QJsonValue& deploymentAnswer)
{
    ServiceDetail d = record::recordFromObject<ServiceDetail>(objectOf(serviceAnswer, "service"));
    // Only what the deployment says counts, whatever the service object carried under those names.
    d.port.reset();
    d.scalings.reset();
    d.regions.clear();
    const QJsonObject definition = objectOf(deploymentAnswer, "deployment").value(QLatin1String("definition")).toObject();
    // The first port that can be read wins and the rest are ignored: `[{}, {"port": 8000},
    // {"port": 9000}]` gives 8000.
    for (const QJsonValue& p : definition.value(QLatin1String("ports")).toArray()) {
        const auto port = record::fromJson<std::optional<qint64>>(p.toObject().value(QLatin1String("port")));
        if (port) {
            d.port = port;
            break;
        }
    }
    // Only the first scaling entry is kept, and only if it is an object; a later entry does not
    // stand in for an unreadable first one.
    const QJsonArray scalings = definition.value(QLatin1String("scalings")).toArray();
    if (!scalings.isEmpty() && scalings.first().isObject())
        d.scalings = record::recordFromObject<Scaling>(scalings.first().toObject());
    d.regions = record::fromJson<QStringList>(definition.value(QLatin1String("regions")));
    return d;
}

// The names `start` and `end` must match those listLogs gives to windowPages, which moves the
// window on through them. The limit of 1000 is also the divisor behind that method's request cap,
// so change the two together.
QString logsPath(const QString& deploymentId, const QString& type, qint64 startMs, qint64 endMs)
{
    return QStringLiteral("/streams/logs/query?deployment_id=") + http::segment(deploymentId) + QStringLiteral("&type=") +
           http::segment(type) + QStringLiteral("&start=") + http::segment(isoUtcMs(startMs)) + QStringLiteral("&end=") +
           http::segment(isoUtcMs(endMs)) + QStringLiteral("&order=asc&limit=1000");
}

// Keeps the order of the answer. Entries that are not objects are dropped, so the result can be
// shorter than `data`, while a missing field only leaves its text empty.
QList<logtext::LogRecord> logRecordsOf(const QJsonArray& data)
{
    QList<logtext::LogRecord> out;
    for (const QJsonValue& v : data) {
        if (!v.isObject())
            continue;
        const QJsonObject o = v.toObject();
        // Stream and level sit inside `labels`; without that object both stay empty and the record
        // is still kept.
        const QJsonObject labels = o.value(QLatin1String("labels")).toObject();
        logtext::LogRecord r;
        r.message = o.value(QLatin1String("msg")).toString();
        r.timestamp = record::readInstant(o.value(QLatin1String("created_at")));
        r.stream = labels.value(QLatin1String("stream")).toString();
        r.level = labels.value(QLatin1String("level")).toString();
        out.append(r);
    }
    return out;
}

} // namespace koyeb

using http::segment;
using namespace koyeb;

namespace {

// Every page of a list, `limit` sent and `offset` followed.
template <class Item>
QCoro::Task<Result<Listed<Item>>> readPages(ProviderHttp* http, QString token, QString path, const char* member,
                                            FailureText failure, Abort abort)
{
    // `withParam` replaces a `limit` already in the path and adds "?" or "&" as needed. The
    // default caps apply, so a long list ends after 2000 items or 20 requests and is marked as
    // having more.
    return paging::readAllRecords<Item>(http, std::move(token),
                                        http::withParam(path, QStringLiteral("limit"), QString::number(kPageSize)),
                                        paging::koyebPages(member), std::move(failure), std::move(abort));
}

// One page of at most `limit` (a longer answer is cut at what was asked).
template <class Item>
QCoro::Task<Result<QList<Item>>> readLimited(QCoro::Task<Result<QJsonValue>> answer, const char* member, int limit)
{
    Result<QJsonValue> json = co_await std::move(answer);
    if (!json)
        co_return json.error();
    // A missing list is a failure, an empty one is not: `{"deployments": []}` gives no items, `{}`
    // gives the error below.
    const auto items = paging::itemsOf(json.value(), member);
    if (!items)
        co_return Error{QStringLiteral("Koyeb: respuesta ilegible (no trae la lista)")};
    QList<Item> out = record::fromJson<QList<Item>>(*items);
    // With a limit of 5 and 8 items answered, the first 5 stay. Nothing tells the caller that more
    // existed, as the result is a plain list.
    if (out.size() > limit)
        out.resize(limit);
    co_return out;
}

QCoro::Task<Result<ServiceDetail>> readService(ProviderHttp* http, QString token, QString serviceId, Abort abort)
{
    // The reads run one after the other because the second path needs an id from the first answer.
    // `http` is used again after the first wait, so the client must outlive this task.
    const FailureText failure = readFailure(QStringLiteral("Koyeb service error: "));
    Result<QJsonValue> service = co_await http->read(token, QStringLiteral("/services/") + segment(serviceId), failure, abort);
    if (!service)
        co_return service.error();
    const QString deploymentId =
        objectOf(service.value(), "service").value(QLatin1String("active_deployment_id")).toString();
    // Stays null when the service has no active deployment or its read fails; serviceDetail
    // accepts that. Only a failure of the service read fails the whole.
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

// Only for requests without a body: with one, ProviderHttp appends the same header and it would go
// out twice.
HttpHeaders jsonHeaders() { return {qMakePair(QByteArray("Content-Type"), QByteArray("application/json"))}; }

} // namespace

// `base` is copied for `m_json` and then moved into `m_plain`. Members initialise in declaration
// order, so `m_json` must stay declared first or it would copy an emptied address.
KoyebClient::KoyebClient(RequestWithBackoff& request, QUrl base)
    : m_json(request, QStringLiteral("Koyeb"), base, jsonHeaders())
    , m_plain(request, QStringLiteral("Koyeb"), std::move(base))
{
}

KoyebClient::Read<Listed<App>> KoyebClient::listApps(QString token, Abort abort)
{
    return readPages<App>(&m_json, token, QStringLiteral("/apps"), "apps", readFailure(QStringLiteral("Koyeb apps error: ")), abort);
}

KoyebClient::Read<Listed<Service>> KoyebClient::listServices(QString token, Abort abort)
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
    // The same `limit` goes into the query and to readLimited, so the result keeps to it even if
    // the service ignores the parameter.
    return readLimited<Deployment>(m_json.read(token,
                                               QStringLiteral("/deployments?service_id=") + segment(serviceId) +
                                                   QStringLiteral("&limit=") + QString::number(limit),
                                               readFailure(QStringLiteral("Koyeb deployments error: ")), abort),
                                   "deployments", limit);
}

KoyebClient::Read<QList<Deployment>> KoyebClient::listDeployments(QString token, int limit, Abort abort)
{
    return readLimited<Deployment>(m_json.read(token, QStringLiteral("/deployments?limit=") + QString::number(limit),
                                               readFailure(QStringLiteral("Koyeb deployments error: ")), abort),
                                   "deployments", limit);
}

KoyebClient::Read<Listed<Instance>> KoyebClient::listInstances(QString token, QString serviceId, QString deploymentId,
                                                               Abort abort)
{
    // Without `deployment_id` the list holds the stopped instances of every past deployment too.
    QString path = QStringLiteral("/instances?service_id=") + segment(serviceId);
    if (!deploymentId.isEmpty())
        path += QStringLiteral("&deployment_id=") + segment(deploymentId);
    return readPages<Instance>(&m_json, token, path, "instances", readFailure(QStringLiteral("Koyeb instances error: ")), abort);
}

KoyebClient::Read<Listed<Domain>> KoyebClient::listDomains(QString token, QString appId, Abort abort)
{
    // An empty `appId` lists the domains of the whole account. Either form can take the `limit`
    // added later: "/domains" gains "?limit=", the filtered path "&limit=".
    const QString path = appId.isEmpty() ? QStringLiteral("/domains") : QStringLiteral("/domains?app_ids=") + segment(appId);
    return readPages<Domain>(&m_json, token, path, "domains", readFailure(QStringLiteral("Koyeb domains error: ")), abort);
}

KoyebClient::Read<Listed<Secret>> KoyebClient::listSecrets(QString token, Abort abort)
{
    return readPages<Secret>(&m_json, token, QStringLiteral("/secrets"), "secrets",
                             readFailure(QStringLiteral("Koyeb secrets error: ")), abort);
}

KoyebClient::Read<Listed<Region>> KoyebClient::listRegions(QString token, Abort abort)
{
    return readPages<Region>(&m_json, token, QStringLiteral("/catalog/regions"), "regions",
                             readFailure(QStringLiteral("Koyeb regions error: ")), abort);
}

// The window's names are matched by position to the fields of TimeWindow, so their order matters.
// The request cap is the record cap divided by the page size of 1000, rounded down: 5000 records
// would allow 5 requests.
KoyebClient::Read<Listed<logtext::LogRecord>> KoyebClient::listLogs(QString token, QString deploymentId, QString type,
                                                                   qint64 startMs, qint64 endMs, Abort abort)
{
    // Koyeb's log pages go on from `pagination.next_start` while `has_more`.
    return paging::readAllParsed<logtext::LogRecord>(
        &m_json, std::move(token), logsPath(deploymentId, type, startMs, endMs),
        paging::windowPages({"data", "pagination", "has_more", "next_start", "next_end", "start", "end"}),
        readFailure(QStringLiteral("Koyeb logs error: ")), std::move(abort), paging::Caps(kMaxLogRecords, kMaxLogRecords / 1000),
        &logRecordsOf);
}

KoyebClient::Done KoyebClient::createSecret(QString token, NewSecret secret)
{
    // The answer passes through createdSecret instead of being returned as it came. Like the other
    // actions below, this takes no Abort, so a caller cannot call it off.
    return createdSecret(m_plain.send(token, "POST", QStringLiteral("/secrets"), QJsonValue(secretBody(secret.name, secret.value)),
                                      readFailure(QStringLiteral("Koyeb create secret error: "))));
}

KoyebClient::Done KoyebClient::deleteSecret(QString token, QString secretId)
{
    // The id is encoded as one segment: "a/b" becomes "a%2Fb" and cannot reach another path.
    return m_json.send(token, "DELETE", QStringLiteral("/secrets/") + segment(secretId), std::nullopt,
                       readFailure(QStringLiteral("Koyeb delete secret error: ")));
}

KoyebClient::Done KoyebClient::createApp(QString token, QJsonObject payload)
{
    // The payload is sent exactly as the caller built it, and Koyeb's answer comes back whole.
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
    // With no body and no fixed headers, no content type is sent. Success means that Koyeb
    // accepted the request; the service's state is not read back here.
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
    // Takes a deployment's id, unlike the service actions above. A refusal comes back as an error
    // such as "Koyeb cancel error: 409", followed by Koyeb's message if it gave one.
    return m_plain.send(token, "POST", QStringLiteral("/deployments/") + segment(deploymentId) + QStringLiteral("/cancel"),
                        std::nullopt, readFailure(QStringLiteral("Koyeb cancel error: ")));
}

} // namespace corvane
