// Feed, dashboard and palette derivations over 10 000 items per list; auto-layout of large graphs.
#include "core/palette.h"
#include "core/timetext.h"
#include "monitoring/dashboard.h"
#include "monitoring/eventfeed.h"
#include "providers/koyeb/monitor.h"
#include "providers/render/monitor.h"
#include "providers/resend/monitor.h"
#include "providers/vercel/monitor.h"
#include "providers/koyeb/palette.h"
#include "providers/render/palette.h"
#include "providers/resend/palette.h"
#include "providers/vercel/palette.h"
#include "topology/autolayout.h"
#include "topology/outages.h"
#include "topology/rootcause.h"

#include <QJsonObject>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

using namespace corvane;

namespace {
// Milliseconds since the epoch, 2026-01-01T00:00Z. The generated dates count back from it and the
// dashboard figures take it as the present, so the ages of the items are the same whatever day the
// benchmark runs.
constexpr qint64 kNow = 1767225600000;
constexpr int kItems = 10000;

// The four answers as the providers send them.
struct Answers {
    QJsonArray vercelDeployments, renderServices, resendEmails, koyebServices;
};

// Builds the JSON on the first call and hands out the same object afterwards. The benchmarks reach
// it, directly or through lists(), before their timed loops, so generating the items is not part
// of a measurement.
const Answers& answers()
{
    static const Answers in = [] {
        Answers f;
        const char* states[] = {"READY", "ERROR", "BUILDING"};
        const char* koyeb[] = {"HEALTHY", "DEGRADED", "ERROR"};
        for (int i = 0; i < kItems; ++i) {
            // Items run from newest to oldest, 37 s apart: item 0 is at kNow and item 9999 is 369
            // 963 s earlier, a little over four days. The cast comes first because the product in
            // milliseconds passes the signed 32-bit range.
            const qint64 at = kNow - qint64(i) * 37000;
            // Forty names over 10 000 deployments give 250 per name. The three states step
            // independently of the names, so app-0 is READY at item 0, ERROR at item 40 and so on.
            f.vercelDeployments.append(QJsonObject{{QStringLiteral("uid"), QStringLiteral("dpl_%1").arg(i)},
                                                   {QStringLiteral("name"), QStringLiteral("app-%1").arg(i % 40)},
                                                   {QStringLiteral("readyState"), QLatin1String(states[i % 3])},
                                                   {QStringLiteral("createdAt"), at}});
            // Every fifth service, 2 000 in all, is suspended.
            f.renderServices.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("srv-%1").arg(i)},
                                                {QStringLiteral("name"), QStringLiteral("service-%1").arg(i)},
                                                {QStringLiteral("suspended"), i % 5 ? QStringLiteral("not_suspended") : QStringLiteral("suspended")},
                                                {QStringLiteral("updatedAt"), isoUtcMs(at)}});
            // All emails share one created_at, written with a space, microseconds and a two-digit
            // offset instead of the ISO form the other lists use, so reading the records goes
            // through that format too. Item numbers divisible by 7 bounce, 1 429 of them.
            f.resendEmails.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("em-%1").arg(i)},
                                              {QStringLiteral("to"), QJsonArray{QStringLiteral("user%1@example.com").arg(i)}},
                                              {QStringLiteral("subject"), QStringLiteral("Welcome %1").arg(i)},
                                              {QStringLiteral("last_event"), i % 7 ? QStringLiteral("delivered") : QStringLiteral("bounced")},
                                              {QStringLiteral("created_at"), QStringLiteral("2025-12-31 10:00:00.123456+00")}});
            f.koyebServices.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("k-%1").arg(i)},
                                               {QStringLiteral("name"), QStringLiteral("svc-%1").arg(i)},
                                               {QStringLiteral("app_id"), QStringLiteral("app")},
                                               {QStringLiteral("status"), QLatin1String(koyeb[i % 3])},
                                               {QStringLiteral("updated_at"), isoUtcMs(at)}});
        }
        return f;
    }();
    return in;
}

// The four modules' lists.
struct Lists {
    QList<vercel::Deployment> vercelDeployments;
    QList<render::Service> renderServices;
    QList<resend::Email> resendEmails;
    QList<koyeb::Service> koyebServices;
};

// The initialisers follow the member order of Lists; reordering the struct means reordering these.
// Shared by lists(), which keeps one result, and BM_ParseAnswers, which repeats the work.
Lists parse(const Answers& a)
{
    return {record::fromJson<QList<vercel::Deployment>>(a.vercelDeployments),
            record::fromJson<QList<render::Service>>(a.renderServices),
            record::fromJson<QList<resend::Email>>(a.resendEmails),
            record::fromJson<QList<koyeb::Service>>(a.koyebServices)};
}

