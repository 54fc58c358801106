#include "vercelclient.h"

namespace corvane {

namespace vercel {

QString readFailure(const HttpResponse& r)
{
    const QString body = http::excerpt(r, kExcerpt);
    QString message = QStringLiteral("Vercel ") + QString::number(r.status) + QStringLiteral(": ") + r.statusText;
    if (!body.isEmpty())
        message += QStringLiteral(" — ") + body;
    return message;
}

FailureText actionFailure(QString action)
{
    return [action = std::move(action)](const HttpResponse& r) {
        return QStringLiteral("Vercel ") + action + QLatin1Char(' ') + QString::number(r.status) + QStringLiteral(": ") +
               http::excerpt(r, kExcerpt);
    };
}

std::optional<qint64> nextCursorOf(const QList<Deployment>& page)
{
    if (page.size() < kPageSize || !page.last().createdAt.ms)
        return std::nullopt;
    return page.last().createdAt.ms;
}

std::optional<QJsonObject> objectOrWrapped(const QJsonValue& answer, const char* member)
{
    const QJsonObject o = answer.toObject();
    const QJsonValue wrapped = o.value(QLatin1String(member));
    if (wrapped.isObject())
        return wrapped.toObject();
    if (wrapped.isUndefined() && answer.isObject() && !o.isEmpty())
        return o;
    return std::nullopt;
}

} // namespace vercel

using http::segment;
using namespace vercel;

VercelClient::VercelClient(RequestWithBackoff& request, QUrl base) : m_http(request, std::move(base)) {}

QCoro::Task<Result<QJsonValue>> VercelClient::get(QString token, QString pathAndQuery, Abort abort)
{
    return m_http.read(std::move(token), std::move(pathAndQuery), &vercel::readFailure, std::move(abort));
}

VercelClient::Read<QList<Deployment>> VercelClient::listDeployments(QString token, int limit, Abort abort)
{
    return readList<Deployment>(get(std::move(token), QStringLiteral("/v6/deployments?limit=") + QString::number(limit), abort),
                                "deployments");
}

VercelClient::Read<QList<Deployment>> VercelClient::listDeploymentsPage(QString token, std::optional<qint64> cursor,
                                                                       Abort abort)
{
    QString path = QStringLiteral("/v6/deployments?limit=") + QString::number(kPageSize);
    if (cursor)
        path += QStringLiteral("&until=") + QString::number(*cursor);
    return readList<Deployment>(get(std::move(token), path, abort), "deployments");
}

VercelClient::Read<Deployment> VercelClient::getDeployment(QString token, QString id, Abort abort)
{
    // Answered as the object itself; the wrapped form is read too.
    return readRecords<Deployment>(get(std::move(token), QStringLiteral("/v6/deployments/") + segment(id), abort),
                                   [id](const QJsonValue& answer) -> Result<Deployment> {
                                       const auto o = objectOrWrapped(answer, "deployment");
                                       if (!o)
                                           return Error{QStringLiteral("Vercel deployment \"") + id +
                                                        QStringLiteral("\" not found in response")};
                                       return record::recordFromObject<Deployment>(*o);
                                   });
}

VercelClient::Read<QList<BuildEvent>> VercelClient::listDeploymentEvents(QString token, QString id, Abort abort)
{
    // A bare array, or the list in `events`.
    return readList<BuildEvent>(get(std::move(token),
                                    QStringLiteral("/v1/deployments/") + segment(id) +
                                        QStringLiteral("/events?direction=forward&limit=200"),
                                    abort),
                                "events");
}

VercelClient::Read<QList<Alias>> VercelClient::listDeploymentAliases(QString token, QString id, Abort abort)
{
    return readList<Alias>(get(std::move(token), QStringLiteral("/v1/deployments/") + segment(id) + QStringLiteral("/aliases"), abort),
                           "aliases");
}

VercelClient::Read<QList<RuntimeLog>> VercelClient::listDeploymentLogs(QString token, QString id, Abort abort)
{
    return readList<RuntimeLog>(get(std::move(token), QStringLiteral("/v1/deployments/") + segment(id) + QStringLiteral("/logs"), abort),
                                "logs");
}

VercelClient::Read<QList<Project>> VercelClient::listProjects(QString token, Abort abort)
{
    return readList<Project>(get(std::move(token), QStringLiteral("/v9/projects?limit=50"), abort), "projects");
}

VercelClient::Read<Project> VercelClient::getProject(QString token, QString projectId, Abort abort)
{
    return readRecords<Project>(get(std::move(token), QStringLiteral("/v9/projects/") + segment(projectId), abort),
                                [projectId](const QJsonValue& answer) -> Result<Project> {
                                    const auto o = objectOrWrapped(answer, "project");
                                    if (!o)
                                        return Error{QStringLiteral("Vercel project \"") + projectId +
                                                     QStringLiteral("\" not found in response")};
                                    return record::recordFromObject<Project>(*o);
                                });
}

VercelClient::Read<QList<Domain>> VercelClient::listProjectDomains(QString token, QString projectId, Abort abort)
{
    return readList<Domain>(get(std::move(token), QStringLiteral("/v9/projects/") + segment(projectId) + QStringLiteral("/domains"), abort),
                            "domains");
}

VercelClient::Read<QList<EnvVar>> VercelClient::listProjectEnvVars(QString token, QString projectId, Abort abort)
{
    return readList<EnvVar>(get(std::move(token), QStringLiteral("/v9/projects/") + segment(projectId) + QStringLiteral("/env"), abort),
                            "envs");
}

VercelClient::Read<QList<Webhook>> VercelClient::listProjectWebhooks(QString token, QString projectId, Abort abort)
{
    return readList<Webhook>(get(std::move(token), QStringLiteral("/v1/projects/") + segment(projectId) + QStringLiteral("/webhooks"), abort),
                             "webhooks");
}

VercelClient::Read<User> VercelClient::getUser(QString token, Abort abort)
{
    return readRecords<User>(get(std::move(token), QStringLiteral("/v2/user"), abort), [](const QJsonValue& answer) -> Result<User> {
        return record::recordFromObject<User>(answer.toObject().value(QStringLiteral("user")).toObject());
    });
}

VercelClient::Read<QList<Team>> VercelClient::listTeams(QString token, Abort abort)
{
    return readList<Team>(get(std::move(token), QStringLiteral("/v2/teams"), abort), "teams");
}

VercelClient::Read<QList<TeamMember>> VercelClient::listTeamMembers(QString token, QString teamId, Abort abort)
{
    return readList<TeamMember>(get(std::move(token), QStringLiteral("/v1/teams/") + segment(teamId) + QStringLiteral("/members"), abort),
                                "members");
}

VercelClient::Read<QList<GitNamespace>> VercelClient::listGitNamespaces(QString token, Abort abort)
{
    return readList<GitNamespace>(get(std::move(token), QStringLiteral("/v1/integrations/git/namespaces"), abort), "namespaces");
}

VercelClient::Read<QList<GitRepo>> VercelClient::listGitRepos(QString token, QString namespaceId, Abort abort)
{
    return readList<GitRepo>(get(std::move(token), QStringLiteral("/v1/integrations/git/repos?namespace_id=") + segment(namespaceId), abort),
                             "repos");
}

QCoro::Task<Result<QJsonValue>> VercelClient::redeployDeployment(QString token, QString deploymentId, QString name)
{
    return m_http.send(std::move(token), "POST", QStringLiteral("/v13/deployments"),
                       QJsonObject{{QStringLiteral("deploymentId"), deploymentId},
                                   {QStringLiteral("name"), name},
                                   {QStringLiteral("target"), QStringLiteral("production")}},
                       actionFailure(QStringLiteral("redeploy")));
}

QCoro::Task<Result<QJsonValue>> VercelClient::cancelDeployment(QString token, QString deploymentId)
{
    return m_http.send(std::move(token), "PATCH", QStringLiteral("/v12/deployments/") + segment(deploymentId) + QStringLiteral("/cancel"),
                       std::nullopt, actionFailure(QStringLiteral("cancel")));
}

QCoro::Task<Result<QJsonValue>> VercelClient::createProject(QString token, QJsonObject payload)
{
    return m_http.send(std::move(token), "POST", QStringLiteral("/v9/projects"), QJsonValue(payload),
                       actionFailure(QStringLiteral("create project")));
}

QCoro::Task<Result<QJsonValue>> VercelClient::createEnvVar(QString token, QString projectId, QJsonObject variable)
{
    return m_http.send(std::move(token), "POST", QStringLiteral("/v9/projects/") + segment(projectId) + QStringLiteral("/env"),
                       QJsonValue(variable), actionFailure(QStringLiteral("add env var")));
}

QCoro::Task<Result<QJsonValue>> VercelClient::deleteEnvVar(QString token, QString projectId, QString envId)
{
    return m_http.send(std::move(token), "DELETE",
                       QStringLiteral("/v9/projects/") + segment(projectId) + QStringLiteral("/env/") + segment(envId),
                       std::nullopt, actionFailure(QStringLiteral("delete env var")));
}

} // namespace corvane
