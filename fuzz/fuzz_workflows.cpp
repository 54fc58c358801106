// The saved workflows as the store finds them at start: reading never misbehaves, every number it keeps is in
// range, and what it keeps is written back in a form that reads again cleanly and unchanged.
#include "fuzzcheck.h"

#include "core/manualscheduler.h"
#include "host/localstorage.h"
#include "topology/autolayout.h"
#include "topology/canvasgeometry.h"
#include "topology/exports.h"
#include "topology/library.h"
#include "topology/workflowstore.h"

#include <cmath>

using namespace corvane;

CORVANE_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto text = fuzz::strictUtf8(fuzz::bytes(data, size));
    if (!text)
        return 0;
    const WorkflowStore::Reading reading = WorkflowStore::deserialize(*text);
    if (reading.state) {
        for (const Workflow& w : reading.state->workflows) {
            FUZZ_CHECK(!w.id.isEmpty());
            FUZZ_CHECK(w.settings.pollingIntervalMs == 0 || (w.settings.pollingIntervalMs >= kMinPollingIntervalMs &&
                                                               w.settings.pollingIntervalMs <= kMaxPollingIntervalMs));
            for (const WorkflowNode& n : w.nodes) {
                FUZZ_CHECK(std::isfinite(n.position.x()) && std::abs(n.position.x()) <= kMaxCanvasCoordinate);
                FUZZ_CHECK(std::isfinite(n.position.y()) && std::abs(n.position.y()) <= kMaxCanvasCoordinate);
                FUZZ_CHECK(!n.latencyMs || *n.latencyMs >= 0);
                FUZZ_CHECK(n.latencyHistory.size() <= kLatencyHistory);
            }
        }
        // What the editor derives from a workflow read back: layout, geometry, exports.
        for (const Workflow& w : reading.state->workflows) {
            if (w.nodes.size() > 300)
                continue;
            const QList<QPointF> positions = autoLayoutPositions(w);
            FUZZ_CHECK(positions.size() == w.nodes.size());
            for (const QPointF& p : positions)
                FUZZ_CHECK(std::isfinite(p.x()) && std::isfinite(p.y()));
            (void)canvas::drawingBounds(w);
            (void)healthFigures(w);
            (void)workflowReport(w, 1767225600000);
            (void)workflowExport(w);
            for (const WorkflowNode& n : w.nodes)
                (void)canvas::snapToGrid(canvas::nodeRect(n).topLeft());
        }
        const QByteArray written = WorkflowStore::serialize(*reading.state);
        const WorkflowStore::Reading again = WorkflowStore::deserialize(QString::fromUtf8(written));
        FUZZ_CHECK(again.usable());
        FUZZ_CHECK(WorkflowStore::serialize(*again.state) == written);
    }

    // A dragged resource as another program may drop it.
    if (const auto entry = library::fromPayload(*text))
        FUZZ_CHECK(library::fromPayload(library::toPayload(*entry)) == entry);

    // The store itself: keeps the text aside before its first write whenever the reading was not clean.
    ManualScheduler time(1767225600000);
    MemoryLocalStorage storage;
    storage.items.insert(WorkflowStore::storageKey(), *text);
    {
        WorkflowStore store(storage, time, time);
        store.createWorkflow(QStringLiteral("New"));
        FUZZ_CHECK(store.saveNow());
    }
    const bool keptAside = storage.items.value(WorkflowStore::storageKey() + QStringLiteral(".aside-1")) == *text;
    const bool tooLarge = text->toUtf8().size() > WorkflowStore::kMaxStoredBytes;
    FUZZ_CHECK(keptAside == (tooLarge || !reading.usable()));
    return 0;
}
