/*
 * Plays a Koyeb account in memory, answering API requests with JSON. `example` builds a fixed
 * account from a path, a query and an instant; the class lays over it what its actions changed and
 * what the clock moves. A request goes through the route table to a handler: writes update the
 * paused services, the deployments and the changed lists, and later reads merge these into the
 * example's answer. The example's times count from the world's start, while the API service's
 * status and the phases of new deployments follow the time of the request.
 */
#include "koyebdemo.h"

#include "core/timetext.h"
#include "demo/demoanswers.h"
#include "demo/routetable.h"

#include <QSet>
#include <QUrlQuery>

namespace corvane::koyeb {

using demo::s;

namespace {
QString koyebAgo(qint64 now, qint64 minutes) { return demo::isoUtc(now - minutes * 60000); }

// The envelope of a listing, always a single complete page: offset 0 and no next page. `count` is
// fixed here from `items`, so a handler that adds or removes entries afterwards must go through
// `relisted` to keep the two in step.
QJsonObject koyebList(const char* member, const QJsonArray& items)
{
    return QJsonObject{{s(member), items}, {s("limit"), 100}, {s("offset"), 0}, {s("count"), items.size()}, {s("has_next"), false}};
}

QJsonArray koyebServices(qint64 now)
{
    // Columns are id, name, type, status and app id. The app ids must match those under
    // `/v1/apps`, and "svc-api" is also the id `adjusted` looks for.
    const char* rows[][5] = {{"svc-api", "api", "WEB", "HEALTHY", "app-shop"},        {"svc-worker", "worker", "WORKER", "DEGRADED", "app-shop"},
                             {"svc-web", "storefront", "WEB", "HEALTHY", "app-shop"}, {"svc-cron", "nightly-cron", "WORKER", "PAUSED", "app-tools"},
                             {"svc-db", "postgres", "DATABASE", "HEALTHY", "app-tools"}, {"svc-docs", "docs", "", "STARTING", "app-docs"}};
    QJsonArray list;
    int i = 0;
    for (const auto& r : rows) {
        // `i++` stands in the only use of `i`, so each row is 95 minutes older than the one
        // before: 12, 107, 202 and so on to 487 minutes before `now`.
        QJsonObject o{{s("id"), s(r[0])}, {s("name"), s(r[1])}, {s("status"), s(r[3])}, {s("app_id"), s(r[4])},
                      {s("updated_at"), koyebAgo(now, 12 + 95 * i++)}, {s("active_deployment_id"), QString(s("dep-") + s(r[0]))}};
        // An empty type leaves the member out instead of sending an empty string; "svc-docs" is
        // the row that shows a reader a service without one.
        if (r[2][0])
            o.insert(s("type"), s(r[2]));
        list.append(o);
    }
    return list;
}

QJsonArray koyebDeployments(qint64 now, const QString& only)
{
    // Columns are service id, status, commit message, branch and version. The rows' order matters:
    // their position goes into the ids and ages, so moving one changes ids that other code
    // compares with.
    const char* rows[][5] = {{"svc-api", "HEALTHY", "Cache product pages", "main", "41"},   {"svc-worker", "ERROR", "Retry failed webhooks", "main", "17"},
                             {"svc-web", "PROVISIONING", "New checkout flow", "feature/checkout", "88"},
                             {"svc-api", "CANCELED", "Try the new pool size", "perf", "40"}, {"svc-cron", "STOPPED", "Nightly export", "main", "6"},
                             {"svc-docs", "STARTING", "Document the API", "docs", "3"},       {"svc-db", "HEALTHY", "", "", "2"}};
    QJsonArray list;
    int i = 0;
    for (const auto& r : rows) {
        if (!only.isEmpty() && only != s(r[0]))
            continue;
        // Minutes before `now`. Over the full list the rows run from 20 through 90 and 160 up to
        // 440, so they come out newest first without a sort.
        const qint64 at = 20 + 70 * i;
        QJsonObject git{{s("sha"), QStringLiteral("%1f3a9c2d7e").arg(i)}, {s("branch"), s(r[3])}};
        if (r[2][0])
            git.insert(s("message"), s(r[2]));
        QJsonObject d{{s("id"), QStringLiteral("dep-%1-%2").arg(s(r[0])).arg(i)}, {s("service_id"), s(r[0])}, {s("status"), s(r[1])},
                      {s("version"), s(r[4])}, {s("created_at"), koyebAgo(now, at)},
                      {s("metadata"), QJsonObject{{s("trigger"), QJsonObject{{s("git"), git}}}}}};
        // Only finished deployments get an end, under a name that depends on how they ended; those
        // under way or stopped have none. The end is 95 seconds after creation plus 7 for each
        // step of `i`: 95 seconds for the first row of the full list, 102 for the second.
        if (s(r[1]) == u"HEALTHY" || s(r[1]) == u"ERROR" || s(r[1]) == u"CANCELED")
            d.insert(s(r[1]) == u"HEALTHY" ? s("succeeded_at") : s("terminated_at"),
                     demo::isoUtc(now - at * 60000 + 95000 + i * 7000));
        list.append(d);
        ++i;
    }
    return list;
}

// The account as it is at `now`, before anything moves; not an object for an address it does not have.
QJsonValue example(const QString& path, const QUrlQuery& query, qint64 now)
{
    if (path == u"/v1/apps")
        return koyebList("apps", QJsonArray{QJsonObject{{s("id"), s("app-shop")}, {s("name"), s("shop")}, {s("status"), s("HEALTHY")}, {s("updated_at"), koyebAgo(now, 30)}},
                                            QJsonObject{{s("id"), s("app-tools")}, {s("name"), s("internal-tools")}, {s("status"), s("HEALTHY")}, {s("updated_at"), koyebAgo(now, 300)}},
                                            QJsonObject{{s("id"), s("app-docs")}, {s("name"), s("docs")}, {s("status"), s("STARTING")}, {s("updated_at"), koyebAgo(now, 5)}}});
    if (path == u"/v1/services")
        return koyebList("services", koyebServices(now));
    // Finds the service by the end of the path, so "/v1/services/svc-api" gives the "svc-api" row
    // with a version added. When no id fits, control falls through the remaining tests to the
    // empty value at the end.
    if (path.startsWith(u"/v1/services/"))
        for (const QJsonValue& v : koyebServices(now))
            if (path.endsWith(v[s("id")].toString())) {
                QJsonObject o = v.toObject();
                o.insert(s("version"), s("41"));
                return QJsonObject{{s("service"), o}};
            }
    if (path == u"/v1/deployments")
        return koyebList("deployments", koyebDeployments(now, query.queryItemValue(s("service_id"))));
    // Answers for whatever id the path ends in, without looking it up. That way a deployment made
    // by `redeploy`, which the example knows nothing of, has a definition too.
    if (path.startsWith(u"/v1/deployments/"))
        return QJsonObject{{s("deployment"), QJsonObject{{s("id"), path.section(QLatin1Char('/'), -1)},
                                                          {s("definition"), QJsonObject{{s("ports"), QJsonArray{QJsonObject{{s("port"), 8080}, {s("protocol"), s("http")}}}},
                                                                                        {s("scalings"), QJsonArray{QJsonObject{{s("scopes"), QJsonArray{s("region:fra")}}, {s("min"), 1}, {s("max"), 3}}}},
                                                                                        {s("regions"), QJsonArray{s("fra"), s("was")}}}}}}};
    // The same three instances whichever service or deployment the query names.
    if (path == u"/v1/instances")
        return koyebList("instances", QJsonArray{QJsonObject{{s("id"), s("i-1")}, {s("region"), s("fra")}, {s("status"), s("HEALTHY")}},
                                                 QJsonObject{{s("id"), s("i-2")}, {s("region"), s("was")}, {s("status"), s("HEALTHY")}},
                                                 QJsonObject{{s("id"), s("i-3")}, {s("region"), s("fra")}, {s("status"), s("STARTING")}}});
    if (path == u"/v1/domains")
        return koyebList("domains", QJsonArray{QJsonObject{{s("id"), s("dom-1")}, {s("name"), s("shop-acme.koyeb.app")}, {s("type"), s("AUTOASSIGNED")}, {s("status"), s("ACTIVE")}},
                                               QJsonObject{{s("id"), s("dom-2")}, {s("name"), s("shop.example.com")}, {s("type"), s("CUSTOM")}, {s("status"), s("PENDING")}}});
    if (path == u"/v1/secrets")
        return koyebList("secrets", QJsonArray{QJsonObject{{s("id"), s("sec-1")}, {s("name"), s("DATABASE_URL")}, {s("type"), s("SIMPLE")}, {s("updated_at"), koyebAgo(now, 60 * 26)}},
                                               QJsonObject{{s("id"), s("sec-2")}, {s("name"), s("STRIPE_KEY")}, {s("type"), s("SIMPLE")}, {s("updated_at"), koyebAgo(now, 60 * 24 * 9)}},
                                               QJsonObject{{s("id"), s("sec-3")}, {s("name"), s("ghcr-pull")}, {s("type"), s("REGISTRY")}, {s("updated_at"), koyebAgo(now, 90)}}});
    if (path == u"/v1/streams/logs/query") {
        // A deployment's build (failed for the example's failed ones) or a few runtime lines.
        const QString deployment = query.queryItemValue(s("deployment_id"));
        // Fully decoded because an instant in a query may carry its colons percent-encoded, which
        // would not parse as a time.
        const std::optional<qint64> start = parseInstant(query.queryItemValue(s("start"), QUrl::FullyDecoded));
        // Anything but "runtime" counts as a build, a missing type included.
        const bool build = query.queryItemValue(s("type")) != u"runtime";
        // The id the full list gives its second row, the one with status ERROR, so the build log
        // agrees with that status. It must follow if the rows are reordered.
        const bool failed = deployment == u"dep-svc-worker-1";
        QStringList lines = build ? demo::buildLines(failed)
                                  : QStringList{s("listening on :8080"), s("GET /healthz 200 2ms"), s("GET /api/orders 200 41ms"),
                                                s("warn: slow query on orders (812ms)"), s("GET /api/orders/42 404 3ms")};
        QJsonArray data;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // The stream is told from the line's first words, so only npm's errors and lines
            // opening with "Error:" go to stderr; the runtime's "warn:" line stays on stdout.
            const bool error = lines.at(i).startsWith(u"npm ERR!") || lines.at(i).startsWith(u"Error:");
            data.append(QJsonObject{{s("msg"), lines.at(i)},
                                    {s("created_at"), isoUtcMs(start.value_or(now) + 5000 + i * 1200)},
                                    {s("labels"), QJsonObject{{s("stream"), error ? s("stderr") : s("stdout")},
                                                              {s("deployment_id"), deployment}, {s("type"), build ? s("build") : s("runtime")}}}});
        }
        return QJsonObject{{s("data"), data}, {s("pagination"), QJsonObject{{s("has_more"), false}}}};
    }
    if (path == u"/v1/catalog/regions") {
        QJsonArray regions;
        const char* rows[][3] = {{"fra", "Frankfurt", "metropolitan"}, {"was", "Washington, D.C.", "metropolitan"}, {"sin", "Singapore", "metropolitan"},
                                 {"par", "Paris", "metropolitan"},     {"sfo", "San Francisco", "metropolitan"},   {"tyo", "Tokyo", "metropolitan"}};
        for (const auto& r : rows)
            regions.append(QJsonObject{{s("id"), s(r[0])}, {s("name"), s(r[1])}, {s("status"), s("AVAILABLE")}, {s("scope"), s(r[2])}, {s("datacenters"), QJsonArray{QString(s(r[0]) + s("1"))}}});
        return QJsonObject{{s("regions"), regions}, {s("limit"), 100}, {s("offset"), 0}, {s("count"), regions.size()}};
    }
    // A null value, which `toObject()` turns into an empty object for the handlers.
    return {};
}

constexpr qint64 kMinute = 60000;
// The names go by position, in the order `demo::PhaseNames` declares its phases; swapping two
// would report the wrong status for deployments made here.
constexpr demo::PhaseNames kPhases{"PENDING", "PROVISIONING", "HEALTHY", "ERROR", "CANCELED"};
// These two name the lists in `m_lists` and must equal the path segment after "/v1/", since
// `records` takes its list's name from the path.
const QString kSecrets = QStringLiteral("secrets");
const QString kApps = QStringLiteral("apps");

QJsonObject koyebError(const char* message) { return {{s("status"), 400}, {s("code"), s("invalid_argument")}, {s("message"), s(message)}}; }

// Services pause and resume, redeploy and cancel; secrets and apps are made and secrets deleted; the API service
// degrades from the second minute to the fifth.
class KoyebDemo final : public demo::DemoAccount {
public:
    explicit KoyebDemo(demo::DemoWorld& world) : m_world(world) {}
    QString host() const override { return s("app.koyeb.com"); }
    // The result is dereferenced without a check, so the table has to keep its last row, which
    // takes every method on any path.
    HttpResponse answer(const HttpRequest& request, qint64 nowMs) override { return *routes().answer(*this, request, nowMs); }

private:
    static const demo::RouteTable<KoyebDemo>& routes()
    {
        // Built once and shared by all accounts: it holds member pointers and no state, and the
        // account is handed in with each request. The specific rows stand ahead of the two
        // catch-alls. A write with no row of its own, such as DELETE on an app, reaches
        // `accepted`: it answers 200 and changes nothing.
        static const demo::RouteTable<KoyebDemo> table{
            {"POST", "/v1/services/*/pause", &KoyebDemo::pause},
            {"POST", "/v1/services/*/resume", &KoyebDemo::resume},
            {"POST", "/v1/services/*/redeploy", &KoyebDemo::redeploy},
            {"POST", "/v1/deployments/*/cancel", &KoyebDemo::cancel},
            {"POST", "/v1/secrets", &KoyebDemo::create},
            {"POST", "/v1/apps", &KoyebDemo::create},
            {"DELETE", "/v1/secrets/*", &KoyebDemo::deleteSecret},
            {"GET", "/v1/services", &KoyebDemo::services},
            {"GET", "/v1/services/**", &KoyebDemo::service},
            {"GET", "/v1/secrets", &KoyebDemo::records},
            {"GET", "/v1/apps", &KoyebDemo::records},
            {"GET", "/v1/deployments", &KoyebDemo::deployments},
            {"GET", "/**", &KoyebDemo::read},
            {"*", "/**", &KoyebDemo::accepted},
        };
        return table;
    }

