// The topology view (id "topology"): the workflow list, or the editor while the store's active workflow
// exists. The last open workflow opens again when the view is shown, also after a restart.
#pragma once

#include "ui/uicontext.h"
#include "topologycontext.h"

#include <QWidget>

class QStackedLayout;

namespace corvane {

class EditorScreen;
class WorkflowList;

class TopologyView final : public QWidget {
    Q_OBJECT
public:
    TopologyView(UiContext& ui, TopologyContext& topology, QWidget* parent = nullptr);

    WorkflowList* list() const { return m_list; }
    EditorScreen* editor() const { return m_editor; }

private:
    void sync();

    UiContext& m_ui;
    TopologyContext& m_topology;
    QStackedLayout* m_stack;
    WorkflowList* m_list;
    EditorScreen* m_editor = nullptr;
};

} // namespace corvane
