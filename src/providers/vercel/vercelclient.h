// The only way to the Vercel REST API: stateless operations that take the caller's scope (token and team) first
// and answer with typed records, or a failure whose message names the status and never holds the token.
#pragma once

#include "providers/kit/providerhttp.h"
#include "records.h"

#include <QJsonObject>

#include <functional>

namespace corvane {

namespace vercel {

inline constexpr int kPageSize = 20;
// Counting a day's deployments: pages of this size, at most this many.
inline constexpr int kDayPageSize = 100;
inline constexpr int kDayPages = 10;
inline constexpr int kExcerpt = 200;
// Runtime logs arrive as a stream of lines; only the newest this many are kept.
inline constexpr int kMaxRuntimeLines = 1000;

// Who a request is for: the token and, when a Workspace ID is set, the team, sent as `teamId` on every request.
struct Scope {
    Scope(QString t = {}, QString team = {}) : token(std::move(t)), teamId(std::move(team)) {} // NOLINT: a token alone is a scope
    QString token;
    QString teamId;
};

// "Vercel 500: Internal Server Error — <first 200 characters of the body>".
QString readFailure(const HttpResponse& response);
// "Vercel redeploy 403: <first 200 characters of the body>".
FailureText actionFailure(QString action);
// The cursor of the page after this one: the last `createdAt` of a full page.
std::optional<qint64> nextCursorOf(const QList<Deployment>& page);
// A single object, answered bare or wrapped in `member`; none when neither holds an object.
std::optional<QJsonObject> objectOrWrapped(const QJsonValue& answer, const char* member);

// The published answers next to the older shapes the records are named after: a deployment's `id`, `ready` and
// `created`; a build event's `payload` and `level`; a runtime line's `rowId`, `source`, `timestampInMs` and
// `responseStatusCode`.
QJsonObject deploymentObject(QJsonObject d);
QJsonObject buildEventObject(QJsonObject e);
QJsonObject runtimeLogObject(QJsonObject l);
// A runtime-log answer: one JSON object per line (lines that do not read are skipped; the newest
// kMaxRuntimeLines are kept), or one document holding the list.
QList<RuntimeLog> runtimeLogLines(const QByteArray& body);

// A redeploy is a new deployment from an existing one; it goes to production only when the original did.
QJsonObject redeployBody(const QString& deploymentId, const QString& name, const std::optional<QString>& target);

} // namespace vercel

class VercelClient {
public:
    using Scope = vercel::Scope;
    // The Workspace ID in force now (empty: the personal account).
    using TeamSource = std::function<QString()>;

    VercelClient(RequestWithBackoff& request, QUrl base, TeamSource team = {});

    QString team() const { return m_team ? m_team() : QString(); }
    Scope scope(const QString& token) const { return {token, team()}; }
    ProviderHttp& http() { return m_http; }

    template <class T> using Read = QCoro::Task<Result<T>>;

    Read<QList<vercel::Deployment>> listDeployments(Scope s, int limit = vercel::kPageSize, Abort abort = {});
    Read<QList<vercel::Deployment>> listDeploymentsPage(Scope s, std::optional<qint64> cursor, Abort abort = {});
    // The deployments created since `sinceMs` ("since", then "until" the oldest one read), at most kDayPages pages.
    Read<vercel::DayDeployments> countDeploymentsSince(Scope s, qint64 sinceMs, Abort abort = {});
    Read<vercel::Deployment> getDeployment(Scope s, QString deploymentId, Abort abort = {});
    Read<QList<vercel::BuildEvent>> listDeploymentEvents(Scope s, QString deploymentId, Abort abort = {});
    Read<QList<vercel::Alias>> listDeploymentAliases(Scope s, QString deploymentId, Abort abort = {});
    Read<QList<vercel::RuntimeLog>> listDeploymentLogs(Scope s, QString projectId, QString deploymentId, Abort abort = {});
    Read<QList<vercel::Project>> listProjects(Scope s, Abort abort = {});
    Read<vercel::Project> getProject(Scope s, QString projectId, Abort abort = {});
    Read<QList<vercel::Domain>> listProjectDomains(Scope s, QString projectId, Abort abort = {});
    Read<QList<vercel::EnvVar>> listProjectEnvVars(Scope s, QString projectId, Abort abort = {});
    Read<QList<vercel::Webhook>> listProjectWebhooks(Scope s, QString projectId, Abort abort = {});
    Read<vercel::User> getUser(Scope s, Abort abort = {});
    Read<QList<vercel::Team>> listTeams(Scope s, Abort abort = {});
    Read<QList<vercel::TeamMember>> listTeamMembers(Scope s, QString teamId, Abort abort = {});
    Read<QList<vercel::GitNamespace>> listGitNamespaces(Scope s, Abort abort = {});
    Read<QList<vercel::GitRepo>> listGitRepos(Scope s, QString namespaceId, Abort abort = {});

    QCoro::Task<Result<QJsonValue>> redeployDeployment(Scope s, QString deploymentId, QString name,
                                                       std::optional<QString> target);
    QCoro::Task<Result<QJsonValue>> cancelDeployment(Scope s, QString deploymentId);
    QCoro::Task<Result<QJsonValue>> createProject(Scope s, QJsonObject payload);
    QCoro::Task<Result<QJsonValue>> createEnvVar(Scope s, QString projectId, QJsonObject variable);
    QCoro::Task<Result<QJsonValue>> deleteEnvVar(Scope s, QString projectId, QString envId);

private:
    QCoro::Task<Result<QJsonValue>> get(const Scope& s, const QString& pathAndQuery, Abort abort);
    QCoro::Task<Result<QJsonValue>> act(const Scope& s, QByteArray method, const QString& pathAndQuery,
                                        std::optional<QJsonValue> body, const char* action);

    ProviderHttp m_http;
    TeamSource m_team;
};

} // namespace corvane
