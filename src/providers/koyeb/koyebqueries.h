// The cached Koyeb queries every view reads (keys carry the token's fingerprint, never the token) and the actions
// with the lists they bring up to date.
#pragma once

#include "koyebclient.h"
#include "providers/kit/querykit.h"

namespace corvane::koyeb {

QueryKey appsKey(const QString& token);
QueryKey secretsKey(const QString& token);

QueryOptions appsQuery(KoyebClient& client, const QString& token);
QueryOptions servicesQuery(KoyebClient& client, const QString& token);
QueryOptions serviceQuery(KoyebClient& client, const QString& token, const QString& serviceId);
QueryOptions serviceDeploymentsQuery(KoyebClient& client, const QString& token, const QString& serviceId);
QueryOptions allDeploymentsQuery(KoyebClient& client, const QString& token);
// The instances of the service's active deployment (`deploymentId`; empty: every deployment's).
QueryOptions instancesQuery(KoyebClient& client, const QString& token, const QString& serviceId,
                            const QString& deploymentId = {});
QueryOptions domainsQuery(KoyebClient& client, const QString& token, const QString& appId);
QueryOptions secretsQuery(KoyebClient& client, const QString& token);
QueryOptions regionsQuery(KoyebClient& client, const QString& token);
// A deployment's "build" or "runtime" log from `startMs` to `endMs`; an `endMs` of 0 means "until now" (read again
// every 15 s). Never stored.
QueryOptions logsQuery(KoyebClient& client, const Clock& clock, const QString& token, const QString& deploymentId,
                       const QString& type, qint64 startMs, qint64 endMs);

// Every Koyeb query kind, for restoring the stored cache (the secrets list is never stored).
QList<QueryKind> queryKinds();

// Each reads the token when it runs. The service and deployment actions refresh their lists after a failure too,
// so the lists show what really happened.
std::unique_ptr<Mutation<NewSecret>> createSecretMutation(KoyebClient& client, AppStore& store, QueryCache& cache);
std::unique_ptr<Mutation<QString>> deleteSecretMutation(KoyebClient& client, AppStore& store, QueryCache& cache);
std::unique_ptr<Mutation<QString>> redeployMutation(KoyebClient& client, AppStore& store, QueryCache& cache);
std::unique_ptr<Mutation<QString>> pauseMutation(KoyebClient& client, AppStore& store, QueryCache& cache);
std::unique_ptr<Mutation<QString>> resumeMutation(KoyebClient& client, AppStore& store, QueryCache& cache);
std::unique_ptr<Mutation<QString>> cancelDeploymentMutation(KoyebClient& client, AppStore& store, QueryCache& cache);
std::unique_ptr<Mutation<QJsonObject>> createAppMutation(KoyebClient& client, AppStore& store, QueryCache& cache);

} // namespace corvane::koyeb
