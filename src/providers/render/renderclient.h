// The only way to the Render REST API: stateless operations that take the token first and answer with typed
// records, or a failure whose message names the status and never holds the token.
#pragma once

#include "providers/kit/providerhttp.h"
#include "records.h"

#include <QJsonObject>

namespace corvane {

namespace render {

inline constexpr int kPageSize = 100;
// Render allows about 400 reads a minute: no list is followed past this many items.
inline constexpr int kMaxServices = 2000;
inline constexpr int kMaxItems = 1000;
inline constexpr int kExcerpt = 200;

// "Render deploy error 409: <first 200 characters of the body>".
FailureText actionFailure(QString prefix);

// The items of a list of wrappers ([{cursor, service:{...}}]), each unwrapped from `member`; a bare item is taken
// as it is.
QJsonArray unwrapped(const QJsonArray& wrappers, const char* member);
// The cursor of a full page's last wrapper: where the next page starts; none after a short page.
std::optional<QString> nextCursor(const QJsonArray& page, int limit);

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

} // namespace render

class RenderClient {
public:
    RenderClient(RequestWithBackoff& request, QUrl base);

    ProviderHttp& http() { return m_http; }

    template <class T> using Read = QCoro::Task<Result<T>>;

    // Every page, 100 at a time, until a short page (at most kMaxServices).
    Read<QList<render::Service>> listServices(QString token, Abort abort = {});
    Read<render::Service> getService(QString token, QString serviceId, Abort abort = {});
    Read<QList<render::Deploy>> listDeploys(QString token, QString serviceId, int limit = 5, Abort abort = {});
    // Every workspace the key sees; the first is the one shown.
    Read<QList<render::Owner>> listOwners(QString token, Abort abort = {});
    Read<render::Owner> getOwner(QString token, Abort abort = {});
    Read<QList<render::EnvVar>> listEnvVars(QString token, QString serviceId, Abort abort = {});
    Read<QList<render::CustomDomain>> listCustomDomains(QString token, QString serviceId, Abort abort = {});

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
