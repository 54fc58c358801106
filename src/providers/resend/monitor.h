// What Resend's e-mails tell monitoring: the feed's bounces, its dashboard card with today's e-mails, the
// bounce-rate alert, its share of the traffic and the totals, the e-mails by their last event for the metrics
// and what the channels say of a bounce.
#pragma once

#include "records.h"

#include "providers/kit/monitorpart.h"

#include <QList>

namespace corvane::resend {

FeedPart feedPart(const QList<Email>& emails);
// `day`: the account's own totals for today, where they answered.
DashboardPart dashboardPart(const QList<Email>& emails, const MonitorInput& in, const std::optional<TodayTotals>& day);
// `today`: the e-mails sent today as the dashboard tells them.
MetricsPart metricsPart(const QList<Email>& emails, const Count& today);
std::optional<ChannelMail> channelMail(const FeedEvent& event);

} // namespace corvane::resend
