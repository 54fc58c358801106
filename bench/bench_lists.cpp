// Scrolling the long lists: 10 000 build-log lines and 10 000 deployment rows, painted a page at a time.
#include "core/manualscheduler.h"
#include "core/views/theme.h"
#include "providers/vercel/views/deploymentdetail.h"
#include "providers/vercel/views/deploymentstab.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QListView>
#include <QScrollBar>
#include <QTreeView>

#include <benchmark/benchmark.h>

using namespace corvane;

static void BM_BuildLogScroll(benchmark::State& state)
{
    QJsonArray events;
    for (int i = 0; i < 10000; ++i)
        events.append(QJsonObject{{QStringLiteral("type"), i % 9 ? QStringLiteral("stdout") : QStringLiteral("warning")},
                                  {QStringLiteral("text"), QStringLiteral("[%1] Compiling module %2 of the application bundle").arg(i).arg(i * 7)}});
    QListView view;
    LogModel model(LogModel::Build);
    view.setItemDelegate(new LogDelegate(&view));
    view.setModel(&model);
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view.resize(900, 320);
    model.setLines(logLines(record::fromJson<QList<vercel::BuildEvent>>(events)));
    view.show();
    QApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        view.verticalScrollBar()->setValue((step++ * 320) % std::max(1, view.verticalScrollBar()->maximum()));
        benchmark::DoNotOptimize(view.viewport()->grab());
    }
}
BENCHMARK(BM_BuildLogScroll)->Unit(benchmark::kMillisecond);

static void BM_DeploymentRowsScroll(benchmark::State& state)
{
    QJsonArray list;
    for (int i = 0; i < 10000; ++i)
        list.append(QJsonObject{{QStringLiteral("uid"), QStringLiteral("d%1").arg(i)}, {QStringLiteral("name"), QStringLiteral("app-%1").arg(i % 30)},
                                {QStringLiteral("readyState"), i % 5 ? QStringLiteral("READY") : QStringLiteral("ERROR")},
                                {QStringLiteral("createdAt"), 1.7e12 - i * 60000.0}, {QStringLiteral("target"), QStringLiteral("production")}});
    ManualScheduler clock;
    QTreeView view;
    DeploymentsModel model;
    view.setItemDelegate(new DeploymentDelegate(clock, nullptr, &view));
    view.setModel(&model);
    view.setHeaderHidden(true);
    view.setRootIsDecorated(false);
    view.setUniformRowHeights(true);
    view.resize(1000, 600);
    model.setDeployments(record::fromJson<QList<vercel::Deployment>>(list));
    view.show();
    QApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        view.verticalScrollBar()->setValue((step++ * 10) % std::max(1, view.verticalScrollBar()->maximum()));
        benchmark::DoNotOptimize(view.viewport()->grab());
    }
}
BENCHMARK(BM_DeploymentRowsScroll)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    theme::apply(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
