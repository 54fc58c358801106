/*
 * Converts instant texts to epoch milliseconds and back, and words instants, ages and durations
 * for display. Parsing walks the text once with a Cursor, then uses plain day arithmetic when a
 * zone is given and Qt's local time when none is. The display functions take the current time as
 * an argument instead of reading a clock, and show a dash for an instant that could not be read.
 */
#include "timetext.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>
#include <cstdio>

namespace corvane {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm): plain arithmetic, so feeds of
// thousands of items parse in microseconds.
qint64 daysFromCivil(qint64 y, unsigned m, unsigned d)
{
    // Years are counted from March, which puts the leap day last: January 2024 belongs to 2023
    // here.
    y -= m <= 2;
    // Rounds down for negative years too: -1 gives era -1, where plain division would give 0 and
    // leave a negative year within the era.
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    // Days since 1 March: 1 March gives 0 and 1 April gives 31. For m > 2 the -3 wraps in unsigned
    // arithmetic, and the sum still comes out right.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Shifts the count so that 1970-01-01 is 0: era 4 gives 584388 days, doe is 135080, and their
    // sum is 719468.
    return era * 146097 + qint64(doe) - 719468;
}

// The inverse of daysFromCivil, with the same March-based years and 400-year eras.
void civilFromDays(qint64 z, qint64& y, unsigned& m, unsigned& d)
{
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    // The corrections take out leap days so that dividing by 365 stays in the right year: day
    // 1460, a 29 February, gives 1459 / 365 = 3, not 4.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = qint64(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    // mp counts months from March, so 10 is January; the next line then moves January and February
    // into the following civil year.
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

// Reads forward without backtracking. A failed take() leaves the position alone, but a failed
// number() may have consumed digits, so the caller must give up on the text.
class Cursor {
public:
    explicit Cursor(QStringView t) : m_t(t) {}
    bool done() const { return m_i >= m_t.size(); }
    QChar peek() const { return done() ? QChar() : m_t[m_i]; }
    bool take(QChar c)
    {
        if (peek() != c)
            return false;
        ++m_i;
        return true;
    }
    // Exactly `n` digits.
    bool number(int n, int& out)
    {
        out = 0;
        for (int k = 0; k < n; ++k) {
            if (done() || !m_t[m_i].isDigit())
                return false;
            out = out * 10 + m_t[m_i++].digitValue();
        }
        return true;
    }
    // Any run of digits; returns how many were read and their first three as milliseconds.
    int fraction(int& ms)
    {
        ms = 0;
        int count = 0;
        while (!done() && m_t[m_i].isDigit()) {
            // Later digits are skipped, not rounded: ".123456" gives 123. Short fractions are
            // padded below, so ".5" gives 500.
            if (count < 3)
                ms = ms * 10 + m_t[m_i].digitValue();
            ++count;
            ++m_i;
        }
        for (int k = count; k < 3; ++k)
            ms *= 10;
        return count;
    }
    void skipBlanks()
    {
        while (!done() && m_t[m_i].isSpace())
            ++m_i;
    }

private:
    QStringView m_t;
    qsizetype m_i = 0;
};

} // namespace

std::optional<qint64> parseInstant(const QString& raw)
{
    Cursor c(QStringView(raw).trimmed());
    int y, mo, d, h = 0, mi = 0, sec = 0, ms = 0;
    if (!c.number(4, y) || !c.take(u'-') || !c.number(2, mo) || !c.take(u'-') || !c.number(2, d))
        return std::nullopt;
    // Rejects dates such as 30 February, which the day arithmetic would silently roll into March.
    if (!QDate::isValid(y, mo, d))
        return std::nullopt;
    bool hasZone = false;
    qint64 offsetMin = 0;
    if (c.take(u'T') || c.take(u't') || c.take(u' ')) {
        if (!c.number(2, h) || !c.take(u':') || !c.number(2, mi))
            return std::nullopt;
        // Seconds are optional, so "10:30" passes, but a colon must be followed by two digits.
        if (c.take(u':') && !c.number(2, sec))
            return std::nullopt;
        if (c.take(u'.') && c.fraction(ms) == 0)
            return std::nullopt;
        if (h > 23 || mi > 59 || sec > 60)
            return std::nullopt;
    }
    c.skipBlanks();
    if (c.take(u'Z') || c.take(u'z')) {
        hasZone = true;
    } else if (c.peek() == u'+' || c.peek() == u'-') {
        const int sign = c.peek() == u'-' ? -1 : 1;
        c.take(c.peek());
        int oh = 0, om = 0;
        if (!c.number(2, oh))
            return std::nullopt;
        // Accepts "+02", "+0200" and "+02:00".
        if (!c.done()) {
            c.take(u':');
            if (!c.number(2, om))
                return std::nullopt;
        }
        hasZone = true;
        offsetMin = sign * (oh * 60 + om);
    }
    // Anything left over makes the whole text invalid, rather than being ignored.
    if (!c.done())
        return std::nullopt;
    // A second of 60 is lowered to 59 here because QTime rejects 60; with a zone, the sum below
    // carries it into the next minute.
    if (!hasZone) // no zone: local time, as date-time text without an offset is read
        return QDateTime(QDate(y, mo, d), QTime(h, mi, std::min(sec, 59), ms)).toMSecsSinceEpoch();
    const qint64 days = daysFromCivil(y, unsigned(mo), unsigned(d));
    // The offset is subtracted to reach UTC: 10:00+02:00 has offsetMin 120 and becomes 08:00Z.
    return ((days * 24 + h) * 60 + mi - offsetMin) * 60000 + qint64(sec) * 1000 + ms;
}

