// Instants as the providers write them (milliseconds or ISO-8601 text) and the relative and clock forms the
// views print.
#pragma once

#include <QJsonValue>
#include <QString>

#include <cmath>
#include <optional>

namespace corvane {

inline constexpr qint64 kDayMs = 86400000;

// An instant as a provider wrote it: read once into milliseconds, written back in its own form.
struct Instant {
    std::optional<qint64> ms;
    QString text; // the original text; empty when the provider sent a number

    bool isValid() const { return ms.has_value(); }
    bool operator==(const Instant&) const = default;
};

// Milliseconds since the epoch from a number or from ISO-8601 text (also "YYYY-MM-DD hh:mm:ss", more than three
// fraction digits, "+00" zones); none when unreadable.
std::optional<qint64> parseInstant(const QJsonValue& value);
std::optional<qint64> parseInstant(const QString& text);

// "2024-05-01T10:00:00.000Z".
QString isoUtcMs(qint64 ms);

// "hace un momento", "hace 5m", "hace 2h", "hace 3d" (ages below a minute, and future instants, are "a moment").
QString formatTimeAgoEs(qint64 instantMs, qint64 nowMs);
QString formatTimeAgoEs(const QJsonValue& instant, qint64 nowMs);

QString formatTimeAgoEs(const Instant& instant, qint64 nowMs);

// "just now", "5m ago", "2h ago", "3d ago"; "—" when the instant is missing or unreadable.
QString formatTimeAgo(const QJsonValue& instant, qint64 nowMs);
QString formatTimeAgo(const Instant& instant, qint64 nowMs);

// The local time of day on the 24-hour clock, "HH:mm:ss"; "—" when unreadable.
QString localTimeOfDay(const QString& instantText);

// When an event happened, as every list of events prints it: "HH:mm:ss" on the local day of `nowMs`, else the
// date too, "dd/MM HH:mm", so a time from yesterday never reads as today's; "—" when unreadable.
QString eventTimeText(qint64 atMs, qint64 nowMs);
QString eventTimeText(const QString& instantText, qint64 nowMs);

// A duration in its two largest units: "42s", "5m 3s", "18h 37m", "2d 4h"; negative reads as 0.
QString formatDuration(double seconds);

// Local midnight of the day that holds `nowMs`.
qint64 localMidnight(qint64 nowMs);

// Halves upwards, as the views round.
inline qint64 roundHalfUp(double x) { return static_cast<qint64>(std::floor(x + 0.5)); }

} // namespace corvane
