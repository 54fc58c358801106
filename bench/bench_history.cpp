// The dashboard and the event log at scale: the dashboard built and painted from a cache holding 10 000 items per
// list; 10 000 events taken into the log in the feed's batches; the newest 100 listed through a filter; the file
// size for 30 days at 500 events a day.
#include "ui/theme.h"
#include "monitoring/eventlog.h"
#include "monitoring/views/dashboardview.h"
#include "uifixture.h"

#include <QApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "benchmain.h"

#include <benchmark/benchmark.h>
#include "providers/koyeb/key.h"
#include "providers/render/key.h"
#include "providers/resend/key.h"
#include "providers/vercel/key.h"

using namespace corvane;
using namespace corvane::test;

namespace {

QString s(const char* t) { return QString::fromLatin1(t); }
constexpr int kItems = 10000;

// Writes compact text. A value that is neither an array nor an object comes out as "{}", since
// toObject() then yields an empty object.
QByteArray json(const QJsonValue& v)
{
    return v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                       : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
}

// One answer per provider list, each with kItems items, spread over the last ten days.
struct Answers {
    // The bodies are kept as bytes, as a transport would deliver them, so the text is built once
    // and the code under test does the parsing.
    QByteArray vercel, render, resend, koyeb;
    explicit Answers(qint64 now)
    {
        QJsonArray deployments, services, emails, koyebServices;
        const char* states[] = {"READY", "READY", "ERROR", "BUILDING"};
        for (int i = 0; i < kItems; ++i) {
            // The steps are 86 400 ms, or 86.4 s, so 10 000 items cover ten days. The cast makes
            // the whole product 64-bit; 9999 * 86400 * 1000 would overflow an int.
            const qint64 at = now - qint64(i) * 86400 * 1000 / 1000;
            const QString iso = isoUtcMs(at);
            // Names repeat every 40 items and states every 4, so a name keeps one state
            // throughout: app-2 is ERROR at items 2, 42, 82 and on.
            deployments.append(QJsonObject{{s("uid"), s("dpl_%1").arg(i)}, {s("name"), s("app-%1").arg(i % 40)},
                                           {s("readyState"), s(states[i % 4])}, {s("createdAt"), double(at)}});
            // Each service sits inside an object with a cursor, unlike the bare services in
            // bench_derivations.cpp. Multiples of 9 are suspended; of those, multiples of 18 name
            // billing and the rest the user, so item 18 is suspended by billing and item 27 by the
            // user.
            services.append(QJsonObject{{s("cursor"), s("c%1").arg(i)},
                                        {s("service"), QJsonObject{{s("id"), s("srv-%1").arg(i)}, {s("name"), s("service-%1").arg(i)},
                                                                   {s("type"), s("web_service")},
                                                                   {s("suspended"), i % 9 ? s("not_suspended") : s("suspended")},
                                                                   {s("suspenders"), QJsonArray{i % 18 ? s("user") : s("billing")}},
                                                                   {s("updatedAt"), iso}}}});
            emails.append(QJsonObject{{s("id"), s("em-%1").arg(i)}, {s("to"), QJsonArray{s("user%1@example.io").arg(i)}},
                                      {s("subject"), s("Welcome %1").arg(i)},
                                      {s("last_event"), i % 25 ? s("delivered") : s("bounced")}, {s("created_at"), iso}});
            koyebServices.append(QJsonObject{{s("id"), s("k-%1").arg(i)}, {s("name"), s("svc-%1").arg(i)}, {s("app_id"), s("app")},
                                             {s("status"), i % 13 ? s("HEALTHY") : s("DEGRADED")}, {s("updated_at"), iso}});
        }
        // The envelopes differ by provider: Render's list is a bare array, the others sit under a
        // member. has_more and has_next are false, marking each body as the last page.
        vercel = json(QJsonObject{{s("deployments"), deployments}});
        render = json(services);
        resend = json(QJsonObject{{s("object"), s("list")}, {s("has_more"), false}, {s("data"), emails}});
        koyeb = json(QJsonObject{{s("services"), koyebServices}, {s("has_next"), false}});
    }
};

// Every provider configured, each answering with its list.
void serve(UiFixture& f, const Answers& answers)
{
    // The handler holds a reference, so the answers must stay alive for as long as the fixture can
    // still send requests.
    f.transport.handler = [&answers](const HttpRequest& r) {
        const QString host = r.url.host();
        // The last branch is a temporary, which makes the whole expression one; binding it to a
        // const reference keeps it alive until the handler returns. QByteArray shares its data, so
        // the large bodies are not copied byte by byte.
        const QByteArray& body = host.contains(u"vercel") ? answers.vercel
                                 : host.contains(u"render") ? answers.render
                                 : host.contains(u"resend") ? answers.resend
                                 : host.contains(u"koyeb")  ? answers.koyeb
                                                            : QByteArray("{}");
        return Result<HttpResponse>(response(200, body));
    };
    // Tokens come after the handler, so a request set off by a token already finds its answer.
    for (ProviderKey key : {vercel::kKey, render::kKey, resend::kKey, koyeb::kKey})
        f.store.setToken(key, s("tok"));
}

// Makes events numbered from to from + count - 1, each spacingMs older than the one before.
// Because the number sets both id and time, consecutive batches have distinct ids and each batch
// is older than the last. Severity and source use the same remainder, so errors come from koyeb
// and warnings from resend.
QList<LoggedEvent> events(int from, int count, qint64 now, qint64 spacingMs)
{
    const char* severities[] = {"info", "info", "warning", "error"};
    const char* sources[] = {"vercel", "render", "resend", "koyeb"};
    QList<LoggedEvent> out;
    for (int i = from; i < from + count; ++i)
        out.append({s("vercel-err-dpl_%1").arg(i), now - qint64(i) * spacingMs, s(sources[i % 4]), s(severities[i % 4]),
                    s("Vercel — web-app-%1 deployment failed").arg(i % 60),
                    s("Deployment dpl_%1 failed with state ERROR.").arg(i)});
    return out;
}

} // namespace

