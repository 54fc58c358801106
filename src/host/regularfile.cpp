/*
 * Reads a whole file into memory if it is a regular file no longer than the limit, and otherwise
 * gives the reason in `refusal`. Both platform versions check existence, type and reported size
 * first, then read up to one byte past the limit, so a file that grew after the size check is
 * still refused.
 */
#include "regularfile.h"

#include <QFile>
#include <QFileInfo>

#ifndef _WIN32
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace corvane {

// Uses the largest unit that divides evenly, so the text stays exact: 2048 gives "2 KiB", 1536
// gives "1536 bytes".
QString byteSizeText(qint64 bytes)
{
    if (bytes >= (1LL << 20) && bytes % (1LL << 20) == 0)
        return QStringLiteral("%1 MiB").arg(bytes >> 20);
    if (bytes >= 1024 && bytes % 1024 == 0)
        return QStringLiteral("%1 KiB").arg(bytes >> 10);
    return QStringLiteral("%1 bytes").arg(bytes);
}

#ifndef _WIN32

RegularFileRead readRegularFile(const QString& path, qint64 maxBytes)
{
    RegularFileRead out;
    // Non-blocking, so that opening a pipe returns at once; what it is is then asked of the opened file itself,
    // which cannot be swapped between the check and the read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        out.refusal = errno == ENOENT ? RegularFileRead::Refusal::Missing : RegularFileRead::Refusal::Unreadable;
        out.detail = QString::fromLocal8Bit(std::strerror(errno));
        return out;
    }
    struct stat st {};
    // A directory can be opened for reading too, so it is refused here, as are pipes and devices.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        out.refusal = RegularFileRead::Refusal::NotRegular;
        return out;
    }
    if (st.st_size > maxBytes) {
        ::close(fd);
        out.refusal = RegularFileRead::Refusal::TooLarge;
        return out;
    }
    QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
    qsizetype filled = 0;
    // With a limit of 100, a 100-byte file fills the buffer, which grows to 101; the next read
    // returns 0 and the file is accepted. One more byte would fill the 101 and end the loop as too
    // large. A reported size of 0 also works, because the buffer grows before the first read.
    for (;;) {
        if (filled == bytes.size()) {
            // Grown since fstat: read on, but never past the limit.
            if (bytes.size() > maxBytes)
                break;
            bytes.resize(std::min<qsizetype>(bytes.size() + 65536, maxBytes + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        // A signal interrupted the read before any data arrived; try again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            out.refusal = RegularFileRead::Refusal::Unreadable;
            out.detail = QString::fromLocal8Bit(std::strerror(errno));
            ::close(fd);
            return out;
        }
        if (n == 0)
            break;
        filled += n;
    }
    ::close(fd);
    // The buffer is uninitialized beyond `filled`, so the tail is cut off before the size is
    // judged.
    bytes.truncate(filled);
    if (bytes.size() > maxBytes) {
        out.refusal = RegularFileRead::Refusal::TooLarge;
        return out;
    }
    out.bytes = std::move(bytes);
    return out;
}

#else

RegularFileRead readRegularFile(const QString& path, qint64 maxBytes)
{
    RegularFileRead out;
    const QFileInfo info(path);
    if (!info.exists()) {
        out.refusal = RegularFileRead::Refusal::Missing;
        return out;
    }
    if (!info.isFile()) {
        out.refusal = RegularFileRead::Refusal::NotRegular;
        return out;
    }
    if (info.size() > maxBytes) {
        out.refusal = RegularFileRead::Refusal::TooLarge;
        return out;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        out.refusal = RegularFileRead::Refusal::Unreadable;
        out.detail = f.errorString();
        return out;
    }
    // A file exactly at the limit comes back whole; a longer one returns one byte too many and is
    // refused.
    QByteArray bytes = f.read(maxBytes + 1);
    if (bytes.size() > maxBytes) {
        out.refusal = RegularFileRead::Refusal::TooLarge;
        return out;
    }
    out.bytes = std::move(bytes);
    return out;
}

#endif

} // namespace corvane
