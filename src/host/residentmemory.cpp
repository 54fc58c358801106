/*
 * Opens /proc/self/status, finds its VmRSS line and parses the number: "VmRSS:  5120 kB" gives
 * 5120, any failed step before that -1.
 */
#include "residentmemory.h"

#include <QByteArray>
#include <QFile>

namespace corvane {

long long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

} // namespace corvane
