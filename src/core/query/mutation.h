// Actions (redeploy, suspend, create, delete) as mutations: no retries, flags for the view, callbacks, and
// the key prefixes to invalidate once the action is done.
#pragma once

#include "core/async.h"
#include "querycache.h"

#include <QList>

namespace corvane {

class MutationBase : public QObject {
    Q_OBJECT
public:
    bool isPending() const { return m_pending; }
    bool isError() const { return m_error.has_value(); }
    bool isSuccess() const { return m_success; }
    const std::optional<Error>& error() const { return m_error; }

signals:
    void changed();

protected:
    explicit MutationBase(QueryCache& cache) : m_cache(&cache) {}
    void setRunning()
    {
        m_pending = true;
        m_success = false;
        m_error.reset();
        changedEverywhere();
    }
    void setFinished(std::optional<Error> error)
    {
        m_pending = false;
        m_success = !error;
        m_error = std::move(error);
        changedEverywhere();
    }
    void changedEverywhere()
    {
        emit changed();
        if (m_cache)
            m_cache->noteMutationChange();
    }

    QPointer<QueryCache> m_cache;

private:
    bool m_pending = false;
    bool m_success = false;
    std::optional<Error> m_error;
};

template <typename Vars, typename Out = QJsonValue> class Mutation final : public MutationBase {
public:
    struct Options {
        std::function<QCoro::Task<Result<Out>>(Vars)> action;
        std::function<void(const Out&, const Vars&)> onSuccess;
        std::function<void(const Error&, const Vars&)> onError;
        QList<QueryKey> invalidates;
        // Prefixes that depend on the input (one project's list, say), invalidated like `invalidates`.
        std::function<QList<QueryKey>(const Vars&)> invalidatesFor;
        // Also refresh after a failure, so lists show the real state after a half-done action.
        bool invalidateOnError = false;
    };

    Mutation(QueryCache& cache, Options options) : MutationBase(cache), m_options(std::move(options)) {}

    // Fire and forget: the outcome reaches the callbacks and the flags only.
    void mutate(Vars vars) { mutateAsync(std::move(vars)); }

    QCoro::Task<Result<Out>> mutateAsync(Vars vars)
    {
        setRunning();
        QCoro::Task<Result<Out>> work = m_options.action(vars);
        return tee(std::move(work), guard(this, [this, vars](const Result<Out>& result) { finish(result, vars); }));
    }

private:
    void finish(const Result<Out>& result, const Vars& vars)
    {
        if (m_cache && (result.ok() || m_options.invalidateOnError)) {
            QList<QueryKey> prefixes = m_options.invalidates;
            if (m_options.invalidatesFor)
                prefixes += m_options.invalidatesFor(vars);
            for (const QueryKey& prefix : std::as_const(prefixes))
                m_cache->invalidate(prefix);
        }
        if (result) {
            setFinished(std::nullopt);
            if (m_options.onSuccess)
                m_options.onSuccess(result.value(), vars);
        } else {
            setFinished(result.error());
            if (m_options.onError)
                m_options.onError(result.error(), vars);
        }
    }

    Options m_options;
};

} // namespace corvane
