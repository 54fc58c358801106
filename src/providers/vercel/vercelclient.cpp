/*
 * Speaks to Vercel's REST API and hands back typed records. A public call builds a path, the team
 * is added to it, m_http sends it, and a helper coroutine awaits the answer and reads it. Answers
 * arrive in several forms (bare, wrapped in a member, paged, one object per line) and with
 * differing member names, so functions such as deploymentObject first bring them to the names the
 * records use. Changes to the account go through act(), which names the action in the failure
 * text.
 */
#include "vercelclient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

namespace corvane {

namespace vercel {

namespace {
// Vercel's own words where its body has them, else the body's first characters.
QString detailOf(const HttpResponse& r)
{
    const QString message = http::serviceMessage(r);
    return message.isEmpty() ? http::excerpt(r, kExcerpt) : message;
}
} // namespace

// Gives for example "Vercel 404: Not Found — " followed by the detail; without a detail the dash
// is left out too.
QString readFailure(const HttpResponse& r)
{
    const QString body = detailOf(r);
    QString message = QStringLiteral("Vercel ") + QString::number(r.status) + QStringLiteral(": ") + r.statusText;
    if (!body.isEmpty())
        message += QStringLiteral(" — ") + body;
    return message;
}

// The returned function owns the action text, as it may be called long after this one returns. It
// puts the action before the status, as in "Vercel cancel 403: " and the detail, and leaves out
// the status text that readFailure has.
FailureText actionFailure(QString action)
{
    // An explicit QString: a deduced string builder would point at temporaries gone before it is read.
    return [action = std::move(action)](const HttpResponse& r) -> QString {
        return QStringLiteral("Vercel ") + action + QLatin1Char(' ') + QString::number(r.status) + QStringLiteral(": ") +
               detailOf(r);
    };
}

QList<GitRepo> gitReposOf(const QJsonValue& answer)
{
    QList<GitRepo> out;
    // Takes a bare list or one in `repos`; any other answer becomes an empty list without an
    // error.
    const QJsonArray repos = answer.isArray() ? answer.toArray() : answer.toObject().value(QLatin1String("repos")).toArray();
    for (const QJsonValue& v : repos) {
        if (!v.isObject())
            continue;
        const QJsonObject o = v.toObject();
        GitRepo repo = record::recordFromObject<GitRepo>(o);
        const QJsonValue owner = o.value(QLatin1String("owner"));
        // The owner may be an object; the first non-empty of its name, login and slug is taken,
        // and only while the record has none. `namespace` comes after that, so an owner given by
        // the answer wins.
        if (owner.isObject()) {
            const QJsonObject who = owner.toObject();
            for (const char* name : {"name", "login", "slug"})
                if (repo.owner.isEmpty())
                    repo.owner = who.value(QLatin1String(name)).toString();
        }
        if (repo.owner.isEmpty())
            repo.owner = o.value(QLatin1String("namespace")).toString();
        if (repo.name.isEmpty())
            repo.name = repo.slug;
        out.append(repo);
    }
    return out;
}

std::optional<QJsonObject> objectOrWrapped(const QJsonValue& answer, const char* member)
{
    // Three cases: a member that is an object gives that object; a non-empty object without the
    // member is the answer itself; a member that is there but null or no object gives none. An
    // empty object gives none as well, so the caller can report not found instead of reading a
    // blank record.
    const QJsonObject o = answer.toObject();
    const QJsonValue wrapped = o.value(QLatin1String(member));
    if (wrapped.isObject())
        return wrapped.toObject();
    if (wrapped.isUndefined() && answer.isObject() && !o.isEmpty())
        return o;
    return std::nullopt;
}

namespace {

// Copies `from` into `to` when the object has no `to` of its own.
void alias(QJsonObject& o, const char* to, const QJsonValue& from)
{
    // A member that is there but null counts as the object's own and is not replaced.
    if (!o.contains(QLatin1String(to)) && !from.isUndefined())
        o.insert(QLatin1String(to), from);
}

QJsonArray mapObjects(QJsonArray items, QJsonObject (*map)(QJsonObject))
{
    // Entries that are no objects are left where they are, so count and order stay the same.
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items.at(i).isObject())
            items.replace(i, map(items.at(i).toObject()));
    return items;
}

} // namespace

QJsonObject deploymentObject(QJsonObject d)
{
    // Answers name these members differently. The old members remain, and a value already under
    // the wanted name wins.
    alias(d, "uid", d.value(QLatin1String("id")));
    alias(d, "readyAt", d.value(QLatin1String("ready")));
    alias(d, "createdAt", d.value(QLatin1String("created")));
    return d;
}

QJsonObject buildEventObject(QJsonObject e)
{
    const QJsonObject payload = e.value(QLatin1String("payload")).toObject();
    // Text and id may sit inside `payload`. With no payload, toObject() gives an empty object and
    // nothing is copied.
    alias(e, "text", payload.value(QLatin1String("text")));
    alias(e, "id", payload.value(QLatin1String("id")));
    // The published events say how bad a line is in `level`; the colours go by it.
    const QString level = e.value(QLatin1String("level")).toString();
    // insert() overwrites here, unlike alias(): a line typed "stdout" with level "error" becomes
    // type "error". Any other level, or none, leaves the type as it came.
    if (level == u"error" || level == u"warning")
        e.insert(QLatin1String("type"), level);
    return e;
}

QJsonObject runtimeLogObject(QJsonObject l)
{
    alias(l, "id", l.value(QLatin1String("rowId")));
    alias(l, "timestamp", l.value(QLatin1String("timestampInMs")));
    alias(l, "statusCode", l.value(QLatin1String("responseStatusCode")));
    // An existing type is kept. Otherwise the source is translated: "serverless" becomes
    // "function", "edge-middleware" becomes "edge_function", and an unlisted one such as "static"
    // passes through.
    if (!l.contains(QLatin1String("type"))) {
        const QString source = l.value(QLatin1String("source")).toString();
        const QString type = source == u"serverless"                                    ? QStringLiteral("function")
                             : source == u"edge-function" || source == u"edge-middleware" ? QStringLiteral("edge_function")
                                                                                         : source;
        l.insert(QLatin1String("type"), type);
    }
    return l;
}

QList<RuntimeLog> runtimeLogLines(const QByteArray& body)
{
    QJsonParseError error{};
    // Parsing the whole body first tells the two forms apart: several JSON objects on lines of
    // their own are no valid document, since text after the first value is a parse error, and so
    // go to the line-by-line branch.
    const QJsonDocument whole = QJsonDocument::fromJson(body, &error);
    QJsonArray items;
    if (error.error == QJsonParseError::NoError) {
        // One document: a list (bare or in `logs`), or a stream of exactly one line.
        const QJsonObject single = whole.object();
        if (whole.isObject() && !single.contains(QLatin1String("logs")))
            items.append(single);
        else
            items = record::listMember(whole.isArray() ? QJsonValue(whole.array()) : QJsonValue(single), "logs").toArray();
    } else {
        // From the newest line back, reading at most twice the lines kept: a body of broken lines costs little.
        const QList<QByteArray> lines = body.split('\n');
        QList<QJsonObject> newest;
        // The loop stops when no lines are left, enough objects are found, or twice that many
        // non-blank lines were tried. Blank lines are skipped before read is raised, so trailing
        // newlines use up none of the allowance.
        for (qsizetype i = lines.size() - 1, read = 0; i >= 0 && newest.size() < kMaxRuntimeLines && read < 2 * kMaxRuntimeLines; --i) {
            const QByteArray line = lines.at(i).trimmed();
            if (line.isEmpty())
                continue;
            ++read;
            const QJsonDocument doc = QJsonDocument::fromJson(line);
            if (doc.isObject())
                newest.append(doc.object());
        }
        // newest was filled backwards; walking it in reverse restores the order of the body.
        for (auto it = newest.crbegin(); it != newest.crend(); ++it)
            items.append(*it);
    }
    // Matters for a list read as one document, which the loop above did not limit; the front is
    // cut, so the last entries are the ones kept.
    while (items.size() > kMaxRuntimeLines)
        items.removeFirst();
    return record::fromJson<QList<RuntimeLog>>(mapObjects(items, &runtimeLogObject));
}

QJsonObject redeployBody(const QString& deploymentId, const QString& name, const std::optional<QString>& target)
{
    QJsonObject body{{QStringLiteral("deploymentId"), deploymentId}, {QStringLiteral("name"), name}};
    // Only production is named. For "preview", another value or none, the member is left out.
    if (target == u"production")
        body.insert(QStringLiteral("target"), QStringLiteral("production"));
    return body;
}

} // namespace vercel

