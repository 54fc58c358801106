/*
 * Copies the query cache to local storage as one JSON text and brings it back at the next start.
 * Restoring goes through load, which reads and judges the text without touching the cache, and
 * then take, which acts on the verdict. A cache change goes through requestPersist, write and
 * serialize. While a background reading is under way m_reading is valid; write puts copies off
 * until land has emptied it, and flush calls land first.
 */
#include "querypersister.h"

#include "host/logging.h"
#include "records.h"

#include "host/localstorage.h"
#include "host/platform/threadpriority.h"
#include "host/regularfile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace corvane {

QueryPersister::QueryPersister(QueryCache& cache, LocalStorage& storage, Scheduler& scheduler, const Clock& clock,
                               QThreadPool* writer, QObject* parent)
    : QObject(parent)
    , m_cache(cache)
    , m_storage(storage)
    , m_scheduler(scheduler)
    , m_clock(clock)
    , m_writer(writer)
{
}

namespace {
using Verdict = QueryPersister::Loaded::Verdict;

// The queries are still raw JSON here; load decodes them only under a Usable verdict.
struct Reading {
    Verdict verdict = Verdict::Unreadable;
    QString why;
    QJsonArray queries;
};

// The order of the checks decides what becomes of a bad copy: the age is tested before the query
// list, so an old copy without a list is Outdated and removed, not kept aside.
Reading judge(const QString& text, qint64 now)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return {Verdict::Unreadable, QStringLiteral("it is not a JSON object"), {}};
    const QJsonObject root = doc.object();
    const std::optional<qint64> timestamp = record::readInteger(root.value(QLatin1String("timestamp")));
    if (!timestamp || *timestamp <= 0)
        return {Verdict::Unreadable, QStringLiteral("its timestamp is unusable"), {}};
    // Without this check a timestamp ahead of the clock would give a negative age, which passes
    // the age limit below. A lead of up to kFutureSkewMs is accepted.
    if (*timestamp > now + QueryCache::kFutureSkewMs)
        return {Verdict::Unreadable, QStringLiteral("its timestamp lies in the future"), {}};
    if (root.value(QLatin1String("buster")) != QJsonValue(QString()))
        return {Verdict::Outdated, QStringLiteral("another version wrote it"), {}};
    // The limit itself still passes: an age of 86400000 ms is usable, 86400001 ms is not.
    if (now - *timestamp > QueryPersister::kMaxAgeMs)
        return {Verdict::Outdated, QStringLiteral("it is older than a day"), {}};
    const QJsonValue queries = root.value(QLatin1String("clientState")).toObject().value(QLatin1String("queries"));
    if (!queries.isArray())
        return {Verdict::Unreadable, QStringLiteral("it holds no query list"), {}};
    return {Verdict::Usable, {}, queries.toArray()};
}
} // namespace

QueryPersister::~QueryPersister()
{
    if (m_reading.isValid())
        m_reading.waitForFinished();
}

// Works only on its arguments, because restoreInBackground runs it on a pool thread.
QueryPersister::Loaded QueryPersister::load(LocalStorage& storage, const QList<QueryKind>& kinds, qint64 nowMs)
{
    const auto text = storage.getItem(storageKey(), kMaxStoredBytes);
    if (!text)
        return {};
    const Reading reading = judge(*text, nowMs);
    Loaded out{reading.verdict, reading.why, {}};
    if (reading.verdict == Verdict::Usable)
        out.queries = QueryCache::decode(reading.queries, kinds, nowMs);
    return out;
}

void QueryPersister::take(const Loaded& loaded)
{
    switch (loaded.verdict) {
    case Verdict::Usable:
        // Also reached when nothing was stored, since a default Loaded is Usable with an empty
        // list.
        m_cache.hydrate(loaded.queries);
        break;
    case Verdict::Outdated:
        qCInfo(lcCache) << "not restoring the stored query cache:" << loaded.why;
        m_storage.removeItem(storageKey());
        break;
    case Verdict::Unreadable:
        // Kept aside like any stored value we cannot read, never silently deleted.
        qCWarning(lcCache) << "not restoring the stored query cache:" << loaded.why << "- kept aside";
        m_storage.keepAside(storageKey());
        break;
    }
}

void QueryPersister::restore()
{
    // The flag is shared with restoreInBackground, so whichever is called first wins and the
    // signal is connected once.
    if (std::exchange(m_restored, true))
        return;
    // Taken in before the signal is connected, so filling the cache does not itself schedule a
    // copy of what was just read.
    take(load(m_storage, m_cache.kinds(), m_clock.nowMs()));
    connect(&m_cache, &QueryCache::cacheChanged, this, &QueryPersister::requestPersist);
}

void QueryPersister::restoreInBackground(QThreadPool* reader)
{
    if (std::exchange(m_restored, true))
        return;
    // Connected before the reading ends, unlike in restore: a change made meanwhile must still
    // lead to a copy.
    connect(&m_cache, &QueryCache::cacheChanged, this, &QueryPersister::requestPersist);
    // The kinds and the time are captured on the calling thread, so the pool thread uses neither
    // the cache nor the clock.
    m_reading = QtConcurrent::run(reader, [storage = &m_storage, kinds = m_cache.kinds(), now = m_clock.nowMs()] {
        runBehindWindow();
        return load(*storage, kinds, now);
    });
    // Owned by this object: a reading that ends after it is gone lands nowhere.
    auto* watcher = new QFutureWatcher<Loaded>(this);
    // Connected before setFuture, or the signal of a reading that has already finished could be
    // missed.
    connect(watcher, &QFutureWatcherBase::finished, this, &QueryPersister::land);
    watcher->setFuture(m_reading);
}

