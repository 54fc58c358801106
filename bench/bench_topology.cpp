// Figures for the topology canvas with 500 nodes and 1 000 edges: opening the editor, one painted frame at
// fit-view zoom (first and warm), frames while panning there and at zoom 1, frames during a wheel zoom gesture
// and after it rests, the whole drawing far out, and the memory the open workflow takes. Printed only.
#include "core/appcontext.h"
#include "core/appstore.h"
#include "core/clock.h"
#include "core/net/requestwithbackoff.h"
#include "core/query/networkstatus.h"
#include "core/query/querycache.h"
#include "core/qtscheduler.h"
#include "ui/animationdriver.h"
#include "ui/popups.h"
#include "ui/theme.h"
#include "ui/uicontext.h"
#include "host/localstorage.h"
#include "host/net/httpgateway.h"
#include "host/settings.h"
#include "host/vaultservice.h"
#include "topology/healthpolling.h"
#include "topology/library.h"
#include "topology/views/editorscreen.h"
#include "topology/views/topologycanvas.h"
#include "topology/views/topologyscene.h"
#include "topology/views/topologyview.h"
#include "topology/workflowstore.h"

#include <QApplication>
#include "host/residentmemory.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QRandomGenerator>
#include <QGraphicsItem>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace corvane;

namespace {
class NoTransport final : public Transport {
public:
    QCoro::Task<Result<HttpResponse>> send(HttpRequest, QPointer<AbortSignal>) override { co_return Error{QStringLiteral("offline")}; }
};

// 500 nodes on a 25 × 20 grid in varied health, laid out in columns as the auto-layout does; 1 000 edges, each
// from a node to one in the next column or the one after, up to three rows away.
QString bigWorkflow(WorkflowStore& store)
{
    const QString id = store.createWorkflow(QStringLiteral("Bench"));
    QRandomGenerator rng(7);
    const char* health[] = {"healthy", "healthy", "healthy", "degraded", "unhealthy", "unknown"};
    QStringList ids;
    for (int i = 0; i < 500; ++i) {
        ResourceEntry e{QStringLiteral("render"), QStringLiteral("render_service"), QStringLiteral("r%1").arg(i),
                        QStringLiteral("service-%1").arg(i), std::nullopt, std::nullopt};
        WorkflowNode n = nodeFromResource(e, QPointF((i % 25) * 380, (i / 25) * 180));
        n.health = QString::fromLatin1(health[i % 6]);
        n.latencyMs = 50 + rng.bounded(1500);
        for (int k = 0; k < 20; ++k)
            n.latencyHistory.append(50 + rng.bounded(900));
        ids << store.addNode(id, n);
    }
    for (int made = 0; made < 1000;) {
        const int from = rng.bounded(500);
        const int column = from % 25 + 1 + rng.bounded(2);
        const int row = from / 25 + int(rng.bounded(7)) - 3;
        if (column >= 25 || row < 0 || row >= 20)
            continue;
        const int to = row * 25 + column;
        WorkflowEdge e = newEdge(*store.workflow(id), ids[from], ids[to]);
        e.edgeStatus = QString::fromLatin1(made % 7 == 0 ? "unhealthy" : made % 5 == 0 ? "degraded" : "healthy");
        e.sourceLatencyMs = 100;
        store.addEdge(id, e);
        ++made;
    }
    store.setActiveWorkflow(std::nullopt);
    return id;
}

// Milliseconds of processor time of the whole process: on a shared machine, wall time mostly measures waiting.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// One whole frame of the canvas painted into an image of its size (the paint work, without the hand-over to
// the screen).
double paintMs(QWidget* viewport)
{
    static QImage frame;
    if (frame.size() != viewport->size())
        frame = QImage(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    const double start = cpuMs();
    viewport->render(&frame);
    return cpuMs() - start;
}

// One step of a drag on the empty pane: the view scrolls by `dx`, paints what came into sight and hands the
// window's picture over, as the event loop does.
double panMs(QScrollBar* bar, int dx)
{
    const double start = cpuMs();
    bar->setValue(bar->value() + dx);
    QCoreApplication::processEvents();
    return cpuMs() - start;
}

// Turns the event loop until the zoom has rested (its timer is real here).
void waitForRest(TopologyScene* scene)
{
    QElapsedTimer waited;
    waited.start();
    while (scene->zooming() && waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

struct Frames {
    QList<double> ms;
    void add(double v) { ms << v; }
    void print(const char* name)
    {
        std::sort(ms.begin(), ms.end());
        std::printf("%s median %.2f, p90 %.2f, max %.2f (%d frames)\n", name, ms[ms.size() / 2], ms[int(ms.size() * 0.9)],
                    ms.last(), int(ms.size()));
    }
};

// The frames after the view came to rest, until every card has its picture: the first one's cost, the
// costliest, and how many frames it took.
void printSettling(const char* name, TopologyCanvas* canvas, QWidget* viewport)
{
    const double first = paintMs(viewport);
    double worst = first;
    int frames = 1;
    while (canvas->view()->frameLeftWork() && frames < 100) {
        worst = std::max(worst, paintMs(viewport));
        ++frames;
    }
    std::printf("%s first %.2f, max %.2f, %d frames until every card is sharp\n", name, first, worst, frames);
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    theme::apply(app);
    auto settings = buildSettings(QString());
    SystemClock clock;
    QtScheduler scheduler;
    MemoryLocalStorage storage;
    storage.setItem(EditorScreen::onboardingKey(), QStringLiteral("true"));
    VaultService vault(std::make_unique<VaultCommands>(QStringLiteral("Corvane"), std::make_unique<MemorySecretBackend>()));
    AppStore store(clock);
    // The cards draw their provider's resource-type icon, as in the program.
    ProviderInfo render;
    render.resourceTypes = {{QStringLiteral("render_service"), QStringLiteral("Render Service"), QStringLiteral("server")}};
    setResourceTypes({render});
    NoTransport transport;
    HttpGateway gateway(AllowList(settings.value().apiBaseUrls), transport);
    RequestWithBackoff request(gateway, scheduler, clock);
    ManualNetworkStatus network;
    QueryCache queries(scheduler, clock, network);
    AppContext context{settings.value(), clock, scheduler, storage, vault, store, gateway, request, queries};
    WorkflowStore workflows(storage, scheduler, clock);
    HealthPoller poller(workflows, store, gateway, scheduler, clock);
    ListResourceSource resources;
    TopologyContext topology{workflows, poller, resources};
    const QString id = bigWorkflow(workflows);

    QWidget window;
    window.resize(1200, 800);
    AnimationDriver animations(scheduler, clock);
    PopupHost popups(&window, scheduler, clock, animations);
    UiContext ui{context, animations, popups, {}};
    TopologyView view(ui, topology, &window);
    view.setGeometry(window.rect());
    window.show();
    QCoreApplication::processEvents();

    const long long before = residentKb();
    QElapsedTimer open;
    open.start();
    const double openCpu = cpuMs();
    workflows.setActiveWorkflow(id);
    EditorScreen* editor = view.editor();
    editor->setSidePanelsShown(false); // the canvas takes the whole width, as when drawing
    QCoreApplication::processEvents();
    TopologyCanvas* canvas = editor->canvas();
    QWidget* viewport = canvas->view()->viewport();
    paintMs(viewport);
    const double openMs = open.nsecsElapsed() / 1e6;
    const double openCpuMs = cpuMs() - openCpu;
    const long long after = residentKb();

    canvas->fitView(false);
    const double fitZoom = canvas->zoom();
    // BENCH_HIDE=1 hides the cards, 2 the edges: which of the two a frame spends its time on.
    if (qEnvironmentVariableIsSet("BENCH_HIDE"))
        for (QGraphicsItem* item : canvas->view()->scene()->items())
            if (item->type() == QGraphicsItem::UserType + qEnvironmentVariableIntValue("BENCH_HIDE"))
                item->hide();
    const double first = paintMs(viewport);
    QList<double> warm;
    for (int i = 0; i < 30; ++i)
        warm << paintMs(viewport);
    std::sort(warm.begin(), warm.end());
    QList<double> panning;
    QScrollBar* bar = canvas->view()->horizontalScrollBar();
    for (int i = 0; i < 60; ++i) {
        panning << panMs(bar, i < 30 ? 7 : -7);
    }
    std::sort(panning.begin(), panning.end());
    // Closer in, where the cards show their words.
    canvas->view()->setZoom(1);
    canvas->view()->centerOn(QPointF(4000, 1800));
    const double closeFirst = paintMs(viewport);
    QList<double> close;
    for (int i = 0; i < 60; ++i)
        close << panMs(bar, i < 30 ? 7 : -7);
    QList<double> closeFull;
    for (int i = 0; i < 30; ++i)
        closeFull << paintMs(viewport);
    std::sort(closeFull.begin(), closeFull.end());
    std::sort(close.begin(), close.end());

    // A wheel gesture at zoom 1: out in ten steps, then back in; a frame after each step.
    TopologyScene* scene = canvas->scene();
    Frames gesture;
    const QPointF anchor = QRectF(viewport->rect()).center();
    for (int i = 0; i < 20; ++i) {
        const double start = cpuMs();
        canvas->view()->zoomBy(i < 10 ? 1 / 1.2 : 1.2, anchor);
        gesture.add(cpuMs() - start + paintMs(viewport));
    }
    waitForRest(scene);
    const double restZoom = canvas->zoom();
    // The first frames once the gesture has rested, at the zoom it reached.
    std::printf("canvas %dx%d, %d nodes, %d edges, fit zoom %.3f\n", viewport->width(), viewport->height(),
                int(workflows.workflow(id)->nodes.size()), int(workflows.workflow(id)->edges.size()), fitZoom);
    std::printf("open-editor-ms wall %.1f, cpu %.1f (to the first painted canvas frame)\n", openMs, openCpuMs);
    std::printf("frame figures: processor ms\n");
    std::printf("fit-view-frame-ms first %.2f, warm median %.2f, max %.2f\n", first, warm[warm.size() / 2], warm.last());
    std::printf("panning-at-fit-frame-ms median %.2f, p90 %.2f, max %.2f\n", panning[panning.size() / 2],
                panning[int(panning.size() * 0.9)], panning.last());
    std::printf("zoom-1-frame-ms first %.2f, warm median %.2f\n", closeFirst, closeFull[closeFull.size() / 2]);
    std::printf("panning-at-zoom-1-frame-ms median %.2f, p90 %.2f, max %.2f\n", close[close.size() / 2],
                close[int(close.size() * 0.9)], close.last());
    gesture.print("zoom-gesture-frame-ms (20 wheel steps, 1 to 0.16 and back)");
    printSettling(qPrintable(QStringLiteral("after-zoom-rest-frame-ms (zoom %1)").arg(restZoom, 0, 'f', 2)), canvas, viewport);
    // Far out: the whole drawing at the least zoom.
    canvas->view()->setZoom(0.15);
    canvas->view()->centerOn(scene->drawingRect().center());
    printSettling("far-out-frame-ms (zoom 0.15, all 500 cards)", canvas, viewport);
    Frames far;
    for (int i = 0; i < 30; ++i)
        far.add(paintMs(viewport));
    far.print("far-out-warm-frame-ms");
    Frames farPan;
    for (int i = 0; i < 40; ++i)
        farPan.add(panMs(bar, i < 20 ? 7 : -7));
    farPan.print("panning-far-out-frame-ms");
    std::printf("rss-kb before-open %lld, open %lld, delta %lld\n", before, after, after - before);
    std::fflush(stdout);
    return 0;
}
