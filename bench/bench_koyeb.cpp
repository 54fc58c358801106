// Koyeb: reading 300 services and 1 000 deployments into records and deriving the overview; the first paint of
// the Apps tab with 100 apps.
#include "core/views/theme.h"
#include "providers/koyeb/overview.h"
#include "providers/koyeb/status.h"
#include "providers/koyeb/views/appstab.h"
#include "providers/koyeb/koyebmodule.h"
#include "core/appcontext.h"
#include "core/appstore.h"
#include "core/manualscheduler.h"
#include "core/net/requestwithbackoff.h"
#include "core/query/networkstatus.h"
#include "core/views/animationdriver.h"
#include "core/views/popups.h"
#include "core/views/uicontext.h"
#include "faketransport.h"
#include "host/localstorage.h"
#include "host/net/httpgateway.h"
#include "host/settings.h"
#include "host/vault.h"
#include "host/vaultservice.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "benchmain.h"

#include <benchmark/benchmark.h>
#include "providers/koyeb/key.h"

using namespace corvane;

namespace {
// The ids "app-0" to "app-(n-1)" are what services() refers to in app_id, so both must be made
// with the same number of apps.
QJsonArray apps(int n)
{
    QJsonArray out;
    for (int i = 0; i < n; ++i)
        out.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("app-%1").arg(i)}, {QStringLiteral("name"), QStringLiteral("app-%1").arg(i)},
                               {QStringLiteral("status"), QStringLiteral("HEALTHY")}, {QStringLiteral("updated_at"), QStringLiteral("2024-05-01T10:00:00Z")}});
    return out;
}

// Spreads n services over the apps in turn; appCount must not be zero. 300 services give six to
// each of 50 apps, or three to each of 100. Every third one is a WORKER, and HEALTHY stands twice
// in the six statuses, so a third of the services have it.
QJsonArray services(int n, int appCount)
{
    const char* statuses[] = {"HEALTHY", "HEALTHY", "DEGRADED", "PAUSED", "STARTING", "UNHEALTHY"};
    QJsonArray out;
    for (int i = 0; i < n; ++i)
        out.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("svc-%1").arg(i)}, {QStringLiteral("name"), QStringLiteral("service-%1").arg(i)},
                               {QStringLiteral("type"), i % 3 ? QStringLiteral("WEB") : QStringLiteral("WORKER")},
                               {QStringLiteral("status"), QString::fromLatin1(statuses[i % 6])},
                               {QStringLiteral("app_id"), QStringLiteral("app-%1").arg(i % appCount)},
                               {QStringLiteral("updated_at"), QStringLiteral("2024-05-01T10:00:00Z")}});
    return out;
}

// The 300 is the number of services BM_KoyebParseAndDerive makes; a smaller number there would
// leave deployments without a service. With 1 000 deployments, svc-0 to svc-99 get four each and
// the others three. Multiples of 7 are ERROR, 143 in all.
QJsonArray deployments(int n)
{
    QJsonArray out;
    for (int i = 0; i < n; ++i)
        out.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("dep-%1").arg(i)}, {QStringLiteral("service_id"), QStringLiteral("svc-%1").arg(i % 300)},
                               {QStringLiteral("status"), i % 7 ? QStringLiteral("HEALTHY") : QStringLiteral("ERROR")}, {QStringLiteral("version"), QString::number(i)},
                               {QStringLiteral("created_at"), QStringLiteral("2024-05-01T10:00:00Z")}, {QStringLiteral("succeeded_at"), QStringLiteral("2024-05-01T10:01:30Z")},
                               {QStringLiteral("metadata"), QJsonObject{{QStringLiteral("trigger"), QJsonObject{{QStringLiteral("git"),
                                   QJsonObject{{QStringLiteral("sha"), QStringLiteral("abcdef%1").arg(i)}, {QStringLiteral("message"), QStringLiteral("Change %1").arg(i)},
                                               {QStringLiteral("branch"), QStringLiteral("main")}}}}}}}});
    return out;
}

