/*
 * Turns log records into display lines with a level and a time, then filters, counts, copies and
 * trims those lines, and cuts a byte stream into lines. matching returns indices into the full
 * list, and firstError and plainText take such indices as rows, so rows go stale once keepLast
 * removes lines from the front. LineSplitter stands apart and carries its state from one feed to
 * the next until finish.
 */
#include "logtext.h"

#include <QDateTime>
#include <QRegularExpression>

#include <optional>

namespace corvane::logtext {

Level levelOf(const QString& word)
{
    const QString w = word.trimmed().toLower();
    if (w == u"error" || w == u"fatal" || w == u"critical" || w == u"err" || w == u"panic" || w == u"alert" ||
        w == u"emergency")
        return Level::Error;
    if (w == u"warn" || w == u"warning" || w == u"stderr")
        return Level::Warning;
    return Level::Info;
}

Level levelOfText(const QString& text)
{
    static const QRegularExpression kError(QStringLiteral("\\b(error|errors|failed|fatal|exception|panic)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Matches "warn" and "warning" but not "warnings", because of the closing word boundary.
    static const QRegularExpression kWarning(QStringLiteral("\\bwarn(ing)?\\b"), QRegularExpression::CaseInsensitiveOption);
    // A long line is judged by its start: a match further in costs more than it tells.
    const QString head = text.left(512);
    if (kError.match(head).hasMatch())
        return Level::Error;
    if (kWarning.match(head).hasMatch())
        return Level::Warning;
    return Level::Info;
}

QList<Line> linesOf(const QList<LogRecord>& records)
{
    QList<Line> out;
    out.reserve(records.size());
    for (const LogRecord& r : records) {
        Line line;
        line.text = r.message;
        line.time = timeOf(r.timestamp.ms);
        const Level given = levelOf(r.level);
        // A given level wins even if its word is unknown and reads as Info. Without one, the
        // higher of stream and text counts, which relies on Level being declared from Info up to
        // Error: "stderr" with "failed" in the text gives Error.
        line.level = !r.level.isEmpty() ? given : std::max(levelOf(r.stream), levelOfText(r.message));
        line.source = r.stream;
        line.id = r.id;
        out.append(line);
    }
    return out;
}

QString timeOf(std::optional<qint64> epochMs)
{
    if (!epochMs)
        return {};
    return QDateTime::fromMSecsSinceEpoch(*epochMs).time().toString(QStringLiteral("HH:mm:ss"));
}

QList<int> matching(const QList<Line>& lines, const QString& filter)
{
    const QString f = filter.trimmed();
    QList<int> rows;
    rows.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line& l = lines.at(i);
        if (f.isEmpty() || l.text.contains(f, Qt::CaseInsensitive) || l.time.contains(f, Qt::CaseInsensitive) ||
            l.source.contains(f, Qt::CaseInsensitive))
            rows.append(int(i));
    }
    return rows;
}

int firstError(const QList<Line>& lines, const QList<int>& rows)
{
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (lines.at(rows.at(i)).level == Level::Error)
            return int(i);
    return -1;
}

int errorCount(const QList<Line>& lines)
{
    return int(std::count_if(lines.cbegin(), lines.cend(), [](const Line& l) { return l.level == Level::Error; }));
}

QString plainText(const QList<Line>& lines, const QList<int>& rows, int from, int to)
{
    QStringList out;
    // Both ends are inclusive and clamped, so empty rows make to -1 and the text empty.
    from = std::max(0, from);
    to = std::min(int(rows.size()) - 1, to);
    for (int i = from; i <= to; ++i) {
        const Line& l = lines.at(rows.at(i));
        out.append(l.time.isEmpty() ? l.text : l.time + QStringLiteral("  ") + l.text);
    }
    return out.join(QLatin1Char('\n'));
}

void keepLast(QList<Line>& lines, qsizetype max)
{
    if (lines.size() > max)
        lines.remove(0, lines.size() - max);
}

QList<QByteArray> LineSplitter::feed(QByteArrayView chunk)
{
    QList<QByteArray> out;
    qsizetype start = 0;
    while (start <= chunk.size()) {
        const qsizetype newline = chunk.indexOf('\n', start);
        const qsizetype end = newline < 0 ? chunk.size() : newline;
        if (!m_skipping) {
            // m_pending stays below kMaxLine between passes, so room is above zero here.
            const qsizetype room = kMaxLine - m_pending.size();
            m_pending.append(chunk.sliced(start, std::min(end - start, room)));
            if (m_pending.size() >= kMaxLine) {
                // An overlong line is cut here; the rest of it, up to its newline, is dropped.
                out.append(std::exchange(m_pending, {}));
                // Keeps the tail from coming out as a line of its own, also across later chunks. A
                // line of exactly kMaxLine bytes comes out once, as its newline then only ends the
                // skipping.
                m_skipping = true;
            }
        }
        if (newline < 0)
            break;
        if (!m_skipping)
            out.append(std::exchange(m_pending, {}));
        m_skipping = false;
        start = newline + 1;
    }
    return out;
}

QByteArray LineSplitter::finish()
{
    m_skipping = false;
    // Empty when the stream ended on a newline or inside a cut line.
    return std::exchange(m_pending, {});
}

} // namespace corvane::logtext
