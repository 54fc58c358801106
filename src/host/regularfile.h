// Reading a file that the user (or anyone who can write to their folders) names: only a regular file, and only
// up to a size, so a pipe, a device or a huge file can neither block the start nor fill memory.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace corvane {

struct RegularFileRead {
    enum class Refusal { None, Missing, NotRegular, TooLarge, Unreadable };
    std::optional<QByteArray> bytes;
    Refusal refusal = Refusal::None;
    QString detail; // the system's reason, for Unreadable
};

RegularFileRead readRegularFile(const QString& path, qint64 maxBytes);

// "4 MiB", "512 KiB", "100 bytes".
QString byteSizeText(qint64 bytes);

} // namespace corvane