    QJsonValue exampleAt(const HttpRequest& request) const
    {
        // Uses the world's start rather than the request's time. With the latter, every poll would
        // move the example's `created_at` and `updated_at` forward.
        return example(request.url.path(), QUrlQuery(request.url), m_world.startMs());
    }
    QJsonArray exampleList(const char* path, const char* member) const
    {
        // No query, so `cancel` searches the deployments of every service and not those of one.
        return example(s(path), {}, m_world.startMs())[QLatin1String(member)].toArray();
    }
    QString apiStatus(qint64 nowMs) const
    {
        const qint64 at = nowMs - m_world.startMs();
        // The start is included and the end is not: at 119999 ms the API service is healthy, at
        // 120000 it is degraded, and at 300000 it is healthy again.
        return at >= 2 * kMinute && at < 5 * kMinute ? s("DEGRADED") : s("HEALTHY");
    }
    QJsonObject adjusted(QJsonObject service, qint64 nowMs) const
    {
        const QString id = service[s("id")].toString();
        // The pause is tested first, so a paused API service stays PAUSED during its degraded
        // minutes. Services that meet neither test keep the example's status.
        if (m_paused.contains(id))
            service[s("status")] = s("PAUSED");
        else if (id == u"svc-api")
            service[s("status")] = apiStatus(nowMs);
        return service;
    }
    QJsonObject deploymentOf(const demo::Build& b, qint64 nowMs) const
    {
        // The phase is worked out from the build's times at each read. Nothing has to run in
        // between for a deployment to move on.
        const demo::Phase phase = demo::phaseOf(b, nowMs);
        QJsonObject d{{s("id"), b.id},
                      {s("service_id"), b.owner},
                      {s("status"), demo::phaseName(phase, kPhases)},
                      {s("created_at"), demo::isoUtc(b.createdMs)},
                      {s("updated_at"), demo::isoUtc(nowMs)},
                      {s("metadata"), QJsonObject{{s("trigger"), QJsonObject{{s("type"), s("RESUME")}, {s("actor"), s("USER")}}}}}};
        // `canceledMs` is empty until a build is cancelled, so it may be read only in this phase.
        // A finished build's end is computed from its creation plus the queue and build durations,
        // and so stays the same from read to read.
        if (phase == demo::Phase::Canceled)
            d.insert(s("terminated_at"), demo::isoUtc(*b.canceledMs));
        else if (phase == demo::Phase::Done)
            d.insert(s("succeeded_at"), demo::isoUtc(b.createdMs + demo::kQueuedMs + demo::kBuildMs));
        return d;
    }

