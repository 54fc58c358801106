#include "localstorage.h"

#include "notices.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>

#include <algorithm>

Q_LOGGING_CATEGORY(lcStorage, "corvane.storage")

namespace corvane {

namespace {
constexpr auto kUserOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// On a folder the execute bit is the right to enter it; without it the owner could not open the
// files inside.
constexpr auto kUserOnlyDir = kUserOnly | QFileDevice::ExeOwner;

constexpr bool isAsciiAlnum(char16_t u)
{
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}

// What a key keeps of itself in its file's name.
constexpr bool staysInName(char16_t u) { return isAsciiAlnum(u) || u == u'-' || u == u'_'; }

// Letters, digits, '-' and '_' stay readable; every other byte becomes %XX, so "." and "/" can never appear.
QString encodeKey(const QString& key)
{
    const QByteArray utf8 = key.toUtf8();
    QString out;
    out.reserve(utf8.size() + 8);
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        if (staysInName(u))
            out += QLatin1Char(c);
        else
            out += QStringLiteral("%%1").arg(u, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}
} // namespace

FileLocalStorage::FileLocalStorage(QString directory, NoticeBoard* notices, Access access)
    : m_dir(std::move(directory))
    , m_notices(notices)
    , m_access(access)
{
    if (m_access == Access::ReadWrite)
        removeUnfinishedWrites();
}

namespace {
// "<encoded key>.value.XXXXXX": the key as encodeKey() writes it, six letters or digits after. Read by hand, not
// by a regular expression: this runs on every start, and one expression pulls its compiler in.
bool isUnfinishedWrite(QStringView name)
{
    const QLatin1StringView mark(".value.");
    const qsizetype at = name.indexOf(mark);
    if (at <= 0 || name.size() != at + mark.size() + 6)
        return false;
    const QStringView key = name.first(at), suffix = name.last(6);
    return std::all_of(key.begin(), key.end(), [](QChar c) { return staysInName(c.unicode()) || c == u'%'; }) &&
           std::all_of(suffix.begin(), suffix.end(), [](QChar c) { return isAsciiAlnum(c.unicode()); });
}
} // namespace

void FileLocalStorage::removeUnfinishedWrites()
{
    // A writer killed between naming its new copy and renaming it over the old one leaves "<key>.value.XXXXXX";
    // the one program that holds the profile opens its storage before writing anything, so none is still live.
    QDir dir(m_dir);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (isUnfinishedWrite(name))
            dir.remove(name);
}

void FileLocalStorage::tell(Notice notice, const QString& logLine)
{
    {
        // The key is recorded before anything is posted, so two threads with the same notice post
        // it once. The lock ends with this block, so logging and posting run without it.
        const QMutexLocker lock(&m_toldLock);
        if (m_told.contains(notice.key))
            return;
        m_told.insert(notice.key);
    }
    if (!logLine.isEmpty())
        qCWarning(lcStorage).noquote() << logLine;
    if (m_notices)
        m_notices->post(std::move(notice));
}

namespace {
QString quoted(const QString& key) { return QStringLiteral("«") + key + QStringLiteral("»"); }
} // namespace

QString FileLocalStorage::defaultDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/storage");
}

QString FileLocalStorage::filePathFor(const QString& key) const
{
    return m_dir + QLatin1Char('/') + encodeKey(key) + QStringLiteral(".value");
}

std::optional<QString> FileLocalStorage::getItem(const QString& key, qint64 maxBytes)
{
    const QString path = filePathFor(key);
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    // A pipe or device would block the read (and the start); a link could point anywhere.
    if (!info.isFile() || info.isSymLink()) {
        tell({QStringLiteral("storage-not-regular-read:") + key, QStringLiteral("warning"), QStringLiteral("Archivo ignorado"),
              quoted(key) + QStringLiteral(" es un enlace o no es un archivo normal; no se lee ni se escribe a través de él."),
              path},
             QStringLiteral("stored value \"%1\" is not a regular file; ignoring it").arg(key));
        return std::nullopt;
    }
    if (info.size() > maxBytes) {
        qCWarning(lcStorage) << "stored value" << key << "is larger than" << maxBytes << "bytes; keeping it aside";
        keepFileAside(key, path);
        return std::nullopt;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        qCWarning(lcStorage) << "cannot read stored value" << key << f.errorString();
        return std::nullopt;
    }
    // As much as the file holds, not as much as the limit allows: read(n) sets aside n bytes first, and the limit
    // is many megabytes for every small flag. One byte more tells a file that grew past the limit meanwhile.
    QByteArray bytes = f.read(std::min(f.size(), maxBytes) + 1);
    while (bytes.size() <= maxBytes && !f.atEnd()) {
        const QByteArray more = f.read(std::min<qint64>(1 << 16, maxBytes + 1 - bytes.size()));
        if (more.isEmpty())
            break;
        bytes += more;
    }
    f.close();
    if (bytes.size() > maxBytes) { // grew while we looked
        keepFileAside(key, path);
        return std::nullopt;
    }
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decode(bytes);
    if (decode.hasError()) {
        keepFileAside(key, path);
        return std::nullopt;
    }
    return text;
}

Status FileLocalStorage::writeItem(const QString& key, const QString& value)
{
    if (m_access == Access::ReadOnly)
        return Error{QStringLiteral("solo lectura")};
    const QString path = filePathFor(key);
    const auto failed = [&](const QString& why) -> Status {
        tell({QStringLiteral("storage-write:") + key, QStringLiteral("error"), QStringLiteral("No se pudo guardar"),
              quoted(key) + QStringLiteral(": ") + why, path},
             QStringLiteral("could not store \"%1\": %2").arg(key, why));
        return Error{why};
    };
    if (!QDir().mkpath(m_dir))
        return failed(QStringLiteral("no se pudo crear la carpeta"));
    QFile::setPermissions(m_dir, kUserOnlyDir);
    // QSaveFile writes through a link to its target: what a link points at is never ours to replace, and nothing
    // but a regular file is replaced.
    const QFileInfo info(path);
    if (info.isSymLink() || (info.exists() && !info.isFile())) {
        const QString why = QStringLiteral("en su lugar hay un enlace o algo que no es un archivo normal");
        tell({QStringLiteral("storage-not-regular-write:") + key, QStringLiteral("error"), QStringLiteral("Guardado rechazado"),
              quoted(key) + QStringLiteral(" es un enlace o no es un archivo normal; no se escribe a través de él."), path},
             QStringLiteral("not storing \"%1\": its file is a link or not a regular file").arg(key));
        return Error{why};
    }
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return failed(f.errorString());
    f.setPermissions(kUserOnly);
    const QByteArray bytes = value.toUtf8();
    if (f.write(bytes) != bytes.size()) {
        const QString why = f.errorString();
        f.cancelWriting();
        return failed(why);
    }
    if (!f.commit())
        return failed(f.errorString());
    return success();
}

void FileLocalStorage::removeItem(const QString& key)
{
    if (m_access == Access::ReadOnly)
        return;
    QFile::remove(filePathFor(key));
}

bool FileLocalStorage::keepAside(const QString& key)
{
    const QFileInfo info(filePathFor(key));
    // With nothing under the key there is nothing to lose, so the caller may write.
    if (!info.exists() && !info.isSymLink())
        return true;
    return keepFileAside(key, filePathFor(key));
}

bool FileLocalStorage::keepFileAside(const QString& key, const QString& path)
{
    if (m_access == Access::ReadOnly)
        return false;
    constexpr int kKept = 3;
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmsszzz"));
    QString aside = path + QStringLiteral(".unreadable-") + stamp;
    // Two copies kept aside within one millisecond must not collide (a rename never replaces a file here).
    for (int n = 1; QFileInfo::exists(aside) && n < 10; ++n)
        aside = path + QStringLiteral(".unreadable-") + stamp + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(path, aside)) {
        qCWarning(lcStorage) << "could not keep an unreadable stored value aside:" << path;
        return false;
    }
    qCWarning(lcStorage) << "kept an unreadable stored value aside as" << aside;
    tell({QStringLiteral("storage-aside:") + key, QStringLiteral("warning"), QStringLiteral("Copia ilegible guardada aparte"),
          quoted(key) + QStringLiteral(" no se podía leer; se movió aparte, sin borrarlo, y se empieza de nuevo."), aside},
         {});
    // Bounded: the oldest copies of this key go once there are more than three.
    const QFileInfo info(path);
    QDir dir(info.absolutePath());
    const QStringList copies = dir.entryList({info.fileName() + QStringLiteral(".unreadable-*")}, QDir::Files, QDir::Name);
    for (qsizetype i = 0; i + kKept < copies.size(); ++i)
        dir.remove(copies[i]);
    return true;
}

