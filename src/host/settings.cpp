/*
 * Builds the application settings in two layers: values compiled into the program, then overrides
 * from an optional JSON file. A table in applyUserSettings maps each permitted top-level key to
 * the function that checks its value and writes it into one shared AppSettings. The first error
 * stops the run and travels up as a message, and buildSettings then drops the partly changed
 * object, so a caller gets complete settings or an error. Saving is a separate path:
 * writeUserSetting rereads the file, changes one key in the raw JSON and replaces the file,
 * without touching an AppSettings already built.
 */
#include "settings.h"

#include "net/proxy.h"

#include <cmath>
#include "regularfile.h"
#include "update/minisign.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QThread>

#include <atomic>
#include <functional>
#include <optional>

namespace corvane {

namespace {

// 4 shifted by 20 bits is 4,194,304 bytes, or 4 MiB. The limit holds for the settings file and for
// each CA file separately, not for their sum.
constexpr qint64 kMaxSettingsFileBytes = 4LL << 20;

// The base layer that a settings file overrides. These values do not pass through the checks made
// on the file's values, so an empty update endpoint can come from here, while applyUpdater refuses
// one.
AppSettings builtInSettings()
{
    AppSettings s;
    s.productName = QStringLiteral("Corvane");
    // From the build, so an installed update is never offered again.
    s.version = QStringLiteral(CORVANE_VERSION);
    s.description = QStringLiteral("Corvane — unified deployment monitor");
    s.applicationId = QStringLiteral(CORVANE_APP_ID);
    s.companyName = QStringLiteral("Corvane");
    // Sizes follow the field order of WindowSettings: initial, minimum, maximum. The initial size
    // has to lie between the other two.
    s.window = {QStringLiteral("main"), QStringLiteral("Corvane"), QSize(1200, 800), QSize(900, 600),
                QSize(1600, 1200)};
    s.tray.tooltip = QStringLiteral("Corvane — monitoring activo");
    s.tray.menu = {{QStringLiteral("show"), QStringLiteral("Abrir Corvane")},
                   {QStringLiteral("quit"), QStringLiteral("Salir de Corvane")}};
    // The keys listed here are also the ones a settings file may override: applyApiBases refuses a
    // name that is not already in this map.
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

// The file's own refusals, each with its own message.
std::optional<QString> refusalText(const RegularFileRead& read, const QString& what)
{
    switch (read.refusal) {
    // Missing gives no text because its meaning depends on the caller: no overrides for the
    // settings file, an error for a CA file. Callers must therefore handle Missing themselves
    // before they use read.bytes; an empty result here does not prove that there are bytes.
    case RegularFileRead::Refusal::None:
    case RegularFileRead::Refusal::Missing:
        return std::nullopt;
    case RegularFileRead::Refusal::NotRegular:
        return QStringLiteral("%1 is not a regular file").arg(what);
    case RegularFileRead::Refusal::TooLarge:
        return QStringLiteral("%1 is larger than %2").arg(what, byteSizeText(kMaxSettingsFileBytes));
    case RegularFileRead::Refusal::Unreadable:
        return QStringLiteral("cannot read %1: %2").arg(what, read.detail);
    }
    return std::nullopt;
}

// A CA file named relative to the settings folder, and inside it: "../" and absolute paths are refused, and so is a
// name that a link (the file's or a folder's on the way) takes outside the folder. A file that does not exist is
// left for the read to name.
std::optional<QString> containedPath(const QDir& base, const QString& name)
{
    // Cleaning comes first so that the prefix tests see the real direction: "certs/../../x.pem"
    // becomes "../x.pem" and is refused, while "certs/../ca.pem" becomes "ca.pem" and passes. The
    // colon test also stops names like "C:ca.pem", which carry a drive without a leading slash.
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(name));
    if (clean.isEmpty() || clean == u"." || QDir::isAbsolutePath(clean) || clean == u".." ||
        clean.startsWith(QStringLiteral("../")) || clean.contains(QLatin1Char(':')))
        return std::nullopt;
    const QString path = base.absoluteFilePath(clean);
    // canonicalFilePath resolves links and is empty when the file does not exist.
    const QString real = QFileInfo(path).canonicalFilePath();
    if (real.isEmpty())
        return path;
    // The base is resolved too, since the settings folder may itself be reached through a link.
    // The added slash keeps out siblings that share a prefix: with base "/home/u/conf",
    // "/home/u/conf-old/ca.pem" must not match.
    const QString realBase = base.canonicalPath();
    if (realBase.isEmpty() || !real.startsWith(realBase + QLatin1Char('/')))
        return std::nullopt;
    return real;
}

Result<QList<QSslCertificate>> readCertificates(const QString& path)
{
    const RegularFileRead read = readRegularFile(path, kMaxSettingsFileBytes);
    // Unlike an absent settings file, an absent CA file is an error, because the user named it
    // explicitly. This test must stay ahead of refusalText, which lets Missing through.
    if (read.refusal == RegularFileRead::Refusal::Missing)
        return Error{QStringLiteral("cannot read CA certificate file %1: %2").arg(path, read.detail)};
    if (auto refused = refusalText(read, QStringLiteral("CA certificate file ") + path))
        return Error{*refused};
    // One file may hold several certificates, and they are all returned. Text that is not PEM
    // yields an empty list rather than an error, hence the check that follows.
    const auto certs = QSslCertificate::fromData(*read.bytes, QSsl::Pem);
    if (certs.isEmpty())
        return Error{QStringLiteral("no PEM certificate in %1").arg(path)};
    return certs;
}

// Looser than checkBaseUrl in one point: a query is allowed, since nothing is appended to these
// addresses here.
std::optional<QString> checkHttpsUrl(const QString& name, const QUrl& url)
{
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty() || !url.userInfo().isEmpty() ||
        url.hasFragment())
        return name + QStringLiteral(" must be an https address without user or fragment");
    return std::nullopt;
}

// Every key of `o` must be one of `known`; the message names the first that is not, and the ones there are.
std::optional<QString> unknownKey(const QJsonObject& o, const QStringList& known, const QString& prefix)
{
    // The prefix is used only in the message and is not part of the comparison. With prefix
    // "updater." and key "url", the object is searched for plain "url" and the user reads
    // "updater.url".
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (known.contains(it.key()))
            continue;
        QStringList quoted;
        for (const QString& k : known)
            quoted << prefix + k;
        return QStringLiteral("unknown setting \"%1%2\" (the settings are %3)")
            .arg(prefix, it.key(), quoted.join(QStringLiteral(", ")));
    }
    return std::nullopt;
}