    HttpResponse accepted(const demo::Call& call) { return demo::reply(200, QJsonObject{}, call.url()); }
    HttpResponse pause(const demo::Call& call)
    {
        // The id is not looked up: one that no service has is accepted and shows in no answer,
        // because only `adjusted` reads this set.
        m_paused.insert(call.arg(0));
        return accepted(call);
    }
    HttpResponse resume(const demo::Call& call)
    {
        m_paused.remove(call.arg(0));
        return accepted(call);
    }
    HttpResponse redeploy(const demo::Call& call)
    {
        // Appended at the end, which keeps the list in order of creation; `deployments` relies on
        // that when it walks it backwards. The answer shows the new deployment in its phase at
        // this same instant.
        m_deployments.append({m_world.newId("dep-"), call.arg(0), call.nowMs, false, std::nullopt});
        return demo::reply(200, QJsonObject{{s("deployment"), deploymentOf(m_deployments.constLast(), call.nowMs)}}, call.url());
    }
    // A deployment made here, or one of the example's still on its way.
    HttpResponse cancel(const demo::Call& call)
    {
        const QString id = call.arg(0);
        const auto refused = [&] { return demo::reply(400, koyebError("The deployment is not in progress"), call.url()); };
        // A null `build` means the id is not one made here, and the search goes on to the example.
        // A build that was found but could not be cancelled is refused.
        if (const demo::Cancelling c = demo::cancelBuild(m_deployments, id, call.nowMs); c.build)
            return c.cancelled ? accepted(call) : refused();
        for (const QJsonValue& d : exampleList("/v1/deployments", "deployments")) {
            if (d[s("id")].toString() != id)
                continue;
            const QString status = d[s("status")].toString();
            // The example's own status never changes, so the set is what refuses a second
            // cancellation: "dep-svc-web-2" is accepted once and then answers 400. An id found in
            // neither place answers not found.
            if ((status != u"PROVISIONING" && status != u"STARTING" && status != u"PENDING") || m_canceledExamples.contains(id))
                return refused();
            m_canceledExamples.insert(id);
            return accepted(call);
        }
        return demo::notFound(call.url());
    }
    // A secret or an app, by name; the value goes no further than the request: the account answers what Koyeb
    // answers, never the value.
    HttpResponse create(const demo::Call& call)
    {
        const bool secret = call.url().path() == u"/v1/secrets";
        const QJsonObject body = demo::bodyOf(call.request);
        // Trimmed before both tests, so a name of spaces is refused as empty and " shop " collides
        // with the existing app "shop".
        const QString name = body.value(s("name")).toString().trimmed();
        if (name.isEmpty())
            return demo::reply(400, koyebError("The name is required"), call.url());
        const QString list = secret ? kSecrets : kApps;
        // Checks the list as `records` would show it, with the names added by earlier requests.
        // Secrets and apps are checked apart, so one of each may share a name.
        for (const QJsonValue& e : m_lists.withChanges(list, exampleList(secret ? "/v1/secrets" : "/v1/apps", secret ? "secrets" : "apps")))
            if (e[s("name")].toString() == name)
                return demo::reply(400, koyebError("The name is already used"), call.url());
        QJsonObject record{{s("id"), m_world.newId(secret ? "sec-" : "app-")}, {s("name"), name}, {s("organization_id"), s("org-demo")},
                           {s("created_at"), demo::isoUtc(call.nowMs)}, {s("updated_at"), demo::isoUtc(call.nowMs)}};
        if (secret)
            record.insert(s("type"), body.value(s("type")).toString(s("SIMPLE")));
        else
            record.insert(s("status"), s("HEALTHY"));
        m_lists.add(list, record);
        return demo::reply(200, QJsonObject{{secret ? s("secret") : s("app"), record}}, call.url());
    }
    HttpResponse deleteSecret(const demo::Call& call)
    {
        // The example's list goes along so that its own secrets can be deleted as well as those
        // made here.
        if (!m_lists.remove(kSecrets, call.arg(0), exampleList("/v1/secrets", "secrets")))
            return demo::notFound(call.url());
        return accepted(call);
    }