// The Apps tab's world: virtual time, scripted answers, the store and the cache.
struct World {
    // The order of the members matters. They are built from top to bottom, and most take
    // references to ones above them; destruction runs the other way, so nothing is destroyed
    // before the members built from it. A new member belongs below whatever it uses.
    AppSettings settings = buildSettings(QString()).value();
    // One object fills both time parameters wherever two are asked for, so clock and timers move
    // together and only when a benchmark advances them.
    ManualScheduler time;
    MemoryLocalStorage storage;
    test::FakeTransport transport{time};
    ManualNetworkStatus network;
    VaultService vault{std::make_unique<VaultCommands>(settings.productName, std::make_unique<MemorySecretBackend>())};
    AppStore store{time};
    // The allow list and the module's base URL further down come from the same settings, so the
    // addresses the module calls are among those the gateway was given.
    HttpGateway gateway{AllowList(settings.apiBaseUrls), transport};
    RequestWithBackoff request{gateway, time, time};
    QueryCache queries{time, time, network};
    AppContext context{settings, time, time, storage, vault, store, gateway, request, queries};
    KoyebModule module{request, settings.apiBaseUrls.value(QStringLiteral("koyeb")), store};
    QWidget window;
    AnimationDriver animations{time, time};
    PopupHost popups{&window, time, time, animations};
    UiContext ui{context, animations, popups};
};

// Wraps a list as one complete page: the items under the given member and has_next false.
QByteArray answer(const char* member, const QJsonArray& items)
{
    return QJsonDocument(QJsonObject{{QString::fromLatin1(member), items}, {QStringLiteral("has_next"), false}}).toJson(QJsonDocument::Compact);
}
} // namespace

static void BM_KoyebParseAndDerive(benchmark::State& state)
{
    // The three bodies are made once, outside the loop. What is timed starts from bytes.
    const QByteArray appsBody = answer("apps", apps(50));
    const QByteArray servicesBody = answer("services", services(300, 50));
    const QByteArray deploymentsBody = answer("deployments", deployments(1000));
    for (auto _ : state) {
        // Each iteration parses the JSON text as well as reading the records, which
        // BM_ParseAnswers in bench_derivations.cpp leaves out. The two times are therefore not
        // directly comparable.
        const auto a = record::fromJson<QList<koyeb::App>>(QJsonDocument::fromJson(appsBody).object().value(QStringLiteral("apps")));
        const auto s = record::fromJson<QList<koyeb::Service>>(QJsonDocument::fromJson(servicesBody).object().value(QStringLiteral("services")));
        const auto d = record::fromJson<QList<koyeb::Deployment>>(QJsonDocument::fromJson(deploymentsBody).object().value(QStringLiteral("deployments")));
        const koyeb::Overview o = koyeb::deriveOverview(a, s);
        const auto shown = koyeb::filterDeployments(d, s, QStringLiteral("main"), QStringLiteral("all"));
        // Combining a value from each result keeps both derivations in use, so neither can be
        // dropped as dead code.
        benchmark::DoNotOptimize(o.counts.total + shown.size());
    }
}
BENCHMARK(BM_KoyebParseAndDerive)->Unit(benchmark::kMillisecond);

static void BM_KoyebAppsTabFirstPaint(benchmark::State& state)
{
    const QByteArray appsBody = answer("apps", apps(100));
    const QByteArray servicesBody = answer("services", services(300, 100));
    for (auto _ : state) {
        state.PauseTiming();
        // A new World per iteration means an empty query cache, so each tab has to fetch its data
        // and the paint is a first one. Setting it up is not timed.
        auto f = std::make_unique<World>();
        f->window.resize(1200, 800);
        f->store.setToken(koyeb::kKey, QStringLiteral("tok"));
        // Installed before the tab exists, so its first request is answered. Paths ending in
        // "/apps" get the apps; any other path gets the services. The bodies are captured by
        // reference and outlive each World.
        f->transport.handler = [&](const HttpRequest& r) {
            return Result<HttpResponse>(test::response(200, r.url.path().endsWith(u"/apps") ? appsBody : servicesBody));
        };
        KoyebClient& client = f->module.client();
        f->window.show();
        state.ResumeTiming();
        auto* tab = new KoyebAppsTab(f->ui, client, QStringLiteral("tok"), &f->window);
        tab->resize(1136, 700);
        // Moves the manual clock on so that scheduled work, such as the scripted answers, can run
        // before the grab without any real waiting.
        f->time.advance(10);
        // Needed because the window is already visible: Qt does not show a child added later by
        // itself.
        tab->show();
        benchmark::DoNotOptimize(tab->grab());
        state.PauseTiming();
        // The window owns the tab, so this deletes the tab too, with the clock stopped.
        f.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_KoyebAppsTabFirstPaint)->Unit(benchmark::kMillisecond);

CORVANE_WIDGET_BENCHMARK_MAIN()
