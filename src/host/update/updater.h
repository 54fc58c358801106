// The host's updater: fetches the release manifest, downloads the installer for this system with progress,
// checks its minisign signature and hands only verified bytes to the installer. Every address it reaches,
// redirects included, is https on the manifest's origin or one of the configured download origins.
#pragma once

#include "host/net/allowlist.h"
#include "host/net/downloader.h"
#include "installer.h"
#include "updateservice.h"

#include <QObject>

namespace corvane {

struct UpdaterConfig {
    QUrl endpoint;
    QString publicKey;               // base64 of the minisign public-key file
    QList<QUrl> downloadOrigins;     // besides the endpoint's own
    QString currentVersion;
    QString target;
    qint64 maxDownloadBytes = qint64(512) << 20;
    QString downloadDirectory;       // a private folder is made inside it per download
};

namespace updatetext {
inline QString downloadFailed(int status)
{
    return QStringLiteral("Download request failed with status: ") + QString::number(status);
}
} // namespace updatetext

class Updater final : public QObject, public UpdateService {
    Q_OBJECT
public:
    static constexpr qint64 kMaxManifestBytes = 1 << 20;
    static constexpr int kMaxRedirects = 10;

    Updater(UpdaterConfig config, Downloader& downloader, UpdateInstaller& installer, QObject* parent = nullptr);
    // Gives up whatever is in flight; its callers see "Request canceled".
    ~Updater() override;

    QCoro::Task<Result<std::optional<UpdateInfo>>> check() override;
    QCoro::Task<Status> downloadAndInstall(UpdateInfo update, QObject* context,
                                           std::function<void(const DownloadEvent&)> onEvent) override;
    void restart() override;

    bool busy() const { return m_busy; }

    // Where one answer's head and body go (defined with the updater).
    class Sink;

private:
    QCoro::Task<Status> fetch(QUrl url, Sink& sink);
    QCoro::Task<Status> installVerified(UpdateInfo update, QObject* context,
                                        std::function<void(const DownloadEvent&)> onEvent);

    UpdaterConfig m_config;
    AllowList m_allowed;
    Downloader& m_downloader;
    UpdateInstaller& m_installer;
    AbortSignal m_abort;
    bool m_busy = false;
};

} // namespace corvane
