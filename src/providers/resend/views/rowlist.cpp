#include "rowlist.h"

#include <QDateTime>
#include <QLocale>

namespace corvane {

namespace {
QString formatted(const Instant& instant, QLocale::FormatType format, bool withTime)
{
    if (!instant.ms)
        return QStringLiteral("—");
    // The day is taken after conversion to local time: 23:30 UTC already shows tomorrow's date two
    // hours further east.
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(*instant.ms).toLocalTime();
    return withTime ? QLocale::system().toString(at, format) : QLocale::system().toString(at.date(), format);
}
} // namespace

QString localDate(const Instant& instant) { return formatted(instant, QLocale::ShortFormat, false); }

QString localDateTime(const Instant& instant) { return formatted(instant, QLocale::ShortFormat, true); }

} // namespace corvane
