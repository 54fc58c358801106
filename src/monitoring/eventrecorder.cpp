#include "eventrecorder.h"

#include "core/appstore.h"
#include "core/clock.h"

namespace corvane {

LoggedEvent loggedEvent(const Notification& n)
{
    // The log knows three severities; a success is news.
    const QString severity = n.severity == u"error" || n.severity == u"warning" ? n.severity : QStringLiteral("info");
    if (n.topic.isEmpty())
        return {QStringLiteral("note-") + n.id, n.createdAt, n.service, severity, n.title, n.body};
    // One outage is one row however often it was told, and its recovery ends it.
    return {n.topic, n.createdAt, n.service, severity, n.title, n.body,
            n.recovery ? LoggedEvent::Lasting::Ends : LoggedEvent::Lasting::Starts};
}

QList<LoggedEvent> recoveries(const FeedInputs& in, qint64 nowMs)
{
    QList<LoggedEvent> out;
    const auto ends = [&](const QString& id, const char* source, const QString& title, const QString& description) {
        out.append({id, nowMs, QLatin1String(source), QStringLiteral("info"), title, description, LoggedEvent::Lasting::Ends});
    };
    for (const render::Service& s : in.renderServices)
        if (!s.isSuspended())
            ends(QStringLiteral("render-sus-") + s.id, "render", QStringLiteral("Render — ") + s.name + QStringLiteral(" resumed"),
                 QStringLiteral("Service ") + s.name + QStringLiteral(" is running again."));
    for (const koyeb::Service& s : in.koyebServices) {
        const QString title = QStringLiteral("Koyeb — ") + s.name + QStringLiteral(" recovered");
        const QString description = QStringLiteral("Service ") + s.name + QStringLiteral(" is now ") + s.status + QLatin1Char('.');
        if (s.status != u"UNHEALTHY" && s.status != u"ERROR")
            ends(QStringLiteral("koyeb-err-") + s.id, "koyeb", title, description);
        if (s.status != u"DEGRADED")
            ends(QStringLiteral("koyeb-deg-") + s.id, "koyeb", title, description);
    }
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
    feedChanged();
    notificationsChanged(store.state().notifications);
}

// Lists of thousands give thousands of events: they are derived on the log's thread, in order with every record.
void EventRecorder::feedChanged()
{
    const qint64 now = m_clock.nowMs();
    m_log.record([inputs = m_feed.inputs(), now] {
        QList<LoggedEvent> events;
        for (const FeedEvent& e : deriveFeed(inputs).events)
            events.append(loggedEvent(e, now));
        // After the events: a condition seen and ended in one answer still gets both rows.
        events += recoveries(inputs, now);
        return events;
    }, now);
}

void EventRecorder::notificationsChanged(const QList<Notification>& notifications)
{
    QList<LoggedEvent> events;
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
