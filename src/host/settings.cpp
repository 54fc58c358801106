#include "settings.h"

#include "net/proxy.h"
#include "update/minisign.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QThread>

#include <atomic>
#include <optional>

namespace corvane {

namespace {

constexpr qsizetype kMaxSettingsFileBytes = 4 * 1024 * 1024;

AppSettings builtInSettings()
{
    AppSettings s;
    s.productName = QStringLiteral("Corvane");
    // From the build, so an installed update is never offered again.
    s.version = QStringLiteral(CORVANE_VERSION);
    s.description = QStringLiteral("Corvane — unified deployment monitor");
    s.applicationId = QStringLiteral(CORVANE_APP_ID);
    s.companyName = QStringLiteral("Corvane");
    s.window = {QStringLiteral("main"), QStringLiteral("Corvane"), QSize(1200, 800), QSize(900, 600),
                QSize(1600, 1200)};
    s.tray.tooltip = QStringLiteral("Corvane — monitoring activo");
    s.tray.menu = {{QStringLiteral("show"), QStringLiteral("Abrir Corvane")},
                   {QStringLiteral("quit"), QStringLiteral("Salir de Corvane")}};
    s.apiBaseUrls = {
        {QStringLiteral("vercel"), QUrl(QStringLiteral("https://api.vercel.com"))},
        {QStringLiteral("render"), QUrl(QStringLiteral("https://api.render.com/v1"))},
        {QStringLiteral("resend"), QUrl(QStringLiteral("https://api.resend.com"))},
        {QStringLiteral("koyeb"), QUrl(QStringLiteral("https://app.koyeb.com/v1"))},
        {QStringLiteral("github"), QUrl(QStringLiteral("https://api.github.com"))},
    };
    // A release build names its release host and signing key; a development build checks nothing.
    s.updaterEndpoint = QUrl(QStringLiteral(CORVANE_UPDATE_ENDPOINT));
    s.updaterPublicKey = QStringLiteral(CORVANE_UPDATE_PUBLIC_KEY);
    return s;
}

std::optional<QString> checkBaseUrl(const QString& key, const QUrl& url)
{
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty() ||
        !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return QStringLiteral("apiBaseUrls.%1 must be an https address without user, query or fragment").arg(key);
    return std::nullopt;
}

Result<QList<QSslCertificate>> readCertificates(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Error{QStringLiteral("cannot read CA certificate file %1: %2").arg(path, f.errorString())};
    const auto certs = QSslCertificate::fromData(f.read(kMaxSettingsFileBytes), QSsl::Pem);
    if (certs.isEmpty())
        return Error{QStringLiteral("no PEM certificate in %1").arg(path)};
    return certs;
}

std::optional<QString> checkHttpsUrl(const QString& name, const QUrl& url)
{
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty() || !url.userInfo().isEmpty() ||
        url.hasFragment())
        return name + QStringLiteral(" must be an https address without user or fragment");
    return std::nullopt;
}

Status applyUpdater(AppSettings& s, const QJsonValue& value)
{
    if (!value.isObject())
        return Error{QStringLiteral("updater must be an object")};
    const QJsonObject u = value.toObject();
    if (u.contains(QLatin1String("endpoint"))) {
        const QUrl url(u.value(QLatin1String("endpoint")).toString(), QUrl::StrictMode);
        if (auto problem = checkHttpsUrl(QStringLiteral("updater.endpoint"), url))
            return Error{*problem};
        s.updaterEndpoint = url;
    }
    if (u.contains(QLatin1String("publicKey"))) {
        const QString key = u.value(QLatin1String("publicKey")).toString();
        if (!key.isEmpty() && !minisign::parsePublicKey(key))
            return Error{QStringLiteral("updater.publicKey is not a minisign public key")};
        s.updaterPublicKey = key;
    }
    for (const auto& entry : u.value(QLatin1String("downloadOrigins")).toArray()) {
        const QUrl url(entry.toString(), QUrl::StrictMode);
        if (auto problem = checkHttpsUrl(QStringLiteral("updater.downloadOrigins"), url))
            return Error{*problem};
        s.updaterDownloadOrigins.append(url);
    }
    return success();
}

Status applyUserSettings(AppSettings& s, const QString& path)
{
    QFile f(path);
    if (!f.exists())
        return success();
    if (!f.open(QIODevice::ReadOnly))
        return Error{QStringLiteral("cannot read %1: %2").arg(path, f.errorString())};
    QJsonParseError parseError{};
    const auto doc = QJsonDocument::fromJson(f.read(kMaxSettingsFileBytes), &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        return Error{QStringLiteral("%1 is not a JSON object").arg(path)};
    const auto root = doc.object();

    const auto bases = root.value(QLatin1String("apiBaseUrls")).toObject();
    for (auto it = bases.begin(); it != bases.end(); ++it) {
        if (!s.apiBaseUrls.contains(it.key()))
            return Error{QStringLiteral("apiBaseUrls.%1 names no provider").arg(it.key())};
        const QUrl url(it.value().toString(), QUrl::StrictMode);
        if (auto problem = checkBaseUrl(it.key(), url))
            return Error{*problem};
        s.apiBaseUrls[it.key()] = url;
    }

    if (root.contains(QLatin1String("updater"))) {
        if (auto applied = applyUpdater(s, root.value(QLatin1String("updater"))); !applied)
            return applied;
    }
    if (root.contains(QLatin1String("proxy"))) {
        auto proxy = parseProxySetting(root.value(QLatin1String("proxy")).toString());
        if (!proxy)
            return proxy.error();
        s.proxy = proxy.value();
    }

    const QDir base = QFileInfo(path).absoluteDir();
    for (const auto& entry : root.value(QLatin1String("trustedCaCertificates")).toArray()) {
        auto certs = readCertificates(base.absoluteFilePath(entry.toString()));
        if (!certs)
            return certs.error();
        s.trustedCaCertificates += certs.value();
    }
    return success();
}

} // namespace

QString defaultUserSettingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/settings.json");
}

Result<AppSettings> buildSettings(const QString& userSettingsPath)
{
    AppSettings s = builtInSettings();
    if (!userSettingsPath.isEmpty()) {
        if (auto applied = applyUserSettings(s, userSettingsPath); !applied)
            return applied.error();
    }
    return s;
}

Result<AppSettings> buildSettingsOnStartupThread(const QString& userSettingsPath)
{
    std::optional<Result<AppSettings>> built;
    std::atomic_bool ran = false;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        ran = true;
        built.emplace(buildSettings(userSettingsPath));
    }));
    thread->setStackSize(8u * 1024u * 1024u);
    thread->start();
    thread->wait();
    if (!ran || !built)
        return Error{QStringLiteral("unable to create thread with 8MiB stack")};
    if (!*built)
        return Error{QStringLiteral("failed to build the embedded application settings during creation: ") +
                     built->error().message};
    return std::move(*built);
}

} // namespace corvane
