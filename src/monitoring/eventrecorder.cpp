#include "eventrecorder.h"

#include "core/appstore.h"
#include "core/clock.h"

namespace corvane {

LoggedEvent loggedEvent(const Notification& n)
{
    // The log knows three severities; a success is news.
    const QString severity = n.severity == u"error" || n.severity == u"warning" ? n.severity : QStringLiteral("info");
    // Without a topic the notification's own id is the key, so each one gets its own row; the
    // prefix keeps these ids apart from topics.
    if (n.topic.isEmpty())
        return {QStringLiteral("note-") + n.id, n.createdAt, n.service, severity, n.title, n.body};
    // One outage is one row however often it was told, and its recovery ends it.
    return {n.topic, n.createdAt, n.service, severity, n.title, n.body,
            n.recovery ? LoggedEvent::Lasting::Ends : LoggedEvent::Lasting::Starts};
}

// What one module's list ends.
static void appendRecoveries(QList<LoggedEvent>& out, const ProviderModule& module, const ProviderKey& key,
                             const QueryState& list, qint64 nowMs)
{
    for (const FeedRecovery& r : module.recoveries(list))
        out.append({r.id, nowMs, key.name(), QStringLiteral("info"), r.title, r.description, LoggedEvent::Lasting::Ends});
}

QList<LoggedEvent> recoveries(const FeedSources& sources, qint64 nowMs)
{
    QList<LoggedEvent> out;
    for (const ProviderKey& key : sources.cardKeys())
        if (const QueryState* list = sources.list(key))
            appendRecoveries(out, *sources.module(key), key, *list, nowMs);
    return out;
}

EventRecorder::EventRecorder(FeedSources& feed, AppStore& store, EventLog& log, const Clock& clock, QObject* parent)
    : QObject(parent)
    , m_feed(feed)
    , m_log(log)
    , m_clock(clock)
{
    connect(&feed, &FeedSources::changed, this, &EventRecorder::feedChanged);
    store.watch(this, [](const AppState& s) { return s.notifications; },
                [this](const QList<Notification>& n) { notificationsChanged(n); });
    // What the feed and the store already hold is recorded without waiting for a change.
    feedChanged();
    notificationsChanged(store.state().notifications);
}

// Lists of thousands give thousands of events: they are derived on the log's thread, in order with every record.
void EventRecorder::feedChanged()
{
    const qint64 now = m_clock.nowMs();
    // The lists as they stand now (shared, never changed), read on the log's thread; the modules outlive the log.
    struct Held {
        const ProviderModule* module;
        ProviderKey key;
        QueryState list;
    };
    std::vector<Held> held;
    for (const ProviderKey& key : m_feed.cardKeys())
        if (const QueryState* list = m_feed.list(key))
            held.push_back({m_feed.module(key), key, *list});
    m_log.record([held = std::move(held), now] {
        std::vector<FeedPart> parts;
        for (const Held& h : held)
            parts.push_back(h.module->feedPart(h.list));
        QList<LoggedEvent> events;
        for (const FeedEvent& e : deriveFeed(parts).events)
            events.append(loggedEvent(e, now));
        // After the events: a condition seen and ended in one answer still gets both rows.
        for (const Held& h : held)
            appendRecoveries(events, *h.module, h.key, h.list, now);
        return events;
    }, now);
}

void EventRecorder::notificationsChanged(const QList<Notification>& notifications)
{
    QList<LoggedEvent> events;
    // Rebuilt from the current list and then put in place of m_notified, so the remembered ids
    // never outgrow the store's list.
    QSet<QString> held;
    for (const Notification& n : notifications) {
        held.insert(n.id);
        if (!m_notified.contains(n.id))
            events.append(loggedEvent(n));
    }
    // A notification that left the store's list never comes back.
    m_notified = std::move(held);
    m_log.record(events, m_clock.nowMs());
}

} // namespace corvane
