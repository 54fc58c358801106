// Persist and restore of a query cache holding about 5 MB of provider JSON.
#include "core/manualscheduler.h"
#include "core/query/querycache.h"
#include "core/query/querypersister.h"
#include "host/localstorage.h"
#include "providers/vercel/vercelqueries.h"

#include <QDateTime>
#include <QJsonObject>
#include <benchmark/benchmark.h>

using namespace corvane;

// The parameter is taken by value, so the coroutine keeps its own pointer to the data and does not
// depend on the lambda that called it. It finishes without waiting for anything.
QCoro::Task<Result<QueryDataPtr>> answerWith(QueryDataPtr data) { co_return data; }

namespace {
// Each cache needs its own registration, made before queries are used or restored in it. The kinds
// are moved out of the list, so the list is asked for anew on each call.
void registerKinds(QueryCache& cache)
{
    for (QueryKind& kind : vercel::queryKinds())
        cache.registerKind(std::move(kind));
}

// The salt keeps the uids of different queries apart: item 5 of query 3 is dpl_3_5. The commit id
// is the index in hexadecimal, padded with zeros to the 40 digits of a real one, so the text has a
// realistic size.
QJsonArray deployments(int n, int salt)
{
    QJsonArray out;
    for (int i = 0; i < n; ++i)
        out.append(QJsonObject{
            {QStringLiteral("uid"), QStringLiteral("dpl_%1_%2").arg(salt).arg(i)},
            {QStringLiteral("name"), QStringLiteral("project-%1").arg(i % 40)},
            {QStringLiteral("url"), QStringLiteral("project-%1-git-main-team.example.app").arg(i)},
            {QStringLiteral("readyState"), i % 7 ? QStringLiteral("READY") : QStringLiteral("ERROR")},
            {QStringLiteral("createdAt"), 1700000000000.0 + i * 1000},
            {QStringLiteral("meta"), QJsonObject{{QStringLiteral("githubCommitMessage"), QStringLiteral("Fix the thing that broke in build %1").arg(i)},
                                                 {QStringLiteral("githubCommitSha"), QStringLiteral("%1").arg(i, 40, 16, QLatin1Char('0'))}}},
        });
    return out;
}

struct Loaded {
    ManualScheduler s;
    ManualNetworkStatus network;
    QueryCache cache{s, s, network};
    MemoryLocalStorage storage;
    QueryPersister persister{cache, storage, s, s};
    // Holding the handles keeps all 40 queries in use. They are declared last and so released
    // first, while the cache still exists.
    std::vector<std::unique_ptr<QueryHandle>> handles;

    Loaded()
    {
        registerKinds(cache);
        // 40 queries of 450 deployments each (about 5 MB of provider JSON before the records keep their members).
        for (int q = 0; q < 40; ++q) {
            const QueryDataPtr data = makeData(record::fromJson<QList<vercel::Deployment>>(deployments(450, q)));
            // The number in the key makes 40 separate entries; with equal keys they would fall
            // together into one. The fetch function hands out the records made above, so no
            // network is involved.
            handles.push_back(cache.use({{QStringLiteral("vercel"), QStringLiteral("deployments"), q},
                                         [data](QPointer<AbortSignal>) { return answerWith(data); }}));
        }
        // Runs the work the queries have queued. Before this the entries hold no data, and a
        // snapshot would have nothing to save.
        s.runDue();
    }
};
} // namespace

// What the window's thread pays per persisted copy: the snapshot only.
static void BM_PersistSnapshotOnUiThread(benchmark::State& state)
{
    Loaded l;
    for (auto _ : state)
        benchmark::DoNotOptimize(l.cache.snapshot());
}
BENCHMARK(BM_PersistSnapshotOnUiThread)->Unit(benchmark::kMicrosecond);

// The serialisation and store, done on the writer thread.
static void BM_PersistSerializeAndStore(benchmark::State& state)
{
    Loaded l;
    qint64 bytes = 0;
    for (auto _ : state) {
        // The timed part takes a snapshot as well, so the figure includes the cost that the
        // benchmark above measures alone.
        const QByteArray text = QueryPersister::serialize(l.cache.snapshot(), l.s.nowMs());
        l.storage.setItem(QueryPersister::storageKey(), QString::fromUtf8(text));
        bytes = text.size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PersistSerializeAndStore)->Unit(benchmark::kMillisecond);

static void BM_Restore5MB(benchmark::State& state)
{
    Loaded l;
    const QString text = QString::fromUtf8(QueryPersister::serialize(l.cache.snapshot(), l.s.nowMs()));
    for (auto _ : state) {
        // Each iteration restores into a new, empty cache. The clocks here and in Loaded are never
        // advanced, so the copy carries the same time as the clock that restores it and has no
        // age.
        ManualScheduler s;
        ManualNetworkStatus network;
        QueryCache cache(s, s, network);
        registerKinds(cache);
        MemoryLocalStorage storage;
        storage.items.insert(QueryPersister::storageKey(), text);
        QueryPersister persister(cache, storage, s, s);
        persister.restore();
        benchmark::DoNotOptimize(cache.entryCount());
    }
}
BENCHMARK(BM_Restore5MB)->Unit(benchmark::kMillisecond);

// With CORVANE_SEED_CACHE_DIR set: writes the same copy into that storage folder, stamped now, and runs nothing
// else (bench/startup.sh --with-cache starts the program on it).
int main(int argc, char** argv)
{
    // A variable that is unset and one that is empty are treated alike: both lead to the
    // benchmarks.
    if (const QString dir = qEnvironmentVariable("CORVANE_SEED_CACHE_DIR"); !dir.isEmpty()) {
        Loaded l;
        FileLocalStorage storage(dir);
        // Stamped with the real time, unlike in the benchmarks, because the program that is
        // started on this copy runs by the real clock.
        const QByteArray text = QueryPersister::serialize(l.cache.snapshot(), QDateTime::currentMSecsSinceEpoch());
        // The exit code is 1 when the copy could not be stored, so the calling script can tell.
        return storage.setItem(QueryPersister::storageKey(), QString::fromUtf8(text)) ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
