// Render at scale: reading and deriving the overview from 500 services with 20 deploys each, the first paint of
// the services list with 500 services, and how many requests one refresh costs with 50 services.
#include "core/appstore.h"
#include "core/manualscheduler.h"
#include "core/net/requestwithbackoff.h"
#include "core/query/networkstatus.h"
#include "ui/theme.h"
#include "faketransport.h"
#include "host/net/httpgateway.h"
#include "providers/render/overview.h"
#include "providers/render/renderqueries.h"
#include "providers/render/views/servicestab.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTreeView>

#include "benchmain.h"

#include <benchmark/benchmark.h>

using namespace corvane;

namespace {
// Builds Render API answers in memory and measures three things on them: deriving the overview,
// painting the services list and counting the requests of a refresh. Two builders make the
// answers, with types, suspensions and failures spread by remainders, so that each run works on
// the same data. Two benchmarks report time; the third runs once on manual time against a fake
// transport and reports counters. Its order matters: the services answer has to be in before the
// deploy watches can be given their services.
QString s(const char* t) { return QString::fromLatin1(t); }

// Each item is wrapped under "service" beside a cursor, the wrapping that render::unwrapped is
// asked to take off. Types go round by i % 4 and multiples of 9 are suspended, so 500 services
// give 125 of each type and 56 suspended ones.
QJsonArray servicesAnswer(int n)
{
    const char* types[] = {"web_service", "static_site", "cron_job", "background_worker"};
    QJsonArray out;
    for (int i = 0; i < n; ++i)
        out.append(QJsonObject{{s("cursor"), s("c%1").arg(i)},
                               {s("service"), QJsonObject{{s("id"), s("srv-%1").arg(i)}, {s("name"), s("service-%1").arg(i)},
                                                          {s("type"), s(types[i % 4])},
                                                          {s("suspended"), i % 9 ? s("not_suspended") : s("suspended")},
                                                          {s("updatedAt"), s("2025-12-31T10:00:00Z")},
                                                          {s("serviceDetails"), QJsonObject{{s("url"), s("https://s%1.onrender.com").arg(i)}}}}}});
    return out;
}

// A deploy has failed where service + k divides by 7: service 1 fails at k = 6, so its first five
// are all live. The day is 10 + k, so n can be at most 22 before the date runs past December 31.
// Times rise with k, which puts the latest deploy last.
QJsonArray deploysAnswer(int service, int n)
{
    QJsonArray out;
    for (int k = 0; k < n; ++k)
        out.append(QJsonObject{{s("cursor"), s("d%1").arg(k)},
                               {s("deploy"), QJsonObject{{s("id"), s("dep-%1-%2").arg(service).arg(k)},
                                                         {s("status"), (service + k) % 7 ? s("live") : s("build_failed")},
                                                         {s("createdAt"), s("2025-12-%1T10:00:00Z").arg(10 + k, 2, 10, QLatin1Char('0'))},
                                                         {s("finishedAt"), s("2025-12-%1T10:02:05Z").arg(10 + k, 2, 10, QLatin1Char('0'))},
                                                         {s("commit"), QJsonObject{{s("id"), s("abcdef%1").arg(k)}, {s("message"), s("Change %1").arg(k)}}}}}});
    return out;
}
} // namespace

static void BM_RenderOverviewFrom500x20(benchmark::State& state)
{
    const QByteArray services = QJsonDocument(servicesAnswer(500)).toJson(QJsonDocument::Compact);
    QList<QByteArray> deploys;
    for (int i = 0; i < 500; ++i)
        deploys.append(QJsonDocument(deploysAnswer(i, 20)).toJson(QJsonDocument::Compact));
    for (auto _ : state) {
        const QList<render::Service> list =
            record::fromJson<QList<render::Service>>(render::unwrapped(QJsonDocument::fromJson(services).array(), "service"));
        QList<render::Deploy> all;
        // deploys[i] was built for service i, so the list must keep the answer's order and hold
        // all 500 records; a shorter one would be indexed past its end.
        for (int i = 0; i < 500; ++i)
            all += render::deploysOf(QJsonDocument::fromJson(deploys[i]).array(), list[i].id);
        const auto failed = render::failedServices(render::newestByService(all));
        benchmark::DoNotOptimize(render::deriveOverview(list, all, failed));
    }
}
BENCHMARK(BM_RenderOverviewFrom500x20)->Unit(benchmark::kMillisecond);

