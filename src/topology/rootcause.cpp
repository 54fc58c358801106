#include "rootcause.h"

#include <algorithm>
#include <vector>

namespace corvane {

namespace {

using Adjacency = std::vector<std::vector<int>>;

// `index` may hold fewer entries than there are nodes (an id written twice): sized by the nodes.
Adjacency outgoing(qsizetype nodes, const QHash<QString, int>& index, const QList<GraphEdge>& edges)
{
    Adjacency out(static_cast<std::size_t>(nodes));
    for (const GraphEdge& e : edges) {
        const auto s = index.constFind(e.source);
        const auto t = index.constFind(e.target);
        if (s != index.cend() && t != index.cend() && *s != *t)
            out[std::size_t(*s)].push_back(*t);
    }
    return out;
}

// Distance from `from` to every node it reaches (-1: not reached), breadth first.
std::vector<int> distancesFrom(int from, const Adjacency& out)
{
    std::vector<int> dist(out.size(), -1);
    dist[std::size_t(from)] = 0;
    std::vector<int> queue(1, from);
    queue.reserve(out.size());
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const int at = queue[head];
        for (int next : out[std::size_t(at)])
            if (dist[std::size_t(next)] < 0) {
                dist[std::size_t(next)] = dist[std::size_t(at)] + 1;
                queue.push_back(next);
            }
    }
    return dist;
}

// u explains v when u reaches v and v does not reach u. A node nothing explains is a root.
std::vector<char> rootsAmongDown(const std::vector<int>& downIds, const std::vector<std::vector<int>>& reach)
{
    const std::size_t m = downIds.size();
    auto explains = [&](std::size_t u, std::size_t v) {
        return u != v && reach[u][std::size_t(downIds[v])] > 0 && reach[v][std::size_t(downIds[u])] < 0;
    };
    std::vector<char> root(m, 1);
    for (std::size_t v = 0; v < m; ++v)
        for (std::size_t u = 0; u < m && root[v]; ++u)
            if (explains(u, v))
                root[v] = 0;
    return root;
}

} // namespace

QHash<QString, QString> affectedRoots(const QStringList& nodes, const QList<GraphEdge>& edges, const QSet<QString>& down)
{
    QHash<QString, QString> affected;
    if (down.size() < 2)
        return affected;
    QHash<QString, int> index;
    index.reserve(nodes.size());
    for (int i = 0; i < int(nodes.size()); ++i)
        index.insert(nodes[i], i);
    const Adjacency out = outgoing(nodes.size(), index, edges);
    std::vector<int> downIds;
    for (const QString& id : down)
        if (const auto it = index.constFind(id); it != index.cend())
            downIds.push_back(*it);
    // Ids in order, so the nearest root among equals is the first by id.
    std::sort(downIds.begin(), downIds.end(), [&nodes](int a, int b) { return nodes[a] < nodes[b]; });
    std::vector<std::vector<int>> reach;
    reach.reserve(downIds.size());
    for (int id : downIds)
        reach.push_back(distancesFrom(id, out));
    const std::vector<char> root = rootsAmongDown(downIds, reach);
    // Each node that is not a root is put down to the nearest root that reaches it.
    const std::size_t m = downIds.size();
    for (std::size_t v = 0; v < m; ++v) {
        if (root[v])
            continue;
        int best = -1;
        for (std::size_t u = 0; u < m; ++u) {
            if (!root[u])
                continue;
            const int d = reach[u][std::size_t(downIds[v])];
            if (d > 0 && (best < 0 || d < reach[std::size_t(best)][std::size_t(downIds[v])]))
                best = int(u);
        }
        if (best >= 0)
            affected.insert(nodes[downIds[v]], nodes[downIds[std::size_t(best)]]);
    }
    return affected;
}

} // namespace corvane
