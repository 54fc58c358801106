// Log lines as every provider's log shows them (a build's events, a deployment's runtime output, a service's log
// records): one shape, the level each service's word names, filtering, the first error, the text a copy takes, and
// a stream of JSON lines cut at newlines as its bytes arrive.
#pragma once

#include "core/query/records.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace corvane::logtext {

enum class Level { Info, Warning, Error };

struct Line {
    QString text;
    QString time;       // the local time of day, when the service gives one
    Level level = Level::Info;
    int statusCode = 0; // a request's status, when the line is one (0: none)
    QString source;     // what wrote it: "build", "stdout", "edge_function"…; empty when unknown
    QString id;         // the service's id of the line, when it has one (a stream that reconnects skips known ones)
    bool operator==(const Line&) const = default;
};

// The level a service's word names: "error", "fatal", "critical"… are errors; "warn", "warning" and "stderr"
// warnings; anything else (and nothing) info.
Level levelOf(const QString& word);
// The level a line's own text suggests when the service gives none: "error", "failed", "fatal", "exception" as a
// word make an error, "warn"/"warning" a warning.
Level levelOfText(const QString& text);

// One record of a service's log (Render's `/logs`, Koyeb's log query), as the cache holds it: never written to disk
// (an application may print anything).
struct LogRecord {
    QString id;
    QString message;
    Instant timestamp;
    QString level;  // the service's word, when it gives one
    QString stream; // "stdout", "stderr", "build", "app"…
    bool operator==(const LogRecord&) const = default;
    static constexpr auto fields()
    {
        return std::tuple{record::field("id", &LogRecord::id), record::field("message", &LogRecord::message),
                          record::field("timestamp", &LogRecord::timestamp), record::field("level", &LogRecord::level),
                          record::field("stream", &LogRecord::stream)};
    }
};
// Log records as lines: the service's level where it gives one, else what the text says.
QList<Line> linesOf(const QList<LogRecord>& records);
// The local time of day of an epoch instant, "HH:mm:ss"; empty for none.
QString timeOf(std::optional<qint64> epochMs);

// The rows whose text, time or source holds `filter` (trimmed; ignoring case); every row for an empty filter.
QList<int> matching(const QList<Line>& lines, const QString& filter);
// The first error row among `rows` (indices into `lines`), as a position in `rows`; -1 without one.
int firstError(const QList<Line>& lines, const QList<int>& rows);
int errorCount(const QList<Line>& lines);
// The lines `rows[from..to]` as plain text, one per line: "time  text" when a line has a time.
QString plainText(const QList<Line>& lines, const QList<int>& rows, int from, int to);

// Keeps the newest `max` lines.
void keepLast(QList<Line>& lines, qsizetype max);

// Cuts a byte stream into complete lines as it arrives: a line split across two chunks comes out whole once its
// newline has arrived. A line longer than kMaxLine is cut there (a stream without newlines costs bounded memory).
class LineSplitter {
public:
    static constexpr qsizetype kMaxLine = 256 * 1024;
    QList<QByteArray> feed(QByteArrayView chunk);
    // What is left without a newline (the last line of a stream that ended).
    QByteArray finish();

private:
    QByteArray m_pending;
    bool m_skipping = false;
};

} // namespace corvane::logtext