using http::segment;
using namespace vercel;

namespace {

// The team goes with every request, so a team's projects and deployments are the ones read and changed.
QString scoped(const Scope& s, QString pathAndQuery)
{
    // With team t1, "/v2/user" becomes "/v2/user?teamId=t1" and "/v10/projects?limit=100" becomes
    // "/v10/projects?limit=100&teamId=t1". A path must be scoped once only, as a second call would
    // append the team again.
    if (!s.teamId.isEmpty())
        pathAndQuery += (pathAndQuery.contains(QLatin1Char('?')) ? QStringLiteral("&teamId=") : QStringLiteral("?teamId=")) +
                        segment(s.teamId);
    return pathAndQuery;
}

// The records of a list member (or of the whole answer when it is the list), each entry first brought to the
// shape the records read; `single` names a member that marks an answer holding one entry instead of a list.
template <class Item>
QCoro::Task<Result<QList<Item>>> readEntries(QCoro::Task<Result<QJsonValue>> answer, const char* member,
                                            QJsonObject (*shape)(QJsonObject), const char* single = nullptr)
{
    Result<QJsonValue> json = co_await std::move(answer);
    if (!json)
        co_return json.error();
    const QJsonValue& v = json.value();
    QJsonArray items;
    // Tested before the list: a lone entry, such as an env var with its `key`, is wrapped into a
    // list of one.
    if (single && v.toObject().contains(QLatin1String(single)))
        items.append(v);
    else if (const auto list = paging::itemsOf(v, member))
        items = *list;
    else
        co_return Error{QStringLiteral("Vercel: respuesta ilegible (no trae la lista)")};
    // A null shape means the entries need no renaming. An empty list is a valid result; only a
    // missing list is an error.
    co_return record::fromJson<QList<Item>>(shape ? mapObjects(items, shape) : items);
}

QJsonObject projectObject(QJsonObject p)
{
    // Nested deployments need the same renaming as top-level ones. A project without the member
    // gets an empty list, because toArray() of a missing value is empty.
    p.insert(QLatin1String("latestDeployments"), mapObjects(p.value(QLatin1String("latestDeployments")).toArray(), &deploymentObject));
    return p;
}

// A single object answered bare (the published form) or wrapped in `member`.
template <class T>
QCoro::Task<Result<T>> readObject(QCoro::Task<Result<QJsonValue>> answer, const char* member, QString what, QString id,
                                  QJsonObject (*shape)(QJsonObject))
{
    // what and id are parameters by value, since this coroutine uses them after the await, when
    // the caller's strings may be gone.
    Result<QJsonValue> json = co_await std::move(answer);
    if (!json)
        co_return json.error();
    const auto o = objectOrWrapped(json.value(), member);
    if (!o)
        co_return Error{QStringLiteral("Vercel ") + what + QStringLiteral(" \"") + id + QStringLiteral("\" not found in response")};
    // shape is called without a null check, so a caller with nothing to rename passes a function
    // that returns its argument.
    co_return record::recordFromObject<T>(shape(*o));
}

QCoro::Task<Result<QList<RuntimeLog>>> readRuntimeLines(QCoro::Task<Result<HttpResponse>> answer)
{
    Result<HttpResponse> r = co_await std::move(answer);
    if (!r)
        co_return r.error();
    co_return runtimeLogLines(r.value().body);
}

// The deployments of one answer, at most `limit`, and where the next page starts.
QCoro::Task<Result<DeploymentPage>> readDeploymentPage(QCoro::Task<Result<HttpResponse>> answer, QString path, int limit)
{
    Result<HttpResponse> r = co_await std::move(answer);
    if (!r)
        co_return r.error();
    // The work owns the response and has its own copies of path and limit, so it needs nothing of
    // this coroutine's frame while offload() runs it.
    auto work = [response = std::move(r.value()), path, limit]() -> Result<DeploymentPage> {
        const std::optional<paging::Page> page = paging::vercelPages("deployments", "until")(response, path);
        if (!page)
            return Error{QStringLiteral("Vercel: respuesta ilegible (no trae la lista)")};
        DeploymentPage out;
        QJsonArray items = page->items;
        // A service that answers more than was asked for is cut at what was asked.
        while (items.size() > limit)
            items.removeLast();
        out.items = record::fromJson<QList<Deployment>>(mapObjects(items, &deploymentObject));
        // The next page comes as a path with its query, but the caller wants the cursor alone:
        // from "/v6/deployments?limit=20&until=170" the part after the question mark is parsed and
        // until gives "170". It is decoded in full, and listDeploymentsPage encodes it again when
        // it builds the next request.
        if (page->next)
            out.next = QUrlQuery(page->next->mid(page->next->indexOf(QLatin1Char('?')) + 1))
                           .queryItemValue(QStringLiteral("until"), QUrl::FullyDecoded);
        // A request without an until value would lead back to the newest page, so an empty cursor
        // counts as no next page.
        if (out.next && out.next->isEmpty())
            out.next.reset();
        return out;
    };
    co_return co_await offload(std::move(work));
}

QCoro::Task<Result<Listed<Deployment>>> asListing(QCoro::Task<Result<DeploymentPage>> page)
{
    Result<DeploymentPage> r = co_await std::move(page);
    if (!r)
        co_return r.error();
    co_return Listed<Deployment>(std::move(r.value().items), r.value().next.has_value());
}

QCoro::Task<Result<DayDeployments>> countDay(QCoro::Task<Result<Listed<Deployment>>> read, qint64 sinceMs)
{
    Result<Listed<Deployment>> items = co_await std::move(read);
    if (!items)
        co_return items.error();
    DayDeployments day;
    // The service filters by `since`; an entry outside it (or unreadable) is not counted.
    for (const Deployment& d : items.value())
        if (d.createdAt.ms && *d.createdAt.ms >= sinceMs)
            ++day.count;
    // If the page caps cut the reading short, deployments of the day may be missing, so the count
    // is a minimum.
    day.lowerBound = items.value().more;
    co_return day;
}

// The namespaces of each git provider; one the account has not linked (Vercel refuses it with 400 or 404) has none.
QCoro::Task<Result<QList<GitNamespace>>> readNamespaces(ProviderHttp* http, QString token, QString teamId, Abort abort)
{
    // The providers are asked one after another and their namespaces joined in that order. A
    // failure other than 400 or 404 ends the whole read, and what was gathered so far is dropped.
    QList<GitNamespace> all;
    const FailureText failure = &vercel::readFailure;
    for (const QString& provider : gitProviders()) {
        QString path = QStringLiteral("/v1/integrations/git-namespaces?provider=") + provider;
        if (!teamId.isEmpty())
            path += QStringLiteral("&teamId=") + segment(teamId);
        Result<QJsonValue> answer = co_await http->read(token, path, failure, abort);
        if (!answer) {
            if (answer.error().httpStatus == 400 || answer.error().httpStatus == 404)
                continue;
            co_return answer.error();
        }
        const auto items = paging::itemsOf(answer.value(), "namespaces");
        if (!items)
            co_return Error{QStringLiteral("Vercel: respuesta ilegible (no trae la lista)")};
        for (GitNamespace n : record::fromJson<QList<GitNamespace>>(*items)) {
            // Filled in from the request when the answer leaves it out; listGitRepos takes a
            // provider beside the namespace id.
            if (n.provider.isEmpty())
                n.provider = provider;
            all.append(n);
        }
    }
    co_return all;
}

QCoro::Task<Result<QList<GitRepo>>> readGitRepos(QCoro::Task<Result<QJsonValue>> answer)
{
    Result<QJsonValue> json = co_await std::move(answer);
    if (!json)
        co_return json.error();
    // gitReposOf would turn an unreadable answer into an empty list, and a failure would look like
    // an account without repositories.
    if (!json.value().isArray() && !json.value().toObject().value(QLatin1String("repos")).isArray())
        co_return Error{QStringLiteral("Vercel: respuesta ilegible (no trae la lista)")};
    co_return gitReposOf(json.value());
}

} // namespace

