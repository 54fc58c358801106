// What every provider's queries and mutations share: keys that carry the token's fingerprint (never the
// token), typed queries whose answers become cache records, the kinds the cache may restore, and the token of a
// provider as it is when an action runs.
#pragma once

#include "core/appstore.h"
#include "core/providerkey.h"
#include "core/query/mutation.h"
#include "core/query/querycache.h"
#include "core/tokenfingerprint.h"
#include "providerhttp.h"

#include <initializer_list>

namespace corvane::kit {

inline QString tokenOf(const AppStore& store, ProviderKey provider) { return store.state().tokens.value(provider); }

// Makes a provider's status follow the answers of its reads: 401/403 refused, no answer unreachable, any other
// answer connected. An answer for a token no longer stored changes nothing.
inline ProviderHttp::ReadObserver statusReporter(AppStore& store, ProviderKey provider)
{
    return [&store, provider](const QString& token, int httpStatus) {
        if (token.isEmpty() || tokenOf(store, provider) != token)
            return;
        const ServiceStatus status = statusAfterAnswer(httpStatus);
        if (store.state().serviceStatus.value(provider) != status)
            store.setServiceStatus(provider, status);
    };
}

// [provider, kind]
QueryKey prefix(ProviderKey provider, const QString& kind);
// [provider, kind, fingerprint, rest...]
QueryKey key(ProviderKey provider, const QString& kind, const QString& token, std::initializer_list<QJsonValue> rest = {});

template <class T> using Fetch = std::function<QCoro::Task<Result<T>>(Abort)>;

// A listing is held as its plain list, marked partial when more remained on the service.
template <class T> QCoro::Task<Result<QueryDataPtr>> asData(QCoro::Task<Result<T>> work)
{
    Result<T> r = co_await std::move(work);
    if (!r)
        co_return r.error();
    if constexpr (IsListed<T>::value) {
        const bool more = r.value().more;
        co_return makeData(QList<typename IsListed<T>::Item>(std::move(r).value()), more);
    } else {
        co_return makeData(std::move(r).value());
    }
}

struct Freshness {
    qint64 staleTime = 30000;
    qint64 refetchInterval = 60000;
};

// A query whose answer is a `T` of records.
template <class T> QueryOptions query(QueryKey key, Fetch<T> fetch, bool enabled, Freshness freshness = {})
{
    QueryOptions o;
    o.key = std::move(key);
    o.fetch = [fetch = std::move(fetch)](Abort abort) { return asData<T>(fetch(std::move(abort))); };
    o.enabled = enabled;
    o.staleTime = freshness.staleTime;
    o.refetchInterval = freshness.refetchInterval;
    return o;
}

// The kind that lets the cache read a stored `T` back; `persist` false for records that hold secret values.
template <class T> QueryKind kind(QueryKey prefix, bool persist = true)
{
    return QueryKind{std::move(prefix), persist ? decoderFor<T>() : QueryDecode(), persist};
}

// A mutation that reads its provider's token when it runs.
template <class Vars, class Out = QJsonValue> struct Action {
    std::function<QCoro::Task<Result<Out>>(QString token, Vars vars)> run;
    QList<QueryKey> invalidates;
    std::function<QList<QueryKey>(const QString& token, const Vars&)> invalidatesFor;
    bool invalidateOnError = false;
};

template <class Vars, class Out = QJsonValue>
std::unique_ptr<Mutation<Vars, Out>> mutation(AppStore& store, QueryCache& cache, ProviderKey provider, Action<Vars, Out> action)
{
    typename Mutation<Vars, Out>::Options o;
    o.action = [&store, provider, run = action.run](Vars vars) { return run(tokenOf(store, provider), vars); };
    o.invalidates = std::move(action.invalidates);
    if (action.invalidatesFor)
        o.invalidatesFor = [&store, provider, f = action.invalidatesFor](const Vars& vars) { return f(tokenOf(store, provider), vars); };
    o.invalidateOnError = action.invalidateOnError;
    return std::make_unique<Mutation<Vars, Out>>(cache, std::move(o));
}

} // namespace corvane::kit