// A text member; the message names the key.
Result<QString> textAt(const QJsonValue& v, const QString& name)
{
    if (!v.isString())
        return Error{name + QStringLiteral(" must be a text")};
    return v.toString();
}

// One element of the wrong type fails the whole list. The index in the message counts from zero,
// so a bad second element is reported as name[1].
Result<QStringList> textListAt(const QJsonValue& v, const QString& name)
{
    if (!v.isArray())
        return Error{name + QStringLiteral(" must be a list of texts")};
    QStringList out;
    const QJsonArray a = v.toArray();
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!a[i].isString())
            return Error{QStringLiteral("%1[%2] must be a text").arg(name).arg(i)};
        out << a[i].toString();
    }
    return out;
}

// The three members are optional and independent: a file that gives only an endpoint keeps the
// built-in public key. A fault in a later member leaves earlier ones already written to s, which
// is harmless only because buildSettings discards s on error.
Status applyUpdater(AppSettings& s, const QJsonValue& value)
{
    if (!value.isObject())
        return Error{QStringLiteral("updater must be an object")};
    const QJsonObject u = value.toObject();
    if (auto unknown = unknownKey(u, {QStringLiteral("endpoint"), QStringLiteral("publicKey"), QStringLiteral("downloadOrigins")},
                                  QStringLiteral("updater.")))
        return Error{*unknown};
    if (u.contains(QLatin1String("endpoint"))) {
        auto text = textAt(u.value(QLatin1String("endpoint")), QStringLiteral("updater.endpoint"));
        if (!text)
            return text.error();
        // Strict mode makes a malformed address, such as one with a raw space, invalid instead of
        // letting QUrl repair it, so the user is told about the typo.
        const QUrl url(text.value(), QUrl::StrictMode);
        if (auto problem = checkHttpsUrl(QStringLiteral("updater.endpoint"), url))
            return Error{*problem};
        s.updaterEndpoint = url;
    }
    if (u.contains(QLatin1String("publicKey"))) {
        auto key = textAt(u.value(QLatin1String("publicKey")), QStringLiteral("updater.publicKey"));
        if (!key)
            return key.error();
        // An empty key is accepted on purpose and replaces the built-in one; it means that nothing
        // is downloaded or installed. Parsing serves only as a check here, and the setting stays
        // as text.
        if (!key.value().isEmpty() && !minisign::parsePublicKey(key.value()))
            return Error{QStringLiteral("updater.publicKey is not a minisign public key")};
        s.updaterPublicKey = key.value();
    }
    if (u.contains(QLatin1String("downloadOrigins"))) {
        auto origins = textListAt(u.value(QLatin1String("downloadOrigins")), QStringLiteral("updater.downloadOrigins"));
        if (!origins)
            return origins.error();
        for (const QString& entry : origins.value()) {
            const QUrl url(entry, QUrl::StrictMode);
            if (auto problem = checkHttpsUrl(QStringLiteral("updater.downloadOrigins"), url))
                return Error{*problem};
            s.updaterDownloadOrigins.append(url);
        }
    }
    return success();
}