VercelClient::VercelClient(RequestWithBackoff& request, QUrl base, TeamSource team)
    : m_http(request, QStringLiteral("Vercel"), std::move(base))
    , m_team(std::move(team))
{
}

// The common path of single reads: team added, readFailure for the wording, JSON as the result.
// Calls that need the raw response or a size limit of their own use m_http directly.
QCoro::Task<Result<QJsonValue>> VercelClient::get(const Scope& s, const QString& pathAndQuery, Abort abort)
{
    return m_http.read(s.token, scoped(s, pathAndQuery), &vercel::readFailure, std::move(abort));
}

// Follows a paged list to its end or to the caps and joins the pages; the `more` flag of the
// result tells the two apart. member names the list in the answer, cursorParam the query parameter
// that carries the cursor to the next page.
template <class Item>
VercelClient::Read<Listed<Item>> VercelClient::pages(const Scope& s, const QString& pathAndQuery, const char* member,
                                                     const char* cursorParam, Abort abort, QJsonObject (*shape)(QJsonObject),
                                                     paging::Caps caps)
{
    return paging::readAllRecords<Item>(&m_http, s.token, scoped(s, pathAndQuery), paging::vercelPages(member, cursorParam),
                                        &vercel::readFailure, std::move(abort), caps, shape);
}

