// What the Resend page derives from its records: today's figures, the activity bars, the event and domain-status
// tables, the filters and the texts of a row. Plain functions, so the views only bind them.
#pragma once

#include "records.h"

#include "core/figures.h"

#include <array>

namespace corvane::resend {

struct Figures {
    qint64 sent = 0;
    qint64 delivered = 0;
    qint64 opened = 0;
    qint64 bounced = 0;
    double bounceRate = 0; // percent
    bool bounceWarning = false; // strictly above 2 %
};
Figures figuresOf(const TodayTotals& totals);
// Today's totals counted from a list of e-mails (the newest first or in any order).
TodayTotals countedToday(const QList<Email>& emails, qint64 midnightMs);

// "5.0": one decimal.
QString oneDecimal(double value);
// "3 API keys · 1 domain · 2 audiences"; "— API keys" for a list not read yet (loading, or failed before any
// answer), never "0 API keys"; "2000+ domains" for a list that is a part.
QString countsLine(const Count& keys, const Count& domains, const Count& audiences);

// "Sent today", the one figure the dashboard, this overview and the e-mail list's caption all show: the account's
// totals where they answered, else counted since local midnight over the newest page (a lower bound when that
// page ends inside today). `pagePartial`: more e-mails follow the page.
Count sentToday(const QList<Email>& page, qint64 midnightMs, bool pagePartial,
                const std::optional<TodayTotals>& totals = std::nullopt);
// The e-mail list's caption: the list's count, which says whether it is a part (`more`), and what was sent today:
// "25 shown · more · 142 today", "3 of 25 shown · more · 142 today", "9 / 9 · 9 today".
QString emailsCaption(qsizetype shown, qsizetype fetched, bool more, const Count& today);
// The seven activity bars' labels, index 0 everything six or more hours old: "6h+", "5h" … "1h", "now".
QStringList activityLabels();

// Seven counters, index 0 "6h" (six hours or older) to index 6 "now" (the last hour); unreadable and future times
// count nowhere.
std::array<int, 7> activityCounts(const QList<Email>& emails, qint64 nowMs);
// Bar heights in percent of the largest counter, at least 8.
QList<int> activityHeights(const std::array<int, 7>& counts);
// The indigo of each bar, darker towards the past; "now" fully indigo.
QStringList activityColours();

// How a delivery event is shown. Colours are CSS texts.
struct EventStyle {
    QString label;
    QString colour;
    QString badgeBackground;
    QString avatarBackground;
    QString icon; // empty: none
    bool known = false;
};
EventStyle eventStyle(const QString& event);
// "all", "delivered", "sent", "bounced", "opened", "clicked", "complained".
QStringList eventFilters();
// "All", "Delivered", ...
QString filterLabel(const QString& filter);

// The search holds a non-blank character: subject, any recipient or sender contains the text (whole, blanks at
// its ends kept), regardless of case. Then the event filter, unless "all".
QList<Email> filterEmails(const QList<Email>& emails, const QString& search, const QString& event);
bool searching(const QString& search);

// The first recipient, or "—" when there is none.
QString recipientOf(const Email& e);
// The first two characters before the at sign, in capitals.
QString avatarLetters(const QString& recipient);
// The subject, or "(no subject)".
QString subjectText(const Email& e);
// Every recipient, joined with ", ".
QString recipientsText(const Email& e);

struct StatusStyle {
    QString text;   // drawn in capitals
    QString colour;
    QString background;
    QString tileIcon;   // check, clock or cross
    QString tileColour;
    QString tileBackground;
};
StatusStyle domainStatus(const QString& status);

// Entries whose `name` contains the search text (when it holds a non-blank character), regardless of case.
template <class T> QList<T> filterByName(const QList<T>& items, const QString& search)
{
    if (!searching(search))
        return items;
    QList<T> out;
    for (const T& item : items)
        if (item.name.contains(search, Qt::CaseInsensitive))
            out.append(item);
    return out;
}

// The member count, or "—" when the API gives none.
QString memberCountText(const Audience& a);
// "ID: " and the first 12 characters of the id and "...".
QString shortIdText(const QString& id);

} // namespace corvane::resend
