/*
 * Watches two sources, the provider feed and the store's notifications, and posts what is new in
 * either to the sender. Both go through a channelMessage overload, which returns nothing for what
 * no channel should carry. What counts as new is remembered separately: m_new for feed events,
 * m_notified for notification ids.
 */
#include "channelalerts.h"

#include "channelsender.h"
#include "feedsources.h"

#include "core/appstore.h"
#include "core/clock.h"
#include "historyfilter.h"
#include "core/timetext.h"

namespace corvane {

std::optional<ChannelMessage> channelMessage(const FeedEvent& event, const std::optional<ChannelMail>& mail, qint64 nowMs)
{
    if (!mail)
        return std::nullopt;
    ChannelMessage m;
    m.id = event.id;
    m.severity = event.severity;
    m.title = event.title;
    m.provider = sourceDisplayName({}, event.source.name()); // the feed's providers: their key, capitalised
    // An event whose timestamp cannot be parsed is dated now rather than dropped.
    m.at = parseInstant(event.timestamp).value_or(nowMs);
    switch (mail->kind) {
    case ChannelMail::Kind::ProviderError: m.event = ChannelEvent::ProviderError; break;
    case ChannelMail::Kind::Suspension: m.event = ChannelEvent::Suspension; break;
    case ChannelMail::Kind::Bounce: m.event = ChannelEvent::Bounce; break;
    }
    m.resource = mail->resource;
    m.link = mail->link;
    return m;
}

std::optional<ChannelMessage> channelMessage(const Notification& n)
{
    // The topic marks a workflow notification; one already read when it is seen counts as raised
    // quietly.
    if (n.topic.isEmpty() || n.read)
        return std::nullopt;
    ChannelMessage m;
    m.id = n.id;
    m.event = n.recovery ? ChannelEvent::WorkflowRecovery : ChannelEvent::WorkflowOutage;
    m.severity = n.severity;
    m.title = n.title;
    m.resource = n.body; // "Workflow: Producción · afecta a web"
    m.at = n.createdAt;
    return m;
}

ChannelAlerts::ChannelAlerts(FeedSources& feed, AppStore& store, ChannelSender& sender, const Clock& clock, QObject* parent)
    : QObject(parent)
    , m_feed(feed)
    , m_sender(sender)
    , m_clock(clock)
    , m_new([](const FeedEvent& e) { return e.severity != u"info"; })
{
    connect(&feed, &FeedSources::changed, this, &ChannelAlerts::feedChanged);
    store.watch(this, [](const AppState& s) { return s.notifications; },
                [this](const QList<Notification>& n) { notificationsChanged(n); });
    // Run while m_primed is still false, this records the ids already in the store without posting
    // them; setting the flag earlier would send them all again at each start.
    notificationsChanged(store.state().notifications);
    m_primed = true;
}

void ChannelAlerts::feedChanged()
{
    QSet<ProviderKey> answered;
    // A provider counts as answered once its status has an update time; m_new needs this to tell a
    // first answer's old events from new ones.
    for (const ProviderKey& key : m_feed.cardKeys())
        if (m_feed.status(key).updatedAt > 0)
            answered.insert(key);
    for (const FeedEvent& e : m_new.take(deriveFeed(m_feed), answered)) {
        const ProviderModule* module = m_feed.module(e.source);
        if (!module)
            continue;
        if (const auto m = channelMessage(e, module->channelMail(e, m_feed.list(e.source)), m_clock.nowMs()))
            m_sender.post(*m);
    }
}

void ChannelAlerts::notificationsChanged(const QList<Notification>& notifications)
{
    QSet<QString> held;
    for (const Notification& n : notifications) {
        held.insert(n.id);
        // What the store held when the channels started was raised before: not sent again.
        if (m_primed && !m_notified.contains(n.id))
            if (const auto m = channelMessage(n))
                m_sender.post(*m);
    }
    // Replaced, not merged: with {a} known, a list of {a, b} posts b and leaves {a, b}. An id that
    // leaves the list is forgotten and would count as new on its return. Quiet ones are recorded
    // too, so marking them unread later sends nothing.
    m_notified = std::move(held);
}

} // namespace corvane