QCoro::Task<Result<QJsonValue>> VercelClient::act(const Scope& s, QByteArray method, const QString& pathAndQuery,
                                                  std::optional<QJsonValue> body, const char* action)
{
    // action is made a QString here because the failure function keeps it beyond this call.
    // std::nullopt as body means the request carries none, as for cancel and delete.
    return m_http.send(s.token, std::move(method), scoped(s, pathAndQuery), std::move(body),
                       actionFailure(QString::fromLatin1(action)));
}

VercelClient::Read<Listed<Deployment>> VercelClient::listDeployments(Scope s, int limit, Abort abort)
{
    // The same scoped path is used twice: to send the request and to work out from it where the
    // next page starts.
    const QString path = scoped(s, QStringLiteral("/v6/deployments?limit=") + QString::number(limit));
    return asListing(readDeploymentPage(m_http.readResponse(s.token, path, &vercel::readFailure, std::move(abort), true), path, limit));
}

VercelClient::Read<DeploymentPage> VercelClient::listDeploymentsPage(Scope s, std::optional<QString> cursor, Abort abort)
{
    // The cursor is the `next` of an earlier DeploymentPage; without one the newest page is read.
    QString path = QStringLiteral("/v6/deployments?limit=") + QString::number(kPageSize);
    if (cursor)
        path += QStringLiteral("&until=") + segment(*cursor);
    path = scoped(s, path);
    return readDeploymentPage(m_http.readResponse(s.token, path, &vercel::readFailure, std::move(abort), true), path, kPageSize);
}

