// What Render's services tell monitoring: the feed's suspensions and their ends, its dashboard card with the
// share of services running, the suspension alert, its share of the totals, the suspended services of
// `corvane status`, the services by state for the metrics and what the channels say of a suspension.
#pragma once

#include "records.h"

#include "providers/kit/monitorpart.h"

#include <QList>

namespace corvane::render {

FeedPart feedPart(const QList<Service>& services);
QList<FeedRecovery> recoveries(const QList<Service>& services);
DashboardPart dashboardPart(const QList<Service>& services, const MonitorInput& in);
// Suspended other than by the user alone.
QStringList alertingServices(const QList<Service>& services);
StatusPart statusPart(const QList<Service>* services);
MetricsPart metricsPart(const QList<Service>& services);
std::optional<ChannelMail> channelMail(const FeedEvent& event, const QList<Service>& services);

} // namespace corvane::render
