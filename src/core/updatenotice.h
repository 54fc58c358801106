// The state behind the sidebar's update notice: one check when the shell first appears, then "Instalar y
// reiniciar →": check again, download with progress, install, restart. A failure ends the download state,
// keeps its message and allows another attempt.
#pragma once

#include "host/update/updateservice.h"

#include <QObject>

#include <optional>

namespace corvane {

class UpdateNotice final : public QObject {
    Q_OBJECT
public:
    explicit UpdateNotice(UpdateService& service, QObject* parent = nullptr);

    // Asks once; later calls do nothing. A failed check shows nothing.
    void checkOnce();
    // Does nothing while an install is under way.
    void install();

    bool available() const { return m_available; }
    std::optional<QString> version() const { return m_version; }
    bool downloading() const { return m_downloading; }
    bool busy() const { return m_busy; }
    int progress() const { return m_progress; }
    QString error() const { return m_error; }

    // Whole percent of `received` out of `total`, rounded; 0 while the total is unknown.
    static int progressPercent(qint64 received, qint64 total);

signals:
    void changed();
    void failed(const QString& message);

private:
    void onRecheck(const Result<std::optional<UpdateInfo>>& result);
    void onEvent(const DownloadEvent& event);
    void onInstalled(const Status& result);
    void fail(const QString& message);

    UpdateService& m_service;
    bool m_checked = false;
    bool m_available = false;
    std::optional<QString> m_version;
    bool m_busy = false; // from the button press until success or failure
    bool m_downloading = false;
    qint64 m_total = 0;
    qint64 m_received = 0;
    int m_progress = 0;
    QString m_error;
};

} // namespace corvane
