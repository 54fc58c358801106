/*
 * Implements the editor's undoable changes, each holding a reference to the store, which must
 * outlive it. QUndoStack calls redo() on push, so the first redo() performs the change and later
 * ones replay it. Adding a node or an edge creates the record once and afterwards restores it with
 * the same identifier and list place, which keeps other commands that name it valid. Deletion,
 * retyping and renaming read the old state in their constructors, so they must be built before the
 * store changes. Steps address workflows by identifier and look them up afresh rather than keeping
 * pointers into the store.
 */
#include "editcommands.h"

#include <algorithm>

namespace corvane {

namespace {
QString updatedAt(const WorkflowStore& store, const QString& workflowId)
{
    const Workflow* w = store.workflow(workflowId);
    return w ? w->updatedAt : QString();
}
} // namespace

AddNodeCommand::AddNodeCommand(WorkflowStore& store, QString workflowId, NodeInput node)
    : QUndoCommand(QStringLiteral("Agregar nodo"))
    , m_store(store)
    , m_workflowId(std::move(workflowId))
    , m_node(std::move(node))
{
}

void AddNodeCommand::redo()
{
    // Calling addNode again would make a new node instead of bringing this one back, so a replay
    // restores the recorded one with its first timestamp.
    if (m_done) {
        m_store.restoreNode(m_workflowId, m_node, m_index);
        m_store.restoreUpdatedAt(m_workflowId, m_after);
        return;
    }
    m_done = true;
    m_before = updatedAt(m_store, m_workflowId);
    m_node.id = m_store.addNode(m_workflowId, m_node);
    // Read after the addition, so that the size and timestamp below include the new node.
    const Workflow* w = m_store.workflow(m_workflowId);
    if (!w || m_node.id.isEmpty()) {
        // Nothing was added, so there is nothing to undo; QUndoStack drops an obsolete command on
        // push.
        setObsolete(true);
        return;
    }
    m_node.workflowId = m_workflowId;
    // The new node is taken to be the last in the list.
    m_index = w->nodes.size() - 1;
    m_after = w->updatedAt;
}

void AddNodeCommand::undo()
{
    m_store.removeNode(m_workflowId, m_node.id);
    // The timestamp goes back last, so the value from before the step is what remains.
    m_store.restoreUpdatedAt(m_workflowId, m_before);
}

MoveNodesCommand::MoveNodesCommand(WorkflowStore& store, QString workflowId, QHash<QString, QPointF> from,
                                   QHash<QString, QPointF> to, const QString& text, int mergeKey)
    : QUndoCommand(text)
    , m_store(store)
    , m_workflowId(std::move(workflowId))
    , m_from(std::move(from))
    , m_to(std::move(to))
    , m_mergeKey(mergeKey)
{
}

void MoveNodesCommand::redo() { m_store.updateNodePositions(m_workflowId, m_to); }
void MoveNodesCommand::undo() { m_store.updateNodePositions(m_workflowId, m_from); }

// QUndoStack offers only commands with the same id() other than -1, and the cast relies on no
// other command class using that id.
bool MoveNodesCommand::mergeWith(const QUndoCommand* other)
{
    const auto* next = static_cast<const MoveNodesCommand*>(other);
    // Only steps over the same nodes join: a nudge of another selection is a step of its own.
    if (next->m_workflowId != m_workflowId || QSet<QString>(m_to.keyBegin(), m_to.keyEnd()) !=
                                                  QSet<QString>(next->m_to.keyBegin(), next->m_to.keyEnd()))
        return false;
    // m_from stays as it was: nudges from x = 0 to 16, then 32, then 48 become one step whose undo
    // returns to 0.
    m_to = next->m_to;
    return true;
}

AddEdgeCommand::AddEdgeCommand(WorkflowStore& store, QString workflowId, EdgeInput edge)
    : QUndoCommand(QStringLiteral("Conectar"))
    , m_store(store)
    , m_workflowId(std::move(workflowId))
    , m_edge(std::move(edge))
{
}

void AddEdgeCommand::redo()
{
    // As with nodes, a replay puts the same edge back under its first identifier.
    if (m_done) {
        m_store.restoreEdge(m_workflowId, m_edge, m_index);
        return;
    }
    m_done = true;
    m_edge.id = m_store.addEdge(m_workflowId, m_edge);
    const Workflow* w = m_store.workflow(m_workflowId);
    if (!w || m_edge.id.isEmpty()) {
        setObsolete(true);
        return;
    }
    m_edge.workflowId = m_workflowId;
    m_index = w->edges.size() - 1;
}

void AddEdgeCommand::undo() { m_store.removeEdge(m_workflowId, m_edge.id); }

DeleteItemsCommand::DeleteItemsCommand(WorkflowStore& store, QString workflowId, const QStringList& nodeIds,
                                       const QStringList& edgeIds, const QString& text)
    : QUndoCommand(text)
    , m_store(store)
    , m_workflowId(std::move(workflowId))
{
    const Workflow* w = store.workflow(m_workflowId);
    if (!w)
        return;
    const QSet<QString> nodes(nodeIds.begin(), nodeIds.end());
    const QSet<QString> edges(edgeIds.begin(), edgeIds.end());
    // Walking the list in order records the places in rising order, which undo() relies on.
    for (qsizetype i = 0; i < w->nodes.size(); ++i)
        if (nodes.contains(w->nodes[i].id))
            m_nodes.append({i, w->nodes[i]});
    for (qsizetype i = 0; i < w->edges.size(); ++i) {
        const WorkflowEdge& e = w->edges[i];
        // Edges touching a deleted node are recorded even when not selected, so that undo can
        // bring them back. An edge matching several conditions is recorded once.
        if (edges.contains(e.id) || nodes.contains(e.source) || nodes.contains(e.target))
            m_edges.append({i, e});
    }
}

void DeleteItemsCommand::redo()
{
    // Edges go before the nodes they touch; undo() runs the other way, so both ends exist again
    // when an edge returns.
    for (const auto& [index, edge] : m_edges)
        m_store.removeEdge(m_workflowId, edge.id);
    for (const auto& [index, node] : m_nodes)
        m_store.removeNode(m_workflowId, node.id);
}

void DeleteItemsCommand::undo()
{
    // In rising order of their old places, each record lands exactly where it was.
    for (const auto& [index, node] : m_nodes)
        m_store.restoreNode(m_workflowId, node, index);
    for (const auto& [index, edge] : m_edges)
        m_store.restoreEdge(m_workflowId, edge, index);
}

RetypeEdgeCommand::RetypeEdgeCommand(WorkflowStore& store, QString workflowId, QString edgeId, QString type)
    : QUndoCommand(QStringLiteral("Tipo de conexión"))
    , m_store(store)
    , m_workflowId(std::move(workflowId))
    , m_edgeId(std::move(edgeId))
    , m_new(std::move(type))
{
    // If the workflow or edge is not found, m_old stays empty.
    if (const Workflow* w = store.workflow(m_workflowId))
        for (const WorkflowEdge& e : w->edges)
            if (e.id == m_edgeId)
                m_old = e.connectionType;
}

void RetypeEdgeCommand::redo() { m_store.updateEdgeConnectionType(m_workflowId, m_edgeId, m_new); }
void RetypeEdgeCommand::undo() { m_store.updateEdgeConnectionType(m_workflowId, m_edgeId, m_old); }

RenameWorkflowCommand::RenameWorkflowCommand(WorkflowStore& store, QString workflowId, QString name)
    : QUndoCommand(QStringLiteral("Renombrar"))
    , m_store(store)
    , m_workflowId(std::move(workflowId))
    , m_newName(std::move(name))
{
    if (const Workflow* w = store.workflow(m_workflowId))
        m_oldName = w->name;
}

void RenameWorkflowCommand::redo()
{
    // The first run records the timestamps on both sides of the rename; a replay writes m_after
    // back, so redoing does not count as a newer edit.
    if (!m_done) {
        m_done = true;
        m_before = updatedAt(m_store, m_workflowId);
        m_store.renameWorkflow(m_workflowId, m_newName);
        m_after = updatedAt(m_store, m_workflowId);
        return;
    }
    m_store.renameWorkflow(m_workflowId, m_newName);
    m_store.restoreUpdatedAt(m_workflowId, m_after);
}

void RenameWorkflowCommand::undo()
{
    m_store.renameWorkflow(m_workflowId, m_oldName);
    m_store.restoreUpdatedAt(m_workflowId, m_before);
}

} // namespace corvane
