// Cost of a store change with a full notification list and a few selected-value watchers.
#include "core/appstore.h"
#include "core/manualscheduler.h"

#include <benchmark/benchmark.h>

using namespace corvane;

static void BM_AddNotificationFullList(benchmark::State& state)
{
    ManualScheduler clock;
    AppStore store(clock);
    QObject context;
    int redraws = 0;
    for (int i = 0; i < 8; ++i)
        store.watch(&context, [](const AppState& s) { return s.unreadCount(); }, [&](int) { ++redraws; });
    for (auto _ : state)
        store.addNotification({QStringLiteral("render"), QStringLiteral("error"), QStringLiteral("t"), QStringLiteral("b")});
    benchmark::DoNotOptimize(redraws);
}
BENCHMARK(BM_AddNotificationFullList);

BENCHMARK_MAIN();
