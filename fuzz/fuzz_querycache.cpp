// The stored query cache as the program finds it at start, with every provider's kinds registered: restoring
// never misbehaves, and a restored cache written back restores to the same entries.
#include "fuzzcheck.h"

#include "core/manualscheduler.h"
#include "core/query/networkstatus.h"
#include "core/query/querycache.h"
#include "core/query/querypersister.h"
#include "host/localstorage.h"
#include "providers/github/githubqueries.h"
#include "providers/koyeb/koyebqueries.h"
#include "providers/render/renderqueries.h"
#include "providers/resend/resendqueries.h"
#include "providers/vercel/vercelqueries.h"

#include <QHash>

using namespace corvane;

namespace {

constexpr qint64 kNow = 1767225600000; // 2026-01-01

// The kinds of every provider that stores queries; one line per provider.
void registerKinds(QueryCache& cache)
{
    for (const QueryKind& kind : vercel::queryKinds())
        cache.registerKind(kind);
    for (const QueryKind& kind : github::queryKinds())
        cache.registerKind(kind);
    for (const QueryKind& kind : koyeb::queryKinds())
        cache.registerKind(kind);
    for (const QueryKind& kind : render::queryKinds())
        cache.registerKind(kind);
    for (const QueryKind& kind : resend::queryKinds())
        cache.registerKind(kind);
}

struct Restored {
    QHash<QString, DehydratedQuery> queries;
    QByteArray written;
};

Restored restore(const QString& text)
{
    ManualScheduler time(kNow);
    ManualNetworkStatus network;
    MemoryLocalStorage storage;
    storage.items.insert(QueryPersister::storageKey(), text);
    QueryCache cache(time, time, network);
    registerKinds(cache);
    QueryPersister persister(cache, storage, time, time);
    persister.restore();
    FUZZ_CHECK(cache.entryCount() <= QueryCache::kMaxRestored);
    Restored out;
    const QList<DehydratedQuery> snapshot = cache.snapshot();
    for (const DehydratedQuery& q : snapshot) {
        FUZZ_CHECK(q.dataUpdatedAt > 0 && q.dataUpdatedAt <= kNow + QueryCache::kFutureSkewMs);
        out.queries.insert(q.hash, q);
    }
    out.written = QueryPersister::serialize(snapshot, kNow);
    // Unused entries go after a day, with the cache's one collection timer.
    time.advance(QueryCache::kRemoveAfterMs + QueryCache::kSweepGapMs + 1);
    FUZZ_CHECK(cache.entryCount() == 0);
    return out;
}

} // namespace

CORVANE_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto text = fuzz::strictUtf8(fuzz::bytes(data, size));
    if (!text)
        return 0; // the storage keeps such a copy aside before anyone reads it
    const Restored first = restore(*text);
    const Restored second = restore(QString::fromUtf8(first.written));
    FUZZ_CHECK(second.queries.size() == first.queries.size());
    for (auto it = first.queries.cbegin(); it != first.queries.cend(); ++it) {
        const auto again = second.queries.constFind(it.key());
        FUZZ_CHECK(again != second.queries.cend());
        FUZZ_CHECK(again->dataUpdatedAt == it->dataUpdatedAt);
        FUZZ_CHECK(again->data && it->data);
        // Equal, or (for texts that JSON cannot carry as they were) stable after one more round.
        if (!again->data->equals(*it->data))
            FUZZ_CHECK(restore(QString::fromUtf8(second.written)).written == second.written);
    }
    return 0;
}
