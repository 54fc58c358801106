// The only way to the Koyeb API: stateless operations that take the token first and answer with typed records, or
// a failure that names the status and Koyeb's own message and never holds the token.
#pragma once

#include "providers/kit/logtext.h"
#include "providers/kit/paging.h"
#include "records.h"

#include <QJsonObject>

namespace corvane {

namespace koyeb {

inline constexpr int kPageSize = 100;
inline constexpr int kServiceDeployments = 10;
inline constexpr int kAllDeployments = 50;
inline constexpr int kExcerpt = 200;

// "Koyeb apps error: 403", followed by ": " and Koyeb's `message` when the answer carries one.
FailureText readFailure(QString prefix);
// "Koyeb create app 400: <first 200 characters of the body>".
QString createAppFailure(const HttpResponse& r);

// The body of a new secret: the secret itself, a plain value.
QJsonObject secretBody(const QString& name, const QString& value);

// A service answer (bare or in `service`) with its running deployment's port, scaling and regions.
ServiceDetail serviceDetail(const QJsonValue& serviceAnswer, const QJsonValue& deploymentAnswer);

// A log read follows `pagination.next_start` while `has_more`, at most this many records.
inline constexpr int kMaxLogRecords = 10000;
// "/streams/logs/query?deployment_id=…&type=build|runtime&start=…&end=…&order=asc&limit=1000".
QString logsPath(const QString& deploymentId, const QString& type, qint64 startMs, qint64 endMs);
// The records of one log answer: the stream (stdout, stderr, koyeb) from its labels.
QList<logtext::LogRecord> logRecordsOf(const QJsonArray& data);

struct NewSecret {
    NewSecret(QString n = {}, QString v = {}) : name(std::move(n)), value(std::move(v)) {}
    QString name;
    QString value;
};
static_assert(!std::is_aggregate_v<NewSecret>);

} // namespace koyeb

class KoyebClient {
public:
    KoyebClient(RequestWithBackoff& request, QUrl base);

    // Reads (the ones that report the provider's status).
    ProviderHttp& http() { return m_json; }

    template <class T> using Read = QCoro::Task<Result<T>>;
    using Done = QCoro::Task<Result<QJsonValue>>;

    // Lists follow `offset` to their end (by `has_next`, or by `count` where the answer has no `has_next`), up to the
    // paging caps.
    Read<Listed<koyeb::App>> listApps(QString token, Abort abort = {});
    Read<Listed<koyeb::Service>> listServices(QString token, Abort abort = {});
    Read<koyeb::ServiceDetail> getService(QString token, QString serviceId, Abort abort = {});
    Read<QList<koyeb::Deployment>> listServiceDeployments(QString token, QString serviceId,
                                                          int limit = koyeb::kServiceDeployments, Abort abort = {});
    Read<QList<koyeb::Deployment>> listDeployments(QString token, int limit = koyeb::kAllDeployments, Abort abort = {});
    // The instances of the service's active deployment (without one, of every deployment of the service).
    Read<Listed<koyeb::Instance>> listInstances(QString token, QString serviceId, QString deploymentId = {}, Abort abort = {});
    Read<Listed<koyeb::Domain>> listDomains(QString token, QString appId, Abort abort = {});
    Read<Listed<koyeb::Secret>> listSecrets(QString token, Abort abort = {});
    Read<Listed<koyeb::Region>> listRegions(QString token, Abort abort = {});
    // A deployment's build or runtime log between two instants, oldest first, up to kMaxLogRecords.
    Read<Listed<logtext::LogRecord>> listLogs(QString token, QString deploymentId, QString type, qint64 startMs, qint64 endMs,
                                              Abort abort = {});

    // The created secret's record (never its value).
    Done createSecret(QString token, koyeb::NewSecret secret);
    Done deleteSecret(QString token, QString secretId);
    Done createApp(QString token, QJsonObject payload);
    Done redeployService(QString token, QString serviceId);
    Done pauseService(QString token, QString serviceId);
    Done resumeService(QString token, QString serviceId);
    Done cancelDeployment(QString token, QString deploymentId);

private:
    ProviderHttp m_json;  // reads and deletions: the JSON header set
    ProviderHttp m_plain; // actions: only the token (and the JSON type when a body goes)
};

} // namespace corvane
