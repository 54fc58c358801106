// Waiting that a caller can give up on.
#pragma once

#include "host/net/http.h"
#include "scheduler.h"

#include <QCoroTask>
#include <QPointer>

#include <coroutine>
#include <optional>

namespace corvane {

// co_await sleepUnlessAborted(...) → true when the full time passed, false when `abort` fired (at once if
// it had fired already). The wait is cancelled with the awaiting frame: a destroyed coroutine leaves no timer or
// connection behind.
class SleepUnlessAborted {
public:
    SleepUnlessAborted(Scheduler& scheduler, qint64 ms, QPointer<AbortSignal> abort)
        : m_scheduler(scheduler)
        , m_ms(ms)
        , m_abort(std::move(abort))
    {
    }
    // Moved only before it is awaited (the coroutine machinery may move it into place).
    SleepUnlessAborted(SleepUnlessAborted&&) = default;
    SleepUnlessAborted& operator=(SleepUnlessAborted&&) = delete;
    ~SleepUnlessAborted() { QObject::disconnect(m_connection); }

    bool await_ready() const { return m_abort && m_abort->isAborted(); }
    void await_suspend(std::coroutine_handle<> h)
    {
        m_timer = m_scheduler.schedule(m_ms, [this, h] {
            QObject::disconnect(m_connection);
            h.resume();
        });
        if (m_abort)
            m_connection = QObject::connect(m_abort.data(), &AbortSignal::aborted, m_abort.data(), [this, h] {
                m_timer.cancel();
                QObject::disconnect(m_connection);
                m_interrupted = true;
                h.resume();
            });
    }
    bool await_resume() const { return !m_interrupted && !(m_abort && m_abort->isAborted()); }

private:
    Scheduler& m_scheduler;
    qint64 m_ms;
    QPointer<AbortSignal> m_abort;
    ScheduledCall m_timer;
    QMetaObject::Connection m_connection;
    bool m_interrupted = false;
};

inline SleepUnlessAborted sleepUnlessAborted(Scheduler& scheduler, qint64 ms, QPointer<AbortSignal> abort = {})
{
    return SleepUnlessAborted(scheduler, ms, std::move(abort));
}

// `fn` made safe to hand to work that may outlive `owner`: calling it does nothing once `owner` is gone.
template <typename Owner, typename Fn>
auto guard(Owner* owner, Fn fn)
{
    return [alive = QPointer<Owner>(owner), fn = std::move(fn)](auto&&... args) mutable {
        if (alive)
            fn(std::forward<decltype(args)>(args)...);
    };
}

// Calls `fn` on the next turn of `owner`'s event loop, or never when `owner` goes first: for work that must not run
// inside the handler that asks for it (deleting the widget whose signal is being handled, a reentrant update).
template <typename Fn>
void later(QObject* owner, Fn fn)
{
    QMetaObject::invokeMethod(owner, std::move(fn), Qt::QueuedConnection);
}

// Awaits `work` and then calls `then(result)` only while `owner` lives; the result is handed on either way. The one
// guard for an owner that continues after asynchronous work: `work` itself must not touch the owner (give it
// what it needs as parameters), and `then` is a plain function, never a coroutine.
template <typename T, typename Owner, typename Then>
QCoro::Task<T> thenWhileAlive(QCoro::Task<T> work, Owner* owner, Then then)
{
    QPointer<Owner> alive(owner);
    T result = co_await std::move(work);
    if (alive)
        then(result);
    co_return result;
}

} // namespace corvane
