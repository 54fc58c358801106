/*
 * Answers the Render API requests of the demo account from memory. A route table sends each
 * request to a handler; the reading handlers build the example JSON afresh and lay over it what
 * the actions have changed, kept in m_lists, m_deploys and the three id sets. The example is dated
 * from the world's start and stays put, while deploys made here and the billing suspension depend
 * on the time of the request. No timer is involved: state moves on because each read works it out
 * again.
 */
#include "renderdemo.h"

#include "core/timetext.h"
#include "demo/demoanswers.h"
#include "demo/routetable.h"

#include <QSet>
#include <QUrlQuery>

namespace corvane::render {

using demo::s;

namespace {
// `i` must be 0 to 5, as it indexes the six-entry arrays unchecked. Service 3 is the one that
// starts suspended, by the user. Times are staggered by index: service 2 was updated 3 hours and
// created 32 days before `now`.
QJsonObject renderService(int i, qint64 now)
{
    const char* names[] = {"api-gateway", "web-frontend", "nightly-report", "queue-worker", "docs-site", "auth-service"};
    const char* types[] = {"web_service", "web_service", "cron_job", "background_worker", "static_site", "private_service"};
    const bool suspended = i == 3;
    return QJsonObject{{s("id"), s("srv-%1").arg(i)},
                       {s("name"), s(names[i])},
                       {s("type"), s(types[i])},
                       {s("branch"), i == 1 ? s("develop") : s("main")},
                       {s("autoDeploy"), i == 2 ? s("no") : s("yes")},
                       {s("suspended"), suspended ? s("suspended") : s("not_suspended")},
                       {s("suspenders"), suspended ? QJsonArray{s("user")} : QJsonArray{}},
                       {s("updatedAt"), isoUtcMs(now - (i + 1) * 3600000LL)},
                       {s("createdAt"), isoUtcMs(now - (i + 30) * 86400000LL)},
                       {s("dashboardUrl"), s("https://dashboard.render.com/web/srv-%1").arg(i)},
                       {s("notifyOnFail"), s("default")},
                       {s("ownerId"), s("tea-1")},
                       {s("rootDir"), s("")},
                       {s("slug"), s(names[i])},
                       {s("serviceDetails"), QJsonObject{{s("url"), s("https://%1.onrender.com").arg(s(names[i]))},
                                                         {s("plan"), i == 0 ? s("pro_plus") : s("starter")},
                                                         {s("numInstances"), i == 0 ? 3 : 1},
                                                         {s("healthCheckPath"), i == 0 ? s("/healthz") : s("")}}}};
}

QJsonArray renderDeploys(const QString& serviceId, qint64 now)
{
    // Drops the "srv-" prefix: "srv-3" gives 3. Text that is not a number gives 0, and so the
    // deploys of service 0.
    const int n = serviceId.mid(4).toInt();
    const char* statuses[] = {"live", "build_in_progress", "live", "build_failed", "canceled", "live"};
    const char* messages[] = {"Bump dependencies", "Add rate limiting to /v2", "Fix flaky retry", "Refactor queue consumer",
                              "Update docs", "Rotate session keys"};
    QJsonArray out;
    for (int k = 0; k < 4; ++k) {
        const int pick = (n + k) % 6;
        // Only the newest deploy (k = 0) takes the service's own status, so srv-1 is building now
        // over three older deploys that went live.
        const QString status = k == 0 ? s(statuses[n % 6]) : s("live");
        // A larger k is older, which keeps the list newest first: for srv-1, k = 0 lies 12 minutes
        // back and k = 2 lies 192.
        const qint64 created = now - (n * 7 + k * 90 + 5) * 60000LL;
        QJsonObject d{{s("id"), s("dep-%1%2").arg(n).arg(k)},
                      {s("status"), status},
                      {s("createdAt"), isoUtcMs(created)},
                      {s("commit"), QJsonObject{{s("id"), s("a1b2c3d4e5f6%1%2").arg(n).arg(k)}, {s("message"), s(messages[pick])}}}};
        // A deploy still building has no end yet. The others ran 65 seconds plus 40 for each step
        // back, so k = 2 took 145 seconds.
        if (status != u"build_in_progress")
            d.insert(s("finishedAt"), isoUtcMs(created + (65 + 40 * k) * 1000LL));
        out.append(QJsonObject{{s("deploy"), d}, {s("cursor"), s("c%1").arg(k)}});
    }
    return out;
}

// Render's `/logs` for one service between two instants: the build of the deploy in that window, then a few
// requests.
QJsonObject renderLogs(const QUrlQuery& query)
{
    const QString resource = query.queryItemValue(s("resource"));
    // Fully decoded, because the time may arrive percent-encoded and parseInstant needs the plain
    // text. If it cannot be read, the log is dated from the epoch through value_or(0).
    const std::optional<qint64> start = parseInstant(query.queryItemValue(s("startTime"), QUrl::FullyDecoded));
    // Keeps the log in step with renderDeploys, where the newest deploy of service 3 is the one
    // with build_failed.
    const bool failed = resource.mid(4).toInt() % 6 == 3;
    QJsonArray logs;
    const QStringList lines = demo::buildLines(failed);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The level is judged from the text of the line, since buildLines gives plain strings
        // without one.
        const bool error = lines.at(i).startsWith(u"npm ERR!") || lines.at(i).startsWith(u"Error:") || lines.at(i).contains(u"failed");
        // Lines start one minute into the window and follow 1.5 seconds apart, so the fifth (i =
        // 4) is stamped 66 seconds after the start.
        logs.append(QJsonObject{{s("id"), QStringLiteral("%1-log-%2").arg(resource).arg(i)},
                                {s("message"), lines.at(i)},
                                {s("timestamp"), isoUtcMs(start.value_or(0) + 60000 + i * 1500)},
                                {s("labels"), QJsonArray{QJsonObject{{s("name"), s("resource")}, {s("value"), resource}},
                                                         QJsonObject{{s("name"), s("level")}, {s("value"), error ? s("error") : s("info")}},
                                                         QJsonObject{{s("name"), s("type")}, {s("value"), s("build")}}}}});
    }
    // The whole log goes out in one answer, so hasMore is false and both next times merely repeat
    // the start.
    return QJsonObject{{s("hasMore"), false}, {s("nextStartTime"), isoUtcMs(start.value_or(0))}, {s("nextEndTime"), isoUtcMs(start.value_or(0))},
                       {s("logs"), logs}};
}

// The account as it is at `now`, before anything moves; an empty object for an address it does not have.
QJsonValue example(const QString& path, const QUrlQuery& query, qint64 now)
{
    // Stays null when no branch below matches, which the return turns into an empty object.
    QJsonValue answer;
    if (path == u"/v1/logs") {
        answer = renderLogs(query);
    } else if (path == u"/v1/services") {
        QJsonArray list;
        for (int i = 0; i < 6; ++i)
            list.append(QJsonObject{{s("service"), renderService(i, now)}, {s("cursor"), s("c%1").arg(i)}});
        answer = list;
    } else if (path == u"/v1/owners") {
        answer = QJsonArray{QJsonObject{{s("owner"), QJsonObject{{s("id"), s("tea-1")}, {s("name"), s("Acme Platform")},
                                                                 {s("email"), s("ops@acme.example")}, {s("type"), s("team")}}},
                                        {s("cursor"), s("o1")}}};
    } else if (path.endsWith(u"/deploys")) {
        // The path splits at its slashes into "", "v1", "services", "srv-2", "deploys", so part 3
        // is the service id.
        answer = renderDeploys(path.section(QLatin1Char('/'), 3, 3), now);
    } else if (path.endsWith(u"/env-vars")) {
        answer = QJsonArray{QJsonObject{{s("envVar"), QJsonObject{{s("key"), s("DATABASE_URL")}, {s("value"), s("postgres://made-up")}}}},
                            QJsonObject{{s("envVar"), QJsonObject{{s("key"), s("NODE_ENV")}, {s("value"), s("production")}}}}};
    } else if (path.endsWith(u"/custom-domains")) {
        const auto domain = [now](const char* id, const char* name, const char* status) {
            return QJsonObject{{s("customDomain"), QJsonObject{{s("id"), s(id)}, {s("name"), s(name)}, {s("verificationStatus"), s(status)},
                                                               {s("domainType"), s("subdomain")}, {s("publicSuffix"), s("example")},
                                                               {s("redirectForName"), s("")}, {s("createdAt"), isoUtcMs(now - 40 * 86400000LL)}}}};
        };
        answer = QJsonArray{domain("cdm-1", "api.acme.example", "verified"), domain("cdm-2", "edge.acme.example", "unverified")};
    } else if (path.startsWith(u"/v1/services/")) {
        // Must come after the suffix tests: "/v1/services/srv-1/deploys" starts this way too and
        // would be answered with the service. The remainder keeps a larger number inside the
        // arrays, so "srv-7" is answered as srv-1.
        answer = renderService(path.section(QLatin1Char('/'), 3, 3).mid(4).toInt() % 6, now);
    }
    return answer.isNull() ? QJsonObject{} : answer;
}

constexpr qint64 kMinute = 60000;
constexpr demo::PhaseNames kPhases{"created", "build_in_progress", "live", "build_failed", "canceled"};
const QString kServices = QStringLiteral("services");

QJsonObject renderError(const char* message) { return {{s("id"), s("invalid")}, {s("message"), s(message)}}; }

// Services are made, suspended, resumed and deployed, deploys cancelled; srv-4 is suspended by billing from the
// third minute.
class RenderDemo final : public demo::DemoAccount {
public:
    // The world is kept by reference and must outlive the account.
    explicit RenderDemo(demo::DemoWorld& world) : m_world(world) {}
    QString host() const override { return s("api.render.com"); }
    // The result is dereferenced unchecked, so the table has to keep its catch-all last row.
    HttpResponse answer(const HttpRequest& request, qint64 nowMs) override { return *routes().answer(*this, request, nowMs); }

private:
    static const demo::RouteTable<RenderDemo>& routes()
    {
        // Built once and shared by all accounts, which works because it holds only member pointers
        // and is handed the account on each call. Addresses without a handler of their own fall to
        // the last two rows: reads to `read`, other methods to `accepted`.
        static const demo::RouteTable<RenderDemo> table{
            {"POST", "/v1/services/*/suspend", &RenderDemo::suspend},
            {"POST", "/v1/services/*/resume", &RenderDemo::resume},
            {"POST", "/v1/services", &RenderDemo::create},
            {"POST", "/v1/services/*/deploys", &RenderDemo::deploy},
            {"POST", "/v1/services/*/deploys/*/cancel", &RenderDemo::cancel},
            {"GET", "/v1/services", &RenderDemo::services},
            {"GET", "/v1/services/*", &RenderDemo::service},
            {"GET", "/v1/services/*/deploys", &RenderDemo::deploys},
            {"GET", "/**", &RenderDemo::read},
            {"*", "/**", &RenderDemo::accepted},
        };
        return table;
    }
    // Acknowledges an action that has no handler above, without changing any state.
    HttpResponse accepted(const demo::Call& call) { return demo::reply(202, QJsonObject{}, call.url()); }

