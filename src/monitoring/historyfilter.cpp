#include "historyfilter.h"

namespace corvane {

QString sourceDisplayName(ProviderKey key)
{
    switch (key) {
    case ProviderKey::Vercel: return QStringLiteral("Vercel");
    case ProviderKey::Render: return QStringLiteral("Render");
    case ProviderKey::Resend: return QStringLiteral("Resend");
    case ProviderKey::Koyeb: return QStringLiteral("Koyeb");
    default: return providerKeyName(key);
    }
}

QList<FeedEvent> listedEvents(const QList<FeedEvent>& events, const QSet<QString>& hidden, const HistoryFilter& filter)
{
    QList<FeedEvent> out;
    for (const FeedEvent& e : events) {
        if (hidden.contains(e.id))
            continue;
        if (!filter.search.isEmpty() && !e.title.contains(filter.search, Qt::CaseInsensitive) &&
            !e.description.contains(filter.search, Qt::CaseInsensitive) &&
            !sourceDisplayName(e.source).contains(filter.search, Qt::CaseInsensitive))
            continue;
        if (filter.provider != u"all" && providerKeyName(e.source) != filter.provider)
            continue;
        if (filter.severity != u"all" && e.severity != filter.severity)
            continue;
        out.append(e);
    }
    return out;
}

QString titleAfterDash(const QString& title)
{
    const qsizetype dash = title.indexOf(QChar(0x2014));
    return dash < 0 ? title : title.mid(dash + 2);
}

QString historyEmptyText(bool cleared)
{
    return cleared ? QStringLiteral("History cleared. New events will appear here.")
                   : QStringLiteral("No events match the current filters.");
}

} // namespace corvane
