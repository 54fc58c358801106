// Resend's card on the dashboard: its summary of the list the dashboard reads, and what the card says of it.
#pragma once

#include "records.h"

#include "core/cardface.h"
#include "core/figures.h"

#include <QList>

namespace corvane {

struct ResendSummary {
    int sent = 0;
    double bounceRate = 0; // percent
    CardState status = CardState::Ok;
};
// `midnight`: the start of today in local time (see localMidnight()); an unreadable time is never today's.
ResendSummary resendSummary(const QList<resend::Email>& emails, qint64 midnight);
// From today's totals (the account's metrics, or the e-mails counted since midnight).
ResendSummary resendSummary(const resend::TodayTotals& today);

// The headline is today's count of sent e-mails ("—" until read, "20+" when a page ends inside today).
ProviderCardText resendCard(bool configured, const ResendSummary& s, const Count& today);

} // namespace corvane
