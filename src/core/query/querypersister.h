// Keeps a copy of the query cache in local storage, at most once a second, and restores it at start so
// views show the last known data at once. Tokens never reach it; secret-holding queries are left out.
#pragma once

#include "core/clock.h"
#include "core/scheduler.h"
#include "querycache.h"

#include <QFuture>
#include <QObject>

class QThreadPool;

namespace corvane {

class LocalStorage;

class QueryPersister final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kThrottleMs = 1000;
    static constexpr qint64 kMaxAgeMs = 86400000;
    // A larger stored copy is kept aside and the start is clean.
    static constexpr qint64 kMaxStoredBytes = 32LL << 20;
    static QString storageKey() { return QStringLiteral("CORVANE_QUERY_CACHE"); }

    // With `writer`, copies are serialised and stored on that pool (give it one thread, so copies land in
    // order), keeping a large cache from stalling the window; without it, on the calling thread.
    QueryPersister(QueryCache& cache, LocalStorage& storage, Scheduler& scheduler, const Clock& clock,
                   QThreadPool* writer = nullptr, QObject* parent = nullptr);
    // Waits for a reading still under way: it reads the storage.
    ~QueryPersister() override;

    // Once at start, before any query fetches; afterwards every cache change schedules a copy.
    void restore();
    // The same without holding up the start: the stored copy is read and its records decoded on `reader`, and
    // they enter the cache when ready (where a fetch was quicker, its newer answer stays). No copy is written
    // before they are in. With the writer as `reader` (one thread), no write can overtake the reading.
    void restoreInBackground(QThreadPool* reader);
    // Whether the stored copy is in the cache (or there was none to read).
    bool isRestored() const { return m_restored && !m_reading.isValid(); }
    // Writes the pending copy now and waits for every write to land (at quit).
    void flush();

    // Never more than `maxBytes`, the reader's cap: when the copy would be larger, whole kinds of data (provider and
    // kind, the first two members of a key) are left out, the largest first, so the next start can read it.
    static QByteArray serialize(const QList<DehydratedQuery>& queries, qint64 nowMs, qint64 maxBytes = kMaxStoredBytes);

    // What a reading of the stored copy found; with no copy: nothing to restore, nothing to clear.
    struct Loaded {
        enum class Verdict { Usable, Unreadable, Outdated };
        Verdict verdict = Verdict::Usable;
        QString why;
        QList<StoredQuery> queries;
    };

private:
    void requestPersist();
    void write();
    void land();
    static Loaded load(LocalStorage& storage, const QList<QueryKind>& kinds, qint64 nowMs);
    void take(const Loaded& loaded);

    QueryCache& m_cache;
    LocalStorage& m_storage;
    Scheduler& m_scheduler;
    const Clock& m_clock;
    QThreadPool* m_writer;
    ScheduledCall m_pending;
    bool m_restored = false;
    QFuture<Loaded> m_reading;
};

} // namespace corvane
