// The user settings file (and a CA file beside it, after a "\n--ca.pem--\n" line): refused with a message or
// read into settings that hold only safe values; never a crash, a hang or a file outside the folder.
#include "fuzzcheck.h"

#include "host/settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace corvane;

namespace {
QTemporaryDir* folder()
{
    static QTemporaryDir* dir = new QTemporaryDir();
    return dir;
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(f.write(bytes) == bytes.size());
}
} // namespace

CORVANE_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    const QByteArray separator = "\n--ca.pem--\n";
    const qsizetype at = input.indexOf(separator);
    const QString settings = folder()->filePath(QStringLiteral("settings.json"));
    write(settings, at < 0 ? input : input.left(at));
    write(folder()->filePath(QStringLiteral("ca.pem")), at < 0 ? QByteArray() : input.mid(at + separator.size()));

    const Result<AppSettings> built = buildSettings(settings);
    if (!built) {
        FUZZ_CHECK(!built.errorMessage().isEmpty());
        return 0;
    }
    const AppSettings& s = built.value();
    FUZZ_CHECK(s.apiBaseUrls.size() == 5);
    for (const QUrl& url : s.apiBaseUrls) {
        FUZZ_CHECK(url.scheme() == QLatin1String("https") && !url.host().isEmpty());
        FUZZ_CHECK(url.userInfo().isEmpty() && !url.hasQuery() && !url.hasFragment());
    }
    if (!s.updaterEndpoint.isEmpty())
        FUZZ_CHECK(s.updaterEndpoint.scheme() == QLatin1String("https") && s.updaterEndpoint.userInfo().isEmpty());
    for (const QUrl& url : s.updaterDownloadOrigins)
        FUZZ_CHECK(url.scheme() == QLatin1String("https") && url.userInfo().isEmpty());
    if (s.proxy)
        FUZZ_CHECK(s.proxy->user().isEmpty() && s.proxy->password().isEmpty() && s.proxy->port() > 0);
    return 0;
}
