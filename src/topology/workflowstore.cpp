/*
 * Keeps the workflows in memory and saves them as one JSON text under a single storage key. The
 * constructor reads that text through deserialize; after that the editing methods change m_state,
 * mostly through editWorkflow and editItem, and end in commit, which schedules a delayed save and
 * announces the change. When the save runs, saveNow calls write, which first puts an unreadable
 * saved copy aside or merges what was stored since the last write, and then writes the whole
 * state. The free functions near the end build nodes and edges for addNode and addEdge, which give
 * them their identifiers.
 */
#include "workflowstore.h"

#include "providers/kit/catalogue.h"
#include "core/clock.h"
#include "core/timetext.h"
#include "host/localstorage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <utility>

Q_LOGGING_CATEGORY(lcWorkflows, "corvane.workflows")

namespace corvane {

QString freshUuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Wraps the state as {"state": {...}, "version": 0}, the one version number deserialize accepts.
// No active workflow is written as an explicit null, which reads back as none without being noted
// as a problem.
QByteArray WorkflowStore::serialize(const WorkflowStoreState& state)
{
    QJsonArray workflows;
    for (const Workflow& w : state.workflows)
        workflows.append(toJson(w));
    const QJsonObject inner{{QStringLiteral("workflows"), workflows},
                            {QStringLiteral("activeWorkflowId"),
                             state.activeWorkflowId ? QJsonValue(*state.activeWorkflowId) : QJsonValue(QJsonValue::Null)}};
    return QJsonDocument(QJsonObject{{QStringLiteral("state"), inner}, {QStringLiteral("version"), 0}})
        .toJson(QJsonDocument::Compact);
}

// Checks the text from the outside in. A wrong outer shape returns early with reading.state unset
// and at least one issue noted; a problem inside the list is noted and reading goes on, so one bad
// workflow does not cost the others. A missing "state" or "workflows" is no problem and gives an
// empty state.
WorkflowStore::Reading WorkflowStore::deserialize(const QString& text)
{
    Reading reading;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        reading.issues.note(QStringLiteral("saved text"), "not a JSON object");
        return reading;
    }
    const QJsonObject root = doc.object();
    // Unknown members are noted because serialize would not write them back: the issue is what
    // makes the constructor have the saved copy kept aside before the next save.
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != u"state" && it.key() != u"version")
            reading.issues.note(it.key(), "unknown member");
    const QJsonValue version = root.value(QStringLiteral("version"));
    // A version that is not a number at all is read as ours; another number is not.
    if (version.isDouble() && version.toDouble() != 0) {
        reading.issues.note(QStringLiteral("version"), "another version");
        return reading;
    }
    // So 0 or an absent version passes silently, 1 was refused above, and the text "0" is noted
    // here but its content is still read.
    if (!version.isDouble() && !version.isUndefined())
        reading.issues.note(QStringLiteral("version"), "not a number");
    const QJsonValue innerValue = root.value(QStringLiteral("state"));
    if (!innerValue.isObject() && !innerValue.isUndefined()) {
        reading.issues.note(QStringLiteral("state"), "not an object");
        return reading;
    }
    const QJsonObject inner = innerValue.toObject();
    for (auto it = inner.begin(); it != inner.end(); ++it)
        if (it.key() != u"workflows" && it.key() != u"activeWorkflowId")
            reading.issues.note(QStringLiteral("state.") + it.key(), "unknown member");
    const QJsonValue list = inner.value(QStringLiteral("workflows"));
    if (!list.isArray() && !list.isUndefined()) {
        reading.issues.note(QStringLiteral("state.workflows"), "not a list");
        return reading;
    }
    WorkflowStoreState state;
    const QJsonArray workflows = list.toArray();
    // Counts every entry, the ones skipped below included, so the constructor can log how many of
    // them were kept.
    reading.found = int(workflows.size());
    QSet<QString> ids;
    for (qsizetype i = 0; i < workflows.size(); ++i) {
        const QString where = QStringLiteral("workflows[%1]").arg(i);
        // An entry that is no object, or has no identifier, is no workflow: left out, never shown blank.
        if (!workflows[i].isObject()) {
            reading.issues.note(where, "not an object");
            continue;
        }
        Workflow w = workflowFromJson(workflows[i].toObject(), &reading.issues, where);
        // Of two entries with the same identifier the first wins. The lookups return the first
        // match, so a second one could not be reached by any edit.
        if (w.id.isEmpty() || ids.contains(w.id)) {
            reading.issues.note(where, w.id.isEmpty() ? "no identifier" : "identifier used twice");
            continue;
        }
        ids.insert(w.id);
        state.workflows.append(std::move(w));
    }
    const QJsonValue active = inner.value(QStringLiteral("activeWorkflowId"));
    if (active.isString())
        state.activeWorkflowId = active.toString();
    else if (!active.isNull() && !active.isUndefined())
        reading.issues.note(QStringLiteral("state.activeWorkflowId"), "not a text");
    reading.state = std::move(state);
    return reading;
}