VercelClient::Read<DayDeployments> VercelClient::countDeploymentsSince(Scope s, qint64 sinceMs, Abort abort)
{
    const QString path = QStringLiteral("/v6/deployments?limit=") + QString::number(kDayPageSize) + QStringLiteral("&since=") +
                         QString::number(sinceMs);
    // Reads at most kDayPages pages, so a very busy day costs a bounded number of requests and
    // then yields a lower bound. sinceMs goes both into the query and to countDay, which checks
    // each entry against it.
    return countDay(pages<Deployment>(s, path, "deployments", "until", std::move(abort), &deploymentObject,
                                      paging::Caps(kDayPageSize * kDayPages, kDayPages)),
                    sinceMs);
}

VercelClient::Read<Deployment> VercelClient::getDeployment(Scope s, QString id, Abort abort)
{
    return readObject<Deployment>(get(s, QStringLiteral("/v13/deployments/") + segment(id), abort), "deployment",
                                  QStringLiteral("deployment"), id, &deploymentObject);
}

// Goes past get() to give the read a byte limit of its own, kMaxBuildLogBytes.
VercelClient::Read<QList<BuildEvent>> VercelClient::listDeploymentEvents(Scope s, QString id, Abort abort)
{
    // A bare array, or the list in `events`.
    return readEntries<BuildEvent>(m_http.read(s.token,
                                               scoped(s, QStringLiteral("/v3/deployments/") + segment(id) +
                                                             QStringLiteral("/events?direction=forward&limit=-1")),
                                               &vercel::readFailure, std::move(abort), kMaxBuildLogBytes),
                                   "events", &buildEventObject);
}

