// Scrolling the long lists: 10 000 build-log lines and 10 000 deployment rows, painted a page at a time.
#include "core/manualscheduler.h"
#include "core/views/list/rowlistview.h"
#include "core/views/theme.h"
#include "providers/vercel/views/deploymentdetail.h"
#include "providers/vercel/views/deploymentstab.h"
#include "providers/vercel/deployments.h"
#include "providers/vercel/views/vercelview.h"
#include "providers/views/logview.h"
#include "uifixture.h"
#include "host/residentmemory.h"

#include <QJsonDocument>

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QListView>
#include <QScrollBar>

#include "benchmain.h"

#include <memory>

#include <benchmark/benchmark.h>
#include "providers/vercel/key.h"

using namespace corvane;

// 10 000 build-log lines: a failed build's log opened at its end (the first painted frame), then scrolled a page
// at a time.
static QList<logtext::Line> tenThousandLines()
{
    // Multiples of 9 go to stderr. Exactly one line, 9990, has the level "error"; it is nine lines
    // before the last and, being a multiple of 9, is on stderr as well.
    QJsonArray events;
    for (int i = 0; i < 10000; ++i)
        events.append(QJsonObject{{QStringLiteral("type"), i % 9 ? QStringLiteral("stdout") : QStringLiteral("stderr")},
                                  {QStringLiteral("level"), i == 9990 ? QStringLiteral("error") : QStringLiteral("info")},
                                  {QStringLiteral("text"), QStringLiteral("[%1] Compiling module %2 of the application bundle").arg(i).arg(i * 7)}});
    return vercel::buildLines(record::fromJson<QList<vercel::BuildEvent>>(events));
}

static void BM_BuildLogFirstPaint(benchmark::State& state)
{
    // The lines are prepared once; each iteration then pays for a new panel, taking in all 10 000
    // lines, and the painting of what is visible.
    const QList<logtext::Line> lines = tenThousandLines();
    for (auto _ : state) {
        LogPanel panel;
        panel.resize(900, 360);
        panel.setLines(lines, true);
        panel.show();
        // Grabs the viewport, which is the visible part, not the full height of the log.
        benchmark::DoNotOptimize(panel.view()->viewport()->grab());
    }
}
BENCHMARK(BM_BuildLogFirstPaint)->Unit(benchmark::kMillisecond);

static void BM_BuildLogScroll(benchmark::State& state)
{
    LogView view;
    view.resize(900, 320);
    view.setLines(tenThousandLines());
    view.show();
    // Lets the pending show and layout events run first, so that the scroll range is settled
    // before the loop reads its maximum.
    QApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        // Moves 320 per step, the height given to the view, and wraps at the end of the range:
        // with a maximum of 1000 the values would be 0, 320, 640, 960, 280. The lower bound of 1
        // avoids a division by zero when everything fits.
        view.verticalScrollBar()->setValue((step++ * 320) % std::max(1, view.verticalScrollBar()->maximum()));
        benchmark::DoNotOptimize(view.viewport()->grab());
    }
}
BENCHMARK(BM_BuildLogScroll)->Unit(benchmark::kMillisecond);