// The records, read once when the answers arrive.
const Lists& lists()
{
    static const Lists in = parse(answers());
    return in;
}

// Builds nodes named "0" to nodes - 1 and joins them at random. Both counts come from the caller,
// and nodes must be positive for the draws to have a range. The same pair may be drawn more than
// once; repeated edges are kept.
Workflow bigGraph(int nodes, int edges, bool cycles)
{
    Workflow w;
    for (int i = 0; i < nodes; ++i) {
        WorkflowNode n;
        n.id = QString::number(i);
        w.nodes.append(n);
    }
    // The fixed seed makes the graph a function of the arguments alone, so runs can be compared
    // and two benchmarks that pass the same arguments work on the same graph.
    QRandomGenerator rng(7);
    for (int e = 0; e < edges; ++e) {
        int a = rng.bounded(nodes), b = rng.bounded(nodes);
        // Points the edge from the lower number to the higher when cycles are not wanted: a draw
        // of 7 and 3 becomes 3 to 7.
        if (!cycles && a > b)
            std::swap(a, b);
        if (a == b)
            b = (b + 1) % nodes;
        WorkflowEdge edge;
        edge.source = QString::number(a);
        edge.target = QString::number(b);
        w.edges.append(edge);
    }
    return w;
}
} // namespace

// Once per answer, not per derivation: reading the four lists of 10 000 into records.
static void BM_ParseAnswers(benchmark::State& state)
{
    // Taken before the loop so that only the step from JSON values to records is timed. The values
    // are already in memory; no JSON text is parsed here.
    const Answers& a = answers();
    for (auto _ : state)
        benchmark::DoNotOptimize(parse(a));
}
BENCHMARK(BM_ParseAnswers)->Unit(benchmark::kMillisecond);

static void BM_EventFeed(benchmark::State& state)
{
    // The records are ready before the loop; each iteration derives the four parts again and
    // merges them.
    const Lists& in = lists();
    for (auto _ : state)
        benchmark::DoNotOptimize(deriveFeed({vercel::feedPart(in.vercelDeployments), render::feedPart(in.renderServices),
                                             resend::feedPart(in.resendEmails), koyeb::feedPart(in.koyebServices)}));
}
BENCHMARK(BM_EventFeed)->Unit(benchmark::kMillisecond);

static void BM_DashboardFigures(benchmark::State& state)
{
    const Lists& in = lists();
    // One input serves all four parts. The state is Ready, and now is pinned to kNow to match the
    // dates in the lists.
    MonitorInput read;
    read.status.state = SourceState::Ready;
    read.now = kNow;
    read.midnight = localMidnight(kNow);
    for (auto _ : state) {
        const QList<DashboardPart> parts{vercel::dashboardPart(in.vercelDeployments, read, std::nullopt),
                                         render::dashboardPart(in.renderServices, read),
                                         resend::dashboardPart(in.resendEmails, read, std::nullopt),
                                         koyeb::dashboardPart(in.koyebServices, read)};
        // The indexes follow the order of the list above: 0 Vercel, 1 Render, 2 Resend, 3 Koyeb.
        // The traffic series joins parts 0 and 2 only, so a part inserted in front would shift the
        // wrong ones in.
        benchmark::DoNotOptimize(dashboardAlert({parts[0].alert, parts[1].alert, parts[2].alert, parts[3].alert}));
        benchmark::DoNotOptimize(trafficSeries(parts[0].traffic + parts[2].traffic, kNow));
        benchmark::DoNotOptimize(trafficTotals(parts));
    }
}
BENCHMARK(BM_DashboardFigures)->Unit(benchmark::kMillisecond);

QList<QList<PaletteItem>> paletteLists(const Lists& in)
{
    // Koyeb's palette takes apps, not services, so the service JSON is read as app records here.
    // That reading happens on each call and therefore counts in BM_PaletteEntries.
    return {vercel::paletteItems(in.vercelDeployments), render::paletteItems(in.renderServices),
            resend::paletteItems(in.resendEmails),
            koyeb::paletteItems(record::fromJson<QList<koyeb::App>>(answers().koyebServices))};
}

// Once per data version: the palette's entries.
static void BM_PaletteEntries(benchmark::State& state)
{
    const Lists& in = lists();
    for (auto _ : state)
        benchmark::DoNotOptimize(paletteLists(in));
}
BENCHMARK(BM_PaletteEntries)->Unit(benchmark::kMillisecond);