static void BM_RenderServicesFirstPaint500(benchmark::State& state)
{
    const QList<render::Service> list =
        record::fromJson<QList<render::Service>>(render::unwrapped(servicesAnswer(500), "service"));
    // Shared by all passes and not advanced, so time stands still while the rows are painted.
    ManualScheduler clock;
    for (auto _ : state) {
        QTreeView view;
        RenderServicesModel model;
        view.setItemDelegate(new RenderServiceDelegate(clock, nullptr, &view));
        view.setModel(&model);
        view.setHeaderHidden(true);
        view.setRootIsDecorated(false);
        view.resize(1150, 640);
        // The rows come after the model is attached, so the view's response to them is part of the
        // measured time.
        model.setServices(list, {});
        view.show();
        // grab() paints the viewport straight into a pixmap, so no turn of the event loop is
        // needed.
        benchmark::DoNotOptimize(view.viewport()->grab());
    }
}
BENCHMARK(BM_RenderServicesFirstPaint500)->Unit(benchmark::kMillisecond);

// The overview and the services list in use together, then "Refresh": the requests it sends.
static void BM_RenderRequestsPerRefresh50(benchmark::State& state)
{
    const QString base = s("https://api.render.com/v1");
    for (auto _ : state) {
        ManualScheduler time;
        test::FakeTransport transport{time};
        const QByteArray services = QJsonDocument(servicesAnswer(50)).toJson(QJsonDocument::Compact);
        transport.handler = [&services](const HttpRequest& r) {
            const QString p = r.url.path();
            if (p == u"/v1/services")
                return Result<HttpResponse>(test::response(200, services));
            // Every service gets the same five deploys: only the number of requests counts here,
            // not what they bring.
            if (p.endsWith(u"/deploys"))
                return Result<HttpResponse>(test::response(200, QJsonDocument(deploysAnswer(1, 5)).toJson(QJsonDocument::Compact)));
            return Result<HttpResponse>(test::response(200, "[]"));
        };
        HttpGateway gateway{AllowList({{s("render"), QUrl(base)}}), transport};
        RequestWithBackoff request{gateway, time, time};
        ManualNetworkStatus network;
        QueryCache cache{time, time, network};
        RenderClient client{request, QUrl(base)};
        const QString token = s("rnd_bench");
        auto list = cache.use(render::servicesQuery(client, token));
        auto owners = cache.use(render::ownersQuery(client, token));
        render::DeployWatch overview(client, cache, token);
        render::DeployWatch servicesTab(client, cache, token);
        // Lets the services answer arrive; the watches below take their services from the query's
        // value.
        time.advance(50);
        overview.setServices(list->value<QList<render::Service>>());
        servicesTab.setServices(list->value<QList<render::Service>>());
        time.advance(50);
        // The transport keeps adding to one list, so the refresh is the difference: 60 requests by
        // now and 110 at the end would give 50 per refresh. With two watches on the same 50
        // services, the figure also shows whether their deploy requests are shared.
        const qsizetype first = transport.requests.size();
        cache.invalidate({s("render")});
        time.advance(50);
        state.counters["first_load"] = double(first);
        state.counters["per_refresh"] = double(transport.requests.size() - first);
    }
}
// One pass is enough, as the result is a count under manual time and not a duration.
BENCHMARK(BM_RenderRequestsPerRefresh50)->Iterations(1);

CORVANE_WIDGET_BENCHMARK_MAIN()
