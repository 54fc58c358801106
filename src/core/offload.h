// Work that needs nothing of the window's thread — reading answers into records, derivations over big lists — runs
// on a pool and hands back its result, which nobody changes afterwards. The program names the pool once at start;
// without one (tests, the look tool) the work runs at once on the caller's thread, so virtual time still drives
// everything and a test needs no event loop for it.
#pragma once

#include "host/platform/threadpriority.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QFuture>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <type_traits>

class QThreadPool;

namespace corvane {

// Null: no pool (the default). Set before the first request and left for the program's life.
void setOffloadPool(QThreadPool* pool);
QThreadPool* offloadPool();

namespace detail {
// The result is taken out of the future, not copied: the future's own copy would otherwise be the last, and a
// big answer would be freed on the window's thread when the future goes.
template <class R> QCoro::Task<R> resultOf(QFuture<R> future)
{
    if (!future.isFinished()) {
        QFutureWatcher<R> watcher;
        watcher.setFuture(future);
        if (!future.isFinished())
            co_await qCoro(&watcher, &QFutureWatcherBase::finished);
    }
    co_return future.takeResult();
}
} // namespace detail

// `work` holds only copies: it must not reach back into objects of the window's thread while it runs. It is moved
// to the pool, so what it holds (a whole answer) is also freed there. Inside a coroutine, name the work and pass it
// with std::move: g++ 12 destroys a temporary of an awaited expression twice (see lifetime rule 7 in
// docs/architecture.md). A finished future is awaited without waiting.
template <class F> QCoro::Task<std::invoke_result_t<std::decay_t<F>&>> offload(F&& work)
{
    static_assert(!std::is_lvalue_reference_v<F>, "offload takes its work by std::move");
    QThreadPool* pool = offloadPool();
    if (!pool)
        return detail::resultOf(QtFuture::makeReadyFuture(work()));
    return detail::resultOf(QtConcurrent::run(pool, [work = std::move(work)]() mutable {
        runBehindWindow();
        return work();
    }));
}

} // namespace corvane
