/*
 * Turns the release manifest into an offer and an offer into an installed update. Both paths use
 * fetch, which asks for one address at a time and follows redirects itself, while a Sink takes the
 * answer: into memory for the manifest, into a file for the installer. A sink returns false to
 * stop a transfer and keeps the status, redirect address or failure text for fetch and its callers
 * to read afterwards. downloadAndInstall lets one run in at a time; installVerified fixes the
 * order of the checks: key, signature text and version before the download, the file's signature
 * and named version after it.
 */
#include "updater.h"

#include "host/lifetime.h"
#include "host/net/httpgateway.h"
#include "minisign.h"
#include "semver.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

namespace corvane {

Q_LOGGING_CATEGORY(lcUpdates, "corvane.updates")

namespace {
QMap<QString, QUrl> origins(const UpdaterConfig& config)
{
    // Distinct names keep one origin from replacing another in the map: two configured ones give
    // "endpoint", "origin0" and "origin1".
    QMap<QString, QUrl> out{{QStringLiteral("endpoint"), config.endpoint}};
    for (qsizetype i = 0; i < config.downloadOrigins.size(); ++i)
        out.insert(QStringLiteral("origin%1").arg(i), config.downloadOrigins[i]);
    return out;
}

// The statuses whose Location is followed. 304 is not among them, so onHead stops it as a status
// outside 200 to 299.
bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Clears a flag when the operation that set it ends, however it ends.
struct BusyGuard {
    bool& flag;
    explicit BusyGuard(bool& f) : flag(f) { flag = true; }
    ~BusyGuard() { flag = false; }
};
} // namespace

// One answer on its way: follows nothing itself, but notes where a redirect points and what status came.
class Updater::Sink : public DownloadSink {
public:
    int status = 0;
    QByteArray location;
    QString failure; // why this sink stopped the transfer

    // Without this a Location from the previous answer would be followed again. The failure text
    // needs no clearing, as fetch returns once it finds one.
    void resetHop()
    {
        status = 0;
        location.clear();
    }
    bool onHead(int s, const HttpHeaders& headers, std::optional<qint64> length) final
    {
        status = s;
        if (isRedirect(s)) {
            location = headerValue(headers, "location");
            return false;
        }
        // No failure text is set here: fetch reports success and its caller words the error from
        // the status.
        if (s < 200 || s > 299)
            return false;
        return start(length);
    }

protected:
    virtual bool start(std::optional<qint64> length) = 0;
    bool fail(QString why)
    {
        failure = std::move(why);
        return false;
    }
};

namespace {
class MemorySink final : public Updater::Sink {
public:
    QByteArray body;
    bool onData(QByteArrayView chunk) override
    {
        // Tested before appending, so the body stays within 1048576 bytes even when the server
        // named no length or too small a one.
        if (body.size() + chunk.size() > Updater::kMaxManifestBytes)
            return fail(QStringLiteral("The release manifest is too large"));
        body.append(chunk);
        return true;
    }

protected:
    bool start(std::optional<qint64> length) override
    {
        if (length && *length > Updater::kMaxManifestBytes)
            return fail(QStringLiteral("The release manifest is too large"));
        return true;
    }
};

// Writes the installer to its file and reports progress; refuses more than the allowed size.
class FileSink final : public Updater::Sink {
public:
    FileSink(const QString& path, qint64 maxBytes, std::function<void(const DownloadEvent&)> onEvent)
        : m_file(path)
        , m_max(maxBytes)
        , m_onEvent(std::move(onEvent))
    {
    }
    bool onData(QByteArrayView chunk) override
    {
        // The chunk is counted before it is written: with a limit of 100 and 90 received, a chunk
        // of 20 makes 110 and none of it reaches the file.
        m_received += chunk.size();
        if (m_received > m_max)
            return fail(tooLarge());
        if (m_file.write(chunk.data(), chunk.size()) != chunk.size())
            return fail(QStringLiteral("The update could not be saved: ") + m_file.errorString());
        emitEvent({DownloadEvent::Kind::Progress, std::nullopt, chunk.size()});
        return true;
    }
    void emitEvent(const DownloadEvent& e)
    {
        if (m_onEvent)
            m_onEvent(e);
    }
    bool close()
    {
        // After an error status or a length refused in start the file was never opened; that is no
        // failure to save, so the answer is true.
        if (!m_file.isOpen())
            return true;
        // QFile buffers what it writes, so a full disk may show only at this flush.
        const bool ok = m_file.flush() && m_file.error() == QFileDevice::NoError;
        m_file.close();
        return ok;
    }

protected:
    bool start(std::optional<qint64> length) override
    {
        if (length && *length > m_max)
            return fail(tooLarge());
        // A redirect may have come first; only this answer's bytes count.
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return fail(QStringLiteral("The update could not be saved: ") + m_file.errorString());
        emitEvent({DownloadEvent::Kind::Started, length, 0});
        return true;
    }

private:
    QString tooLarge() const
    {
        return QStringLiteral("The update is larger than the allowed %1 bytes; nothing was installed").arg(m_max);
    }