// Called by the watcher and by flush. Whichever comes first takes the result and empties
// m_reading, so the later call returns at once.
void QueryPersister::land()
{
    if (!m_reading.isValid())
        return;
    // Blocks only when flush comes before the reading is done.
    m_reading.waitForFinished();
    const Loaded loaded = m_reading.takeResult();
    m_reading = {};
    take(loaded);
}

// The first change starts the wait and later ones join it without extending it: changes at 0, 300
// and 900 ms give one write at about 1000 ms, holding the state of that moment.
void QueryPersister::requestPersist()
{
    if (!m_pending.isPending())
        m_pending = m_scheduler.schedule(kThrottleMs, [this] { write(); });
}

void QueryPersister::flush()
{
    // What was stored must be in before a copy replaces it.
    land();
    if (m_pending.isPending()) {
        // Cancelled so that the scheduled call does not write a second copy after this one.
        m_pending.cancel();
        write();
    }
    if (m_writer)
        m_writer->waitForDone();
}

QByteArray QueryPersister::serialize(const QList<DehydratedQuery>& queries, qint64 nowMs, qint64 maxBytes)
{
    // Each query is written once and the copy is put together from the pieces, so what is left out can be chosen
    // by size without writing anything twice.
    struct Kind {
        qint64 bytes = 0;
        QList<qsizetype> members;
    };
    QList<QByteArray> pieces;
    QHash<QString, Kind> kinds;
    qint64 total = 0;
    for (const DehydratedQuery& q : queries) {
        QJsonObject state{
            {QStringLiteral("data"), q.data ? q.data->toJson() : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("dataUpdatedAt"), q.dataUpdatedAt},
            {QStringLiteral("error"), QJsonValue::Null},
            {QStringLiteral("errorUpdatedAt"), q.errorUpdatedAt},
            {QStringLiteral("fetchFailureCount"), 0},
            {QStringLiteral("isInvalidated"), q.isInvalidated},
            {QStringLiteral("status"), QStringLiteral("success")},
            {QStringLiteral("fetchStatus"), QStringLiteral("idle")},
        };
        // A list cut at a cap comes back marked as such, never as the whole.
        if (q.data && q.data->partial())
            state.insert(QStringLiteral("partial"), true);
        pieces.append(QJsonDocument(QJsonObject{{QStringLiteral("dehydratedAt"), nowMs},
                                                {QStringLiteral("state"), state},
                                                {QStringLiteral("queryKey"), q.key},
                                                {QStringLiteral("queryHash"), q.hash}})
                          .toJson(QJsonDocument::Compact));
        // Keys that share their first two members fall into one kind: ["a","b",1] and ["a","b",2]
        // are both counted under ["a","b"].
        Kind& kind = kinds[canonicalKey(QueryKey{q.key.at(0), q.key.at(1)})];
        // The extra byte stands for the comma. Pieces of 10 and 20 bytes count as 32 although 31
        // are written, so the estimate errs on the large side.
        kind.bytes += pieces.constLast().size() + 1;
        kind.members.append(pieces.size() - 1);
        total += pieces.constLast().size() + 1;
    }
    const QByteArray head = R"({"buster":"","clientState":{"mutations":[],"queries":[)";
    const QByteArray tail = R"(]},"timestamp":)" + QByteArray::number(nowMs) + '}';
    // Each turn drops one whole kind and tests again. With room for 15 bytes of pieces and kinds
    // of 20, 9 and 5, the 20 goes and the remaining 14 fit.
    while (total + head.size() + tail.size() > maxBytes && !kinds.isEmpty()) {
        auto largest = kinds.begin();
        for (auto it = kinds.begin(); it != kinds.end(); ++it)
            if (it->bytes > largest->bytes)
                largest = it;
        qCInfo(lcCache).noquote() << "the stored query cache would pass" << byteSizeText(maxBytes) << "- leaving out"
                                  << largest.key() << "(" << largest->bytes << "bytes)";
        // Emptied, not removed: removal would shift the indexes the other kinds hold in `members`.
        for (qsizetype i : std::as_const(largest->members))
            pieces[i].clear();
        // Must come before the erase, after which `largest` no longer points to an entry.
        total -= largest->bytes;
        kinds.erase(largest);
    }
    QByteArray out;
    out.reserve(head.size() + total + tail.size());
    out += head;
    // The leading pieces may have been left out, so the comma depends on what was written, not on
    // the index.
    bool first = true;
    for (const QByteArray& piece : std::as_const(pieces)) {
        if (piece.isEmpty())
            continue;
        if (!std::exchange(first, false))
            out += ',';
        out += piece;
    }
    out += tail;
    return out;
}

// The snapshot and the time are captured before the work is handed over, so the writer's thread
// does not call into the live cache or the clock.
void QueryPersister::write()
{
    // The stored copy is still being read: a copy now would lose what it holds. It is written once it is in.
    if (m_reading.isValid()) {
        // Repeats every kThrottleMs until the reading has landed. The call stays pending, so a
        // flush in between still writes the copy.
        m_pending = m_scheduler.schedule(kThrottleMs, [this] { write(); });
        return;
    }
    // A refused write (disk full) drops this copy; the next change tries again.
    auto store = [storage = &m_storage, queries = m_cache.snapshot(), now = m_clock.nowMs()] {
        runBehindWindow();
        (void)storage->setItem(storageKey(), QString::fromUtf8(serialize(queries, now)));
    };
    if (m_writer)
        m_writer->start(std::move(store));
    else
        store();
}

} // namespace corvane