VercelClient::Read<QList<Alias>> VercelClient::listDeploymentAliases(Scope s, QString id, Abort abort)
{
    return readEntries<Alias>(get(s, QStringLiteral("/v2/deployments/") + segment(id) + QStringLiteral("/aliases"), abort),
                              "aliases", nullptr);
}

// Same endpoint as streamDeploymentLogs, but the answer is awaited whole and cut to the newest
// kMaxRuntimeLines.
VercelClient::Read<QList<RuntimeLog>> VercelClient::listDeploymentLogs(Scope s, QString projectId, QString id, Abort abort)
{
    const QString path = QStringLiteral("/v1/projects/") + segment(projectId) + QStringLiteral("/deployments/") + segment(id) +
                         QStringLiteral("/runtime-logs");
    return readRuntimeLines(m_http.readResponse(s.token, scoped(s, path), &vercel::readFailure, std::move(abort)));
}

QCoro::Task<Result<HttpResponse>> VercelClient::streamDeploymentLogs(Scope s, QString projectId, QString id, ChunkSink sink,
                                                                    Abort abort)
{
    const QString path = QStringLiteral("/v1/projects/") + segment(projectId) + QStringLiteral("/deployments/") + segment(id) +
                         QStringLiteral("/runtime-logs");
    // Chunks go to sink unparsed; RuntimeLogStream splits them into lines. The returned result
    // marks the end of the transfer, failed or not.
    return m_http.stream(s.token, scoped(s, path), std::move(sink), &vercel::readFailure, std::move(abort));
}

VercelClient::Read<Listed<Project>> VercelClient::listProjects(Scope s, Abort abort)
{
    // The cursor parameter here is `from`, where the other paged lists use `until`.
    return pages<Project>(s, QStringLiteral("/v10/projects?limit=100"), "projects", "from", std::move(abort), &projectObject);
}

VercelClient::Read<Project> VercelClient::getProject(Scope s, QString projectId, Abort abort)
{
    return readObject<Project>(get(s, QStringLiteral("/v9/projects/") + segment(projectId), abort), "project",
                               QStringLiteral("project"), projectId, &projectObject);
}

VercelClient::Read<Listed<Domain>> VercelClient::listProjectDomains(Scope s, QString projectId, Abort abort)
{
    return pages<Domain>(s, QStringLiteral("/v9/projects/") + segment(projectId) + QStringLiteral("/domains?limit=100"), "domains",
                         "until", std::move(abort));
}

VercelClient::Read<QList<EnvVar>> VercelClient::listProjectEnvVars(Scope s, QString projectId, Abort abort)
{
    // The list in `envs`, or a single variable.
    return readEntries<EnvVar>(get(s, QStringLiteral("/v10/projects/") + segment(projectId) + QStringLiteral("/env"), abort),
                               "envs", nullptr, "key");
}

