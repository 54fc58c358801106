/*
 * Builds the requests to Render's REST API and turns the JSON answers into records. Lists are read
 * page by page, single reads await one answer and then check its shape, and changes go out as POST
 * through act. The functions in `render` do the unwrapping, parsing and path building without
 * touching the network. A failed request or an answer of the wrong shape reaches the caller as an
 * Error. The paged reads hold a pointer to the client's `m_http`, so the client must outlive the
 * tasks it returns.
 */
#include "renderclient.h"

#include <QJsonArray>

namespace corvane {

namespace render {

// The closure owns its prefix because it is called later, once an answer has failed. With the
// prefix "Render deploy error ", status 409 and the message "busy" it gives "Render deploy error
// 409: busy".
FailureText actionFailure(QString prefix)
{
    // An explicit QString: a deduced string builder would point at temporaries gone before it is read.
    return [prefix = std::move(prefix)](const HttpResponse& r) -> QString {
        const QString message = http::serviceMessage(r);
        return prefix + QString::number(r.status) + QStringLiteral(": ") + (message.isEmpty() ? http::excerpt(r, kExcerpt) : message);
    };
}

// Entries that fit neither form are dropped. For the member `deploy`, the list
// [{"deploy":{"id":"a"}}, {"id":"b"}, {"deploy":null}, 7] yields the objects with ids a and b: the
// null is no object although the member is there, and 7 is no object at all.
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

// An answer that is not a list gives an empty result here; readDeploys refuses such an answer
// before it calls this.
QList<Deploy> deploysOf(const QJsonValue& answer, const QString& serviceId)
{
    QList<Deploy> out = record::fromJson<QList<Deploy>>(unwrapped(answer.toArray(), "deploy"));
    // Each deploy is stamped with the service id that was asked for, since newestByService groups
    // by it and serviceNameOf looks names up with it.
    for (Deploy& d : out)
        d.serviceId = serviceId;
    return out;
}

// An answer of any other shape gives an empty list, not an error.
QList<EnvVar> envVarsOf(const QJsonValue& answer)
{
    // Render wraps each variable in `envVar`; older answers hold the list bare or in `envVars`.
    const QJsonArray list = answer.isArray() ? answer.toArray() : answer.toObject().value(QLatin1String("envVars")).toArray();
    return record::fromJson<QList<EnvVar>>(unwrapped(list, "envVar"));
}

// Read field by field because the JSON names differ from the record's: `name` becomes `domain`,
// `redirectForName` becomes `redirectFor`. A missing text member is left empty.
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
        // Only the exact word counts; a missing or different status reads as not verified.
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
    // The text `id` is the proof that a bare object is a service. Without this test {} or an
    // object holding just a message would become a blank record; readService turns the nullopt
    // into a "not found" error.
    if (o.value(QLatin1String("id")).isString())
        return record::recordFromObject<Service>(o);
    return std::nullopt;
}

QJsonObject deployBody(const DeployOptions& options)
{
    // The cache choice is sent as one of two words, not as a boolean, and is always present.
    // Default options give {"clearCache":"do_not_clear"}; an empty commit id is left out and not
    // sent as "".
    QJsonObject body{{QStringLiteral("clearCache"), options.clearCache ? QStringLiteral("clear") : QStringLiteral("do_not_clear")}};
    if (!options.commitId.isEmpty())
        body.insert(QStringLiteral("commitId"), options.commitId);
    return body;
}

// The limit of 100 written here is tied to the second cap in listLogs, which divides by the same
// 100. Change both together.
QString logsPath(const QString& ownerId, const QString& serviceId, qint64 startMs, qint64 endMs)
{
    return QStringLiteral("/logs?ownerId=") + http::segment(ownerId) + QStringLiteral("&resource=") + http::segment(serviceId) +
           QStringLiteral("&direction=forward&limit=100&startTime=") + http::segment(isoUtcMs(startMs)) +
           QStringLiteral("&endTime=") + http::segment(isoUtcMs(endMs));
}

// Entries that are not objects are skipped. `level` and `type` are not members of the record but
// entries in its `labels` list of name and value pairs; other labels are ignored, and if one is
// repeated the last value wins.
QList<logtext::LogRecord> logRecordsOf(const QJsonArray& logs)
{
    QList<logtext::LogRecord> out;
    for (const QJsonValue& v : logs) {
        if (!v.isObject())
            continue;
        const QJsonObject o = v.toObject();
        logtext::LogRecord r;
        r.id = o.value(QLatin1String("id")).toString();
        r.message = o.value(QLatin1String("message")).toString();
        r.timestamp = record::readInstant(o.value(QLatin1String("timestamp")));
        for (const QJsonValue& label : o.value(QLatin1String("labels")).toArray()) {
            const QString name = label.toObject().value(QLatin1String("name")).toString();
            const QString value = label.toObject().value(QLatin1String("value")).toString();
            if (name == u"level")
                r.level = value;
            else if (name == u"type")
                r.stream = value;
        }
        out.append(r);
    }
    return out;
}

} // namespace render

