/*
 * Turns logged events into what the history shows and exports: source names, filter choices,
 * shortened titles, times and CSV. The functions share no state; historyCsv() names each source
 * through sourceDisplayName() and passes the cells of its rows through csvCell().
 */
#include "historyfilter.h"

#include "eventlog.h"

#include "core/timetext.h"

#include <QDateTime>

namespace corvane {

QString sourceDisplayName(const ProviderInfos& providers, const QString& source)
{
    if (const ProviderInfo* p = findProvider(providers, ProviderKey(source)))
        return p->name;
    // A source that is no provider gets only its first letter raised: "external" becomes
    // "External".
    return source.isEmpty() ? source : source.left(1).toUpper() + source.mid(1);
}

QList<std::pair<QString, QString>> historySources(const ProviderInfos& providers)
{
    QList<std::pair<QString, QString>> sources;
    for (const ProviderInfo& p : providers)
        sources.append({p.key.name(), p.name});
    sources.append({QStringLiteral("external"), QStringLiteral("External")});
    return sources;
}

QString titleAfterDash(const QString& title)
{
    const qsizetype dash = title.indexOf(QChar(0x2014));
    // Skips the dash and the one blank expected after it: in "A — b" the dash is at 2, so mid(4)
    // gives "b".
    return dash < 0 ? title : title.mid(dash + 2);
}

QString historyEmptyText(bool cleared)
{
    return cleared ? QStringLiteral("History cleared. New events will appear here.")
                   : QStringLiteral("No events match the current filters.");
}

QString historyTime(qint64 atMs, qint64 nowMs) { return eventTimeText(atMs, nowMs); }

namespace {
QString csvCell(QString text)
{
    // Names and subjects come from outside: a leading =, +, - or @ would run as a formula when opened.
    if (!text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text.front()))
        text.prepend(QLatin1Char('\''));
    // Runs after the apostrophe is added, so that ends up inside the quotes: =1,2 becomes "'=1,2".
    // Inner quotes are doubled, and a cell with no quote, comma or line break stays bare.
    if (text.contains(QLatin1Char('"')) || text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('\n')) ||
        text.contains(QLatin1Char('\r')))
        return QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return text;
}
} // namespace

QByteArray historyCsv(const ProviderInfos& providers, const QList<LoggedEvent>& events)
{
    QString out = QStringLiteral("time,provider,severity,title,description\r\n");
    for (const LoggedEvent& e : events) {
        // Qt writes the offset in ISO form only for a time that has a fixed one; a plain local
        // time would print without it. Converting to the offset valid at that moment keeps the
        // clock time and adds, say, +02:00.
        const QStringList cells{QDateTime::fromMSecsSinceEpoch(e.at).toOffsetFromUtc(
                                    QDateTime::fromMSecsSinceEpoch(e.at).offsetFromUtc()).toString(Qt::ISODate),
                                sourceDisplayName(providers, e.source), e.severity, e.title, e.description};
        QStringList quoted;
        for (const QString& c : cells)
            quoted << csvCell(c);
        out += quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

} // namespace corvane
