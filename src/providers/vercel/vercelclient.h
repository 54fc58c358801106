// The only way to the Vercel REST API: stateless operations that take the token first and answer with typed
// records, or a failure whose message names the status and never holds the token.
#pragma once

#include "providers/kit/providerhttp.h"
#include "records.h"

#include <QJsonObject>

namespace corvane {

namespace vercel {

inline constexpr int kPageSize = 20;
inline constexpr int kExcerpt = 200;

// "Vercel 500: Internal Server Error — <first 200 characters of the body>".
QString readFailure(const HttpResponse& response);
// "Vercel redeploy 403: <first 200 characters of the body>".
FailureText actionFailure(QString action);
// The cursor of the page after this one: the last `createdAt` of a full page.
std::optional<qint64> nextCursorOf(const QList<Deployment>& page);
// A single object, answered bare or wrapped in `member`; none when neither holds an object.
std::optional<QJsonObject> objectOrWrapped(const QJsonValue& answer, const char* member);

} // namespace vercel

class VercelClient {
public:
    VercelClient(RequestWithBackoff& request, QUrl base);

    template <class T> using Read = QCoro::Task<Result<T>>;

    Read<QList<vercel::Deployment>> listDeployments(QString token, int limit = vercel::kPageSize, Abort abort = {});
    Read<QList<vercel::Deployment>> listDeploymentsPage(QString token, std::optional<qint64> cursor, Abort abort = {});
    Read<vercel::Deployment> getDeployment(QString token, QString deploymentId, Abort abort = {});
    Read<QList<vercel::BuildEvent>> listDeploymentEvents(QString token, QString deploymentId, Abort abort = {});
    Read<QList<vercel::Alias>> listDeploymentAliases(QString token, QString deploymentId, Abort abort = {});
    Read<QList<vercel::RuntimeLog>> listDeploymentLogs(QString token, QString deploymentId, Abort abort = {});
    Read<QList<vercel::Project>> listProjects(QString token, Abort abort = {});
    Read<vercel::Project> getProject(QString token, QString projectId, Abort abort = {});
    Read<QList<vercel::Domain>> listProjectDomains(QString token, QString projectId, Abort abort = {});
    Read<QList<vercel::EnvVar>> listProjectEnvVars(QString token, QString projectId, Abort abort = {});
    Read<QList<vercel::Webhook>> listProjectWebhooks(QString token, QString projectId, Abort abort = {});
    Read<vercel::User> getUser(QString token, Abort abort = {});
    Read<QList<vercel::Team>> listTeams(QString token, Abort abort = {});
    Read<QList<vercel::TeamMember>> listTeamMembers(QString token, QString teamId, Abort abort = {});
    Read<QList<vercel::GitNamespace>> listGitNamespaces(QString token, Abort abort = {});
    Read<QList<vercel::GitRepo>> listGitRepos(QString token, QString namespaceId, Abort abort = {});

    // A new deployment from an existing one (the documented form of a redeploy).
    QCoro::Task<Result<QJsonValue>> redeployDeployment(QString token, QString deploymentId, QString name);
    QCoro::Task<Result<QJsonValue>> cancelDeployment(QString token, QString deploymentId);
    QCoro::Task<Result<QJsonValue>> createProject(QString token, QJsonObject payload);
    QCoro::Task<Result<QJsonValue>> createEnvVar(QString token, QString projectId, QJsonObject variable);
    QCoro::Task<Result<QJsonValue>> deleteEnvVar(QString token, QString projectId, QString envId);

private:
    QCoro::Task<Result<QJsonValue>> get(QString token, QString pathAndQuery, Abort abort);

    ProviderHttp m_http;
};

} // namespace corvane
