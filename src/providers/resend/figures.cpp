/*
 * Derives the figures, chart data, styles and texts shown for the Resend records. The functions
 * keep no state besides constant colours and a table of event styles, so they need no order of
 * calls. A count that may be unknown or only a lower bound travels as a Count and becomes text
 * through listtext, so that it does not read as an exact number. The activity functions belong
 * together: labels, counts, heights and colours share seven positions, oldest first.
 */
#include "figures.h"
#include "core/colours.h"
#include "core/figures.h"

#include "resendclient.h"

#include "providers/kit/listtext.h"


namespace corvane::resend {

Figures figuresOf(const TodayTotals& t)
{
    Figures f;
    f.sent = t.sent;
    f.delivered = t.delivered;
    f.opened = t.opened;
    f.bounced = t.bounced;
    // Nothing sent gives a rate of 0. The bound below is strict: 1 bounce in 50 is 2.0 and gives
    // no warning, 4 in 142 is about 2.8 and does. resendSummary() for the dashboard card has the
    // same formula and bound, so the two must change together.
    f.bounceRate = t.sent > 0 ? double(t.bounced) * 100.0 / double(t.sent) : 0;
    f.bounceWarning = f.bounceRate > 2;
    return f;
}

TodayTotals countedToday(const QList<Email>& emails, qint64 midnightMs)
{
    TodayTotals t;
    t.counted = true;
    countToday(t, emails, midnightMs);
    return t;
}

QString oneDecimal(double value) { return QString::number(value, 'f', 1); }

QString countsLine(const Count& keys, const Count& domains, const Count& audiences)
{
    const auto part = [](const Count& n, const char* one) -> QString {
        // A lower bound of 1 may stand for more, so it takes the plural, as does an unread count,
        // whose empty value does not equal 1.
        const bool single = n.value == 1 && !n.lowerBound;
        return listtext::figure(n) + QLatin1Char(' ') + QLatin1String(one) + (single ? QString() : QStringLiteral("s"));
    };
    return part(keys, "API key") + QStringLiteral(" · ") + part(domains, "domain") + QStringLiteral(" · ") +
           part(audiences, "audience");
}

Count sentToday(const QList<Email>& page, qint64 midnightMs, bool pagePartial, const std::optional<TodayTotals>& totals)
{
    // The account's own totals win over the page, and a capped total is passed on as a lower
    // bound.
    if (totals)
        return {totals->sent, totals->capped};
    return countSince(page, midnightMs, pagePartial, [](const Email& e) { return e.created_at.ms; });
}

QString emailsCaption(qsizetype shown, qsizetype fetched, bool more, const Count& today)
{
    return listtext::countWith(shown, fetched, more, today, QStringLiteral("today"));
}

QStringList activityLabels()
{
    return {QStringLiteral("6h+"), QStringLiteral("5h"), QStringLiteral("4h"), QStringLiteral("3h"),
            QStringLiteral("2h"), QStringLiteral("1h"), QStringLiteral("now")};
}

std::array<int, 7> activityCounts(const QList<Email>& emails, qint64 nowMs)
{
    std::array<int, 7> counts{};
    for (const Email& e : emails) {
        if (!e.created_at.ms)
            continue;
        const qint64 age = nowMs - *e.created_at.ms;
        // Integer division truncates towards zero, so without this check an e-mail dated 30
        // minutes ahead would count as "now", and one dated eight hours ahead would index past the
        // array.
        if (age < 0)
            continue;
        // Age in whole hours, with everything from six hours on in one bucket, then reversed so
        // that the oldest comes first. 90 minutes give 5400000 / 3600000 = 1 and index 5, "1h";
        // ten hours are cut to 6 and land at index 0.
        const qint64 bucket = std::min<qint64>(age / 3600000, 6);
        ++counts[std::size_t(6 - bucket)];
    }
    return counts;
}

QList<int> activityHeights(const std::array<int, 7>& counts)
{
    const std::array<int, 7> heights = toPercentages(counts); // an empty hour is the chart's baseline, not a stub
    return QList<int>(heights.begin(), heights.end());
}

QStringList activityColours()
{
    QStringList out;
    // The alpha rises from 0.10 for the oldest bar in steps of 0.05 to 0.35 for "1h"; the detour
    // through a two-decimal text rounds off the floating-point tail. The seventh bar follows the
    // loop, without alpha.
    for (int i = 0; i < 6; ++i)
        out.append(
            theme::cssRgba(theme::color::accent, QString::number(0.1 + i / 6.0 * 0.3, 'f', 2).toDouble()));
    out.append(theme::cssHex(theme::color::accent));
    return out;
}

namespace {
// These are set during static initialisation, so eventStyle() and domainStatus() must not be
// called from another file's static initialisers.
const QString kGreen = theme::cssHex(theme::color::secondary);
const QString kAccent = theme::cssHex(theme::color::accentLight);
const QString kRed = theme::cssHex(theme::color::error);
const QString kAmber = theme::cssHex(theme::color::warning);
const QString kIndigo = theme::cssHex(theme::color::accent);
const QString kGrey = theme::cssHex(theme::color::outline);
const QString kGreyBg = theme::cssRgba(theme::color::buttonBorder, 0.5);
} // namespace

EventStyle eventStyle(const QString& event)
{
    // Built on the first call and kept for later ones; keys match exactly, case included. The
    // values are positional and follow EventStyle: label, colour, badge background, avatar
    // background, icon, known.
    static const QHash<QString, EventStyle> table{
        {QStringLiteral("delivered"),
         {QStringLiteral("Delivered"), kGreen, theme::cssRgba(theme::color::secondary, 0.1),
          theme::cssRgba(theme::color::secondary, 0.15), QStringLiteral("circle-check"), true}},
        {QStringLiteral("sent"),
         {QStringLiteral("Sent"), kAccent, theme::cssRgba(theme::color::accentLight, 0.1),
          theme::cssRgba(theme::color::accentLight, 0.1), QStringLiteral("send"), true}},
        {QStringLiteral("bounced"),
         {QStringLiteral("Bounced"), kRed, theme::cssRgba(theme::color::error, 0.1),
          theme::cssRgba(theme::color::error, 0.15), QStringLiteral("circle-x"), true}},
        {QStringLiteral("complained"),
         {QStringLiteral("Complained"), kAmber, theme::cssRgba(theme::color::warning, 0.1),
          theme::cssRgba(theme::color::warning, 0.15), QStringLiteral("triangle-alert"), true}},
        {QStringLiteral("opened"),
         {QStringLiteral("Opened"), kAccent, theme::cssRgba(theme::color::accentLight, 0.08),
          theme::cssRgba(theme::color::accentLight, 0.15), QStringLiteral("eye"), true}},
        {QStringLiteral("clicked"),
         {QStringLiteral("Clicked"), kGreen, theme::cssRgba(theme::color::secondary, 0.08),
          theme::cssRgba(theme::color::secondary, 0.1), QStringLiteral("mouse-pointer-click"), true}},
        // The further events the API sends: waiting ones indigo, held back amber, lost red, withdrawn grey.
        {QStringLiteral("queued"),
         {QStringLiteral("Queued"), kIndigo, theme::cssRgba(theme::color::accent, 0.1),
          theme::cssRgba(theme::color::accent, 0.15), QStringLiteral("clock"), true}},
        {QStringLiteral("scheduled"),
         {QStringLiteral("Scheduled"), kIndigo, theme::cssRgba(theme::color::accent, 0.1),
          theme::cssRgba(theme::color::accent, 0.15), QStringLiteral("clock"), true}},
        {QStringLiteral("delivery_delayed"),
         {QStringLiteral("Delayed"), kAmber, theme::cssRgba(theme::color::warning, 0.1),
          theme::cssRgba(theme::color::warning, 0.15), QStringLiteral("clock"), true}},
        {QStringLiteral("suppressed"),
         {QStringLiteral("Suppressed"), kAmber, theme::cssRgba(theme::color::warning, 0.1),
          theme::cssRgba(theme::color::warning, 0.15), QStringLiteral("shield"), true}},
        {QStringLiteral("failed"),
         {QStringLiteral("Failed"), kRed, theme::cssRgba(theme::color::error, 0.1),
          theme::cssRgba(theme::color::error, 0.15), QStringLiteral("circle-x"), true}},
        {QStringLiteral("canceled"),
         {QStringLiteral("Canceled"), kGrey, kGreyBg, kGreyBg, QStringLiteral("x"), true}},
    };
    if (const auto it = table.constFind(event); it != table.constEnd())
        return *it;
    // An event outside the table keeps its raw name as its label, in grey and without an icon;
    // known = false lets a caller tell it apart.
    return {event, kGrey, kGreyBg, kGreyBg, QString(), false};
}

QStringList eventFilters()
{
    // Apart from "all", these are last_event values just as filterEmails() compares them. Events
    // such as queued or failed have a style but no filter here, so they show only under "all".
    return {QStringLiteral("all"), QStringLiteral("delivered"), QStringLiteral("sent"), QStringLiteral("bounced"),
            QStringLiteral("opened"), QStringLiteral("clicked"), QStringLiteral("complained")};
}

QString filterLabel(const QString& filter)
{
    if (filter.isEmpty())
        return filter;
    return filter.left(1).toUpper() + filter.mid(1);
}

bool searching(const QString& search) { return !search.trimmed().isEmpty(); }

QList<Email> filterEmails(const QList<Email>& emails, const QString& search, const QString& event)
{
    const bool bySearch = searching(search);
    // An empty event text means no filter, like "all".
    const bool byEvent = event != u"all" && !event.isEmpty();
    if (!bySearch && !byEvent)
        return emails;
    QList<Email> out;
    for (const Email& e : emails) {
        if (bySearch) {
            const bool hit = e.subject.contains(search, Qt::CaseInsensitive) ||
                             std::any_of(e.to.begin(), e.to.end(), [&](const QString& a) { return a.contains(search, Qt::CaseInsensitive); }) ||
                             e.from.contains(search, Qt::CaseInsensitive);
            if (!hit)
                continue;
        }
        if (byEvent && e.last_event != event)
            continue;
        out.append(e);
    }
    return out;
}

QString recipientOf(const Email& e) { return e.to.isEmpty() ? QStringLiteral("—") : e.to.first(); }

QString avatarLetters(const QString& recipient)
{
    const qsizetype at = recipient.indexOf(QLatin1Char('@'));
    return (at < 0 ? recipient : recipient.left(at)).left(2).toUpper();
}

QString subjectText(const Email& e) { return e.subject.isEmpty() ? QStringLiteral("(no subject)") : e.subject; }

QString recipientsText(const Email& e) { return e.to.join(QStringLiteral(", ")); }

StatusStyle domainStatus(const QString& status)
{
    const QString greyBg = theme::cssRgba(theme::color::buttonBorder, 0.4);
    const QString redBg = theme::cssRgba(theme::color::error, 0.1);
    const QString amberBg = theme::cssRgba(theme::color::warning, 0.1);
    const QString clock = QStringLiteral("clock");
    if (status == u"verified")
        return {status,
                kGreen,
                theme::cssRgba(theme::color::secondary, 0.1),
                QStringLiteral("circle-check"),
                kGreen,
                theme::cssRgba(theme::color::secondary, 0.1)};
    if (status == u"pending")
        return {status, kAmber, amberBg, clock, kAmber, amberBg};
    if (status == u"partially_verified")
        return {QStringLiteral("Partially Verified"), kAmber, amberBg, clock, kAmber, amberBg};
    if (status == u"failed")
        return {QStringLiteral("Failed"), kRed, redBg, QStringLiteral("circle-x"), kRed, redBg};
    if (status == u"partially_failed")
        return {QStringLiteral("Partially Failed"), kRed, redBg, QStringLiteral("circle-x"), kRed, redBg};
    // not_started and statuses without a branch above end here, with a grey badge but an amber
    // clock tile; the latter show their raw text.
    const QString text = status == u"not_started" ? QStringLiteral("Not Started") : status;
    return {text, theme::cssHex(theme::color::outlineVariant), greyBg, clock, kAmber, amberBg};
}

QString memberCountText(const Audience& a)
{
    return a.member_count ? QString::number(*a.member_count) : QStringLiteral("—");
}

// The dots are added whatever the length: "d2" reads "ID: d2...".
QString shortIdText(const QString& id) { return QStringLiteral("ID: ") + id.left(12) + QStringLiteral("..."); }

} // namespace corvane::resend