std::optional<qint64> parseInstant(const QJsonValue& value)
{
    if (value.isDouble()) {
        const double ms = value.toDouble();
        // Checked before the cast, since converting NaN or an out-of-range double to an integer is
        // undefined.
        if (!std::isfinite(ms) || std::abs(ms) > 8.64e15)
            return std::nullopt;
        return static_cast<qint64>(ms);
    }
    if (value.isString())
        return parseInstant(value.toString());
    return std::nullopt;
}

QString isoUtcMs(qint64 ms)
{
    qint64 days = ms / kDayMs;
    qint64 rest = ms % kDayMs;
    // Division truncates towards zero, so an instant before 1970 leaves a negative rest. Borrowing
    // a day turns -1 into 1969-12-31T23:59:59.999Z.
    if (rest < 0) {
        rest += kDayMs;
        --days;
    }
    qint64 y;
    unsigned m, d;
    civilFromDays(days, y, m, d);
    char buf[40];
    const int n = std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<long long>(y), m, d,
                                int(rest / 3600000), int(rest / 60000 % 60), int(rest / 1000 % 60), int(rest % 1000));
    return QString::fromLatin1(buf, n);
}

QString formatTimeAgoEs(qint64 instantMs, qint64 nowMs)
{
    const double age = double(nowMs - instantMs) / 1000.0;
    // An instant in the future has a negative age and lands here as well.
    if (age < 60)
        return QStringLiteral("hace un momento");
    if (age < 3600)
        return QStringLiteral("hace %1m").arg(qint64(std::floor(age / 60)));
    if (age < 86400)
        return QStringLiteral("hace %1h").arg(qint64(std::floor(age / 3600)));
    return QStringLiteral("hace %1d").arg(qint64(std::floor(age / 86400)));
}

QString formatTimeAgoEs(const QJsonValue& instant, qint64 nowMs)
{
    const auto ms = parseInstant(instant);
    return ms ? formatTimeAgoEs(*ms, nowMs) : QStringLiteral("—");
}

QString formatTimeAgoEs(const Instant& instant, qint64 nowMs)
{
    return instant.ms ? formatTimeAgoEs(*instant.ms, nowMs) : QStringLiteral("—");
}

QString formatTimeAgo(const QJsonValue& instant, qint64 nowMs)
{
    return formatTimeAgo(Instant{parseInstant(instant), {}}, nowMs);
}

QString formatTimeAgo(const Instant& instant, qint64 nowMs)
{
    const auto ms = instant.ms;
    if (!ms)
        return QStringLiteral("—");
    const double age = double(nowMs - *ms) / 1000.0;
    if (age < 60)
        return QStringLiteral("just now");
    if (age < 3600)
        return QStringLiteral("%1m ago").arg(qint64(std::floor(age / 60)));
    if (age < 86400)
        return QStringLiteral("%1h ago").arg(qint64(std::floor(age / 3600)));
    return QStringLiteral("%1d ago").arg(qint64(std::floor(age / 86400)));
}

QString localTimeOfDay(const QString& instantText)
{
    const auto ms = parseInstant(instantText);
    if (!ms)
        return QStringLiteral("—");
    return QDateTime::fromMSecsSinceEpoch(*ms).time().toString(QStringLiteral("HH:mm:ss"));
}

QString eventTimeText(qint64 atMs, qint64 nowMs)
{
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(atMs);
    // Compares local calendar days, not elapsed hours: an event at 23:59 viewed at 00:01 already
    // shows its date.
    if (at.date() == QDateTime::fromMSecsSinceEpoch(nowMs).date())
        return at.toString(QStringLiteral("HH:mm:ss"));
    return at.toString(QStringLiteral("dd/MM HH:mm"));
}

QString eventTimeText(const QString& instantText, qint64 nowMs)
{
    const auto ms = parseInstant(instantText);
    return ms ? eventTimeText(*ms, nowMs) : QStringLiteral("—");
}

qint64 localMidnight(qint64 nowMs)
{
    // startOfDay() gives the day's first valid moment, which matters in zones where a clock change
    // skips midnight.
    return QDateTime::fromMSecsSinceEpoch(nowMs).date().startOfDay().toMSecsSinceEpoch();
}

QString formatDuration(double seconds)
{
    // Negative input becomes 0, and so does NaN: std::max returns its first argument when the
    // comparison is false, so the order matters.
    const double s = std::max(0.0, seconds);
    // Rounded once, so 59.6 s reads "1m 0s" and never "60s".
    const qint64 rounded = roundHalfUp(s);
    if (rounded < 60)
        return QString::number(rounded) + QStringLiteral("s");
    if (rounded < 3600)
        return QString::number(rounded / 60) + QStringLiteral("m ") + QString::number(rounded % 60) + QStringLiteral("s");
    const qint64 whole = qint64(std::floor(s));
    if (whole < 86400)
        return QString::number(whole / 3600) + QStringLiteral("h ") + QString::number((whole % 3600) / 60) + QStringLiteral("m");
    // The remainder is cut to whole hours: 90000 s reads "1d 1h".
    return QString::number(whole / 86400) + QStringLiteral("d ") + QString::number((whole % 86400) / 3600) + QStringLiteral("h");
}

} // namespace corvane
