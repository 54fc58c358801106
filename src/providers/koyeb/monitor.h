// What Koyeb's services tell monitoring: the feed's unhealthy and degraded services and their ends, its
// dashboard card, its share of the totals, the services down in `corvane status`, the services by status for the
// metrics and what the channels say of a failure.
#pragma once

#include "records.h"

#include "providers/kit/monitorpart.h"

#include <QList>

namespace corvane::koyeb {

FeedPart feedPart(const QList<Service>& services);
QList<FeedRecovery> recoveries(const QList<Service>& services);
DashboardPart dashboardPart(const QList<Service>& services, const MonitorInput& in);
// Degraded or unhealthy.
QStringList unhealthyServices(const QList<Service>& services);
StatusPart statusPart(const QList<Service>* services);
MetricsPart metricsPart(const QList<Service>& services);
std::optional<ChannelMail> channelMail(const FeedEvent& event, const QList<Service>& services);

} // namespace corvane::koyeb