static void BM_DashboardFromCache10k(benchmark::State& state)
{
    UiFixture f;
    const Answers answers(f.time.nowMs());
    serve(f, answers);
    {
        // Fill the cache once; each measured view then starts from it, as after a restart.
        DashboardView warm(f.ui, f.program.feedModules(), &f.window);
        f.time.advance(1000);
        f.time.advance(1000);
    }
    for (auto _ : state) {
        // Building, laying out and painting are timed together. grab() renders the widget without
        // it being shown.
        auto* view = new DashboardView(f.ui, f.program.feedModules(), &f.window);
        view->resize(980, 800);
        benchmark::DoNotOptimize(view->grab());
        state.PauseTiming();
        // Deleted by hand with the clock stopped: the window is its parent and would otherwise
        // collect one more view per iteration until the fixture ends.
        delete view;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DashboardFromCache10k)->Unit(benchmark::kMillisecond);

static void BM_DashboardRepaint10k(benchmark::State& state)
{
    UiFixture f;
    const Answers answers(f.time.nowMs());
    serve(f, answers);
    // One view is built and given its data before the loop, so only the painting is measured, in
    // contrast to BM_DashboardFromCache10k.
    DashboardView view(f.ui, f.program.feedModules(), &f.window);
    view.resize(980, 800);
    f.time.advance(1000);
    f.time.advance(1000);
    for (auto _ : state)
        benchmark::DoNotOptimize(view.grab());
}
BENCHMARK(BM_DashboardRepaint10k)->Unit(benchmark::kMillisecond);

// 10 000 events arriving as the feed delivers them: batches of 50, each its own transaction.
static void BM_EventLogInsert10k(benchmark::State& state)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (auto _ : state) {
        state.PauseTiming();
        // A new folder per iteration gives an empty log; reusing one would meet the same event ids
        // again.
        QTemporaryDir dir;
        auto log = std::make_unique<EventLog>(EventLogOptions{dir.filePath(s("events.sqlite"))});
        // Anything still pending from opening the log is finished before the clock runs.
        log->flush();
        state.ResumeTiming();
        for (int from = 0; from < 10000; from += 50)
            log->record(events(from, 50, now, 60000), now);
        // Inside the timed part, so that writes still waiting after the last of the 200 batches
        // are counted.
        log->flush();
        state.PauseTiming();
        // Closes the log untimed and before the temporary folder is removed.
        log.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EventLogInsert10k)->Unit(benchmark::kMillisecond);

static void BM_EventLogNewest100Filtered(benchmark::State& state)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QTemporaryDir dir;
    EventLog log({dir.filePath(s("events.sqlite"))});
    for (int from = 0; from < 10000; from += 50)
        log.record(events(from, 50, now, 60000), now);
    log.flush();
    HistoryFilter filter;
    // Errors are the numbers with remainder 3 by 4. Taken as part of the title, "web-app-1" also
    // fits web-app-10 to 19, which leaves 11, 15 and 19 in each 60 events: 501 of the 10 000, more
    // than the 100 asked for.
    filter.severity = s("error");
    filter.search = s("web-app-1");
    int listed = 0;
    for (auto _ : state)
        listed = int(log.list(filter, 0, 100).size());
    // Reported beside the time so that a filter that stopped matching would show up as a small
    // count instead of a fast run.
    state.counters["listed"] = listed;
}
BENCHMARK(BM_EventLogNewest100Filtered)->Unit(benchmark::kMillisecond);

// 30 days at 500 events a day; the size includes the write-ahead journal as it stands.
static void BM_EventLogSize30Days(benchmark::State& state)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    qint64 bytes = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString path = dir.filePath(s("events.sqlite"));
        {
            // The log is closed at the end of this block, before the file sizes are read.
            EventLog log({path});
            // 86 400 000 ms divided by 500 is 172 800 ms between events; 15 000 of them span 30
            // days.
            for (int from = 0; from < 15000; from += 50)
                log.record(events(from, 50, now, 86400 * 1000 / 500), now);
        }
        // QFileInfo gives size 0 for a file that does not exist, so the sum also holds when no
        // journal is left after closing.
        bytes = QFileInfo(path).size() + QFileInfo(path + s("-wal")).size();
    }
    state.counters["KiB"] = double(bytes) / 1024;
}
// One iteration is enough: the result is the KiB counter, not the time.
BENCHMARK(BM_EventLogSize30Days)->Unit(benchmark::kMillisecond)->Iterations(1);

CORVANE_WIDGET_BENCHMARK_MAIN()
