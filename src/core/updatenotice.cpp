/*
 * Runs the update notice as a small state machine over the service's asynchronous calls.
 * `checkOnce` fills in the version on offer; `install` checks again and hands the fresh result to
 * the download, whose events feed the progress. State changes are announced through `changed`, and
 * errors of an install attempt end in `fail`, which clears the busy flag so that `install` works
 * again.
 */
#include "updatenotice.h"

#include <QCoroTask>

#include <cmath>

namespace corvane {

UpdateNotice::UpdateNotice(UpdateService& service, QObject* parent)
    : QObject(parent)
    , m_service(service)
{
}

int UpdateNotice::progressPercent(qint64 received, qint64 total)
{
    if (total <= 0)
        return 0;
    // 2 of 3 bytes give 66.7, rounded to 67; more bytes than announced stay at 100.
    return std::clamp(int(std::lround(double(received) / double(total) * 100.0)), 0, 100);
}

void UpdateNotice::checkOnce()
{
    if (m_checked)
        return;
    // Set before the reply arrives, so a second call cannot start another check, even after a
    // failure.
    m_checked = true;
    QCoro::connect(m_service.check(), this, [this](const Result<std::optional<UpdateInfo>>& r) {
        if (!r || !r.value())
            return;
        m_available = true;
        m_version = r.value()->version;
        emit changed();
    });
}

void UpdateNotice::install()
{
    if (m_busy)
        return;
    m_busy = true;
    m_error.clear();
    emit changed();
    QCoro::connect(m_service.check(), this, [this](const Result<std::optional<UpdateInfo>>& r) { onRecheck(r); });
}

void UpdateNotice::onRecheck(const Result<std::optional<UpdateInfo>>& r)
{
    if (!r) {
        fail(r.error().message);
        return;
    }
    if (!r.value()) { // nothing newer any more: the notice stays as it was
        m_busy = false;
        emit changed();
        return;
    }
    m_downloading = true;
    m_total = 0;
    m_received = 0;
    m_progress = 0;
    emit changed();
    QCoro::connect(m_service.downloadAndInstall(*r.value(), this, [this](const DownloadEvent& e) { onEvent(e); }), this,
                   [this](const Status& s) { onInstalled(s); });
}

void UpdateNotice::onEvent(const DownloadEvent& e)
{
    switch (e.kind) {
    // Without a content length the total is 0, which keeps the percentage at 0 throughout.
    case DownloadEvent::Kind::Started: m_total = e.contentLength.value_or(0); break;
    case DownloadEvent::Kind::Progress:
        m_received += e.chunkLength;
        m_progress = progressPercent(m_received, m_total);
        break;
    case DownloadEvent::Kind::Finished: break;
    }
    emit changed();
}

void UpdateNotice::onInstalled(const Status& result)
{
    if (!result) {
        fail(result.error().message);
        return;
    }
    // `m_busy` stays set here, so `install` does nothing while the restart is pending.
    m_service.restart();
}

void UpdateNotice::fail(const QString& message)
{
    m_busy = false;
    m_downloading = false;
    m_error = message;
    emit changed();
    emit failed(message);
}

} // namespace corvane