std::optional<QString> MemoryLocalStorage::getItem(const QString& key, qint64 maxBytes)
{
    const QMutexLocker lock(&m_lock);
    const auto it = items.constFind(key);
    if (it == items.constEnd())
        return std::nullopt;
    // Measured in UTF-8 bytes like the file store, not in characters: "é" counts as two.
    if (it->toUtf8().size() > maxBytes) {
        items.insert(key + QStringLiteral(".aside-") + QString::number(++asides), items.take(key));
        return std::nullopt;
    }
    return *it;
}

bool MemoryLocalStorage::keepAside(const QString& key)
{
    const QMutexLocker lock(&m_lock);
    // Imitates a rename that failed: the value stays, and the answer is true only if there was
    // none.
    if (refuseWrites)
        return !items.contains(key);
    if (items.contains(key))
        items.insert(key + QStringLiteral(".aside-") + QString::number(++asides), items.take(key));
    return true;
}

Status MemoryLocalStorage::writeItem(const QString& key, const QString& value)
{
    const QMutexLocker lock(&m_lock);
    if (refuseWrites)
        return Error{QStringLiteral("No space left on device")};
    ++writes;
    items.insert(key, value);
    return success();
}

void MemoryLocalStorage::removeItem(const QString& key)
{
    const QMutexLocker lock(&m_lock);
    items.remove(key);
}

} // namespace corvane