using http::segment;
using namespace render;

namespace {

// Every page of a list of `{cursor, <kind>}` wrappers, each then unwrapped and read by `parse`.
template <class Item>
QCoro::Task<Result<Listed<Item>>> readPages(ProviderHttp* http, QString token, QString path, const char* kind,
                                            const char* olderMember, QList<Item> (*parse)(const QJsonArray&),
                                            FailureText failure, Abort abort)
{
    // The size asked for must equal the one given to renderPages. Since a short page ends the
    // list, asking for fewer than it expects would make a full page look like the last one.
    const QString first = http::withParam(path, QStringLiteral("limit"), QString::number(kPageSize));
    const paging::ReadPage pages = paging::renderPages(kPageSize, olderMember); // named: see ProviderHttp::readResponse
    Result<paging::JsonListing> read = co_await paging::readAll(http, token, first, pages, failure, abort);
    if (!read)
        co_return read.error();
    // Moved, so the last copy of the answer's JSON goes on the pool.
    auto work = [parse, kind, wrapped = std::move(read.value().items)] { return parse(unwrapped(wrapped, kind)); };
    // Parsing runs off this thread. `kind` travels as a bare pointer, which holds because the
    // callers pass string literals.
    QList<Item> items = co_await offload(std::move(work));
    // Only `items` was moved out of the answer above, so `more` can still be read.
    co_return Listed<Item>(std::move(items), read.value().more);
}

// Has the signature readPages wants for `parse`, so kinds whose record can be read directly from
// its JSON share this one.
template <class Item> QList<Item> records(const QJsonArray& items) { return record::fromJson<QList<Item>>(items); }

// The pages arrive unwrapped, and customDomainsOf unwraps again. That does no harm: a bare domain
// has no `customDomain` member and passes through as it is.
QList<CustomDomain> customDomains(const QJsonArray& items) { return customDomainsOf(QJsonValue(items)); }

// A list answer that is not a list is refused with the operation's prefix.
Result<QJsonArray> listOrFailure(const QJsonValue& answer, const QString& prefix)
{
    if (!answer.isArray())
        return Error{prefix + QStringLiteral("unreadable answer")};
    return answer.toArray();
}

// The id is taken by value, here and in readDeploys, because it is used after the co_await; a
// reference could dangle by then.
QCoro::Task<Result<Service>> readService(QCoro::Task<Result<QJsonValue>> answer, QString serviceId)
{
    Result<QJsonValue> json = co_await std::move(answer);
    if (!json)
        co_return json.error();
    if (auto s = serviceOf(json.value()))
        co_return *s;
    // The request succeeded but its body held no service, so the id is named in place of a status.
    co_return Error{QStringLiteral("Render service not found: ") + serviceId};
}

QCoro::Task<Result<QList<Deploy>>> readDeploys(QCoro::Task<Result<QJsonValue>> answer, QString serviceId, int limit)
{
    Result<QJsonValue> json = co_await std::move(answer);
    if (!json)
        co_return json.error();
    // Without this check an unreadable answer would look like a service that has no deploys.
    const Result<QJsonArray> list = listOrFailure(json.value(), QStringLiteral("Render deployments error: "));
    if (!list)
        co_return list.error();
    QList<Deploy> deploys = deploysOf(list.value(), serviceId);
    // A service that answers more than was asked for is cut at what was asked.
    if (deploys.size() > limit)
        deploys.resize(limit);
    co_return deploys;
}

QCoro::Task<Result<Owner>> firstOwner(QCoro::Task<Result<Listed<Owner>>> owners)
{
    Result<Listed<Owner>> list = co_await std::move(owners);
    if (!list)
        co_return list.error();
    // Guards first(), which must not be called on an empty list.
    if (list.value().isEmpty())
        co_return Error{QStringLiteral("No workspace found")};
    co_return list.value().first();
}

QString servicePath(const QString& serviceId) { return QStringLiteral("/services/") + segment(serviceId); }

} // namespace

RenderClient::RenderClient(RequestWithBackoff& request, QUrl base) : m_http(request, QStringLiteral("Render"), std::move(base)) {}

