// The only way to the Vercel REST API: stateless operations that take the token first and answer with the
// member they read, or a failure whose message names the status and never holds the token.
#pragma once

#include "host/result.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QUrl>

#include <optional>

namespace corvane {

class RequestWithBackoff;
struct HttpResponse;

namespace vercel {

inline constexpr int kPageSize = 20;
inline constexpr int kExcerpt = 200;

// "Vercel 500: Internal Server Error — <first 200 characters of the body>"; the token, if the body echoes it,
// is masked.
QString readFailure(const HttpResponse& response, const QString& token);
// "Vercel redeploy 403: <first 200 characters of the body>", for the four actions whose refusal is a failure.
QString actionFailure(const QString& action, const HttpResponse& response, const QString& token);
// An identifier as one path segment: percent-encoded, so it can never add a segment or a query.
QString segment(const QString& id);

} // namespace vercel

class VercelClient {
public:
    VercelClient(RequestWithBackoff& request, QUrl base);

    QCoro::Task<Result<QJsonValue>> listDeployments(QString token, int limit = vercel::kPageSize);
    QCoro::Task<Result<QJsonValue>> listDeploymentsPage(QString token, std::optional<qint64> cursor);
    QCoro::Task<Result<QJsonValue>> getDeployment(QString token, QString deploymentId);
    QCoro::Task<Result<QJsonValue>> listDeploymentEvents(QString token, QString deploymentId,
                                                         QString direction = QStringLiteral("forward"));
    QCoro::Task<Result<QJsonValue>> listDeploymentAliases(QString token, QString deploymentId);
    QCoro::Task<Result<QJsonValue>> listDeploymentLogs(QString token, QString deploymentId);
    QCoro::Task<Result<QJsonValue>> listProjects(QString token);
    QCoro::Task<Result<QJsonValue>> getProject(QString token, QString projectId);
    QCoro::Task<Result<QJsonValue>> listProjectDomains(QString token, QString projectId);
    QCoro::Task<Result<QJsonValue>> listProjectEnvVars(QString token, QString projectId);
    QCoro::Task<Result<QJsonValue>> listProjectWebhooks(QString token, QString projectId);
    QCoro::Task<Result<QJsonValue>> getUser(QString token);
    QCoro::Task<Result<QJsonValue>> listTeams(QString token);
    QCoro::Task<Result<QJsonValue>> listTeamMembers(QString token, QString teamId);
    QCoro::Task<Result<QJsonValue>> listGitNamespaces(QString token);
    QCoro::Task<Result<QJsonValue>> listGitRepos(QString token, QString namespaceId);

    // A new production deployment from an existing one (the documented form of a redeploy).
    QCoro::Task<Result<QJsonValue>> redeployDeployment(QString token, QString deploymentId, QString name);
    QCoro::Task<Result<QJsonValue>> cancelDeployment(QString token, QString deploymentId);
    QCoro::Task<Result<QJsonValue>> createProject(QString token, QJsonObject payload);
    QCoro::Task<Result<QJsonValue>> createEnvVar(QString token, QString projectId, QJsonObject variable);
    QCoro::Task<Result<QJsonValue>> deleteEnvVar(QString token, QString projectId, QString envId);

private:
    // The named member of the answer; the whole answer for an empty name.
    QCoro::Task<Result<QJsonValue>> read(QString token, QString pathAndQuery, QString member);
    QCoro::Task<Result<HttpResponse>> send(QString token, QByteArray method, QString pathAndQuery,
                                           std::optional<QJsonObject> body);
    QCoro::Task<Result<QJsonValue>> action(QString token, QString name, QByteArray method, QString pathAndQuery,
                                           std::optional<QJsonObject> body);

    RequestWithBackoff& m_request;
    QUrl m_base;
};

} // namespace corvane