// Loads what is stored, if there is anything. When the reading notes an issue, whatever could be
// read is still used, or the state stays empty, and m_unreadable makes write put the stored text
// aside before replacing it.
WorkflowStore::WorkflowStore(LocalStorage& storage, Scheduler& scheduler, const Clock& clock, QObject* parent)
    : QObject(parent)
    , m_storage(storage)
    , m_scheduler(scheduler)
    , m_clock(clock)
{
    const std::optional<QString> saved = storage.getItem(storageKey(), kMaxStoredBytes);
    if (!saved)
        return;
    Reading reading = deserialize(*saved);
    if (reading.state)
        m_state = std::move(*reading.state);
    if (!reading.issues.clean()) {
        m_unreadable = true;
        m_unreadableNotice = true;
        qCWarning(lcWorkflows).noquote()
            << QStringLiteral("saved workflows do not match the saved form (%1%2); kept %3 of %4, and the saved copy "
                              "is kept aside before the next save")
                   .arg(reading.issues.problems.join(QStringLiteral(", ")),
                        reading.issues.count > reading.issues.problems.size()
                            ? QStringLiteral(", %1 more").arg(reading.issues.count - reading.issues.problems.size())
                            : QString())
                   .arg(m_state.workflows.size())
                   .arg(reading.found);
    }
}

// Saves at once when a save is pending or the last one left an error. m_closing is set first so
// that saveNow and mergeStored emit no signals from an object that is being destroyed.
WorkflowStore::~WorkflowStore()
{
    // A change still waiting for its write (or whose write failed) is not lost when the program ends, if it can
    // be helped.
    m_closing = true;
    if (m_pendingSave.isPending() || !m_saveError.isEmpty())
        (void)saveNow();
}

// The pointer leads into m_state.workflows, so it holds just until that list next changes; adding,
// removing or merging workflows can move the records.
const Workflow* WorkflowStore::workflow(const QString& id) const
{
    for (const Workflow& w : m_state.workflows)
        if (w.id == id)
            return &w;
    return nullptr;
}

Workflow* WorkflowStore::find(const QString& id)
{
    for (Workflow& w : m_state.workflows)
        if (w.id == id)
            return &w;
    return nullptr;
}

QString WorkflowStore::nowText() const { return isoUtcMs(m_clock.nowMs()); }

// Ends every edit. The save is scheduled even inside a batch; what a batch holds back is the
// changed signal.
void WorkflowStore::commit()
{
    m_pendingSave = m_scheduler.schedule(kSaveDelayMs, [this] { (void)saveNow(); });
    if (m_batches > 0)
        m_changedInBatch = true;
    else
        emit changed();
}

// Batches nest by counting: while at least one is alive, commit sets m_changedInBatch instead of
// emitting.
WorkflowStore::Batch::Batch(WorkflowStore& store)
    : m_store(store)
{
    ++m_store.m_batches;
}

WorkflowStore::Batch::~Batch()
{
    // With two nested batches the inner one brings the count from 2 to 1 and emits nothing; the
    // outer brings it to 0 and emits once, however many edits were made, or not at all if there
    // were none. The exchange clears the flag for the next batch.
    if (--m_store.m_batches == 0 && std::exchange(m_store.m_changedInBatch, false))
        emit m_store.changed();
}

// Writes now instead of waiting for the scheduled save, which is cancelled first as this write
// covers it. The error text is remembered, and saveStateChanged is emitted when it differs from
// the last one, so repeated failures with the same message signal once and the first success after
// them signals again.
Status WorkflowStore::saveNow()
{
    m_pendingSave.cancel();
    const Status result = write();
    const QString error = result ? QString() : result.error().message;
    if (error != m_saveError) {
        m_saveError = error;
        if (!m_closing)
            emit saveStateChanged();
    }
    return result;
}

