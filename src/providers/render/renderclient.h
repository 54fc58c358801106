// The only way to the Render REST API: stateless operations that take the token first and answer with typed
// records, or a failure whose message names the status and never holds the token.
#pragma once

#include "providers/kit/logtext.h"
#include "providers/kit/paging.h"
#include "records.h"

#include <QJsonObject>

namespace corvane {

namespace render {

inline constexpr int kPageSize = 100;
inline constexpr int kExcerpt = 200;

// "Render deploy error 409: <Render's `message`, else the first 200 characters of the body>".
FailureText actionFailure(QString prefix);

// The items of a list of wrappers ([{cursor, service:{...}}]), each unwrapped from `member`; a bare item is taken
// as it is.
QJsonArray unwrapped(const QJsonArray& wrappers, const char* member);

QList<Deploy> deploysOf(const QJsonValue& answer, const QString& serviceId);
QList<EnvVar> envVarsOf(const QJsonValue& answer);
QList<CustomDomain> customDomainsOf(const QJsonValue& answer);
// The service of an answer: wrapped in `service`, or bare with a text `id`.
std::optional<Service> serviceOf(const QJsonValue& answer);

struct DeployOptions {
    bool clearCache = false;
    QString commitId;
};
QJsonObject deployBody(const DeployOptions& options);

// A log read follows `nextStartTime` while `hasMore`, at most this many records.
inline constexpr int kMaxLogRecords = 5000;
// "/logs?ownerId=…&resource=…&direction=forward&limit=100&startTime=…&endTime=…" (times as ISO 8601 UTC).
QString logsPath(const QString& ownerId, const QString& serviceId, qint64 startMs, qint64 endMs);
// The records of one `/logs` answer: the level and type from their labels.
QList<logtext::LogRecord> logRecordsOf(const QJsonArray& logs);

} // namespace render

class RenderClient {
public:
    RenderClient(RequestWithBackoff& request, QUrl base);

    ProviderHttp& http() { return m_http; }

    template <class T> using Read = QCoro::Task<Result<T>>;

    // Every page, 100 at a time, until a short page (up to the paging caps).
    Read<Listed<render::Service>> listServices(QString token, Abort abort = {});
    Read<render::Service> getService(QString token, QString serviceId, Abort abort = {});
    Read<QList<render::Deploy>> listDeploys(QString token, QString serviceId, int limit = 5, Abort abort = {});
    // Every workspace the key sees; the first is the one shown.
    Read<Listed<render::Owner>> listOwners(QString token, Abort abort = {});
    Read<render::Owner> getOwner(QString token, Abort abort = {});
    Read<Listed<render::EnvVar>> listEnvVars(QString token, QString serviceId, Abort abort = {});
    Read<Listed<render::CustomDomain>> listCustomDomains(QString token, QString serviceId, Abort abort = {});
    // The service's logs (build and runtime) between two instants, oldest first, up to kMaxLogRecords.
    Read<Listed<logtext::LogRecord>> listLogs(QString token, QString ownerId, QString serviceId, qint64 startMs, qint64 endMs,
                                              Abort abort = {});

    // 201 with the deploy or 202 without a body: both succeed.
    QCoro::Task<Result<QJsonValue>> triggerDeploy(QString token, QString serviceId, render::DeployOptions options = {});
    QCoro::Task<Result<QJsonValue>> cancelDeploy(QString token, QString serviceId, QString deployId);
    QCoro::Task<Result<QJsonValue>> suspendService(QString token, QString serviceId);
    QCoro::Task<Result<QJsonValue>> resumeService(QString token, QString serviceId);
    QCoro::Task<Result<QJsonValue>> createService(QString token, QJsonObject payload);

private:
    QCoro::Task<Result<QJsonValue>> act(const QString& token, const QString& pathAndQuery,
                                        std::optional<QJsonValue> body, const char* prefix);

    ProviderHttp m_http;
};

} // namespace corvane