    // Uses the world's start, not the time of the request: otherwise every example deploy and
    // update would move along with the clock and never grow older.
    QJsonValue exampleAt(const HttpRequest& request) const { return example(request.url.path(), QUrlQuery(request.url), m_world.startMs()); }
    QJsonArray exampleDeploys(const QString& serviceId) const
    {
        // Ids starting with "srv-demo" belong to services made here. Without this test
        // renderDeploys would read their number as 0 and give them the history of srv-0.
        return serviceId.startsWith(u"srv-demo") ? QJsonArray{} : renderDeploys(serviceId, m_world.startMs());
    }
    QJsonObject deployOf(const demo::Build& b, qint64 nowMs) const
    {
        // The phase is worked out from the build's times at each read, so the same record shows a
        // later status when asked again later.
        const demo::Phase phase = demo::phaseOf(b, nowMs);
        // The commit's id and message are drawn with the hash of the deploy id as key, so the
        // build record need not store them.
        QJsonObject d{{s("id"), b.id},
                      {s("status"), demo::phaseName(phase, kPhases)},
                      {s("trigger"), s("api")},
                      {s("createdAt"), demo::isoUtc(b.createdMs)},
                      {s("updatedAt"), demo::isoUtc(nowMs)},
                      {s("commit"), QJsonObject{{s("id"), QStringLiteral("d3m0%1").arg(m_world.draw(quint32(qHash(b.id)), 5), 8, 16, QLatin1Char('0'))},
                                                {s("message"), demo::commitMessage(m_world.draw(quint32(qHash(b.id)), 4))}}}};
        // The Canceled phase must imply that canceledMs is set, as it is dereferenced unchecked.
        // Done and failed builds end at a computed instant, creation plus queue and build time; a
        // build still queued or running gets no finishedAt.
        if (phase == demo::Phase::Canceled)
            d.insert(s("finishedAt"), demo::isoUtc(*b.canceledMs));
        else if (phase == demo::Phase::Done || phase == demo::Phase::Failed)
            d.insert(s("finishedAt"), demo::isoUtc(b.createdMs + demo::kQueuedMs + demo::kBuildMs));
        return d;
    }
    // Suspended by the user through the actions, or by billing; resuming lifts both.
    QJsonObject adjusted(QJsonObject service, qint64 nowMs) const
    {
        const QString id = service[s("id")].toString();
        // Billing strikes srv-4 from 180000 ms after the start. One resume, even an earlier one,
        // keeps it off for good, because nothing removes an id from m_resumed.
        const bool billing = id == u"srv-4" && nowMs >= m_world.startMs() + 3 * kMinute && !m_resumed.contains(id);
        // A suspension through the actions counts even for an id in m_resumed; the example's own
        // flag counts only until the first resume. So srv-3 starts suspended, runs after a resume,
        // and is suspended again by a later suspend.
        const bool byUser = m_suspended.contains(id) || (service[s("suspended")].toString() == u"suspended" && !m_resumed.contains(id));
        QJsonArray suspenders;
        if (byUser)
            suspenders.append(s("user"));
        if (billing)
            suspenders.append(s("billing"));
        // Derived from the list of suspenders, so the two fields cannot disagree, even when user
        // and billing both apply.
        service[s("suspended")] = suspenders.isEmpty() ? s("not_suspended") : s("suspended");
        service[s("suspenders")] = suspenders;
        return service;
    }