Status WorkflowStore::write()
{
    const auto notOverwritten = [] {
        qCWarning(lcWorkflows) << "could not keep the unreadable saved workflows aside; not overwriting them";
        return Error{QStringLiteral("la copia guardada ilegible no se pudo apartar, y no se sobrescribe")};
    };
    // The stored copy has to be dealt with before writeItem replaces it. m_unreadable is cleared
    // after keepAside succeeds, so if that fails nothing is written and the next save tries again.
    if (m_unreadable) {
        if (!m_storage.keepAside(storageKey()))
            return notOverwritten();
        m_unreadable = false;
    } else if (!mergeStored()) {
        return notOverwritten();
    }
    const QString text = QString::fromUtf8(serialize(m_state));
    Status written = m_storage.writeItem(storageKey(), text);
    // Remembered after a successful write, so that the next mergeStored can tell our own text from
    // one written by somebody else.
    if (written)
        m_lastWrittenHash = qHash(text);
    return written;
}

// Takes in what another writer stored since our last write, so that saving does not undo it.
// Workflows we lack are added, and those with a later updatedAt replace ours whole; nothing is
// merged within a workflow. Returns false when an unusable stored copy could not be kept aside,
// and write then leaves it alone.
bool WorkflowStore::mergeStored()
{
    const std::optional<QString> stored = m_storage.getItem(storageKey(), kMaxStoredBytes);
    // Nothing stored, or exactly the text we last wrote, means there is nothing to merge. Before
    // the first write of this run there is no hash, so the stored text is read and compared then.
    if (!stored || (m_lastWrittenHash && *m_lastWrittenHash == qHash(*stored)))
        return true;
    Reading reading = deserialize(*stored);
    if (!reading.usable()) {
        qCWarning(lcWorkflows) << "the saved workflows changed into something unreadable since the last save; keeping that copy aside";
        return m_storage.keepAside(storageKey());
    }
    bool adopted = false;
    for (Workflow& theirs : reading.state->workflows) {
        // Without this, a workflow deleted here would come back from the stored copy, which still
        // holds it until our write.
        if (m_deleted.contains(theirs.id))
            continue;
        Workflow* ours = find(theirs.id);
        if (!ours) {
            // In creation order among ours, as if it had been made here.
            const qint64 created = parseInstant(theirs.createdAt).value_or(0);
            // Finds the first of ours created later. With ours created at 10, 20 and 40, one
            // created at 30 goes before 40; an equal time goes after ours, and an unreadable date
            // counts as 0.
            const auto later = std::find_if(m_state.workflows.begin(), m_state.workflows.end(), [&](const Workflow& w) {
                return parseInstant(w.createdAt).value_or(0) > created;
            });
            m_state.workflows.insert(later, std::move(theirs));
            adopted = true;
        } else if (parseInstant(theirs.updatedAt).value_or(0) > parseInstant(ours->updatedAt).value_or(0)) {
            *ours = std::move(theirs);
            adopted = true;
        }
    }
    if (adopted && !m_closing)
        emit changed();
    return true;
}

// Runs one edit on a workflow and commits it; an unknown identifier does nothing and schedules no
// save. With renew the workflow gets a new updatedAt, the time mergeStored compares to choose
// between two copies. It commits even if the edit changed nothing.
template <typename Edit> void WorkflowStore::editWorkflow(const QString& workflowId, bool renew, Edit edit)
{
    Workflow* w = find(workflowId);
    if (!w)
        return;
    edit(*w);
    if (renew)
        w->updatedAt = nowText();
    commit();
}

// The same for one node or edge: the member pointer picks the list, so both kinds share this loop.
// It leaves updatedAt as it is, and commits just when the item is found.
template <typename Item, typename Edit>
void WorkflowStore::editItem(const QString& workflowId, QList<Item> Workflow::*items, const QString& id, Edit edit)
{
    Workflow* w = find(workflowId);
    if (!w)
        return;
    for (Item& item : w->*items) {
        if (item.id == id) {
            edit(item);
            commit();
            return;
        }
    }
}

// The name and description are trimmed, and a blank description is stored as none. The new
// workflow also becomes the active one.
QString WorkflowStore::createWorkflow(const QString& name, const std::optional<QString>& description)
{
    Workflow w;
    w.id = freshUuid();
    w.name = name.trimmed();
    if (description && !description->trimmed().isEmpty())
        w.description = description->trimmed();
    w.createdAt = w.updatedAt = nowText();
    // A new workflow tells one outage once, with its recovery; one alert per pass buried every other alert. Saved
    // workflows keep what they hold (an absent member still reads as every pass).
    w.settings.repeatAlerts = false;
    m_state.workflows.append(w);
    m_state.activeWorkflowId = w.id;
    commit();
    return w.id;
}

