#include "autolayout.h"

#include "workflowstore.h"

#include <QHash>

#include <vector>

namespace corvane {

namespace {

using Successors = std::vector<std::vector<int>>;
// Per successor list, whether that edge closes a cycle.
using BackEdges = std::vector<std::vector<char>>;

// Successor lists in edge order; edges to or from nodes that do not exist are ignored.
Successors successors(const Workflow& w)
{
    const int n = int(w.nodes.size());
    QHash<QString, int> index;
    index.reserve(n);
    for (int i = 0; i < n; ++i)
        index.insert(w.nodes[i].id, i);
    Successors succ(n);
    for (const WorkflowEdge& e : w.edges) {
        const auto s = index.constFind(e.source);
        const auto t = index.constFind(e.target);
        if (s != index.constEnd() && t != index.constEnd())
            succ[*s].push_back(*t);
    }
    return succ;
}

// The nodes nothing leads to, in node order; a graph that is one cycle starts from its first node.
std::vector<int> startNodes(const Successors& succ)
{
    const int n = int(succ.size());
    std::vector<int> predecessors(n, 0);
    for (const std::vector<int>& targets : succ)
        for (int t : targets)
            ++predecessors[t];
    std::vector<int> roots;
    for (int i = 0; i < n; ++i)
        if (predecessors[i] == 0)
            roots.push_back(i);
    if (roots.empty() && n > 0)
        roots.push_back(0);
    return roots;
}

// Cycles: a depth-first search from the roots (in node order), then from every node not yet reached, marks the
// edges that close a cycle (edges back to a node still on the search path). Ignoring those leaves a graph without
// cycles, whose longest paths are the levels. Without cycles no edge is ignored, so the levels are exactly the
// longest-path levels. Iterative, so deep chains cannot exhaust the stack.
BackEdges cycleClosingEdges(const Successors& succ)
{
    const int n = int(succ.size());
    enum : char { Unseen, OnPath, Done };
    std::vector<char> mark(n, Unseen);
    BackEdges back(n);
    for (int i = 0; i < n; ++i)
        back[i].assign(succ[i].size(), 0);
    std::vector<std::pair<int, std::size_t>> stack;
    auto search = [&](int start) {
        if (mark[start] != Unseen)
            return;
        mark[start] = OnPath;
        stack.push_back({start, 0});
        while (!stack.empty()) {
            auto& [node, next] = stack.back();
            if (next < succ[node].size()) {
                const std::size_t k = next++;
                const int t = succ[node][k];
                if (mark[t] == OnPath)
                    back[node][k] = 1;
                else if (mark[t] == Unseen) {
                    mark[t] = OnPath;
                    stack.push_back({t, 0});
                }
            } else {
                mark[node] = Done;
                stack.pop_back();
            }
        }
    };
    for (int r : startNodes(succ))
        search(r);
    for (int i = 0; i < n; ++i)
        search(i);
    return back;
}

// Longest paths over the edges that close no cycle, in topological order (Kahn).
std::vector<int> longestPaths(const Successors& succ, const BackEdges& back)
{
    const int n = int(succ.size());
    std::vector<int> indegree(n, 0);
    for (int i = 0; i < n; ++i)
        for (std::size_t k = 0; k < succ[i].size(); ++k)
            if (!back[i][k])
                ++indegree[succ[i][k]];
    std::vector<int> level(n, 0);
    std::vector<int> queue;
    queue.reserve(n);
    for (int i = 0; i < n; ++i)
        if (indegree[i] == 0)
            queue.push_back(i);
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const int u = queue[head];
        for (std::size_t k = 0; k < succ[u].size(); ++k) {
            if (back[u][k])
                continue;
            const int t = succ[u][k];
            level[t] = std::max(level[t], level[u] + 1);
            if (--indegree[t] == 0)
                queue.push_back(t);
        }
    }
    return level;
}

} // namespace

QList<int> layoutLevels(const Workflow& w)
{
    const Successors succ = successors(w);
    const std::vector<int> level = longestPaths(succ, cycleClosingEdges(succ));
    return QList<int>(level.begin(), level.end());
}

QList<QPointF> autoLayoutPositions(const Workflow& w)
{
    const QList<int> levels = layoutLevels(w);
    const int n = int(levels.size());
    QHash<int, int> perLevel;
    for (int l : levels)
        ++perLevel[l];
    QHash<int, int> seen;
    const bool vertical = w.settings.layoutAlgorithm == u"dagre-tb";
    const qreal layerStep = layout::kNodeWidth + layout::kLayerGap; // 380
    const qreal rowStep = layout::kNodeHeight + layout::kRowGap;     // 180
    QList<QPointF> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        const int l = levels[i];
        const int k = seen[l]++;
        const qreal t = k - (perLevel[l] - 1) / 2.0;
        out.append(vertical ? QPointF(300 + t * layerStep, 80 + l * rowStep) : QPointF(80 + l * layerStep, 200 + t * rowStep));
    }
    return out;
}

void applyAutoLayout(WorkflowStore& store, const QString& workflowId)
{
    const Workflow* w = store.workflow(workflowId);
    if (!w || w->nodes.isEmpty())
        return;
    const QList<QPointF> positions = autoLayoutPositions(*w);
    QStringList ids;
    for (const WorkflowNode& node : w->nodes)
        ids << node.id;
    for (int i = 0; i < ids.size(); ++i)
        store.updateNodePosition(workflowId, ids[i], positions[i]);
}

} // namespace corvane
