// The program's settings: the values built into it, plus the few a user settings file may override.
#pragma once

#include "result.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QNetworkProxy>
#include <QSize>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <optional>

namespace corvane {

struct WindowSettings {
    QString label;
    QString title;
    QSize initialSize;
    QSize minimumSize;
    QSize maximumSize;
};

struct TrayMenuEntry {
    QString id;
    QString text;
};

struct TraySettings {
    QString tooltip;
    QList<TrayMenuEntry> menu;
};

struct AppSettings {
    QString productName;
    QString version;
    QString description;
    QString applicationId;
    QString companyName;
    WindowSettings window;
    TraySettings tray;
    // Provider key ("vercel", "render", ...) to the API base address the clients append their paths to.
    QMap<QString, QUrl> apiBaseUrls;
    // Where the release manifest is; empty: no update check.
    QUrl updaterEndpoint;
    // Base64 of the minisign public-key file; empty: nothing is downloaded or installed.
    QString updaterPublicKey;
    // Origins installers may be downloaded from (redirects included), besides the manifest's own.
    QList<QUrl> updaterDownloadOrigins;
    // Set: every request goes through this proxy. Unset: the system's proxy configuration.
    std::optional<QNetworkProxy> proxy;
    // Extra trust anchors, for TLS-inspecting proxies and loopback tests; added to the system ones.
    QList<QSslCertificate> trustedCaCertificates;
    // How long the event log keeps what it has seen.
    int eventLogRetentionDays = 30;
    // The notification channels as saved (nothing secret); read by the channels' own reader.
    QJsonArray notificationChannels;
    // The user settings file these came from; empty when none was read.
    QString userSettingsPath;
};

inline constexpr int kMaxEventLogRetentionDays = 3650;

// The user settings file: <per-user config folder>/settings.json.
QString defaultUserSettingsPath();

// The built-in values, then the overrides of `userSettingsPath` when that file exists.
Result<AppSettings> buildSettings(const QString& userSettingsPath);

// Sets one key of the user settings file and keeps every other as it is; the file is replaced atomically and
// stays readable by the user only. A file that cannot be read as a JSON object is never overwritten.
Status writeUserSetting(const QString& userSettingsPath, const QString& key, const QJsonValue& value);

// Builds the settings on a short-lived thread with an 8 MiB stack and waits for it, as start-up requires.
Result<AppSettings> buildSettingsOnStartupThread(const QString& userSettingsPath);

} // namespace corvane
