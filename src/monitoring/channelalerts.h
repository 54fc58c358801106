// What reaches the notification channels: the feed's new failures, suspensions and bounces (not those already
// there when a provider first answered), and the workflows' outages and recoveries as the health passes raise
// them. Only titles, provider and resource names and a link to the provider's dashboard; never a description,
// which may quote an e-mail.
#pragma once

#include "channels.h"
#include "eventfeed.h"
#include "newerrors.h"

#include <QObject>
#include <QSet>

#include <optional>

namespace corvane {

class AppStore;
class ChannelSender;
class Clock;
class FeedSources;
struct Notification;

// The feed event as a channel carries it, with what its module's mail says of it; none for events no channel
// receives (a deployment that succeeded: its module gives no mail).
std::optional<ChannelMessage> channelMessage(const FeedEvent& event, const std::optional<ChannelMail>& mail, qint64 nowMs);
// A workflow's outage or recovery; none for what is not one, or was raised quietly (alerts off).
std::optional<ChannelMessage> channelMessage(const Notification& notification);

class ChannelAlerts final : public QObject {
    Q_OBJECT
public:
    ChannelAlerts(FeedSources& feed, AppStore& store, ChannelSender& sender, const Clock& clock, QObject* parent = nullptr);

private:
    void feedChanged();
    void notificationsChanged(const QList<Notification>& notifications);

    FeedSources& m_feed;
    ChannelSender& m_sender;
    const Clock& m_clock;
    NewErrorEvents m_new;
    QSet<QString> m_notified;
    bool m_primed = false;
};

} // namespace corvane
