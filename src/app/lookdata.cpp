#include "lookdata.h"

#include <QJsonArray>
#include <QJsonObject>

namespace corvane::look {

namespace {

QJsonArray deployments(qint64 now)
{
    QJsonArray list;
    const char* names[] = {"web-app", "docs", "web-app", "api-gateway", "web-app", "docs", "landing"};
    const char* states[] = {"READY", "BUILDING", "ERROR", "READY", "READY", "READY", "READY"};
    for (int i = 0; i < 7; ++i) {
        const qint64 created = now - qint64(i) * 47 * 60000;
        list.append(QJsonObject{{QStringLiteral("uid"), QStringLiteral("dpl_%1").arg(i)},
                                {QStringLiteral("name"), QString::fromLatin1(names[i])},
                                {QStringLiteral("url"), QStringLiteral("%1-%2.example.app").arg(QString::fromLatin1(names[i])).arg(i)},
                                {QStringLiteral("readyState"), QString::fromLatin1(states[i])},
                                {QStringLiteral("target"), i % 3 ? QStringLiteral("preview") : QStringLiteral("production")},
                                {QStringLiteral("inspectorUrl"), QStringLiteral("https://vercel.com/inspect")},
                                {QStringLiteral("version"), 2}, {QStringLiteral("plan"), QStringLiteral("hobby")},
                                {QStringLiteral("createdAt"), double(created)},
                                {QStringLiteral("buildingAt"), double(created)},
                                {QStringLiteral("readyAt"), double(created + 40000 + i * 9000)},
                                {QStringLiteral("meta"), QJsonObject{{QStringLiteral("githubCommitRef"), QStringLiteral("main")},
                                                                     {QStringLiteral("githubCommitMessage"), QStringLiteral("Tune the cache headers")},
                                                                     {QStringLiteral("githubCommitOrg"), QStringLiteral("acme")},
                                                                     {QStringLiteral("githubCommitRepo"), QStringLiteral("web")}}}});
    }
    return list;
}

QJsonObject vercelAnswer(const QString& path, qint64 now)
{
    QJsonObject body;
    {
        if (path == u"/v6/deployments")
            body = {{QStringLiteral("deployments"), deployments(now)}};
        else if (path == u"/v9/projects")
            body = {{QStringLiteral("projects"), QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("prj_1")}, {QStringLiteral("name"), QStringLiteral("web-app")}},
                                                             QJsonObject{{QStringLiteral("id"), QStringLiteral("prj_2")}, {QStringLiteral("name"), QStringLiteral("docs")}},
                                                             QJsonObject{{QStringLiteral("id"), QStringLiteral("prj_3")}, {QStringLiteral("name"), QStringLiteral("api-gateway")}}}}};
        else if (path.startsWith(u"/v6/deployments/"))
            body = {{QStringLiteral("deployment"), deployments(now).first().toObject()}};
        else if (path.endsWith(u"/events")) {
            QJsonArray events;
            const char* types[] = {"command", "stdout", "stdout", "warning", "stdout", "success"};
            const char* texts[] = {"Running \"npm run build\"", "Creating an optimized production build ...",
                                   "Compiled successfully in 14.2s", "Warning: 2 pages use getInitialProps",
                                   "Collecting page data ...", "Build Completed in /vercel/output [42s]"};
            for (int i = 0; i < 6; ++i)
                events.append(QJsonObject{{QStringLiteral("id"), QString::number(i)}, {QStringLiteral("type"), QString::fromLatin1(types[i])},
                                          {QStringLiteral("text"), QString::fromUtf8(texts[i])}});
            body = {{QStringLiteral("events"), events}};
        } else if (path.endsWith(u"/aliases"))
            body = {{QStringLiteral("aliases"), QJsonArray{QJsonObject{{QStringLiteral("alias"), QStringLiteral("web-app.example.app")}}}}};
        else if (path.endsWith(u"/domains"))
            body = {{QStringLiteral("domains"), QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("web-app.example.app")}, {QStringLiteral("verified"), true}},
                                                            QJsonObject{{QStringLiteral("name"), QStringLiteral("beta.example.com")}, {QStringLiteral("gitBranch"), QStringLiteral("beta")}, {QStringLiteral("verified"), false}}}}};
        else if (path.endsWith(u"/env"))
            body = {{QStringLiteral("envs"), QJsonArray{
                QJsonObject{{QStringLiteral("id"), QStringLiteral("e1")}, {QStringLiteral("key"), QStringLiteral("NEXT_PUBLIC_API")}, {QStringLiteral("value"), QStringLiteral("https://api.example.com/v1")},
                            {QStringLiteral("type"), QStringLiteral("plain")}, {QStringLiteral("target"), QJsonArray{QStringLiteral("production"), QStringLiteral("preview")}}},
                QJsonObject{{QStringLiteral("id"), QStringLiteral("e2")}, {QStringLiteral("key"), QStringLiteral("DATABASE_URL")}, {QStringLiteral("value"), QStringLiteral("made-up")},
                            {QStringLiteral("type"), QStringLiteral("encrypted")}, {QStringLiteral("target"), QJsonArray{QStringLiteral("production")}}},
                QJsonObject{{QStringLiteral("id"), QStringLiteral("e3")}, {QStringLiteral("key"), QStringLiteral("SESSION_SECRET")}, {QStringLiteral("value"), QStringLiteral("made-up")},
                            {QStringLiteral("type"), QStringLiteral("secret")}, {QStringLiteral("target"), QJsonArray{QStringLiteral("development")}}}}}};
        else if (path.endsWith(u"/webhooks"))
            body = {{QStringLiteral("webhooks"), QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("w1")}, {QStringLiteral("url"), QStringLiteral("https://hooks.example.com/deploy")},
                                                             {QStringLiteral("events"), QJsonArray{QStringLiteral("deployment.created"), QStringLiteral("deployment.succeeded"), QStringLiteral("deployment.error"), QStringLiteral("project.created"), QStringLiteral("project.removed")}}}}}};
        else if (path.startsWith(u"/v9/projects/"))
            body = {{QStringLiteral("project"), QJsonObject{{QStringLiteral("id"), QStringLiteral("prj_1")}, {QStringLiteral("name"), QStringLiteral("web-app")},
                                                             {QStringLiteral("framework"), QStringLiteral("nextjs")}, {QStringLiteral("nodeVersion"), QStringLiteral("20.x")},
                                                             {QStringLiteral("link"), QJsonObject{{QStringLiteral("org"), QStringLiteral("acme")}, {QStringLiteral("repo"), QStringLiteral("web")}}},
                                                             {QStringLiteral("targets"), QJsonObject{{QStringLiteral("production"), QJsonObject{{QStringLiteral("alias"), QJsonArray{QStringLiteral("web-app.example.app")}}}}}},
                                                             {QStringLiteral("updatedAt"), double(now - 3600000)},
                                                             {QStringLiteral("latestDeployments"), QJsonArray{deployments(now).at(0), deployments(now).at(2)}}}}};
        else if (path == u"/v2/user")
            body = {{QStringLiteral("user"), QJsonObject{{QStringLiteral("name"), QStringLiteral("Ada Team")}, {QStringLiteral("email"), QStringLiteral("ada@example.com")}}}};
        else if (path == u"/v2/teams")
            body = {{QStringLiteral("teams"), QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("team_1")}, {QStringLiteral("name"), QStringLiteral("Acme")}, {QStringLiteral("slug"), QStringLiteral("acme")}}}}};
    }
    return body;
}

} // namespace

std::optional<QJsonObject> answer(const HttpRequest& request, qint64 now)
{
    const QString host = request.url.host();
    const QString path = request.url.path();
    QJsonObject body;
    if (host == u"api.vercel.com")
        body = vercelAnswer(path, now);
    if (body.isEmpty())
        return std::nullopt;
    return body;
}

} // namespace corvane::look
