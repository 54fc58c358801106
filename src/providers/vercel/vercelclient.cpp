#include "vercelclient.h"

#include "core/tokenfingerprint.h"
#include "core/net/requestwithbackoff.h"
#include "host/net/http.h"

#include <QJsonDocument>

namespace corvane {

namespace vercel {

QString readFailure(const HttpResponse& r, const QString& token)
{
    const QString body = r.text();
    QString message = QStringLiteral("Vercel ") + QString::number(r.status) + QStringLiteral(": ") + r.statusText;
    if (!body.isEmpty())
        message += QStringLiteral(" — ") + body.left(kExcerpt);
    return redactToken(message, token);
}

QString actionFailure(const QString& action, const HttpResponse& r, const QString& token)
{
    return redactToken(QStringLiteral("Vercel ") + action + QLatin1Char(' ') + QString::number(r.status) +
                           QStringLiteral(": ") + r.text().left(kExcerpt),
                       token);
}

QString segment(const QString& id) { return QString::fromLatin1(QUrl::toPercentEncoding(id)); }

} // namespace vercel

using vercel::segment;

VercelClient::VercelClient(RequestWithBackoff& request, QUrl base)
    : m_request(request)
    , m_base(std::move(base))
{
}

QCoro::Task<Result<HttpResponse>> VercelClient::send(QString token, QByteArray method, QString pathAndQuery,
                                                     std::optional<QJsonObject> body)
{
    RequestInit init;
    init.method = method;
    init.headers = {{"Authorization", "Bearer " + token.toUtf8()}};
    if (body) {
        init.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
        init.body = QJsonDocument(*body).toJson(QJsonDocument::Compact);
    }
    const QUrl url(m_base.toString(QUrl::StripTrailingSlash) + pathAndQuery, QUrl::StrictMode);
    co_return co_await m_request(url, init);
}

QCoro::Task<Result<QJsonValue>> VercelClient::read(QString token, QString pathAndQuery, QString member)
{
    const Result<HttpResponse> answer = co_await send(token, "GET", pathAndQuery, std::nullopt);
    if (!answer)
        co_return Error{redactToken(answer.error().message, token)};
    const HttpResponse& r = answer.value();
    if (!r.ok())
        co_return Error{vercel::readFailure(r, token), r.status};
    if (member.isEmpty())
        co_return r.json();
    co_return QJsonValue(r.json().toObject().value(member));
}

QCoro::Task<Result<QJsonValue>> VercelClient::action(QString token, QString name, QByteArray method,
                                                     QString pathAndQuery, std::optional<QJsonObject> body)
{
    const Result<HttpResponse> answer = co_await send(token, method, pathAndQuery, std::move(body));
    if (!answer)
        co_return Error{redactToken(answer.error().message, token)};
    // A refusal (403, 404, ...) is a failure, not a silent success.
    if (!answer.value().ok())
        co_return Error{vercel::actionFailure(name, answer.value(), token), answer.value().status};
    co_return QJsonValue();
}

QCoro::Task<Result<QJsonValue>> VercelClient::listDeployments(QString token, int limit)
{
    return read(std::move(token), QStringLiteral("/v6/deployments?limit=") + QString::number(limit),
                QStringLiteral("deployments"));
}

QCoro::Task<Result<QJsonValue>> VercelClient::listDeploymentsPage(QString token, std::optional<qint64> cursor)
{
    QString path = QStringLiteral("/v6/deployments?limit=") + QString::number(vercel::kPageSize);
    if (cursor)
        path += QStringLiteral("&until=") + QString::number(*cursor);
    return read(std::move(token), path, QString()); // the whole answer: the page and its pagination
}

QCoro::Task<Result<QJsonValue>> VercelClient::getDeployment(QString token, QString id)
{
    return read(std::move(token), QStringLiteral("/v6/deployments/") + segment(id), QStringLiteral("deployment"));
}

QCoro::Task<Result<QJsonValue>> VercelClient::listDeploymentEvents(QString token, QString id, QString direction)
{
    return read(std::move(token),
                QStringLiteral("/v1/deployments/") + segment(id) + QStringLiteral("/events?direction=") + segment(direction) +
                    QStringLiteral("&limit=200"),
                QStringLiteral("events"));
}

QCoro::Task<Result<QJsonValue>> VercelClient::listDeploymentAliases(QString token, QString id)
{
    return read(std::move(token), QStringLiteral("/v1/deployments/") + segment(id) + QStringLiteral("/aliases"),
                QStringLiteral("aliases"));
}

QCoro::Task<Result<QJsonValue>> VercelClient::listDeploymentLogs(QString token, QString id)
{
    return read(std::move(token), QStringLiteral("/v1/deployments/") + segment(id) + QStringLiteral("/logs"),
                QStringLiteral("logs"));
}

QCoro::Task<Result<QJsonValue>> VercelClient::listProjects(QString token)
{
    return read(std::move(token), QStringLiteral("/v9/projects?limit=50"), QStringLiteral("projects"));
}

QCoro::Task<Result<QJsonValue>> VercelClient::getProject(QString token, QString projectId)
{
    Result<QJsonValue> project =
        co_await read(token, QStringLiteral("/v9/projects/") + segment(projectId), QStringLiteral("project"));
    if (project && (project.value().isUndefined() || project.value().isNull()))
        co_return Error{QStringLiteral("Vercel project \"") + projectId + QStringLiteral("\" not found in response")};
    co_return project;
}

QCoro::Task<Result<QJsonValue>> VercelClient::listProjectDomains(QString token, QString projectId)
{
    return read(std::move(token), QStringLiteral("/v9/projects/") + segment(projectId) + QStringLiteral("/domains"),
                QStringLiteral("domains"));
}

QCoro::Task<Result<QJsonValue>> VercelClient::listProjectEnvVars(QString token, QString projectId)
{
    return read(std::move(token), QStringLiteral("/v9/projects/") + segment(projectId) + QStringLiteral("/env"),
                QStringLiteral("envs"));
}

QCoro::Task<Result<QJsonValue>> VercelClient::listProjectWebhooks(QString token, QString projectId)
{
    return read(std::move(token), QStringLiteral("/v1/projects/") + segment(projectId) + QStringLiteral("/webhooks"),
                QStringLiteral("webhooks"));
}

QCoro::Task<Result<QJsonValue>> VercelClient::getUser(QString token)
{
    return read(std::move(token), QStringLiteral("/v2/user"), QStringLiteral("user"));
}

QCoro::Task<Result<QJsonValue>> VercelClient::listTeams(QString token)
{
    return read(std::move(token), QStringLiteral("/v2/teams"), QStringLiteral("teams"));
}

QCoro::Task<Result<QJsonValue>> VercelClient::listTeamMembers(QString token, QString teamId)
{
    return read(std::move(token), QStringLiteral("/v1/teams/") + segment(teamId) + QStringLiteral("/members"),
                QStringLiteral("members"));
}

QCoro::Task<Result<QJsonValue>> VercelClient::listGitNamespaces(QString token)
{
    return read(std::move(token), QStringLiteral("/v1/integrations/git/namespaces"), QStringLiteral("namespaces"));
}

QCoro::Task<Result<QJsonValue>> VercelClient::listGitRepos(QString token, QString namespaceId)
{
    return read(std::move(token), QStringLiteral("/v1/integrations/git/repos?namespace_id=") + segment(namespaceId),
                QStringLiteral("repos"));
}

QCoro::Task<Result<QJsonValue>> VercelClient::redeployDeployment(QString token, QString deploymentId, QString name)
{
    return action(std::move(token), QStringLiteral("redeploy"), "POST", QStringLiteral("/v13/deployments"),
                  QJsonObject{{QStringLiteral("deploymentId"), deploymentId},
                              {QStringLiteral("name"), name},
                              {QStringLiteral("target"), QStringLiteral("production")}});
}

QCoro::Task<Result<QJsonValue>> VercelClient::cancelDeployment(QString token, QString deploymentId)
{
    return action(std::move(token), QStringLiteral("cancel"), "PATCH",
                  QStringLiteral("/v12/deployments/") + segment(deploymentId) + QStringLiteral("/cancel"), std::nullopt);
}

QCoro::Task<Result<QJsonValue>> VercelClient::createProject(QString token, QJsonObject payload)
{
    const Result<HttpResponse> answer = co_await send(token, "POST", QStringLiteral("/v9/projects"), payload);
    if (!answer)
        co_return Error{redactToken(answer.error().message, token)};
    const HttpResponse& r = answer.value();
    if (!r.ok())
        co_return Error{redactToken(QStringLiteral("Vercel create project ") + QString::number(r.status) +
                                        QStringLiteral(": ") + r.text().left(vercel::kExcerpt),
                                    token),
                        r.status};
    co_return r.json();
}

QCoro::Task<Result<QJsonValue>> VercelClient::createEnvVar(QString token, QString projectId, QJsonObject variable)
{
    return action(std::move(token), QStringLiteral("add env var"), "POST",
                  QStringLiteral("/v9/projects/") + segment(projectId) + QStringLiteral("/env"), std::move(variable));
}

QCoro::Task<Result<QJsonValue>> VercelClient::deleteEnvVar(QString token, QString projectId, QString envId)
{
    return action(std::move(token), QStringLiteral("delete env var"), "DELETE",
                  QStringLiteral("/v9/projects/") + segment(projectId) + QStringLiteral("/env/") + segment(envId),
                  std::nullopt);
}

} // namespace corvane
