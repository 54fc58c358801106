// Root causes of an outage on a workflow's graph: a down node that a down node upstream of it can explain (one
// that reaches it along the connections' direction, at any distance) raises nothing of its own and is marked as
// affected by that upstream node. Nodes that reach each other (a cycle) explain nothing about each other.
#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace corvane {

struct GraphEdge {
    QString source;
    QString target;
};

// For each down node that an upstream down node explains: the root it is marked with (the nearest such root,
// ties broken by id). Down nodes absent from the answer are roots themselves and raise their own alert.
QHash<QString, QString> affectedRoots(const QStringList& nodes, const QList<GraphEdge>& edges, const QSet<QString>& down);

} // namespace corvane