VercelClient::Read<EnvVar> VercelClient::getEnvVar(Scope s, QString projectId, QString envId, Abort abort)
{
    return readObject<EnvVar>(get(s, QStringLiteral("/v1/projects/") + segment(projectId) + QStringLiteral("/env/") + segment(envId),
                                  abort),
                              "env", QStringLiteral("env var"), envId, [](QJsonObject o) { return o; });
}

VercelClient::Read<QList<Webhook>> VercelClient::listProjectWebhooks(Scope s, QString projectId, Abort abort)
{
    return readEntries<Webhook>(get(s, QStringLiteral("/v1/webhooks?projectId=") + segment(projectId), abort), "webhooks",
                                nullptr);
}

VercelClient::Read<User> VercelClient::getUser(Scope s, Abort abort)
{
    return readRecords<User>(get(s, QStringLiteral("/v2/user"), abort), [](const QJsonValue& answer) -> Result<User> {
        return record::recordFromObject<User>(answer.toObject().value(QStringLiteral("user")).toObject());
    });
}

VercelClient::Read<Listed<Team>> VercelClient::listTeams(Scope s, Abort abort)
{
    return pages<Team>(s, QStringLiteral("/v2/teams?limit=100"), "teams", "until", std::move(abort));
}

VercelClient::Read<Listed<TeamMember>> VercelClient::listTeamMembers(Scope s, QString teamId, Abort abort)
{
    // teamId names the team whose members are read; the scope's own team, if set, is still added
    // to the query.
    return pages<TeamMember>(s, QStringLiteral("/v3/teams/") + segment(teamId) + QStringLiteral("/members?limit=100"), "members",
                             "until", std::move(abort));
}

VercelClient::Read<QList<GitNamespace>> VercelClient::listGitNamespaces(Scope s, Abort abort)
{
    // The loop over providers lives in a free coroutine that keeps a pointer to m_http across its
    // requests, so this client has to stay until it ends.
    return readNamespaces(&m_http, s.token, s.teamId, std::move(abort));
}

VercelClient::Read<QList<GitRepo>> VercelClient::listGitRepos(Scope s, QString namespaceId, QString provider, Abort abort)
{
    return readGitRepos(get(s,
                            QStringLiteral("/v1/integrations/search-repo?namespaceId=") + segment(namespaceId) +
                                QStringLiteral("&provider=") + segment(provider),
                            abort));
}

QCoro::Task<Result<QJsonValue>> VercelClient::redeployDeployment(Scope s, QString deploymentId, QString name,
                                                                 std::optional<QString> target)
{
    // A redeploy is a POST that creates a new deployment out of an existing one, named in the body
    // by its id.
    return act(s, "POST", QStringLiteral("/v13/deployments"), redeployBody(deploymentId, name, target), "redeploy");
}

QCoro::Task<Result<QJsonValue>> VercelClient::cancelDeployment(Scope s, QString deploymentId)
{
    return act(s, "PATCH", QStringLiteral("/v12/deployments/") + segment(deploymentId) + QStringLiteral("/cancel"),
               std::nullopt, "cancel");
}

QCoro::Task<Result<QJsonValue>> VercelClient::createProject(Scope s, QJsonObject payload)
{
    return act(s, "POST", QStringLiteral("/v11/projects"), QJsonValue(payload), "create project");
}

QCoro::Task<Result<QJsonValue>> VercelClient::createEnvVar(Scope s, QString projectId, QJsonObject variable)
{
    // Takes an object such as newVariable() builds: key, value, a target list and a type.
    return act(s, "POST", QStringLiteral("/v10/projects/") + segment(projectId) + QStringLiteral("/env"), QJsonValue(variable),
               "add env var");
}

QCoro::Task<Result<QJsonValue>> VercelClient::deleteEnvVar(Scope s, QString projectId, QString envId)
{
    return act(s, "DELETE", QStringLiteral("/v9/projects/") + segment(projectId) + QStringLiteral("/env/") + segment(envId),
               std::nullopt, "delete env var");
}

} // namespace corvane
