// Waiting that a caller can give up on.
#pragma once

#include "host/net/http.h"
#include "scheduler.h"

#include <QPointer>

namespace corvane {

// co_await sleepUnlessAborted(...) → true when the full time passed, false when `abort` fired (at once if
// it had fired already).
class SleepUnlessAborted {
public:
    SleepUnlessAborted(Scheduler& scheduler, qint64 ms, QPointer<AbortSignal> abort)
        : m_scheduler(scheduler)
        , m_ms(ms)
        , m_abort(std::move(abort))
    {
    }

    bool await_ready() const { return m_abort && m_abort->isAborted(); }
    void await_suspend(std::coroutine_handle<> h)
    {
        m_timer = m_scheduler.post(m_ms, [this, h] {
            QObject::disconnect(m_connection);
            h.resume();
        });
        if (m_abort)
            m_connection = QObject::connect(m_abort.data(), &AbortSignal::aborted, m_abort.data(), [this, h] {
                m_scheduler.cancel(m_timer);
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
    quint64 m_timer = 0;
    QMetaObject::Connection m_connection;
    bool m_interrupted = false;
};

inline SleepUnlessAborted sleepUnlessAborted(Scheduler& scheduler, qint64 ms, QPointer<AbortSignal> abort)
{
    return SleepUnlessAborted(scheduler, ms, std::move(abort));
}

} // namespace corvane