    // An address the account does not have answers an empty object, as the example reads always have.
    HttpResponse read(const demo::Call& call) { return demo::reply(200, exampleAt(call.request).toObject(), call.url()); }
    HttpResponse services(const demo::Call& call)
    {
        // Only statuses change, never the number of services, so the example's `count` still holds
        // and `relisted` is not needed.
        QJsonObject o = exampleAt(call.request).toObject();
        QJsonArray list;
        for (const QJsonValue& service : o[s("services")].toArray())
            list.append(adjusted(service.toObject(), call.nowMs));
        o[s("services")] = list;
        return demo::reply(200, o, call.url());
    }
    HttpResponse service(const demo::Call& call)
    {
        QJsonObject o = exampleAt(call.request).toObject();
        o[s("service")] = adjusted(o[s("service")].toObject(), call.nowMs);
        return demo::reply(200, o, call.url());
    }
    static QJsonObject relisted(QJsonObject o, const QString& member, const QJsonArray& list)
    {
        // Takes and returns a copy, replacing list and count together; the paging members stay as
        // `koyebList` set them.
        o[member] = list;
        o[s("count")] = list.size();
        return o;
    }
    HttpResponse records(const demo::Call& call)
    {
        // The second segment after the leading slash: "/v1/secrets" gives "secrets", which names
        // both the answer's member and the list of changes.
        const QString member = call.url().path().section(QLatin1Char('/'), 2, 2);
        const QJsonObject o = exampleAt(call.request).toObject();
        return demo::reply(200, relisted(o, member, m_lists.withChanges(member, o[member].toArray())), call.url());
    }
    // Newest first: the ones the actions made, then the example's, marked where the actions cancelled them.
    HttpResponse deployments(const demo::Call& call)
    {
        const QJsonObject o = exampleAt(call.request).toObject();
        // Needed for the deployments made here; the example's were already filtered by the same
        // query inside `example`.
        const QString only = QUrlQuery(call.url()).queryItemValue(s("service_id"));
        QJsonArray list;
        for (auto it = m_deployments.crbegin(); it != m_deployments.crend(); ++it)
            if (only.isEmpty() || it->owner == only)
                list.append(deploymentOf(*it, call.nowMs));
        for (const QJsonValue& d : o[s("deployments")].toArray()) {
            QJsonObject deployment = d.toObject();
            if (m_canceledExamples.contains(deployment[s("id")].toString())) {
                deployment[s("status")] = s("CANCELED");
                // The set keeps ids and no times, so the end is given as the world's start. That
                // is still after the creation of every example deployment, the latest being 20
                // minutes before it.
                deployment[s("terminated_at")] = demo::isoUtc(m_world.startMs());
            }
            list.append(deployment);
        }
        return demo::reply(200, relisted(o, s("deployments"), list), call.url());
    }

    // Held by reference for the clock's start and new ids, so the world must outlive the account.
    demo::DemoWorld& m_world;
    // Secrets and apps added or removed, kept apart from the example, which is built anew for each
    // read.
    demo::ListChanges m_lists;
    QList<demo::Build> m_deployments;
    QSet<QString> m_paused;
    QSet<QString> m_canceledExamples; // example deployments cancelled through the actions
};
} // namespace

std::unique_ptr<demo::DemoAccount> demoAccount(demo::DemoWorld& world) { return std::make_unique<KoyebDemo>(world); }

} // namespace corvane::koyeb