    QFile m_file;
    qint64 m_max;
    qint64 m_received = 0;
    std::function<void(const DownloadEvent&)> m_onEvent;
};
} // namespace

// The allowed origins are read from m_config because the parameter has already been moved from;
// m_config must therefore stay declared before m_allowed.
Updater::Updater(UpdaterConfig config, Downloader& downloader, UpdateInstaller& installer, QObject* parent)
    : QObject(parent)
    , m_config(std::move(config))
    , m_allowed(origins(m_config))
    , m_downloader(downloader)
    , m_installer(installer)
{
}

Updater::~Updater() { m_abort.abort(); }

// Success means only that the last answer was no redirect to follow: a 404 counts too, so callers
// must test the sink's status. The sink is held by reference and must outlive the task.
QCoro::Task<Status> Updater::fetch(QUrl url, Sink& sink)
{
    for (int hop = 0;; ++hop) {
        // Inside the loop, so a redirect's target passes the same test as the first address before
        // it is asked.
        if (!m_allowed.allows(url))
            co_return Error{nettext::notAllowed(url)};
        sink.resetHop();
        Status got = co_await m_downloader.get(url, sink, &m_abort);
        if (!got)
            co_return got;
        if (!sink.failure.isEmpty())
            co_return Error{sink.failure};
        // A redirect status without a Location also ends here, and the callers then refuse it as
        // outside 200 to 299.
        if (sink.location.isEmpty())
            co_return success();
        // hop starts at 0, so ten redirects are followed with eleven requests; a redirect in the
        // eleventh answer is an error.
        if (hop == kMaxRedirects)
            co_return Error{QStringLiteral("too many redirects from ") + nettext::shown(url)};
        // A relative Location such as "/files/app" is resolved against the address that just
        // answered, not the first one.
        url = url.resolved(QUrl::fromEncoded(sink.location));
    }
}

QCoro::Task<Result<std::optional<UpdateInfo>>> Updater::check()
{
    if (!m_config.endpoint.isValid() || m_config.endpoint.isEmpty())
        co_return Error{QStringLiteral("No update endpoint is configured")};
    MemorySink sink;
    Status got = co_await fetch(m_config.endpoint, sink);
    if (!got)
        co_return got.error();
    if (sink.status < 200 || sink.status > 299)
        co_return Error{QStringLiteral("Manifest request failed with status: ") + QString::number(sink.status)};
    co_return updateFromManifest(sink.body, m_config.currentVersion, m_config.target);
}

QCoro::Task<Status> Updater::downloadAndInstall(UpdateInfo update, QObject* context,
                                                std::function<void(const DownloadEvent&)> onEvent)
{
    // Nothing is awaited between this test and the guard, so a second call on the same thread
    // cannot slip in between.
    if (m_busy)
        co_return Error{QStringLiteral("An update is already being installed")};
    BusyGuard busy(m_busy);
    // Awaited here rather than handed on, so the guard lives in this coroutine until the
    // installation has ended.
    co_return co_await installVerified(std::move(update), context, std::move(onEvent));
}

QCoro::Task<Status> Updater::installVerified(UpdateInfo update, QObject* context,
                                             std::function<void(const DownloadEvent&)> onEvent)
{
    // Everything that can be refused without the network is refused first.
    auto key = minisign::parsePublicKey(m_config.publicKey);
    if (!key) {
        qCWarning(lcUpdates, "update refused before downloading: %s", qPrintable(key.error().message));
        co_return Error{key.error().message + QStringLiteral("; nothing was downloaded")};
    }
    auto signature = minisign::parseSignature(update.platform.signature);
    if (!signature)
        co_return signature.error();
    const auto offered = SemVer::parse(update.version);
    const auto running = SemVer::parse(m_config.currentVersion);
    // With 1.4.0 running, 1.4.0 and 1.4.0-rc.1 are refused and 1.4.1 goes on. A version that
    // cannot be parsed, on either side, is refused as well.
    if (!offered || !running || compare(*offered, *running) <= 0)
        co_return Error{QStringLiteral("The update is not newer than the running version")};

    const QString base = m_config.downloadDirectory.isEmpty() ? QDir::tempPath() : m_config.downloadDirectory;
    QDir().mkpath(base);
    // The folder and the download in it are deleted when this coroutine ends, on the error returns
    // too, unless setAutoRemove(false) is reached below.
    QTemporaryDir folder(base + QStringLiteral("/corvane-update-XXXXXX")); // private to this user
    if (!folder.isValid())
        co_return Error{QStringLiteral("No folder for the download: ") + folder.errorString()};
    const QString path = folder.filePath(QStringLiteral("corvane-update.") + m_installer.packageSuffix());

    FileSink sink(path, m_config.maxDownloadBytes, guard(context, [onEvent](const DownloadEvent& e) {
                      if (onEvent)
                          onEvent(e);
                  }));
    Status got = co_await fetch(update.platform.url, sink);
    // Closed whatever the outcome, but judged only after the transfer error and the status, which
    // say more about what went wrong.
    const bool closed = sink.close();
    if (!got)
        co_return got;
    if (sink.status < 200 || sink.status > 299)
        co_return Error{updatetext::downloadFailed(sink.status)};
    if (!closed)
        co_return Error{QStringLiteral("The update could not be saved")};
    // Finished speaks of the download alone: the signature check and the installation are still to
    // come and may fail.
    sink.emitEvent({DownloadEvent::Kind::Finished, std::nullopt, 0});

    // The bytes checked are the bytes on disk that the installer gets.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        co_return Error{QStringLiteral("The downloaded update could not be read: ") + file.errorString()};
    auto comment = minisign::verify(key.value(), signature.value(), file, m_config.maxDownloadBytes);
    file.close();
    if (!comment)
        co_return Error{comment.error().message + QStringLiteral("; nothing was installed")};
    // The signature does not cover the manifest; its trusted comment must, or an old signed installer could
    // be offered under a new number.
    if (!minisign::trustedCommentNamesVersion(comment.value(), update.version))
        co_return Error{QStringLiteral("The update's signature is not for version ") + update.version +
                        QStringLiteral("; nothing was installed")};

    Status installed = co_await m_installer.install(path);
    // An installer that still needs its file after install returns keeps the folder; after a
    // failed installation it is removed.
    if (installed && m_installer.keepsFileAfterInstall())
        folder.setAutoRemove(false);
    co_return installed;
}

void Updater::restart() { m_installer.restart(); }

} // namespace corvane
