#include "topologyview.h"

#include "ui/popups.h"
#include "editorscreen.h"
#include "topology/workflowstore.h"
#include "workflowlist.h"

#include <QStackedLayout>

namespace corvane {

TopologyView::TopologyView(UiContext& ui, TopologyContext& topology, QWidget* parent)
    : QWidget(parent)
    , m_ui(ui)
    , m_topology(topology)
{
    m_stack = new QStackedLayout(this);
    m_list = new WorkflowList(ui, topology, this);
    m_stack->addWidget(m_list);
    connect(&topology.workflows, &WorkflowStore::changed, this, &TopologyView::sync);
    sync();
    // Saved workflows that could not be read were kept aside; say so once.
    if (topology.workflows.takeUnreadableNotice())
        ui.popups.showToast({QStringLiteral("warning"), QStringLiteral("Workflows guardados ilegibles"),
                             topology.workflows.workflows().isEmpty()
                                 ? QStringLiteral("No se pudieron leer; se guardó una copia aparte y la lista empieza vacía.")
                                 : QStringLiteral("Parte no se pudo leer; se guardó una copia aparte del original y la "
                                                  "lista muestra lo legible.")});
}

void TopologyView::sync()
{
    const std::optional<QString> active = m_topology.workflows.activeWorkflowId();
    const bool open = active && m_topology.workflows.workflow(*active);
    if (m_editor && (!open || m_editor->workflowId() != *active)) {
        m_stack->removeWidget(m_editor);
        // Not deleteLater: the polling and the pop-ups end with the editor, now.
        EditorScreen* gone = std::exchange(m_editor, nullptr);
        gone->hide();
        gone->deleteLater();
    }
    const bool opening = open && !m_editor;
    if (opening) {
        m_editor = new EditorScreen(m_ui, m_topology, *active, this);
        m_stack->addWidget(m_editor);
    }
    m_stack->setCurrentWidget(m_editor ? static_cast<QWidget*>(m_editor) : m_list);
    // Last: the first pass may write the store at once, which comes back here.
    if (opening)
        m_editor->startPolling();
}

} // namespace corvane
