// What the notifications history lists: the feed without the events hidden by clearing, narrowed by the search
// text and the provider and severity filters.
#pragma once

#include "eventfeed.h"

#include <QSet>

namespace corvane {

struct HistoryFilter {
    QString search;
    QString provider = QStringLiteral("all"); // "all" or a provider key name
    QString severity = QStringLiteral("all"); // "all", "error", "warning", "info"
};

QString sourceDisplayName(ProviderKey key); // "Vercel", "Render", "Resend", "Koyeb"

QList<FeedEvent> listedEvents(const QList<FeedEvent>& events, const QSet<QString>& hidden, const HistoryFilter& filter);

// The title without its leading provider name: what follows the em dash and its blank.
QString titleAfterDash(const QString& title);

QString historyEmptyText(bool cleared);

} // namespace corvane