void WorkflowStore::renameWorkflow(const QString& workflowId, const QString& name)
{
    editWorkflow(workflowId, true, [&](Workflow& w) { w.name = name.trimmed(); });
}

QString WorkflowStore::duplicateWorkflow(const QString& workflowId)
{
    const Workflow* original = workflow(workflowId);
    if (!original)
        return {};
    // A full copy, with health, latency history and silence. Nodes keep their identifiers, so the
    // copied edges still find their source and target; a node identifier is therefore unique
    // within its workflow and not across them, which is why edits take both.
    Workflow copy = *original;
    copy.id = freshUuid();
    copy.name = original->name + QStringLiteral(" (copia)");
    copy.createdAt = copy.updatedAt = nowText();
    for (WorkflowNode& n : copy.nodes)
        n.workflowId = copy.id;
    for (WorkflowEdge& e : copy.edges)
        e.workflowId = copy.id;
    // Appending may move the records and leave original dangling, so it is not used past this
    // point.
    m_state.workflows.append(copy);
    commit();
    return copy.id;
}

void WorkflowStore::deleteWorkflow(const QString& workflowId)
{
    const auto removed = m_state.workflows.removeIf([&](const Workflow& w) { return w.id == workflowId; });
    if (removed == 0)
        return;
    // Remembered for the life of this store so that mergeStored does not add it again.
    m_deleted.insert(workflowId);
    // If the active workflow goes, the first one left takes its place, or none: deleting an active
    // B from A, B, C makes A active.
    if (m_state.activeWorkflowId == workflowId)
        m_state.activeWorkflowId = m_state.workflows.isEmpty() ? std::nullopt
                                                               : std::optional<QString>(m_state.workflows.constFirst().id);
    commit();
}

void WorkflowStore::setActiveWorkflow(const std::optional<QString>& workflowId)
{
    m_state.activeWorkflowId = workflowId;
    commit();
}

// Sets just the fields the patch holds. A silence is replaced as a whole, on and until together.
// Values are stored as given, so the caller keeps them in range.
void WorkflowStore::updateWorkflowSettings(const QString& workflowId, const WorkflowSettingsPatch& p)
{
    editWorkflow(workflowId, true, [&](Workflow& w) {
        WorkflowSettings& s = w.settings;
        if (p.pollingIntervalMs)
            s.pollingIntervalMs = *p.pollingIntervalMs;
        if (p.showLatencyLabels)
            s.showLatencyLabels = *p.showLatencyLabels;
        if (p.showHealthBadges)
            s.showHealthBadges = *p.showHealthBadges;
        if (p.alertsEnabled)
            s.alertsEnabled = *p.alertsEnabled;
        if (p.globalLatencyThresholdMs)
            s.globalLatencyThresholdMs = *p.globalLatencyThresholdMs;
        if (p.layoutAlgorithm)
            s.layoutAlgorithm = *p.layoutAlgorithm;
        if (p.color)
            s.color = *p.color;
        if (p.failuresToDown)
            s.failuresToDown = *p.failuresToDown;
        if (p.passesToRecover)
            s.passesToRecover = *p.passesToRecover;
        if (p.rootCauseOnly)
            s.rootCauseOnly = *p.rootCauseOnly;
        if (p.repeatAlerts)
            s.repeatAlerts = *p.repeatAlerts;
        if (p.silence)
            s.silence = *p.silence;
    });
}

void WorkflowStore::setWorkflowDescription(const QString& workflowId, const QString& description)
{
    editWorkflow(workflowId, false, [&](Workflow& w) {
        const QString text = description.trimmed();
        // Blank text clears the description, so that it is left out of the saved form instead of
        // being written as an empty text.
        w.description = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    });
}

// Any id or workflowId in the input is overwritten. Returns the new identifier, or an empty text
// if the workflow is unknown.
QString WorkflowStore::addNode(const QString& workflowId, NodeInput node)
{
    Workflow* w = find(workflowId);
    if (!w)
        return {};
    node.id = freshUuid();
    node.workflowId = workflowId;
    w->nodes.append(node);
    w->updatedAt = nowText();
    commit();
    return node.id;
}

void WorkflowStore::updateNodePosition(const QString& workflowId, const QString& nodeId, QPointF position)
{
    editItem(workflowId, &Workflow::nodes, nodeId, [&](WorkflowNode& n) { n.position = position; });
}

