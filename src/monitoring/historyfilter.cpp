/*
 * Holds the texts of the notifications history: source names for the provider filter, shortened
 * titles, the empty-list message, and the CSV export. The export builds each row from a logged
 * event and passes every cell through csvCell(), which defuses formulas before it quotes.
 */
#include "historyfilter.h"

#include "eventlog.h"

#include "core/timetext.h"

#include <QDateTime>

namespace corvane {

QString sourceDisplayName(ProviderKey key)
{
    switch (key) {
    case ProviderKey::Vercel: return QStringLiteral("Vercel");
    case ProviderKey::Render: return QStringLiteral("Render");
    case ProviderKey::Resend: return QStringLiteral("Resend");
    case ProviderKey::Koyeb: return QStringLiteral("Koyeb");
    case ProviderKey::Github: return QStringLiteral("GitHub");
    default: return providerKeyName(key);
    }
}

QList<std::pair<QString, QString>> historySources()
{
    QList<std::pair<QString, QString>> sources;
    for (ProviderKey key : {ProviderKey::Vercel, ProviderKey::Render, ProviderKey::Resend, ProviderKey::Koyeb, ProviderKey::Github})
        sources.append({providerKeyName(key), sourceDisplayName(key)});
    // Added by hand because this source has no ProviderKey.
    sources.append({QStringLiteral("external"), QStringLiteral("External")});
    return sources;
}

QString titleAfterDash(const QString& title)
{
    const qsizetype dash = title.indexOf(QChar(0x2014));
    // Skips the dash and the blank after it: "Render — api resumed" becomes "api resumed". A title
    // without an em dash is returned whole.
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
    // Quoting comes after the apostrophe so that the apostrophe lands inside the quotes: =a,b
    // becomes "'=a,b". Inner quotes are doubled, so say "hi" becomes "say ""hi""".
    if (text.contains(QLatin1Char('"')) || text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('\n')) ||
        text.contains(QLatin1Char('\r')))
        return QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return text;
}
} // namespace

QByteArray historyCsv(const QList<LoggedEvent>& events)
{
    QString out = QStringLiteral("time,provider,severity,title,description\r\n");
    for (const LoggedEvent& e : events) {
        // Qt's ISO format leaves the offset out for a plain local time, so the time is first
        // converted to the fixed offset valid at that moment, daylight saving included.
        const QStringList cells{QDateTime::fromMSecsSinceEpoch(e.at).toOffsetFromUtc(
                                    QDateTime::fromMSecsSinceEpoch(e.at).offsetFromUtc()).toString(Qt::ISODate),
                                sourceDisplayName(e.source), e.severity, e.title, e.description};
        QStringList quoted;
        for (const QString& c : cells)
            quoted << csvCell(c);
        out += quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

} // namespace corvane
