/*
 * Turns today's sending totals into the bounce rate, state and texts of a dashboard card. A list
 * of e-mails is first counted into totals, so both overloads of resendSummary share one
 * calculation. resendCard then words that summary, but takes its headline from a separate Count
 * rather than from the summary's own sent.
 */
#include "dashboardcard.h"

#include "figures.h"

#include "core/figures.h"
#include "core/timetext.h"
#include "providers/kit/listtext.h"

#include <algorithm>
#include <limits>

namespace corvane {

ResendSummary resendSummary(const QList<resend::Email>& emails, qint64 midnight)
{
    resend::TodayTotals today;
    for (const resend::Email& e : emails) {
        const auto created = e.created_at.ms;
        if (!created || *created < midnight)
            continue;
        ++today.sent;
        today.bounced += e.last_event == u"bounced" ? 1 : 0;
    }
    return resendSummary(today);
}

ResendSummary resendSummary(const resend::TodayTotals& today)
{
    ResendSummary s;
    s.sent = int(std::min<qint64>(today.sent, std::numeric_limits<int>::max()));
    // No mail sent gives 0 instead of a division by zero. 1 bounce in 50 is exactly 2 and stays
    // Ok; 4 in 142 is about 2.8 and warns.
    s.bounceRate = today.sent > 0 ? double(today.bounced) * 100.0 / double(today.sent) : 0;
    s.status = s.bounceRate > 2 ? CardState::Warn : CardState::Ok;
    return s;
}

ProviderCardText resendCard(bool configured, const ResendSummary& s, const Count& today)
{
    if (!configured)
        return notConfiguredCard(QStringLiteral("Resend API key"));
    ProviderCardText c;
    c.label = s.bounceRate > 2 ? QStringLiteral("Warning") : QStringLiteral("Operational");
    c.headline = listtext::figure(today) + QStringLiteral(" emails enviados");
    // Resend tells no remaining credits, so the card shows none.
    c.detail = s.bounceRate > 0 ? QStringLiteral("Bounce rate: ") + resend::oneDecimal(s.bounceRate) + QStringLiteral("%")
                                : QStringLiteral("Sin rebotes detectados hoy");
    return c;
}

} // namespace corvane
