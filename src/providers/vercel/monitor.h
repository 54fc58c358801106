// What Vercel's deployments tell monitoring: the feed's deployed and failed events, its dashboard card with
// today's deployments and the day bars, the failed-deployment alert, its share of the traffic, the failed
// projects of `corvane status`, the deployments by state for the metrics and what the channels say of a failure.
#pragma once

#include "records.h"

#include "providers/kit/monitorpart.h"

#include <QList>

namespace corvane::vercel {

FeedPart feedPart(const QList<Deployment>& deployments);
// `day`: the provider's own count for today, where it answered.
DashboardPart dashboardPart(const QList<Deployment>& deployments, const MonitorInput& in,
                            const std::optional<DayDeployments>& day);
// The projects whose newest deployment failed, sorted; an older failure was redeployed.
QStringList failedProjects(const QList<Deployment>& deployments);
StatusPart statusPart(const QList<Deployment>* deployments);
MetricsPart metricsPart(const QList<Deployment>& deployments);
std::optional<ChannelMail> channelMail(const FeedEvent& event, const QList<Deployment>& deployments);

} // namespace corvane::vercel
