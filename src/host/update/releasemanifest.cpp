/*
 * Turns the bytes of a release manifest into a decision: an update to offer, nothing, or an error.
 * updateFromManifest parses the JSON, orders the offered and running versions with SemVer, then
 * looks up the installer for one target. That target is an operating system name joined to a
 * processor name, and it must equal a platform key in the manifest exactly.
 */
#include "releasemanifest.h"

#include "semver.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>

namespace corvane {

Result<ReleaseManifest> parseManifest(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // For a document that is not an object this gives an empty one, so it can be taken before the
    // check below.
    const QJsonObject root = doc.object();
    if (error.error != QJsonParseError::NoError || !doc.isObject() || !root.value(QLatin1String("version")).isString())
        return Error{QStringLiteral("The release manifest is unreadable")};
    ReleaseManifest m;
    m.version = root.value(QLatin1String("version")).toString();
    m.notes = root.value(QLatin1String("notes")).toString();
    m.pubDate = root.value(QLatin1String("pub_date")).toString();
    const QJsonObject platforms = root.value(QLatin1String("platforms")).toObject();
    for (auto it = platforms.begin(); it != platforms.end(); ++it) {
        const QJsonObject p = it.value().toObject();
        const QJsonValue url = p.value(QLatin1String("url"));
        const QJsonValue signature = p.value(QLatin1String("signature"));
        if (!url.isString() || !signature.isString())
            continue;
        // StrictMode leaves a malformed address as an invalid QUrl instead of repairing it, and
        // the entry is still inserted. The signature stays base64 text until an installation
        // decodes it.
        m.platforms.insert(it.key(), {QUrl(url.toString(), QUrl::StrictMode), signature.toString().toLatin1()});
    }
    return m;
}

QString releaseTarget(const QString& os, const QString& cpuArchitecture)
{
    // Qt's names are mapped to the ones manifests use and others pass unchanged: "winnt" with
    // "x86_64" gives "windows-x86_64".
    QString cpu = cpuArchitecture;
    if (cpu == u"arm64")
        cpu = QStringLiteral("aarch64");
    else if (cpu == u"i386")
        cpu = QStringLiteral("i686");
    QString system = os;
    if (system == u"winnt")
        system = QStringLiteral("windows");
    return system + u'-' + cpu;
}

QString buildTarget()
{
#if defined(Q_OS_WIN)
    const QString os = QStringLiteral("windows");
#elif defined(Q_OS_MACOS)
    const QString os = QStringLiteral("darwin");
#else
    const QString os = QSysInfo::kernelType();
#endif
    // This is the processor the build was made for, not the one it runs on, so an emulated x86_64
    // build goes on asking for x86_64 installers.
    return releaseTarget(os, QSysInfo::buildCpuArchitecture());
}

Result<std::optional<UpdateInfo>> updateFromManifest(const QByteArray& json, const QString& currentVersion,
                                                     const QString& target)
{
    auto manifest = parseManifest(json);
    if (!manifest)
        return manifest.error();
    const auto offered = SemVer::parse(manifest.value().version);
    const auto running = SemVer::parse(currentVersion);
    if (!offered || !running)
        return Error{QStringLiteral("The release manifest's version is not a semantic version")};
    // Equal precedence is no update either: with 1.2.0 running, both 1.2.0+build.5 (0) and
    // 1.2.0-beta.1 (-1) end here without an error.
    if (compare(*offered, *running) <= 0)
        return std::optional<UpdateInfo>();
    const auto platform = manifest.value().platforms.constFind(target);
    if (platform == manifest.value().platforms.constEnd())
        return std::optional<UpdateInfo>();
    UpdateInfo info;
    info.currentVersion = currentVersion;
    info.version = manifest.value().version;
    info.date = manifest.value().pubDate;
    info.body = manifest.value().notes;
    info.rawJson = json;
    info.target = target;
    info.platform = *platform;
    return std::optional<UpdateInfo>(std::move(info));
}

} // namespace corvane