// Replaces the last result as a whole: a check without a latency clears the earlier one. The
// latency history is left to updateNodeLatencyHistory.
void WorkflowStore::updateNodeHealth(const QString& workflowId, const QString& nodeId, const QString& health,
                                     std::optional<qint64> latencyMs, const QString& checkedAt)
{
    editItem(workflowId, &Workflow::nodes, nodeId, [&](WorkflowNode& n) {
        n.health = health;
        n.latencyMs = latencyMs;
        n.lastChecked = checkedAt;
    });
}

void WorkflowStore::updateNodeLatencyHistory(const QString& workflowId, const QString& nodeId, qint64 latencyMs)
{
    editItem(workflowId, &Workflow::nodes, nodeId, [&](WorkflowNode& n) {
        n.latencyMs = latencyMs;
        n.latencyHistory.append(latencyMs);
        // Drops the oldest entries from the front: with the limit of 20, the 21st value pushes out
        // one, and a list that was already longer is cut back to 20 in one go.
        if (n.latencyHistory.size() > kLatencyHistory)
            n.latencyHistory.remove(0, n.latencyHistory.size() - kLatencyHistory);
    });
}

void WorkflowStore::removeNode(const QString& workflowId, const QString& nodeId)
{
    editWorkflow(workflowId, false, [&](Workflow& w) {
        w.nodes.removeIf([&](const WorkflowNode& n) { return n.id == nodeId; });
        // Edges at either end of the node go with it, or they would name a node that is gone. Both
        // removals share one commit.
        w.edges.removeIf([&](const WorkflowEdge& e) { return e.source == nodeId || e.target == nodeId; });
    });
}

QString WorkflowStore::addEdge(const QString& workflowId, EdgeInput edge)
{
    Workflow* w = find(workflowId);
    if (!w)
        return {};
    edge.id = freshUuid();
    edge.workflowId = workflowId;
    w->edges.append(edge);
    commit();
    return edge.id;
}

void WorkflowStore::updateEdgeStatus(const QString& workflowId, const QString& edgeId, const QString& status,
                                     std::optional<qint64> sourceLatencyMs, std::optional<qint64> targetLatencyMs)
{
    editItem(workflowId, &Workflow::edges, edgeId, [&](WorkflowEdge& e) {
        e.edgeStatus = status;
        e.sourceLatencyMs = sourceLatencyMs;
        e.targetLatencyMs = targetLatencyMs;
    });
}

void WorkflowStore::updateEdgeAlerts(const QString& workflowId, const QString& edgeId, const EdgeAlertsPatch& p)
{
    editItem(workflowId, &Workflow::edges, edgeId, [&](WorkflowEdge& e) {
        if (p.alertEnabled)
            e.alertEnabled = *p.alertEnabled;
        if (p.latencyThresholdMs)
            e.latencyThresholdMs = *p.latencyThresholdMs;
        if (p.downtimeAlert)
            e.downtimeAlert = *p.downtimeAlert;
    });
}

void WorkflowStore::updateNodeAlerts(const QString& workflowId, const QString& nodeId, const NodeAlertsPatch& p)
{
    // A threshold of 3 is stored as the node's own; 0 or less becomes none, so the workflow's rule
    // applies again. An absent patch field does not get here and changes nothing.
    const auto rule = [](int n) { return n > 0 ? std::optional<int>(n) : std::nullopt; };
    editItem(workflowId, &Workflow::nodes, nodeId, [&](WorkflowNode& n) {
        if (p.failuresToDown)
            n.failuresToDown = rule(*p.failuresToDown);
        if (p.passesToRecover)
            n.passesToRecover = rule(*p.passesToRecover);
        if (p.expectedStatus)
            n.expectedStatus = *p.expectedStatus;
        if (p.silence)
            n.silence = *p.silence;
    });
}

void WorkflowStore::updateNodeAffectedBy(const QString& workflowId, const QString& nodeId, const std::optional<QString>& rootId)
{
    const Workflow* w = workflow(workflowId);
    const WorkflowNode* n = w ? w->node(nodeId) : nullptr;
    // An unchanged value stops here, since editItem would commit, and so schedule a save and
    // signal a change, even when nothing differs. An empty rootId clears the mark.
    if (!n || n->affectedBy == rootId)
        return;
    editItem(workflowId, &Workflow::nodes, nodeId, [&](WorkflowNode& node) { node.affectedBy = rootId; });
}

void WorkflowStore::updateEdgeConnectionType(const QString& workflowId, const QString& edgeId, const QString& type)
{
    editItem(workflowId, &Workflow::edges, edgeId, [&](WorkflowEdge& e) { e.connectionType = type; });
}

