// Waiting that a caller can give up on, and continuing after a task whose result is awaited elsewhere.
#pragma once

#include "host/lifetime.h"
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

// Awaits `work`, shows its result to `fn` and hands it on: for a continuation (`guard`ed, when it reaches an
// owner) of work whose result someone else awaits. `fn` is a plain function, never a coroutine; `work` itself must
// not touch the owner (give it what it needs as parameters).
template <typename T, typename Fn>
QCoro::Task<T> tee(QCoro::Task<T> work, Fn fn)
{
    T result = co_await std::move(work);
    fn(std::as_const(result));
    co_return result;
}

} // namespace corvane
