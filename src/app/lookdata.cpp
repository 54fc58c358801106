/*
 * Answers GET requests to two hosts, the Vercel and Resend APIs, with invented JSON built in
 * memory. The entry point at the bottom picks a provider by host, the provider function picks a
 * builder by URL path, and the resulting bytes go back as the reply body. An empty optional means
 * that no canned reply exists for the request. No state is kept and the clock is never read: times
 * that move are offsets from the `now` the caller passes in, in milliseconds since the epoch, so
 * the same request and `now` give the same bytes.
 */
#include "lookdata.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace corvane::look {

namespace {

// Decodes the literals as UTF-8 whatever the system's locale, so accented text may be added to the
// tables below.
QString s(const char* text) { return QString::fromUtf8(text); }

// Turns a finished value into reply bytes. The array test is needed because some answers, such as
// the build events and the webhooks, are bare arrays; toObject() on an array would give an empty
// object and the reply would read "{}".
QByteArray body(const QJsonValue& v)
{
    return v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact) : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
}

// The newest deployments, in the published list shape (`ready` for the end of the build).
QJsonArray deployments(qint64 now)
{
    QJsonArray list;
    // The three tables are read in parallel by index, so a new row needs an entry in each and a
    // higher loop bound. Order matters too: deployment() takes row 0, and project() takes rows 0
    // and 2 because both belong to web-app.
    const char* names[] = {"web-app", "docs", "web-app", "api-gateway", "web-app", "docs", "landing", "landing"};
    const char* states[] = {"READY", "BUILDING", "ERROR", "READY", "CANCELED", "READY", "INITIALIZING", "READY"};
    const char* messages[] = {"Tune the cache headers", "Add the search page", "Fix the login redirect", "Rate-limit the webhooks",
                              "Try the new image loader", "Document the API keys", "New hero section", "Update the pricing copy"};
    for (int i = 0; i < 8; ++i) {
        // Rows are 47 minutes apart, newest first: row 0 is created at `now`, row 2 is 94 minutes
        // older and row 7 is 329 minutes older.
        const qint64 created = now - qint64(i) * 47 * 60000;
        const QString name = s(names[i]);
        // The index drives the variety. Rows 0, 3 and 6 target production and the others carry a
        // JSON null; even rows are on main, odd ones on feat/search. Build time grows by 9 seconds
        // a row from 40, so row 2 shows 58 seconds. Names other than web-app and docs share prj_3.
        // Times are stored as double, which holds present-day millisecond values exactly.
        list.append(QJsonObject{{s("uid"), QStringLiteral("dpl_%1").arg(i)},
                                {s("name"), name},
                                {s("projectId"), QStringLiteral("prj_%1").arg(name == u"web-app" ? 1 : name == u"docs" ? 2 : 3)},
                                {s("url"), QStringLiteral("%1-%2.example.app").arg(name).arg(i)},
                                {s("readyState"), s(states[i])},
                                {s("target"), i % 3 ? QJsonValue(QJsonValue::Null) : QJsonValue(s("production"))},
                                {s("inspectorUrl"), s("https://vercel.com/inspect")},
                                {s("createdAt"), double(created)},
                                {s("buildingAt"), double(created)},
                                {s("ready"), double(created + 40000 + i * 9000)},
                                {s("creator"), QJsonObject{{s("uid"), s("u1")}, {s("username"), s("ada")}}},
                                {s("meta"), QJsonObject{{s("githubCommitRef"), i % 2 ? s("feat/search") : s("main")},
                                                        {s("githubCommitMessage"), s(messages[i])},
                                                        {s("githubCommitOrg"), s("acme")},
                                                        {s("githubCommitRepo"), s("web")}}}});
    }
    return list;
}

// A single deployment as published: the object itself, with `id`, `ready`, `version` and `plan`.
QJsonObject deployment(qint64 now)
{
    QJsonObject d = deployments(now).first().toObject();
    // take() removes `uid` and hands back its value, so the id is renamed rather than present
    // under both keys.
    d.insert(s("id"), d.take(s("uid")));
    d.insert(s("version"), 2);
    d.insert(s("plan"), s("hobby"));
    return d;
}

// Build log lines for dpl_0, the same deployment that deployment() returns. The result is a bare
// array with no wrapping object.
QJsonArray events()
{
    QJsonArray list;
    const char* types[] = {"command", "stdout", "stdout", "stderr", "stdout", "stdout"};
    const char* texts[] = {"Running \"npm run build\"", "Creating an optimized production build ...",
                           "Compiled successfully in 14.2s", "Warning: 2 pages use getInitialProps",
                           "Collecting page data ...", "Build Completed in /vercel/output [42s]"};
    for (int i = 0; i < 6; ++i) {
        QJsonObject e{{s("id"), QString::number(i)}, {s("type"), s(types[i])}, {s("created"), 1}, {s("date"), 1},
                      {s("serial"), QString::number(i)}, {s("deploymentId"), s("dpl_0")}, {s("text"), s(texts[i])},
                      {s("info"), QJsonObject{{s("type"), s("build")}, {s("name"), s("bld_1")}}}};
        // Only the stderr line gets a `level`; on the other five the key is absent, not empty, so
        // a reader of this data meets both forms.
        if (i == 3)
            e.insert(s("level"), s("warning"));
        list.append(e);
    }
    return list;
}

