// The editor's changes as undoable steps over the workflow store: add a node, move nodes (a drag, a nudge, the
// auto-layout), connect, delete a selection, retype an edge, rename the workflow. Each step puts the store back
// exactly as it was, identifiers, list places and `updatedAt` included.
#pragma once

#include "workflowstore.h"

#include <QHash>
#include <QUndoCommand>

namespace corvane {

class AddNodeCommand final : public QUndoCommand {
public:
    AddNodeCommand(WorkflowStore& store, QString workflowId, NodeInput node);
    void redo() override;
    void undo() override;
    QString nodeId() const { return m_node.id; }

private:
    WorkflowStore& m_store;
    QString m_workflowId;
    WorkflowNode m_node;
    qsizetype m_index = -1;
    QString m_before, m_after; // updatedAt
    bool m_done = false;
};

class MoveNodesCommand final : public QUndoCommand {
public:
    // `from` and `to` by node id. Commands with the same `mergeKey` (not -1) in a row become one step.
    MoveNodesCommand(WorkflowStore& store, QString workflowId, QHash<QString, QPointF> from, QHash<QString, QPointF> to,
                     const QString& text, int mergeKey = -1);
    void redo() override;
    void undo() override;
    int id() const override { return m_mergeKey; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    WorkflowStore& m_store;
    QString m_workflowId;
    QHash<QString, QPointF> m_from, m_to;
    int m_mergeKey;
};
inline constexpr int kNudgeMergeKey = 1;

class AddEdgeCommand final : public QUndoCommand {
public:
    AddEdgeCommand(WorkflowStore& store, QString workflowId, EdgeInput edge);
    void redo() override;
    void undo() override;
    QString edgeId() const { return m_edge.id; }

private:
    WorkflowStore& m_store;
    QString m_workflowId;
    WorkflowEdge m_edge;
    qsizetype m_index = -1;
    bool m_done = false;
};

// Removes nodes (with every edge that touches them) and edges.
class DeleteItemsCommand final : public QUndoCommand {
public:
    DeleteItemsCommand(WorkflowStore& store, QString workflowId, const QStringList& nodeIds, const QStringList& edgeIds,
                       const QString& text = QStringLiteral("Eliminar"));
    void redo() override;
    void undo() override;
    bool isEmpty() const { return m_nodes.isEmpty() && m_edges.isEmpty(); }

private:
    WorkflowStore& m_store;
    QString m_workflowId;
    QList<std::pair<qsizetype, WorkflowNode>> m_nodes; // list place and record, by place
    QList<std::pair<qsizetype, WorkflowEdge>> m_edges;
};

class RetypeEdgeCommand final : public QUndoCommand {
public:
    RetypeEdgeCommand(WorkflowStore& store, QString workflowId, QString edgeId, QString type);
    void redo() override;
    void undo() override;

private:
    WorkflowStore& m_store;
    QString m_workflowId, m_edgeId, m_old, m_new;
};

class RenameWorkflowCommand final : public QUndoCommand {
public:
    RenameWorkflowCommand(WorkflowStore& store, QString workflowId, QString name);
    void redo() override;
    void undo() override;

private:
    WorkflowStore& m_store;
    QString m_workflowId, m_oldName, m_newName, m_before, m_after;
    bool m_done = false;
};

} // namespace corvane
