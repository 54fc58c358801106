// Feeds the event log: the feed's events as the provider lists change, and each store notification as it is
// added (workflow downtime among them).
#pragma once

#include "eventlog.h"
#include "feedsources.h"

#include <QObject>
#include <QSet>

namespace corvane {

class AppStore;
class Clock;
struct Notification;

LoggedEvent loggedEvent(const Notification& n);
// What ends the lasting conditions of the feed that the lists no longer show, as the modules tell them (a service
// running again after its suspension); the log ends only what is open.
QList<LoggedEvent> recoveries(const FeedSources& sources, qint64 nowMs);

class EventRecorder final : public QObject {
    Q_OBJECT
public:
    EventRecorder(FeedSources& feed, AppStore& store, EventLog& log, const Clock& clock, QObject* parent = nullptr);

private:
    void feedChanged();
    void notificationsChanged(const QList<Notification>& notifications);

    FeedSources& m_feed;
    EventLog& m_log;
    const Clock& m_clock;
    QSet<QString> m_notified;
};

} // namespace corvane