// Runtime logs come as one JSON object per line.
QByteArray runtimeLogs(qint64 now)
{
    QByteArray out;
    const char* sources[] = {"request", "serverless", "request", "edge-function"};
    const char* messages[] = {"GET /", "Rendered /pricing in 84ms", "GET /missing", "Rewrote /docs to /docs/intro"};
    const int codes[] = {200, 200, 404, 302};
    // Timestamps run oldest first, from 4 seconds before `now` to 1 second before it. Compact
    // output is essential: the indented form would spread an object over several lines and break
    // the one-object-per-line format. The last line ends in a newline as well.
    for (int i = 0; i < 4; ++i)
        out += QJsonDocument(QJsonObject{{s("rowId"), QString::number(i)}, {s("level"), s("info")}, {s("message"), s(messages[i])},
                                         {s("source"), s(sources[i])}, {s("timestampInMs"), double(now - (4 - i) * 1000)},
                                         {s("domain"), s("web-app.example.app")}, {s("messageTruncated"), false},
                                         {s("requestMethod"), s("GET")}, {s("requestPath"), s("/")},
                                         {s("responseStatusCode"), codes[i]}})
                   .toJson(QJsonDocument::Compact) +
               '\n';
    return out;
}

QJsonObject project(qint64 now)
{
    // The two deployments are picked by position: 0 is a READY web-app build and 2 a failed one,
    // both with projectId prj_1 to match the id given here. Reordering the tables in deployments()
    // would attach another project's builds.
    return {{s("id"), s("prj_1")},
            {s("name"), s("web-app")},
            {s("framework"), s("nextjs")},
            {s("nodeVersion"), s("20.x")},
            {s("link"), QJsonObject{{s("type"), s("github")}, {s("org"), s("acme")}, {s("repo"), s("web")}}},
            {s("targets"), QJsonObject{{s("production"), QJsonObject{{s("alias"), QJsonArray{s("web-app.example.app")}}}}}},
            {s("updatedAt"), double(now - 3600000)},
            {s("latestDeployments"), QJsonArray{deployments(now).at(0), deployments(now).at(2)}}};
}

// One variable each of type plain, encrypted and secret, with one or two targets, so that the
// different forms appear in a single list.
QJsonArray envs()
{
    return {QJsonObject{{s("id"), s("e1")}, {s("key"), s("NEXT_PUBLIC_API")}, {s("value"), s("https://api.example.com/v1")},
                        {s("type"), s("plain")}, {s("target"), QJsonArray{s("production"), s("preview")}}},
            QJsonObject{{s("id"), s("e2")}, {s("key"), s("DATABASE_URL")}, {s("value"), s("made-up")},
                        {s("type"), s("encrypted")}, {s("target"), QJsonArray{s("production")}}},
            QJsonObject{{s("id"), s("e3")}, {s("key"), s("SESSION_SECRET")}, {s("value"), s("made-up")},
                        {s("type"), s("secret")}, {s("target"), QJsonArray{s("development")}}}};
}

// Receives paths that contain "/projects" and matched nothing earlier in vercelAnswer().
QJsonValue projectsAnswer(const QString& path, qint64 now)
{
    // Only the first entry is a full project; the other two have just an id and a name. The null
    // `next` marks this as the last page.
    if (path == u"/v10/projects")
        return QJsonObject{{s("projects"), QJsonArray{project(now),
                                                      QJsonObject{{s("id"), s("prj_2")}, {s("name"), s("docs")}},
                                                      QJsonObject{{s("id"), s("prj_3")}, {s("name"), s("api-gateway")}}}},
                           {s("pagination"), QJsonObject{{s("count"), 3}, {s("next"), QJsonValue::Null}, {s("prev"), QJsonValue::Null}}}};
    // The suffix tests must come before the prefix test below. "/v9/projects/prj_1/env" also
    // starts with "/v9/projects/", so in the other order it would return the project instead of
    // its variables.
    if (path.endsWith(u"/domains"))
        return QJsonObject{{s("domains"), QJsonArray{QJsonObject{{s("name"), s("web-app.example.app")}, {s("verified"), true}},
                                                     QJsonObject{{s("name"), s("beta.example.com")}, {s("gitBranch"), s("beta")}, {s("verified"), false}}}}};
    if (path.endsWith(u"/env"))
        return QJsonObject{{s("envs"), envs()}};
    // The id in the path is not looked at: asking for prj_2 still returns prj_1.
    if (path.startsWith(u"/v9/projects/"))
        return project(now);
    // A default QJsonValue is null, which vercelAnswer() turns into an empty optional.
    return {};
}