// The file's top object; a missing file reads as an empty one (nothing overridden). `known` are the settings it
// may hold.
Result<QJsonObject> readSettingsObject(const QString& path, const QStringList& known)
{
    const RegularFileRead read = readRegularFile(path, kMaxSettingsFileBytes);
    // An absent file is normal, but an empty one is not: zero bytes are not valid JSON and end in
    // the parse error below.
    if (read.refusal == RegularFileRead::Refusal::Missing)
        return QJsonObject{};
    if (auto refused = refusalText(read, path))
        return Error{*refused};
    QJsonParseError parseError{};
    const auto doc = QJsonDocument::fromJson(*read.bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return Error{QStringLiteral("%1 is not valid JSON (%2 at byte %3)")
                         .arg(path, parseError.errorString())
                         .arg(parseError.offset)};
    if (!doc.isObject())
        return Error{QStringLiteral("%1 is not a JSON object").arg(path)};
    const auto root = doc.object();
    if (auto unknown = unknownKey(root, known, QString()))
        return Error{QStringLiteral("%1: %2").arg(path, *unknown)};
    return root;
}

Status applyApiBases(AppSettings& s, const QJsonValue& value)
{
    if (!value.isObject())
        return Error{QStringLiteral("apiBaseUrls must be an object of provider names to addresses")};
    const auto bases = value.toObject();
    for (auto it = bases.begin(); it != bases.end(); ++it) {
        // Because the key is known to exist, the assignment below replaces an entry and cannot add
        // one. Providers the file does not name keep their built-in address.
        if (!s.apiBaseUrls.contains(it.key()))
            return Error{QStringLiteral("apiBaseUrls.%1 names no provider").arg(it.key())};
        auto text = textAt(it.value(), QStringLiteral("apiBaseUrls.") + it.key());
        if (!text)
            return text.error();
        const QUrl url(text.value(), QUrl::StrictMode);
        if (auto problem = checkBaseUrl(it.key(), url))
            return Error{*problem};
        s.apiBaseUrls[it.key()] = url;
    }
    return success();
}

// Without this key s.proxy stays unset, which stands for the system's proxy configuration.
Status applyProxy(AppSettings& s, const QJsonValue& value)
{
    auto text = textAt(value, QStringLiteral("proxy"));
    if (!text)
        return text.error();
    auto proxy = parseProxySetting(text.value());
    if (!proxy)
        return proxy.error();
    s.proxy = proxy.value();
    return success();
}

Status applyRetention(AppSettings& s, const QJsonValue& days)
{
    const double n = days.toDouble(-1);
    // JSON has a single number type, so whole numbers are found by comparing with floor: 30 and
    // 30.0 pass, 30.5 does not, and the text "30" fails isDouble. The range test must come before
    // the cast, as converting a huge double to int is undefined.
    if (!days.isDouble() || n != std::floor(n) || n < 1 || n > kMaxEventLogRetentionDays)
        return Error{QStringLiteral("eventLogRetentionDays must be a whole number of days from 1 to %1")
                         .arg(kMaxEventLogRetentionDays)};
    s.eventLogRetentionDays = int(n);
    return success();
}

// Only the outer shape is checked. The entries are stored as they are, for the channels' own
// reader to interpret.
Status applyChannels(AppSettings& s, const QJsonValue& channels)
{
    if (!channels.isArray())
        return Error{QStringLiteral("notificationChannels must be a list of channels")};
    s.notificationChannels = channels.toArray();
    return success();
}

// The files are named relative to the settings folder, and none outside it.
Status applyCertificates(AppSettings& s, const QJsonValue& value, const QString& path)
{
    auto names = textListAt(value, QStringLiteral("trustedCaCertificates"));
    if (!names)
        return names.error();
    const QDir base = QFileInfo(path).absoluteDir();
    for (qsizetype i = 0; i < names.value().size(); ++i) {
        const auto file = containedPath(base, names.value()[i]);
        if (!file)
            return Error{QStringLiteral("trustedCaCertificates[%1] must name a file inside the settings folder (%2)")
                             .arg(i)
                             .arg(QDir::toNativeSeparators(base.absolutePath()))};
        auto certs = readCertificates(*file);
        if (!certs)
            return certs.error();
        // Certificates accumulate over the listed files in list order; a file listed twice adds
        // its certificates twice.
        s.trustedCaCertificates += certs.value();
    }
    return success();
}

// To add a setting, add a row to the table: the same rows supply the permitted names and the steps
// to run. The lambdas hold references to s and path, so they must not outlive this call.
Status applyUserSettings(AppSettings& s, const QString& path)
{
    // Every setting the file may hold, applied in this order: the first fault is the one told.
    const std::pair<const char*, std::function<Status(const QJsonValue&)>> steps[] = {
        {"apiBaseUrls", [&s](const QJsonValue& v) { return applyApiBases(s, v); }},
        {"updater", [&s](const QJsonValue& v) { return applyUpdater(s, v); }},
        {"proxy", [&s](const QJsonValue& v) { return applyProxy(s, v); }},
        {"eventLogRetentionDays", [&s](const QJsonValue& v) { return applyRetention(s, v); }},
        {"notificationChannels", [&s](const QJsonValue& v) { return applyChannels(s, v); }},
        {"trustedCaCertificates", [&s, &path](const QJsonValue& v) { return applyCertificates(s, v, path); }},
    };
    QStringList known;
    for (const auto& step : steps)
        known << QLatin1String(step.first);
    const auto root = readSettingsObject(path, known);
    if (!root)
        return root.error();
    // Table order decides, not the order in the file: with both a bad proxy and a bad updater, the
    // updater is reported. A key set to null still counts as present and is refused by its step,
    // so null does not bring back the default.
    for (const auto& [key, apply] : steps)
        if (root.value().contains(QLatin1String(key)))
            if (Status applied = apply(root.value().value(QLatin1String(key))); !applied)
                return applied;
    return success();
}

} // namespace