    HttpResponse suspended(const demo::Call& call)
    {
        // The shared answer of suspend and resume: a 202 whose body is emptied after the reply is
        // built. The new state shows at the next read of the service, through `adjusted`.
        HttpResponse r = demo::reply(202, QJsonObject{}, call.url());
        r.body.clear();
        return r;
    }
    HttpResponse suspend(const demo::Call& call)
    {
        // Any id is taken without a look at whether it exists, and since this is a set, suspending
        // twice is the same as once.
        m_suspended.insert(call.arg(0));
        return suspended(call);
    }
    HttpResponse resume(const demo::Call& call)
    {
        // Both steps are needed: the removal lifts a suspension made through the actions, the
        // insertion overrides the example's own and the one by billing.
        m_suspended.remove(call.arg(0));
        m_resumed.insert(call.arg(0));
        return suspended(call);
    }
    // A new service, shaped as the example's first, deploys at once.
    HttpResponse create(const demo::Call& call)
    {
        const QJsonObject body = demo::bodyOf(call.request);
        const QString name = body.value(s("name")).toString().trimmed();
        // Checked before anything is stored, so a refused request leaves no service behind. A name
        // of blanks alone is refused too, as it was trimmed.
        if (name.isEmpty())
            return demo::reply(400, renderError("name is required"), call.url());
        // Serves as a template: fields not replaced below, such as the plan and the health check
        // path, stay those of srv-0.
        QJsonObject service = renderService(0, m_world.startMs());
        const QString id = m_world.newId("srv-");
        service[s("id")] = id;
        service[s("name")] = name;
        service[s("slug")] = name;
        service[s("type")] = body.value(s("type")).toString(s("web_service"));
        service[s("branch")] = body.value(s("branch")).toString(s("main"));
        service[s("createdAt")] = demo::isoUtc(call.nowMs);
        service[s("updatedAt")] = demo::isoUtc(call.nowMs);
        service[s("dashboardUrl")] = QString(QStringLiteral("https://dashboard.render.com/web/") + id);
        service[s("suspended")] = s("not_suspended");
        service[s("suspenders")] = QJsonArray{};
        // toObject gives a copy, so the changed details have to be put back into the service
        // below.
        QJsonObject details = service[s("serviceDetails")].toObject();
        details[s("url")] = QStringLiteral("https://%1.onrender.com").arg(name);
        details[s("numInstances")] = 1;
        service[s("serviceDetails")] = details;
        // The entry is wrapped under "service" like the example's, because `services` and
        // `service` look inside that key to find it.
        m_lists.add(kServices, QJsonObject{{s("service"), service}, {s("cursor"), id}});
        // The service id is the build's owner, by which `deploys` finds it. It has to be appended
        // before the reply, which takes deployId from the last build.
        m_deploys.append({m_world.newId("dep-"), id, call.nowMs, false, std::nullopt});
        return demo::reply(201, QJsonObject{{s("service"), service}, {s("deployId"), m_deploys.constLast().id}}, call.url());
    }
    HttpResponse deploy(const demo::Call& call)
    {
        // Appended at the end, so the list runs from oldest to newest; `deploys` relies on that
        // order.
        m_deploys.append({m_world.newId("dep-"), call.arg(0), call.nowMs, false, std::nullopt});
        return demo::reply(201, deployOf(m_deploys.constLast(), call.nowMs), call.url());
    }
    // A deploy made here, or one of the example's still building.
    HttpResponse cancel(const demo::Call& call)
    {
        const QString serviceId = call.arg(0), deployId = call.arg(1);
        const auto refused = [&] { return demo::reply(400, renderError("The deploy is not in progress"), call.url()); };
        // A build found among those made here settles the answer, 200 or a refusal. Only when none
        // matches are the example's deploys searched, and an id found in neither gets the
        // not-found reply.
        if (const demo::Cancelling c = demo::cancelBuild(m_deploys, deployId, call.nowMs, serviceId); c.build)
            return c.cancelled ? demo::reply(200, deployOf(*c.build, call.nowMs), call.url()) : refused();
        for (const QJsonValue& v : exampleDeploys(serviceId)) {
            QJsonObject d = v[s("deploy")].toObject();
            if (d[s("id")].toString() != deployId)
                continue;
            // The example is built afresh for each request and still says build_in_progress after
            // a cancel, so the set is what refuses a second one, for instance on dep-10 of srv-1.
            if (d[s("status")].toString() != u"build_in_progress" || m_canceledExamples.contains(deployId))
                return refused();
            m_canceledExamples.insert(deployId);
            d[s("status")] = s("canceled");
            d[s("finishedAt")] = demo::isoUtc(call.nowMs);
            return demo::reply(200, d, call.url());
        }
        return demo::notFound(call.url());
    }

