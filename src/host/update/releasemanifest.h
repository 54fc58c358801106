// The release manifest ("latest.json") and what the update check makes of it.
#pragma once

#include "host/result.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QUrl>

#include <optional>

namespace corvane {

struct ReleasePlatform {
    QUrl url;             // where the installer is
    QByteArray signature; // base64 of its minisign signature file
};

struct ReleaseManifest {
    QString version;
    QString notes;
    QString pubDate;
    QMap<QString, ReleasePlatform> platforms; // target → installer
};

// A manifest that is not a JSON object, or lacks a text `version`, is unreadable. Platforms that are not
// objects with a text `url` and `signature` are left out.
Result<ReleaseManifest> parseManifest(const QByteArray& json);

// "<os>-<cpu>" as manifests name targets: linux-x86_64, windows-x86_64, linux-aarch64, darwin-aarch64, …
QString releaseTarget(const QString& os, const QString& cpuArchitecture);
// The target of this build.
QString buildTarget();

// The pending update handed to the user interface; also what the download step needs.
struct UpdateInfo {
    UpdateInfo() = default; // not an aggregate: coroutines take it by value (see HttpRequest in host/net/http.h)
    QString currentVersion;
    QString version;
    QString date;
    QString body;
    QByteArray rawJson;
    QString target;
    ReleasePlatform platform;
};

// Nothing when the manifest's version is not higher than `currentVersion` or it has no installer for
// `target`; an error when either version cannot be read.
Result<std::optional<UpdateInfo>> updateFromManifest(const QByteArray& json, const QString& currentVersion,
                                                     const QString& target);

static_assert(!std::is_aggregate_v<UpdateInfo>);

} // namespace corvane
