// A deployment's runtime log as it happens: the service streams one JSON object per line for as long as the
// deployment lives; each line is shown as soon as it has arrived whole, the newest kMaxRuntimeLines are kept, and
// the stream closes when its owner goes. A stream the service ends is opened again a little later.
#pragma once

#include "core/scheduler.h"
#include "host/net/http.h"
#include "host/result.h"
#include "providers/kit/logtext.h"
#include "records.h"

#include <QObject>
#include <QPointer>
#include <QSet>

namespace corvane {

class AbortSignal;
class VercelClient;

namespace vercel {

class RuntimeLogStream final : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Connecting, Live, Waiting, Failed };
    // After the service ends a stream, the next one opens this much later.
    static constexpr qint64 kReopenMs = 5000;

    RuntimeLogStream(VercelClient& client, Scheduler& scheduler, QObject* parent = nullptr);
    ~RuntimeLogStream() override;

    // Opens the stream of that deployment (closing any other first).
    void start(const QString& token, const QString& projectId, const QString& deploymentId);
    void stop();

    const QList<RuntimeLog>& entries() const { return m_entries; }
    State state() const { return m_state; }
    // The failure that ended the stream, while it is Failed.
    const QString& failure() const { return m_failure; }

signals:
    void changed();

private:
    void open();
    bool feed(QByteArrayView chunk);
    void take(const QByteArray& line);
    void ended(const Result<HttpResponse>& result, quint64 run);

    VercelClient& m_client;
    Scheduler& m_scheduler;
    QString m_token;
    QString m_projectId;
    QString m_deploymentId;
    QList<RuntimeLog> m_entries;
    QSet<QString> m_seen; // ids of the held lines: a reopened stream repeats recent ones
    logtext::LineSplitter m_splitter;
    State m_state = State::Idle;
    QString m_failure;
    QPointer<AbortSignal> m_abort;
    ScheduledCall m_reopen;
    quint64 m_run = 0; // which opening an ending belongs to
};

} // namespace vercel
} // namespace corvane