    HttpResponse services(const demo::Call& call)
    {
        QJsonArray list;
        // The list is merged first and each service adjusted afterwards, so services made here
        // also show a suspension. `o` is a copy, hence the write back and the new list.
        for (const QJsonValue& entry : m_lists.withChanges(kServices, exampleAt(call.request).toArray(), s("service"))) {
            QJsonObject o = entry.toObject();
            o[s("service")] = adjusted(o[s("service")].toObject(), call.nowMs);
            list.append(o);
        }
        return demo::reply(200, list, call.url());
    }
    HttpResponse service(const demo::Call& call)
    {
        // Services made here are looked up first, as the example does not know them. Both kinds
        // pass through `adjusted`, so this answer and the list agree on the suspension.
        const QJsonObject created = m_lists.added(kServices, call.arg(0), s("service"));
        if (!created.isEmpty())
            return demo::reply(200, adjusted(created, call.nowMs), call.url());
        if (call.arg(0).startsWith(u"srv-demo"))
            return demo::reply(200, QJsonArray{}, call.url());
        return demo::reply(200, adjusted(exampleAt(call.request).toObject(), call.nowMs), call.url());
    }
    // Newest first: the ones made here, then the example's, marked where the actions cancelled them.
    HttpResponse deploys(const demo::Call& call)
    {
        QJsonArray list;
        // Walked backwards, since new deploys are appended at the end and the answer has to start
        // with the newest.
        for (auto it = m_deploys.crbegin(); it != m_deploys.crend(); ++it)
            if (it->owner == call.arg(0))
                list.append(QJsonObject{{s("deploy"), deployOf(*it, call.nowMs)}, {s("cursor"), it->id}});
        for (const QJsonValue& v : exampleDeploys(call.arg(0))) {
            QJsonObject entry = v.toObject();
            QJsonObject d = entry[s("deploy")].toObject();
            // The mark is laid on again at every read, because exampleDeploys returns the deploy
            // with its first status each time.
            if (m_canceledExamples.contains(d[s("id")].toString())) {
                d[s("status")] = s("canceled");
                entry[s("deploy")] = d;
            }
            list.append(entry);
        }
        return demo::reply(200, list, call.url());
    }
    // A service made here has none of the example's lists.
    HttpResponse read(const demo::Call& call)
    {
        // Part 3 of the path is the service id; for a path as short as "/v1/owners" it is empty,
        // and the example answers.
        if (call.url().path().section(QLatin1Char('/'), 3, 3).startsWith(u"srv-demo"))
            return demo::reply(200, QJsonArray{}, call.url());
        return demo::reply(200, exampleAt(call.request), call.url());
    }

    demo::DemoWorld& m_world;
    demo::ListChanges m_lists;
    QList<demo::Build> m_deploys;
    QSet<QString> m_suspended; // by the user, through the actions
    QSet<QString> m_resumed;   // resumed after billing suspended them
    QSet<QString> m_canceledExamples; // example deploys cancelled through the actions
};
} // namespace

std::unique_ptr<demo::DemoAccount> demoAccount(demo::DemoWorld& world) { return std::make_unique<RenderDemo>(world); }

} // namespace corvane::render
