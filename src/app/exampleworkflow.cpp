/*
 * Fills a workflow store with sample nodes, then gives those with a latency a history and a
 * measured health. The links are added last, because they refer to nodes by the ids the store
 * returned.
 */
#include "exampleworkflow.h"

#include "demo/demosimulator.h"
#include "providers/kit/catalogue.h"
#include "topology/workflowstore.h"

namespace corvane::demo {

// A made-up system: a web front, an API with a worker, a database, mail and a repository, in varied health.
QString addExampleWorkflow(WorkflowStore& store, const QString& name, int seed, bool probed)
{
    const QString id = store.createWorkflow(name, seed == 0 ? std::optional<QString>(QStringLiteral("Producción: web, API y colas")) : std::nullopt);
    struct Made {
        const char* provider;
        const char* type;
        const char* name;
        const char* health;
        int latency;
        QPointF at;
    };
    // The order matters: `links` below refers to these rows by index. A latency of -1 means no
    // measurement.
    const Made made[] = {
        {"vercel", "vercel_project", "web-app", "healthy", 118, {80, 200}},
        {"render", "render_service", "api-gateway", "degraded", 820, {460, 110}},
        {"render", "render_service", "billing-worker", "healthy", 240, {460, 330}},
        {"render", "render_database", "orders-db", "unhealthy", -1, {840, 110}},
        {"resend", "resend_domain", "mail.example.com", "healthy", 95, {840, 330}},
        {"github", "github_repo", "acme/web", "unknown", -1, {80, 440}},
    };
    // Seed 0 takes all six rows; a positive seed takes the first one to five, so seed 4 gives 5
    // nodes, seed 5 gives 1 and seed 7 gives 3.
    const int count = seed == 0 ? 6 : 1 + seed % 5;
    QStringList ids;
    for (int i = 0; i < count; ++i) {
        const Made& m = made[i];
        // The health address uses the name up to its first dot, with slashes turned into dashes:
        // "mail.example.com" becomes "mail" and "acme/web" becomes "acme-web".
        ResourceEntry e{QString::fromLatin1(m.provider), QString::fromLatin1(m.type), QStringLiteral("r%1").arg(i), QString::fromLatin1(m.name),
                        probed ? std::optional<QString>(DemoSimulator::healthAddress(QString::fromLatin1(m.name).section(u'.', 0, 0).replace(u'/', u'-')))
                               : std::nullopt,
                        std::nullopt};
        WorkflowNode n = nodeFromResource(e, m.at);
        n.health = QString::fromLatin1(m.health);
        ids << store.addNode(id, n);
        if (m.latency > 0) {
            // Twelve repeatable samples from 45 below the latency to 44 above it. For web-app
            // (118, i = 0) the first two are 73 and 110.
            for (int k = 0; k < 12; ++k)
                store.updateNodeLatencyHistory(id, ids.last(), m.latency + ((k * 37 + i * 11) % 90) - 45);
            store.updateNodeHealth(id, ids.last(), n.health, m.latency, QStringLiteral("2026-01-01T00:00:00.000Z"));
        }
    }
    // The links reach index 5, so a smaller set of nodes must stop here.
    if (count < 6)
        return id;
    const std::tuple<int, int, const char*, const char*> links[] = {
        {0, 1, "http_call", "degraded"}, {1, 3, "database", "unhealthy"}, {1, 2, "data_flow", "healthy"},
        {2, 4, "email_trigger", "healthy"}, {5, 0, "deploy_trigger", "healthy"}};
    const Workflow* w = store.workflow(id);
    for (const auto& [from, to, type, status] : links) {
        WorkflowEdge e = newEdge(*store.workflow(id), ids[from], ids[to]);
        e.connectionType = QString::fromLatin1(type);
        const QString edgeId = store.addEdge(id, e);
        // Looked up again after the edge is added, so both end latencies come from the workflow as
        // the store now holds it.
        w = store.workflow(id);
        store.updateEdgeStatus(id, edgeId, QString::fromLatin1(status), w->node(ids[from])->latencyMs, w->node(ids[to])->latencyMs);
    }
    return id;
}

} // namespace corvane::demo
