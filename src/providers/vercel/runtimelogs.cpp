/*
 * Keeps one long-lived HTTP transfer of log lines going and turns its bytes into a bounded list
 * without repeated ids. open() starts a transfer whose chunks go through feed(), the line splitter
 * and take() into m_entries; its end reaches ended(), which can schedule the next open(). Each
 * opening takes a new m_run number, and stop() advances it too, so chunks and endings of an
 * earlier transfer are recognised and ignored.
 */
#include "runtimelogs.h"

#include "vercelclient.h"
#include "host/lifetime.h"

#include <QCoroCore>
#include <QJsonDocument>

namespace corvane::vercel {

RuntimeLogStream::RuntimeLogStream(VercelClient& client, Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_client(client)
    , m_scheduler(scheduler)
{
}

RuntimeLogStream::~RuntimeLogStream()
{
    // The transfer ends now, before this object is gone: nothing of it reaches back here, and nobody is told.
    blockSignals(true);
    stop();
}

void RuntimeLogStream::start(const QString& token, const QString& projectId, const QString& deploymentId)
{
    // Asking again for the stream already running or waiting to reopen changes nothing; from Idle
    // or Failed the same call starts over.
    if (token == m_token && projectId == m_projectId && deploymentId == m_deploymentId && m_state != State::Idle &&
        m_state != State::Failed)
        return;
    stop();
    // The same deployment keeps its lines and ids, so what the new stream repeats is dropped by
    // take().
    if (deploymentId != m_deploymentId) {
        m_entries.clear();
        m_seen.clear();
    }
    m_token = token;
    m_projectId = projectId;
    m_deploymentId = deploymentId;
    open();
}

void RuntimeLogStream::stop()
{
    m_reopen.cancel();
    ++m_run;
    if (m_abort) {
        // The member is cleared before abort() runs, so code reached from there finds no signal to
        // end a second time.
        AbortSignal* abort = m_abort;
        m_abort = nullptr;
        abort->abort();
        abort->deleteLater();
    }
    if (m_state != State::Idle) {
        m_state = State::Idle;
        emit changed();
    }
}

void RuntimeLogStream::open()
{
    if (m_token.isEmpty() || m_projectId.isEmpty() || m_deploymentId.isEmpty())
        return;
    m_abort = new AbortSignal(this);
    // Drops the half line a former transfer may have left, which must not run into the first line
    // of this one.
    m_splitter.finish();
    m_state = State::Connecting;
    m_failure.clear();
    const quint64 run = ++m_run;
    // The sink reaches this object only while it lives; the transfer is aborted before it goes.
    ChunkSink sink = guard(this, [this, run](QByteArrayView chunk) { return m_run == run && feed(chunk); });
    QCoro::connect(m_client.streamDeploymentLogs(m_client.scope(m_token), m_projectId, m_deploymentId, std::move(sink),
                                                 m_abort),
                   this, [this, run](const Result<HttpResponse>& r) { ended(r, run); });
    emit changed();
}

bool RuntimeLogStream::feed(QByteArrayView chunk)
{
    const qsizetype before = m_entries.size();
    const bool wasLive = m_state == State::Live;
    m_state = State::Live;
    for (const QByteArray& line : m_splitter.feed(chunk))
        take(line);
    if (m_entries.size() != before || !wasLive)
        emit changed();
    return true;
}

void RuntimeLogStream::take(const QByteArray& line)
{
    const QByteArray trimmed = line.trimmed();
    if (trimmed.isEmpty())
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(trimmed);
    if (!doc.isObject())
        return;
    const RuntimeLog entry = record::recordFromObject<RuntimeLog>(runtimeLogObject(doc.object()));
    // An entry without an id cannot be recognised as a repeat and is kept each time it arrives.
    if (!entry.id.isEmpty()) {
        if (m_seen.contains(entry.id))
            return;
        m_seen.insert(entry.id);
    }
    m_entries.append(entry);
    if (m_entries.size() > kMaxRuntimeLines) {
        const qsizetype drop = m_entries.size() - kMaxRuntimeLines;
        // The ids go first, while the entries are still there to name them; m_seen thus stays as
        // bounded as the list.
        for (qsizetype i = 0; i < drop; ++i)
            m_seen.remove(m_entries.at(i).id);
        m_entries.remove(0, drop);
    }
}

void RuntimeLogStream::ended(const Result<HttpResponse>& r, quint64 run)
{
    if (run != m_run)
        return;
    // The last line may come without a newline and still be in the splitter.
    take(m_splitter.finish());
    if (m_abort) {
        m_abort->deleteLater();
        m_abort = nullptr;
    }
    if (!r) {
        // The state stays Failed during the 3 * 5000 = 15000 ms before a retry; open() then clears
        // the failure text.
        m_state = State::Failed;
        m_failure = r.error().message;
        // A refusal stays refused; a network fault is tried again.
        if (r.error().httpStatus == 0 || r.error().httpStatus >= 500)
            m_reopen = m_scheduler.schedule(kReopenMs * 3, [this] { open(); });
    } else {
        // The service closed the stream (the deployment went quiet): it opens again and goes on.
        m_state = State::Waiting;
        m_reopen = m_scheduler.schedule(kReopenMs, [this] { open(); });
    }
    emit changed();
}

} // namespace corvane::vercel