// Each change goes through here as a POST. The prefixes end in a space because actionFailure puts
// the status right after them; those of the reads end in a colon and go to statusFailure.
QCoro::Task<Result<QJsonValue>> RenderClient::act(const QString& token, const QString& pathAndQuery,
                                                  std::optional<QJsonValue> body, const char* prefix)
{
    return m_http.send(token, "POST", pathAndQuery, std::move(body), actionFailure(QString::fromLatin1(prefix)));
}

RenderClient::Read<Listed<Service>> RenderClient::listServices(QString token, Abort abort)
{
    return readPages<Service>(&m_http, token, QStringLiteral("/services"), "service", nullptr, &records<Service>,
                              statusFailure(QStringLiteral("Render API error: ")), std::move(abort));
}

RenderClient::Read<Service> RenderClient::getService(QString token, QString serviceId, Abort abort)
{
    return readService(m_http.read(token, servicePath(serviceId), statusFailure(QStringLiteral("Render service error: ")),
                                   std::move(abort)),
                       serviceId);
}

// A single request without paging. The limit is used twice: in the query and again in readDeploys,
// which cuts a longer answer.
RenderClient::Read<QList<Deploy>> RenderClient::listDeploys(QString token, QString serviceId, int limit, Abort abort)
{
    return readDeploys(m_http.read(token, servicePath(serviceId) + QStringLiteral("/deploys?limit=") + QString::number(limit),
                                   statusFailure(QStringLiteral("Render deployments error: ")), std::move(abort)),
                       serviceId, limit);
}

RenderClient::Read<Listed<Owner>> RenderClient::listOwners(QString token, Abort abort)
{
    return readPages<Owner>(&m_http, token, QStringLiteral("/owners"), "owner", nullptr, &records<Owner>,
                            statusFailure(QStringLiteral("Render owner error: ")), std::move(abort));
}

RenderClient::Read<Owner> RenderClient::getOwner(QString token, Abort abort)
{
    // Reads the complete workspace list although only its first entry is kept.
    return firstOwner(listOwners(std::move(token), std::move(abort)));
}

RenderClient::Read<Listed<EnvVar>> RenderClient::listEnvVars(QString token, QString serviceId, Abort abort)
{
    // Older answers hold the list in `envVars`.
    return readPages<EnvVar>(&m_http, token, servicePath(serviceId) + QStringLiteral("/env-vars"), "envVar", "envVars",
                             &records<EnvVar>, statusFailure(QStringLiteral("Render env-vars error: ")), std::move(abort));
}

RenderClient::Read<Listed<CustomDomain>> RenderClient::listCustomDomains(QString token, QString serviceId, Abort abort)
{
    // Unwrapped already: read from the bare custom-domain objects.
    return readPages<CustomDomain>(&m_http, token, servicePath(serviceId) + QStringLiteral("/custom-domains"), "customDomain",
                                   nullptr, &customDomains, statusFailure(QStringLiteral("Render custom-domains error: ")),
                                   std::move(abort));
}

// The caps are 5000 records and 5000 / 100 = 50, the pages needed at 100 records each. Log entries
// come unwrapped, so logRecordsOf takes them directly and readPages is not used.
RenderClient::Read<Listed<logtext::LogRecord>> RenderClient::listLogs(QString token, QString ownerId, QString serviceId,
                                                                     qint64 startMs, qint64 endMs, Abort abort)
{
    // Render's log pages go on from `nextStartTime` (to `nextEndTime`) while `hasMore`.
    return paging::readAllParsed<logtext::LogRecord>(
        &m_http, std::move(token), logsPath(ownerId, serviceId, startMs, endMs),
        paging::windowPages({"logs", "", "hasMore", "nextStartTime", "nextEndTime", "startTime", "endTime"}),
        statusFailure(QStringLiteral("Render logs error: ")), std::move(abort), paging::Caps(kMaxLogRecords, kMaxLogRecords / 100),
        &logRecordsOf);
}

QCoro::Task<Result<QJsonValue>> RenderClient::triggerDeploy(QString token, QString serviceId, DeployOptions options)
{
    return act(token, servicePath(serviceId) + QStringLiteral("/deploys"), QJsonValue(deployBody(options)),
               "Render deploy error ");
}

QCoro::Task<Result<QJsonValue>> RenderClient::cancelDeploy(QString token, QString serviceId, QString deployId)
{
    // Both ids are encoded separately, so the slashes between them stay path separators. There is
    // no body to send.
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
    // The payload is sent as the caller built it, with no check here. A refusal reads "Render
    // create service 400: ...".
    return act(token, QStringLiteral("/services"), QJsonValue(payload), "Render create service ");
}

} // namespace corvane
