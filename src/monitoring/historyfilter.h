// What the notifications history lists: the event log without what clearing hid, narrowed by the search text
// (in the title, the description or the provider's name, any case) and the provider and severity filters.
#pragma once

#include "eventfeed.h"

#include "core/providerinfo.h"

#include <QSet>

namespace corvane {

struct HistoryFilter {
    QString search;
    QString provider = QStringLiteral("all"); // "all", a provider key name or "external"
    QString severity = QStringLiteral("all"); // "all", "error", "warning", "info"
};

// A logged event's source as the history names it: the provider's name ("GitHub"), else the source capitalised.
QString sourceDisplayName(const ProviderInfos& providers, const QString& source);

// Every source an event of the log can name, as the provider filter offers them: each provider and "external"
// (workflow alerts of nodes of those kinds), each with its name.
QList<std::pair<QString, QString>> historySources(const ProviderInfos& providers);

// The title without its leading provider name: what follows the em dash and its blank.
QString titleAfterDash(const QString& title);

QString historyEmptyText(bool cleared);

// A logged event's time: "HH:mm:ss" on the day of `nowMs`, else "dd/MM HH:mm" (local time).
QString historyTime(qint64 atMs, qint64 nowMs);

struct LoggedEvent;
// The rows as CSV (RFC 4180, CRLF, a header line): local time with its offset, provider, severity, title,
// description. A cell that a spreadsheet would read as a formula is written as text.
QByteArray historyCsv(const ProviderInfos& providers, const QList<LoggedEvent>& events);

} // namespace corvane