void WorkflowStore::removeEdge(const QString& workflowId, const QString& edgeId)
{
    editWorkflow(workflowId, false, [&](Workflow& w) { w.edges.removeIf([&](const WorkflowEdge& e) { return e.id == edgeId; }); });
}

// Moves many nodes with a single commit, where updateNodePosition would commit once for each.
// Nodes not in the map stay where they are, and identifiers that match no node are ignored.
void WorkflowStore::updateNodePositions(const QString& workflowId, const QHash<QString, QPointF>& positions)
{
    if (positions.isEmpty())
        return;
    editWorkflow(workflowId, false, [&](Workflow& w) {
        for (WorkflowNode& n : w.nodes) {
            const auto it = positions.constFind(n.id);
            if (it != positions.constEnd())
                n.position = *it;
        }
    });
}

// Puts a record back at its former place. One whose identifier is already in the list is ignored,
// so restoring twice adds no duplicate. An index that no longer fits appends: in a list of 3, both
// -1 and 5 insert at 3.
template <typename Item>
static void insertRecord(QList<Item>& items, const Item& item, qsizetype index)
{
    for (const Item& existing : items)
        if (existing.id == item.id)
            return;
    items.insert(index < 0 || index > items.size() ? items.size() : index, item);
}

// Unlike addNode this keeps the node's identifier, so edges that name it match again. The edges
// removeNode took away are not brought back here; each needs its own restoreEdge.
void WorkflowStore::restoreNode(const QString& workflowId, const WorkflowNode& node, qsizetype index)
{
    editWorkflow(workflowId, false, [&](Workflow& w) {
        WorkflowNode copy = node;
        copy.workflowId = workflowId;
        insertRecord(w.nodes, copy, index);
    });
}

void WorkflowStore::restoreEdge(const QString& workflowId, const WorkflowEdge& edge, qsizetype index)
{
    editWorkflow(workflowId, false, [&](Workflow& w) {
        WorkflowEdge copy = edge;
        copy.workflowId = workflowId;
        insertRecord(w.edges, copy, index);
    });
}

// Sets the given time instead of the current one, hence no renew. It has to come after any edit
// that renews updatedAt, which would overwrite it.
void WorkflowStore::restoreUpdatedAt(const QString& workflowId, const QString& updatedAt)
{
    editWorkflow(workflowId, false, [&](Workflow& w) { w.updatedAt = updatedAt; });
}

// True at most once after a load that found problems, as asking clears it. It is separate from
// m_unreadable, so asking does not affect whether the saved copy is still to be put aside.
bool WorkflowStore::takeUnreadableNotice() { return std::exchange(m_unreadableNotice, false); }

// The label starts as the resource's name and the provider becomes the first tag. Identifiers are
// left for addNode to set.
NodeInput nodeFromResource(const ResourceEntry& entry, QPointF position)
{
    NodeInput n;
    n.provider = entry.provider;
    n.resourceType = entry.resourceType;
    n.resourceId = entry.resourceId;
    n.resourceName = entry.resourceName;
    n.label = entry.resourceName;
    n.position = position;
    // Nothing is known of it until its first probe.
    n.health = QStringLiteral("unknown");
    n.tags = {entry.provider};
    n.healthEndpoint = entry.healthEndpoint;
    n.serviceUrl = entry.serviceUrl;
    return n;
}

NodeInput customNode(const QString& typedName, QPointF position, const QString& suffix)
{
    NodeInput n;
    n.provider = QStringLiteral("external");
    n.resourceType = QStringLiteral("custom");
    // Uses at most the first 8 characters of the suffix: "1b4e28ba-2fa1" gives "custom-1b4e28ba".
    n.resourceId = QStringLiteral("custom-") + suffix.left(8);
    n.resourceName = typedName.trimmed();
    n.label = n.resourceName;
    n.position = position;
    n.health = QStringLiteral("unknown");
    return n;
}

EdgeInput newEdge(const Workflow& workflow, const QString& source, const QString& target)
{
    EdgeInput e;
    e.source = source;
    e.target = target;
    const WorkflowNode* from = workflow.node(source);
    const WorkflowNode* to = workflow.node(target);
    // Between nodes labelled "API" and "DB" the label is "API → DB"; if either end is not in the
    // workflow it stays empty. The text is fixed here and does not follow later label changes.
    e.label = from && to ? from->label + QStringLiteral(" → ") + to->label : QString();
    return e;
}

} // namespace corvane
