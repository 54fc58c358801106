#include "channelalerts.h"

#include "channelsender.h"
#include "feedsources.h"

#include "core/appstore.h"
#include "core/clock.h"
#include "historyfilter.h"
#include "core/timetext.h"

namespace corvane {

namespace {
// A link from a provider's answer is passed on only when it is a plain https address.
QString httpsOr(const QString& link, const QString& fallback)
{
    const QUrl url(link, QUrl::StrictMode);
    return url.isValid() && url.scheme() == u"https" && url.userInfo().isEmpty() ? url.toString() : fallback;
}

template <class T> const T* byId(const QList<T>& list, const QString& id, QString T::*member)
{
    for (const T& item : list)
        if (item.*member == id)
            return &item;
    return nullptr;
}
} // namespace

std::optional<ChannelMessage> channelMessage(const FeedEvent& event, const FeedInputs& inputs, qint64 nowMs)
{
    ChannelMessage m;
    m.id = event.id;
    m.severity = event.severity;
    m.title = event.title;
    m.provider = sourceDisplayName({}, event.source.name()); // the feed's providers: their key, capitalised
    m.at = parseInstant(event.timestamp).value_or(nowMs);
    const auto suffix = [&event](const char* prefix) { return event.id.mid(qsizetype(qstrlen(prefix))); };
    if (event.id.startsWith(u"vercel-err-")) {
        m.event = ChannelEvent::ProviderError;
        const auto* d = byId(inputs.vercelDeployments, suffix("vercel-err-"), &vercel::Deployment::uid);
        m.resource = d ? d->name : QString();
        m.link = httpsOr(d ? d->inspectorUrl : QString(), QStringLiteral("https://vercel.com/dashboard"));
    } else if (event.id.startsWith(u"koyeb-err-") || event.id.startsWith(u"koyeb-deg-")) {
        m.event = ChannelEvent::ProviderError;
        const auto* s = byId(inputs.koyebServices, event.id.mid(10), &koyeb::Service::id);
        m.resource = s ? s->name : QString();
        m.link = QStringLiteral("https://app.koyeb.com/");
    } else if (event.id.startsWith(u"render-sus-")) {
        // A suspension the person chose is no alert.
        if (event.severity == u"info")
            return std::nullopt;
        m.event = ChannelEvent::Suspension;
        const auto* s = byId(inputs.renderServices, suffix("render-sus-"), &render::Service::id);
        m.resource = s ? s->name : QString();
        m.link = httpsOr(s ? s->dashboardUrl : QString(), QStringLiteral("https://dashboard.render.com/"));
    } else if (event.id.startsWith(u"resend-bounce-")) {
        // Who it was for and its subject stay out: the link leads to them, for whoever may see them.
        m.event = ChannelEvent::Bounce;
        m.link = QStringLiteral("https://resend.com/emails");
    } else {
        return std::nullopt;
    }
    return m;
}

std::optional<ChannelMessage> channelMessage(const Notification& n)
{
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
    notificationsChanged(store.state().notifications);
    m_primed = true;
}

void ChannelAlerts::feedChanged()
{
    QSet<ProviderKey> answered;
    for (ProviderKey key : kFeedProviders)
        if (m_feed.status(key).updatedAt > 0)
            answered.insert(key);
    const FeedInputs inputs = m_feed.inputs();
    for (const FeedEvent& e : m_new.take(deriveFeed(inputs), answered))
        if (const auto m = channelMessage(e, inputs, m_clock.nowMs()))
            m_sender.post(*m);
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
    m_notified = std::move(held);
}

} // namespace corvane
