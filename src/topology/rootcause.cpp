/*
 * Finds the down nodes that other down nodes explain. Names become indices, the edges become
 * adjacency lists, and a breadth-first search from each down node records its distance to every
 * node it reaches. Those distances first settle which down nodes are roots, then pick the nearest
 * root for each of the rest.
 */
#include "rootcause.h"

#include <algorithm>
#include <vector>

namespace corvane {

QHash<QString, QString> affectedRoots(const QStringList& nodes, const QList<GraphEdge>& edges, const QSet<QString>& down)
{
    QHash<QString, QString> affected;
    // One down node alone has no other that could explain it.
    if (down.size() < 2)
        return affected;
    const int n = int(nodes.size());
    QHash<QString, int> index;
    index.reserve(n);
    for (int i = 0; i < n; ++i)
        index.insert(nodes[i], i);
    std::vector<std::vector<int>> out(static_cast<std::size_t>(n));
    for (const GraphEdge& e : edges) {
        const auto s = index.constFind(e.source);
        const auto t = index.constFind(e.target);
        // Edges to nodes outside the list, and from a node to itself, are left out.
        if (s != index.cend() && t != index.cend() && *s != *t)
            out[std::size_t(*s)].push_back(*t);
    }
    std::vector<int> downIds;
    for (const QString& id : down)
        if (const auto it = index.constFind(id); it != index.cend())
            downIds.push_back(*it);
    // Ids in order, so the nearest root among equals is the first by id.
    std::sort(downIds.begin(), downIds.end(), [&nodes](int a, int b) { return nodes[a] < nodes[b]; });
    // Distance from each down node to every node it reaches (-1: not reached).
    std::vector<std::vector<int>> reach(downIds.size());
    std::vector<int> queue;
    queue.reserve(std::size_t(n));
    for (std::size_t k = 0; k < downIds.size(); ++k) {
        std::vector<int>& dist = reach[k];
        dist.assign(std::size_t(n), -1);
        dist[std::size_t(downIds[k])] = 0;
        queue.assign(1, downIds[k]);
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const int at = queue[head];
            // The walk also passes through nodes that are up, so a down node can explain another
            // across a working one.
            for (int next : out[std::size_t(at)])
                if (dist[std::size_t(next)] < 0) {
                    dist[std::size_t(next)] = dist[std::size_t(at)] + 1;
                    queue.push_back(next);
                }
        }
    }
    // u explains v when u reaches v and v does not reach u. A node nothing explains is a root.
    const std::size_t m = downIds.size();
    // With A → B → C all down, A explains B and C, and B explains C, so only A is a root. C is
    // marked with A, at distance 2, although B is nearer.
    auto explains = [&](std::size_t u, std::size_t v) {
        return u != v && reach[u][std::size_t(downIds[v])] > 0 && reach[v][std::size_t(downIds[u])] < 0;
    };
    std::vector<char> root(m, 1);
    for (std::size_t v = 0; v < m; ++v)
        for (std::size_t u = 0; u < m && root[v]; ++u)
            if (explains(u, v))
                root[v] = 0;
    for (std::size_t v = 0; v < m; ++v) {
        if (root[v])
            continue;
        int best = -1;
        for (std::size_t u = 0; u < m; ++u) {
            if (!root[u])
                continue;
            const int d = reach[u][std::size_t(downIds[v])];
            // The strict comparison keeps the earlier root on a tie, which relies on downIds being
            // sorted by id.
            if (d > 0 && (best < 0 || d < reach[std::size_t(best)][std::size_t(downIds[v])]))
                best = int(u);
        }
        if (best >= 0)
            affected.insert(nodes[downIds[v]], nodes[downIds[std::size_t(best)]]);
    }
    return affected;
}

} // namespace corvane
