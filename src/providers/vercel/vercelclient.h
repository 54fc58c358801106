// The only way to the Vercel REST API: stateless operations that take the caller's scope (token and team) first
// and answer with typed records, or a failure whose message names the status and never holds the token.
#pragma once

#include "providers/kit/paging.h"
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
// A whole build log is read in one answer: it may be larger than a list.
inline constexpr qint64 kMaxBuildLogBytes = 64LL << 20;

// Who a request is for: the token and, when a Workspace ID is set, the team, sent as `teamId` on every request.
struct Scope {
    Scope(QString t = {}, QString team = {}) : token(std::move(t)), teamId(std::move(team)) {} // NOLINT: a token alone is a scope
    QString token;
    QString teamId;
};

// "Vercel 500: Internal Server Error — <Vercel's `error.message`, else the first 200 characters of the body>".
QString readFailure(const HttpResponse& response);
// "Vercel redeploy 403: <Vercel's `error.message`, else the first 200 characters of the body>".
FailureText actionFailure(QString action);

// One page of the deployments list and where the next one starts (`pagination.next`; none: the list ends).
struct DeploymentPage {
    DeploymentPage() = default; // not an aggregate: see HttpRequest in host/net/http.h
    QList<Deployment> items;
    std::optional<QString> next;
};

// Where the git-import lists come from: the providers Vercel links namespaces of.
inline const QStringList& gitProviders()
{
    static const QStringList kProviders{QStringLiteral("github"), QStringLiteral("gitlab"), QStringLiteral("bitbucket")};
    return kProviders;
}
// A search-repo answer's repositories: `{gitAccount, repos: [...]}` (or a bare list), the owner read from a text or
// an object's `name`/`login`/`slug`.
QList<GitRepo> gitReposOf(const QJsonValue& answer);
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

    // The newest `limit` deployments, marked `more` when the service holds older ones.
    Read<Listed<vercel::Deployment>> listDeployments(Scope s, int limit = vercel::kPageSize, Abort abort = {});
    // One page of kPageSize from `cursor` (the previous page's `pagination.next`), with the next page's cursor.
    Read<vercel::DeploymentPage> listDeploymentsPage(Scope s, std::optional<QString> cursor, Abort abort = {});
    // The deployments created since `sinceMs`, following `pagination.next` for at most kDayPages pages.
    Read<vercel::DayDeployments> countDeploymentsSince(Scope s, qint64 sinceMs, Abort abort = {});
    Read<vercel::Deployment> getDeployment(Scope s, QString deploymentId, Abort abort = {});
    // Every build event (`limit=-1`): a failed build's cause is in its last lines.
    Read<QList<vercel::BuildEvent>> listDeploymentEvents(Scope s, QString deploymentId, Abort abort = {});
    Read<QList<vercel::Alias>> listDeploymentAliases(Scope s, QString deploymentId, Abort abort = {});
    Read<QList<vercel::RuntimeLog>> listDeploymentLogs(Scope s, QString projectId, QString deploymentId, Abort abort = {});
    // The runtime log as it happens: each piece of the stream goes to `sink` as it arrives (see RuntimeLogStream).
    QCoro::Task<Result<HttpResponse>> streamDeploymentLogs(Scope s, QString projectId, QString deploymentId, ChunkSink sink,
                                                           Abort abort = {});
    // Every project (`from` = `pagination.next`), up to the paging caps.
    Read<Listed<vercel::Project>> listProjects(Scope s, Abort abort = {});
    Read<vercel::Project> getProject(Scope s, QString projectId, Abort abort = {});
    Read<Listed<vercel::Domain>> listProjectDomains(Scope s, QString projectId, Abort abort = {});
    Read<QList<vercel::EnvVar>> listProjectEnvVars(Scope s, QString projectId, Abort abort = {});
    // One variable with its value decrypted, where the token may read it.
    Read<vercel::EnvVar> getEnvVar(Scope s, QString projectId, QString envId, Abort abort = {});
    Read<QList<vercel::Webhook>> listProjectWebhooks(Scope s, QString projectId, Abort abort = {});
    Read<vercel::User> getUser(Scope s, Abort abort = {});
    Read<Listed<vercel::Team>> listTeams(Scope s, Abort abort = {});
    Read<Listed<vercel::TeamMember>> listTeamMembers(Scope s, QString teamId, Abort abort = {});
    // The namespaces of every git provider linked to the account (a provider not linked lists none).
    Read<QList<vercel::GitNamespace>> listGitNamespaces(Scope s, Abort abort = {});
    Read<QList<vercel::GitRepo>> listGitRepos(Scope s, QString namespaceId, QString provider, Abort abort = {});

    QCoro::Task<Result<QJsonValue>> redeployDeployment(Scope s, QString deploymentId, QString name,
                                                       std::optional<QString> target);
    QCoro::Task<Result<QJsonValue>> cancelDeployment(Scope s, QString deploymentId);
    QCoro::Task<Result<QJsonValue>> createProject(Scope s, QJsonObject payload);
    QCoro::Task<Result<QJsonValue>> createEnvVar(Scope s, QString projectId, QJsonObject variable);
    QCoro::Task<Result<QJsonValue>> deleteEnvVar(Scope s, QString projectId, QString envId);

private:
    QCoro::Task<Result<QJsonValue>> get(const Scope& s, const QString& pathAndQuery, Abort abort);
    template <class Item>
    Read<Listed<Item>> pages(const Scope& s, const QString& pathAndQuery, const char* member, const char* cursorParam,
                             Abort abort, QJsonObject (*shape)(QJsonObject) = nullptr,
                             paging::Caps caps = paging::Caps());
    QCoro::Task<Result<QJsonValue>> act(const Scope& s, QByteArray method, const QString& pathAndQuery,
                                        std::optional<QJsonValue> body, const char* action);

    ProviderHttp m_http;
    TeamSource m_team;
};

} // namespace corvane