// Last stop for Vercel paths. Some entries leave out `name`, as team_2 and u2 do, so readers of
// the data have to cope with a slug or username alone. An unknown path yields null, as in
// projectsAnswer().
QJsonValue accountAnswer(const QString& path)
{
    if (path == u"/v2/user")
        return QJsonObject{{s("user"), QJsonObject{{s("name"), s("Ada Team")}, {s("username"), s("ada")}, {s("email"), s("ada@example.com")}}}};
    if (path == u"/v2/teams")
        return QJsonObject{{s("teams"), QJsonArray{QJsonObject{{s("id"), s("team_1")}, {s("name"), s("Acme")}, {s("slug"), s("acme")}},
                                                   QJsonObject{{s("id"), s("team_2")}, {s("slug"), s("side-projects")}}}}};
    if (path.endsWith(u"/members"))
        return QJsonObject{{s("members"), QJsonArray{QJsonObject{{s("uid"), s("u1")}, {s("name"), s("Ada")}, {s("username"), s("ada")},
                                                                 {s("email"), s("ada@example.com")}, {s("role"), s("OWNER")}},
                                                     QJsonObject{{s("uid"), s("u2")}, {s("username"), s("grace")},
                                                                 {s("email"), s("grace@example.com")}, {s("role"), s("DEVELOPER")}}}}};
    if (path == u"/v1/webhooks")
        return QJsonArray{QJsonObject{{s("id"), s("w1")}, {s("url"), s("https://hooks.example.com/deploy")},
                                      {s("events"), QJsonArray{s("deployment.created"), s("deployment.succeeded"), s("deployment.error"),
                                                               s("project.created"), s("project.removed")}}}};
    if (path.endsWith(u"/namespaces"))
        return QJsonObject{{s("namespaces"), QJsonArray{QJsonObject{{s("id"), 1}, {s("name"), s("acme")}, {s("provider"), s("github")}}}}};
    if (path.endsWith(u"/repos"))
        return QJsonObject{{s("repos"), QJsonArray{QJsonObject{{s("id"), 7}, {s("owner"), s("acme")}, {s("name"), s("web")}}}}};
    return {};
}

std::optional<QByteArray> vercelAnswer(const QString& path, qint64 now)
{
    // Handled first and returned directly, because this reply is lines of JSON rather than one
    // document and cannot pass through body(). Being first also keeps a log path that contains
    // "/projects" away from the project branch.
    if (path.endsWith(u"/runtime-logs"))
        return runtimeLogs(now);
    QJsonValue answer;
    // The order decides overlaps. A path under "/v13/deployments/" gets the deployment even if it
    // ends in "/events", so the events and aliases branches serve other prefixes. The loose
    // "/projects" test comes after them for the same reason.
    if (path == u"/v6/deployments")
        answer = QJsonObject{{s("deployments"), deployments(now)}};
    else if (path.startsWith(u"/v13/deployments/"))
        answer = deployment(now);
    else if (path.endsWith(u"/events"))
        answer = events();
    else if (path.endsWith(u"/aliases"))
        answer = QJsonObject{{s("aliases"), QJsonArray{QJsonObject{{s("uid"), s("a1")}, {s("alias"), s("web-app.example.app")}, {s("created"), s("2026-01-01")}}}}};
    else if (path.contains(u"/projects"))
        answer = projectsAnswer(path, now);
    else
        answer = accountAnswer(path);
    // Null is the signal for an unknown path from the two helpers. It has to be caught here, since
    // body() would write it as "{}" and make it look like a real, empty reply.
    if (answer.isUndefined() || answer.isNull())
        return std::nullopt;
    return body(answer);
}

// Resend writes its times with a blank and a "+00" zone.
QString resendTime(qint64 ms)
{
    // The "+00" is literal text in the format, not a computed offset, so the conversion must stay
    // in UTC; local time would carry a false zone. Zero milliseconds gives "1970-01-01
    // 00:00:00.000+00".
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz+00"));
}

// The envelope shared by the Resend list replies; `has_more` is false, so a list is complete in
// one page.
QJsonObject resendList(const QJsonArray& data)
{
    return QJsonObject{{s("object"), s("list")}, {s("has_more"), false}, {s("data"), data}};
}

