/*
 * Reshapes Resend's e-mails into the parts monitoring takes: feed events, a dashboard part,
 * metrics and the mail for the channels. dashboardPart() works out today's count itself, while
 * metricsPart() is handed one, so the caller decides that both tell the same number. feedPart()
 * and channelMail() are tied by the event id, whose prefix one writes and the other looks for.
 */
#include "monitor.h"

#include "dashboardcard.h"
#include "figures.h"
#include "key.h"


namespace corvane::resend {

FeedPart feedPart(const QList<Email>& emails)
{
    return feedPartOf(
        emails, [](const Email& e) { return e.last_event == u"bounced" ? std::optional(0) : std::nullopt; },
        [](const Email& e) -> const Instant& { return e.created_at; },
        [](int, const Email& e) {
            // The event id is built from the e-mail's id, so the same bounce gets the same id at
            // each reading. Changing the prefix means changing channelMail() too.
            return FeedEvent{QStringLiteral("resend-bounce-") + e.id, e.created_at.text, kKey, QStringLiteral("warning"),
                             QStringLiteral("Resend — Email bounced"),
                             QStringLiteral("Email to ") + e.to.join(QStringLiteral(", ")) +
                                 QStringLiteral(" bounced. Subject: ") + e.subject};
        });
}

DashboardPart dashboardPart(const QList<Email>& emails, const MonitorInput& in, const std::optional<TodayTotals>& day)
{
    const bool configured = in.configured();
    ResendSummary s;
    Count today;
    if (configured) {
        // The account's totals win here as in sentToday(), so rate and headline come from the same
        // source. Unconfigured, both keep their defaults: a rate of 0 and hence no alert.
        s = day ? resendSummary(*day) : resendSummary(emails, in.midnight);
        if (in.read())
            today = sentToday(emails, in.midnight, in.status.partial, day);
    }
    DashboardPart part;
    part.face = {s.status, resendCard(configured, s, today)};
    part.today = today;
    part.todayUnit = QStringLiteral(" emails enviados");
    if (s.bounceRate > 2)
        part.alert = AlertCandidate{2,
                                    QStringLiteral("Resend: Bounce rate elevado (") + oneDecimal(s.bounceRate) +
                                        QStringLiteral("%)"),
                                    QStringLiteral("El límite de Resend es 4%. Actúa antes de que suspendan el servicio."),
                                    kKey.name()};
    // Each readable time is passed on, not just today's.
    for (const Email& e : emails)
        if (e.created_at.ms)
            part.traffic.append(*e.created_at.ms);
    // The middle value is true only for a configured account without a count, which tells that 0
    // from a counted one.
    part.totals[int(Total::EmailsToday)] = TotalShare{today.value.value_or(0), configured && !today.value, today.lowerBound};
    return part;
}

MetricsPart metricsPart(const QList<Email>& emails, const Count& today)
{
    MetricsPart part{4, {countedByState("corvane_resend_emails", "Resend e-mails in the list read, by their last event.",
                                        emails, [](const Email& m) { return m.last_event; })}};
    MetricFamily sent{"corvane_resend_emails_today", "gauge", "E-mails Resend sent today (a lower bound where the list was cut).", {}};
    // Without a count the family goes out with no sample, so that an unknown number is not
    // reported as 0.
    if (today.value)
        sent.samples.append({{}, double(*today.value)});
    part.families.append(std::move(sent));
    return part;
}

std::optional<ChannelMail> channelMail(const FeedEvent& event)
{
    // Who it was for and its subject stay out: the link leads to them, for whoever may see them.
    if (!event.id.startsWith(u"resend-bounce-"))
        return std::nullopt;
    return ChannelMail{ChannelMail::Kind::Bounce, QString(), QStringLiteral("https://resend.com/emails")};
}

} // namespace corvane::resend
