// All workflows and the open one, with the only operations that change them, saved under "corvane-workflows"
// 500 ms after the last change (or at once on an explicit save).
#pragma once

#include "core/scheduler.h"
#include "host/result.h"
#include "workflow.h"

#include <QHash>
#include <QObject>
#include <QSet>

#include <optional>

namespace corvane {

class Clock;
class LocalStorage;

struct WorkflowStoreState {
    QList<Workflow> workflows; // creation order
    std::optional<QString> activeWorkflowId;
    bool operator==(const WorkflowStoreState&) const = default;
};

// A node as the callers describe it; `addNode` gives it its `id` and `workflowId`.
using NodeInput = WorkflowNode;
using EdgeInput = WorkflowEdge;

class WorkflowStore final : public QObject {
    Q_OBJECT
public:
    static constexpr int kSaveDelayMs = 500;
    // A larger saved copy is kept aside and the start is clean.
    static constexpr qint64 kMaxStoredBytes = 8LL << 20;

    static QString storageKey() { return QStringLiteral("corvane-workflows"); }

    // Reads the saved state once, keeping every workflow it can. Text that cannot be used as it is (not ours,
    // another version, any member of another shape) is kept aside before the first write replaces it, and the
    // log says so once.
    WorkflowStore(LocalStorage& storage, Scheduler& scheduler, const Clock& clock, QObject* parent = nullptr);
    ~WorkflowStore() override;

    const WorkflowStoreState& state() const { return m_state; }
    const QList<Workflow>& workflows() const { return m_state.workflows; }
    std::optional<QString> activeWorkflowId() const { return m_state.activeWorkflowId; }
    const Workflow* workflow(const QString& id) const;

    QString createWorkflow(const QString& name, const std::optional<QString>& description = std::nullopt);
    void renameWorkflow(const QString& workflowId, const QString& name);
    QString duplicateWorkflow(const QString& workflowId);
    void deleteWorkflow(const QString& workflowId);
    void setActiveWorkflow(const std::optional<QString>& workflowId);
    void updateWorkflowSettings(const QString& workflowId, const WorkflowSettingsPatch& patch);
    // The settings panel's save: an empty text removes the description.
    void setWorkflowDescription(const QString& workflowId, const QString& description);
    QString addNode(const QString& workflowId, NodeInput node);
    void updateNodePosition(const QString& workflowId, const QString& nodeId, QPointF position);
    void updateNodeHealth(const QString& workflowId, const QString& nodeId, const QString& health,
                          std::optional<qint64> latencyMs, const QString& checkedAt);
    void updateNodeLatencyHistory(const QString& workflowId, const QString& nodeId, qint64 latencyMs);
    void removeNode(const QString& workflowId, const QString& nodeId);
    QString addEdge(const QString& workflowId, EdgeInput edge);
    void updateEdgeStatus(const QString& workflowId, const QString& edgeId, const QString& status,
                          std::optional<qint64> sourceLatencyMs, std::optional<qint64> targetLatencyMs);
    void updateEdgeAlerts(const QString& workflowId, const QString& edgeId, const EdgeAlertsPatch& patch);
    void updateNodeAlerts(const QString& workflowId, const QString& nodeId, const NodeAlertsPatch& patch);
    void updateNodeAffectedBy(const QString& workflowId, const QString& nodeId, const std::optional<QString>& rootId);
    void updateEdgeConnectionType(const QString& workflowId, const QString& edgeId, const QString& type);
    void removeEdge(const QString& workflowId, const QString& edgeId);

    // Several positions as one change (auto-layout, a dragged selection); ids that match nothing are skipped.
    void updateNodePositions(const QString& workflowId, const QHash<QString, QPointF>& positions);
    // Undo support: put a removed record back at its old place with its own identifier, and give `updatedAt`
    // back its earlier value. An index out of range appends; a record whose id is already present is ignored.
    void restoreNode(const QString& workflowId, const WorkflowNode& node, qsizetype index);
    void restoreEdge(const QString& workflowId, const WorkflowEdge& edge, qsizetype index);
    void restoreUpdatedAt(const QString& workflowId, const QString& updatedAt);

    // True once, when the saved workflows could not be read whole at start-up (the original is kept aside; the
    // readable ones, if any, are in the store).
    bool takeUnreadableNotice();

    // The editor's explicit save: writes now, outside the debounce. Fails, saying why, when storage refused it; the
    // changes then stay unsaved and the next change saves them again. Before writing, what another program saved
    // on the same profile since joins the state: its workflows are added, and where both hold one the newer
    // `updatedAt` wins; what this run deleted stays deleted.
    Status saveNow();
    bool savePending() const { return m_pendingSave.isPending(); }
    // Why the last write failed; empty once a write succeeds.
    QString saveError() const { return m_saveError; }

    // The saved text: {"state": {"workflows": [...], "activeWorkflowId": ...}, "version": 0}.
    static QByteArray serialize(const WorkflowStoreState& state);
    // What the saved text held: the workflows that could be read, and every mismatch with the written form.
    struct Reading {
        std::optional<WorkflowStoreState> state; // none: nothing usable (not our format, or another version)
        ReadIssues issues;
        int found = 0; // entries in the saved list, readable or not
        bool usable() const { return state && issues.clean(); }
    };
    static Reading deserialize(const QString& text);

    // While one lives, the edits made say `changed` once, when the last one goes: a polling pass writes hundreds
    // of results and each listener reads the whole workflow per `changed`.
    class Batch {
    public:
        explicit Batch(WorkflowStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        WorkflowStore& m_store;
    };

signals:
    void changed();
    // A write failed (saveError() says why), or succeeded after failing.
    void saveStateChanged();

private:
    Workflow* find(const QString& workflowId);
    template <typename Edit> void editWorkflow(const QString& workflowId, bool renew, Edit edit);
    // Edits the node or edge with that id (`items` is &Workflow::nodes or &Workflow::edges); nothing when absent.
    template <typename Item, typename Edit>
    void editItem(const QString& workflowId, QList<Item> Workflow::*items, const QString& id, Edit edit);
    void commit();
    QString nowText() const;
    Status write();
    // False when what is stored cannot be read and could not be kept aside either: it must not be overwritten.
    bool mergeStored();

    LocalStorage& m_storage;
    Scheduler& m_scheduler;
    const Clock& m_clock;
    WorkflowStoreState m_state;
    bool m_unreadable = false; // the saved text could not be used whole: kept aside before the first write
    bool m_unreadableNotice = false;
    bool m_closing = false;
    int m_batches = 0;
    bool m_changedInBatch = false;
    ScheduledCall m_pendingSave;
    QSet<QString> m_deleted;                // in this run: never brought back by a merge
    std::optional<size_t> m_lastWrittenHash; // of the text this store wrote last: unchanged, nothing to merge
    QString m_saveError;
};

// Creation defaults for the callers of addNode/addEdge.
struct ResourceEntry;
NodeInput nodeFromResource(const ResourceEntry& entry, QPointF position);
// `suffix`: 8 characters of a fresh UUID.
NodeInput customNode(const QString& typedName, QPointF position, const QString& suffix);
EdgeInput newEdge(const Workflow& workflow, const QString& source, const QString& target);
QString freshUuid();

} // namespace corvane
