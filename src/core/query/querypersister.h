// Keeps a copy of the query cache in local storage, at most once a second, and restores it at start so
// views show the last known data at once. Tokens never reach it; secret-holding queries are left out.
#pragma once

#include "core/clock.h"
#include "core/scheduler.h"
#include "querycache.h"

#include <QObject>

namespace corvane {

class LocalStorage;

class QueryPersister final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kThrottleMs = 1000;
    static constexpr qint64 kMaxAgeMs = 86400000;
    static QString storageKey() { return QStringLiteral("CORVANE_QUERY_CACHE"); }

    QueryPersister(QueryCache& cache, LocalStorage& storage, Scheduler& scheduler, const Clock& clock,
                   QObject* parent = nullptr);

    // Once at start, before any query fetches; afterwards every cache change schedules a copy.
    void restore();
    // Writes the pending copy now (at quit), if one is waiting.
    void flush();

    // The text that would be stored now.
    QByteArray serialize() const;

private:
    void requestPersist();
    void write();

    QueryCache& m_cache;
    LocalStorage& m_storage;
    Scheduler& m_scheduler;
    const Clock& m_clock;
    ScheduledCall m_pending;
    bool m_restored = false;
};

} // namespace corvane