PaletteIndex paletteIndex(const QList<QList<PaletteItem>>& lists)
{
    // Starts from an empty index each time, so an iteration of BM_PaletteIndex cannot reuse the
    // texts of the one before. Each list has its own slot and key, and the version can stay 1.
    PaletteIndex index;
    for (int i = 0; i < lists.size(); ++i)
        index.update(i, QString::number(i), 1, [&lists, i] { return lists[i]; });
    return index;
}

// Once per data version, after the entries: their texts folded into the search index.
static void BM_PaletteIndex(benchmark::State& state)
{
    // The leading :: is needed: the local variable already hides the function of the same name
    // inside its own initialiser.
    const QList<QList<PaletteItem>> lists = paletteLists(::lists());
    for (auto _ : state)
        benchmark::DoNotOptimize(paletteIndex(lists));
}
BENCHMARK(BM_PaletteIndex)->Unit(benchmark::kMillisecond);

// Per keystroke, over the four lists of 10 000: the worst case reads everything.
static void BM_PaletteSearch(benchmark::State& state)
{
    // The index is built once, outside the loop, so the figure is the cost of a single query.
    const PaletteIndex index = paletteIndex(paletteLists(::lists()));
    for (auto _ : state)
        benchmark::DoNotOptimize(index.results(QStringLiteral("zzz-no-match")));
}
BENCHMARK(BM_PaletteSearch)->Unit(benchmark::kMillisecond);

// A query whose first letter is everywhere and that matches nothing: every candidate is compared.
static void BM_PaletteSearchCommonLetter(benchmark::State& state)
{
    const PaletteIndex index = paletteIndex(paletteLists(::lists()));
    for (auto _ : state)
        benchmark::DoNotOptimize(index.results(QStringLiteral("eq")));
}
BENCHMARK(BM_PaletteSearchCommonLetter)->Unit(benchmark::kMillisecond);

static void BM_LayoutDag(benchmark::State& state)
{
    // Same seed and counts as BM_LayoutWithCycles, so both lay out the same random pairs and
    // differ only in which way some edges point.
    const Workflow w = bigGraph(10000, 20000, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(autoLayoutPositions(w));
}
BENCHMARK(BM_LayoutDag)->Unit(benchmark::kMillisecond);

// A pass over 500 nodes and 1 000 connections with a quarter of the nodes down (cycles included): who is a root.
// The node ids and connections of a workflow, as the alert rules take them.
static std::pair<QStringList, QList<GraphEdge>> graphOf(const Workflow& w)
{
    QStringList nodes;
    for (const WorkflowNode& n : w.nodes)
        nodes << n.id;
    QList<GraphEdge> edges;
    for (const WorkflowEdge& e : w.edges)
        edges.append({e.source, e.target});
    return {nodes, edges};
}

static void BM_RootCause500(benchmark::State& state)
{
    // The same arguments as in BM_OutagePass500, hence the same graph, which lets the two figures
    // be compared.
    const auto [nodes, edges] = graphOf(bigGraph(500, 1000, true));
    QSet<QString> down;
    // Nodes 0, 4, 8 up to 496: 125 of the 500.
    for (int i = 0; i < 500; i += 4)
        down.insert(QString::number(i));
    for (auto _ : state)
        benchmark::DoNotOptimize(affectedRoots(nodes, edges, down));
}
BENCHMARK(BM_RootCause500)->Unit(benchmark::kMillisecond);

// The same workflow through the alert rules of one pass: thresholds, root causes and what to raise.
static void BM_OutagePass500(benchmark::State& state)
{
    const auto [nodes, edges] = graphOf(bigGraph(500, 1000, true));
    QList<ProbeOutcome> probes;
    // The 125 nodes that BM_RootCause500 counts as down get -1 here; the others get 120, above the
    // 100 set in slowAboveMs below.
    for (int i = 0; i < 500; ++i)
        probes.append({QString::number(i), i % 4 == 0 ? -1 : 120, 200});
    AlertRules rules;
    rules.everyPass = false;
    rules.slowAboveMs = 100;
    const auto rulesFor = [&rules](const QString&) { return rules; };
    // The tracker lives across iterations, so only the first pass meets an empty one; later passes
    // see what earlier ones left. The time grows by 60 000 before each call, giving 60 000, then
    // 120 000, and so never repeats.
    OutageTracker tracker;
    qint64 now = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(tracker.pass(nodes, edges, probes, rulesFor, {}, now += 60000));
}
BENCHMARK(BM_OutagePass500)->Unit(benchmark::kMillisecond);

static void BM_LayoutWithCycles(benchmark::State& state)
{
    const Workflow w = bigGraph(10000, 20000, true);
    for (auto _ : state)
        benchmark::DoNotOptimize(autoLayoutPositions(w));
}
BENCHMARK(BM_LayoutWithCycles)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