static void BM_DeploymentRowsScroll(benchmark::State& state)
{
    QJsonArray list;
    // One minute apart, newest first. Every fifth is ERROR, and as the names repeat every 30, a
    // name keeps its state: app-5 is ERROR each time.
    for (int i = 0; i < 10000; ++i)
        list.append(QJsonObject{{QStringLiteral("uid"), QStringLiteral("d%1").arg(i)}, {QStringLiteral("name"), QStringLiteral("app-%1").arg(i % 30)},
                                {QStringLiteral("readyState"), i % 5 ? QStringLiteral("READY") : QStringLiteral("ERROR")},
                                {QStringLiteral("createdAt"), 1.7e12 - i * 60000.0}, {QStringLiteral("target"), QStringLiteral("production")}});
    ManualScheduler clock;
    // Declared before the view so that it is destroyed after it; the view does not own its model.
    DeploymentsModel model(&vercel::Deployment::uid, &vercel::Deployment::name);
    const std::unique_ptr<QListView> rows(makeRowList(&model, new DeploymentDelegate(clock, nullptr), nullptr));
    // A Qt item view does not take ownership of its delegate, and this one was created without a
    // parent. Making the view its parent has it deleted with the view.
    rows->itemDelegate()->setParent(rows.get());
    QListView& view = *rows;
    view.resize(1000, 600);
    model.setItems(record::fromJson<QList<vercel::Deployment>>(list));
    view.show();
    QApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        // The same wrap-around as in BM_BuildLogScroll, with 10 scroll bar units per step.
        view.verticalScrollBar()->setValue((step++ * 10) % std::max(1, view.verticalScrollBar()->maximum()));
        benchmark::DoNotOptimize(view.viewport()->grab());
    }
}
BENCHMARK(BM_DeploymentRowsScroll)->Unit(benchmark::kMillisecond);

// Resident memory of the whole program with the Vercel page open on its Deployments tab, 1 000 deployments held.
static void BM_VercelPage1000Resident(benchmark::State& state)
{
    QJsonArray list;
    for (int i = 0; i < 1000; ++i)
        list.append(QJsonObject{{QStringLiteral("uid"), QStringLiteral("dpl_%1").arg(i)}, {QStringLiteral("name"), QStringLiteral("app-%1").arg(i % 30)},
                                {QStringLiteral("readyState"), i % 5 ? QStringLiteral("READY") : QStringLiteral("ERROR")},
                                {QStringLiteral("createdAt"), 1.7e12 - i * 60000.0}, {QStringLiteral("target"), QStringLiteral("production")},
                                {QStringLiteral("url"), QStringLiteral("app-%1-git-main.vercel.app").arg(i)},
                                {QStringLiteral("meta"), QJsonObject{{QStringLiteral("githubCommitMessage"), QStringLiteral("Change number %1").arg(i)},
                                                                     {QStringLiteral("githubCommitRef"), QStringLiteral("main")}}}});
    const QByteArray answer = QJsonDocument(QJsonObject{{QStringLiteral("deployments"), list}}).toJson(QJsonDocument::Compact);
    long long before = 0, after = 0;
    for (auto _ : state) {
        test::UiFixture f;
        f.transport.handler = [&answer](const HttpRequest& r) {
            // Only the deployments path gets the list; other requests receive an empty object and
            // so add no data to the memory figure.
            return Result<HttpResponse>(test::response(200, r.url.path() == u"/v6/deployments" ? answer : QByteArray("{}")));
        };
        f.store.setToken(vercel::kKey, QStringLiteral("tok"));
        f.window.show();
        QApplication::processEvents();
        // Read after the window is up and the answer text is built, so neither counts towards the
        // page's share.
        before = residentKb();
        // The cast is unchecked: it relies on "vercel" naming the module whose view is a
        // VercelView.
        auto* view = static_cast<VercelView*>(f.program.createView(QStringLiteral("vercel"), f.ui));
        // The window now owns the view, which goes with the fixture. Setting a parent also hides a
        // widget, so show() has to come after it.
        view->setParent(&f.window);
        view->resize(1200, 800);
        view->show();
        view->selectTab(QStringLiteral("deployments"));
        f.time.advance(1000);
        QApplication::processEvents();
        benchmark::DoNotOptimize(view->grab());
        // Read after the data has arrived and the page has been painted, so both are included.
        after = residentKb();
    }
    state.counters["rss-kb"] = double(after);
    state.counters["page-kb"] = double(after - before);
}
// Run once because memory kept by the process from one iteration would raise the baseline of the
// next and shrink the difference.
BENCHMARK(BM_VercelPage1000Resident)->Unit(benchmark::kMillisecond)->Iterations(1);

CORVANE_WIDGET_BENCHMARK_MAIN()