// Qt derives this folder from the application's organization and name, so both must be set before
// the call. The folder may not exist yet; writeUserSetting creates it.
QString defaultUserSettingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/settings.json");
}

Result<AppSettings> buildSettings(const QString& userSettingsPath)
{
    AppSettings s = builtInSettings();
    // An empty path means built-in values only. Otherwise the path is recorded once the overrides
    // succeed, even when the file did not exist.
    if (!userSettingsPath.isEmpty()) {
        if (auto applied = applyUserSettings(s, userSettingsPath); !applied)
            return applied.error();
        s.userSettingsPath = userSettingsPath;
    }
    return s;
}

// The key is not checked against the table in applyUserSettings, so pass only a top-level name
// listed there; any other makes the next buildSettings fail on this file.
Status writeUserSetting(const QString& userSettingsPath, const QString& key, const QJsonValue& value)
{
    QJsonObject root;
    const RegularFileRead read = readRegularFile(userSettingsPath, kMaxSettingsFileBytes);
    // A missing file starts from an empty object. Other failures return before anything is
    // written, so a file with a typo in it is not lost.
    if (read.refusal != RegularFileRead::Refusal::Missing) {
        if (auto refused = refusalText(read, userSettingsPath))
            return Error{*refused};
        QJsonParseError parseError{};
        const QJsonDocument doc = QJsonDocument::fromJson(*read.bytes, &parseError);
        if (parseError.error != QJsonParseError::NoError || !doc.isObject())
            return Error{QStringLiteral("%1 is not a JSON object; it is left as it is").arg(userSettingsPath)};
        root = doc.object();
    }
    // Replaces an existing value or adds the key; an undefined QJsonValue removes it. Other keys
    // keep their values, but the file's own spacing is lost when it is written again.
    root.insert(key, value);
    const QFileInfo info(userSettingsPath);
    if (!QDir().mkpath(info.absolutePath()))
        return Error{QStringLiteral("cannot create %1").arg(info.absolutePath())};
    // QSaveFile would write through a link to wherever it points.
    if (info.isSymLink())
        return Error{QStringLiteral("%1 is a link; it is left as it is").arg(userSettingsPath)};
    QSaveFile f(userSettingsPath);
    if (!f.open(QIODevice::WriteOnly))
        return Error{f.errorString()};
    // Bytes go to a temporary file that commit renames into place. The permissions are set on it
    // before the content is written and stay with it after the rename.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);
    if (f.write(bytes) != bytes.size()) {
        // The reason is copied first because cancelWriting sets an error text of its own.
        const QString why = f.errorString();
        f.cancelWriting();
        return Error{why};
    }
    if (!f.commit())
        return Error{f.errorString()};
    return success();
}

// Blocks the caller until the build ends. Two failures are kept apart: an empty optional means
// that the thread never ran, while an error inside it means that the settings themselves failed.
Result<AppSettings> buildSettingsOnStartupThread(const QString& userSettingsPath)
{
    std::optional<Result<AppSettings>> built;
    std::atomic_bool ran = false;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        ran = true;
        built.emplace(buildSettings(userSettingsPath));
    }));
    // The size, 8,388,608 bytes, takes effect only if set before start.
    thread->setStackSize(8u * 1024u * 1024u);
    thread->start();
    // The lambda uses this function's locals by reference, so the wait must finish before they are
    // read or go out of scope. If the thread could not start, wait returns at once with ran still
    // false.
    thread->wait();
    if (!ran || !built)
        return Error{QStringLiteral("unable to create thread with 8MiB stack")};
    if (!*built)
        return Error{QStringLiteral("failed to build the embedded application settings during creation: ") +
                     built->error().message};
    return std::move(*built);
}

} // namespace corvane