QJsonArray resendEmails(qint64 now)
{
    const char* to[] = {"ana@example.com", "bruno@example.org", "carla@example.net", "dev@example.io", "eva@example.com",
                        "felix@example.org", "gina@example.net", "hugo@example.io"};
    const char* subjects[] = {"Bienvenida a Acme", "Your invoice for December", "", "Reset your password",
                              "Weekly digest", "Your order has shipped", "Confirm your e-mail", "Security alert"};
    const char* events[] = {"delivered", "opened", "clicked", "bounced", "sent", "delivered", "delivery_delayed", "complained"};
    QJsonArray list;
    // Eight templates are repeated three times to fill a longer list. The number closing each id
    // is padded to 12 digits and follows `i`, not `k`, so repeated rows stay distinct:
    // 000000009611 up to 000000009634. Rows are 17 minutes apart, the newest 40 seconds old.
    // Template 2 has an empty subject, which recurs in rows 10 and 18.
    for (int i = 0; i < 24; ++i) {
        const int k = i % 8;
        list.append(QJsonObject{{s("object"), s("email")}, {s("id"), QStringLiteral("4ef9a417-02e9-4d39-ad75-%1").arg(9611 + i, 12, 10, QLatin1Char('0'))},
                                {s("to"), QJsonArray{s(to[k])}}, {s("from"), s("Acme <team@acme.example>")},
                                {s("subject"), s(subjects[k])}, {s("last_event"), s(events[k])},
                                {s("created_at"), resendTime(now - qint64(i) * 17 * 60000 - 40000)}});
    }
    return list;
}

std::optional<QByteArray> resendAnswer(const QString& path, qint64 now)
{
    // Paths are matched whole, so "/emails/" followed by an id gets no answer. The metrics totals
    // are fixed numbers, not sums over resendEmails(). Ages are written in days times 86400000LL;
    // the LL matters, as 90 days is 7776000000 ms, beyond a 32-bit int. The domain d3 has neither
    // region nor creation time.
    QJsonObject answer;
    if (path == u"/emails")
        answer = resendList(resendEmails(now));
    else if (path == u"/emails/metrics")
        answer = QJsonObject{{s("object"), s("metrics")}, {s("totals"), QJsonObject{{s("sent"), 142}, {s("delivered"), 131}, {s("opened"), 64}, {s("bounced"), 4}}}};
    else if (path == u"/domains")
        answer = resendList({QJsonObject{{s("id"), s("d91cd9bd-1176-453e-8fc1-35364d380206")}, {s("name"), s("acme.example")}, {s("status"), s("verified")}, {s("region"), s("us-east-1")}, {s("created_at"), resendTime(now - 90 * 86400000LL)}},
                             QJsonObject{{s("id"), s("d2")}, {s("name"), s("mail.acme.example")}, {s("status"), s("pending")}, {s("region"), s("eu-west-1")}, {s("created_at"), resendTime(now - 3 * 86400000LL)}},
                             QJsonObject{{s("id"), s("d3")}, {s("name"), s("news.acme.example")}, {s("status"), s("not_started")}},
                             QJsonObject{{s("id"), s("d4")}, {s("name"), s("old.acme.example")}, {s("status"), s("partially_failed")}, {s("region"), s("sa-east-1")}, {s("created_at"), resendTime(now - 400 * 86400000LL)}}});
    else if (path == u"/api-keys")
        answer = resendList({QJsonObject{{s("id"), s("91f3200a-df72-4654-b0cd-f202395f5354")}, {s("name"), s("Production")}, {s("created_at"), resendTime(now - 120 * 86400000LL)}},
                             QJsonObject{{s("id"), s("b6d24b8e-af0b-4c3c-be0c-359bbd97381e")}, {s("name"), s("Staging")}, {s("created_at"), resendTime(now - 20 * 86400000LL)}},
                             QJsonObject{{s("id"), s("c1a7e2f0-44aa-4b1e-9e0c-1f2e3d4c5b6a")}, {s("name"), s("CI")}, {s("created_at"), resendTime(now - 2 * 86400000LL)}}});
    else if (path == u"/segments")
        answer = resendList({QJsonObject{{s("id"), s("78261eea-8f8b-4381-83c6-79fa7120f1cf")}, {s("name"), s("Registered Users")}, {s("created_at"), resendTime(now - 60 * 86400000LL)}},
                             QJsonObject{{s("id"), s("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0")}, {s("name"), s("Newsletter")}, {s("created_at"), resendTime(now - 5 * 86400000LL)}}});
    else
        return std::nullopt;
    return body(answer);
}

} // namespace

// Host and method must both match, so a POST or DELETE to either service gets an empty optional,
// as does a different host. Only the path is passed on: query parameters such as a page size or a
// team do not change the reply.
std::optional<QByteArray> answer(const HttpRequest& request, qint64 now)
{
    if (request.url.host() == u"api.vercel.com" && request.method == "GET")
        return vercelAnswer(request.url.path(), now);
    if (request.url.host() == u"api.resend.com" && request.method == "GET")
        return resendAnswer(request.url.path(), now);
    return std::nullopt;
}

} // namespace corvane::look
