// The workflow editor: the top bar (back, name with inline rename, menu, Refresh, help, panels, Guardar), the
// resource library, the canvas, the side panel and the status bar. It runs the health polling of its workflow
// while it exists and keeps the undo history of its changes.
#pragma once

#include "core/scheduler.h"
#include "ui/uicontext.h"
#include "dialogs.h"
#include "settingsdrawer.h"
#include "topologycontext.h"

#include <QPointer>
#include <QUndoStack>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QScrollArea;

namespace corvane {

class Button;
struct ButtonLook;
class EdgePanel;
class HelpDialog;
class MenuLayer;
class NodePanel;
class ResourceLibrary;
class SettingsDrawer;
class StatusBar;
class SummaryPanel;
class TopologyCanvas;

class EditorScreen final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTopBarHeight = 48;
    static constexpr int kSidePanelWidth = 300;
    static constexpr int kSavedMs = 1500;

    static QString onboardingKey() { return QStringLiteral("corvane-onboarding-seen"); }

    EditorScreen(UiContext& ui, TopologyContext& topology, QString workflowId, QWidget* parent = nullptr);
    ~EditorScreen() override;

    QString workflowId() const { return m_workflowId; }
    TopologyCanvas* canvas() const { return m_canvas; }
    ResourceLibrary* library() const { return m_library; }
    NodePanel* nodePanel() const { return m_nodePanel; }
    EdgePanel* edgePanel() const { return m_edgePanel; }
    SummaryPanel* summaryPanel() const { return m_summary; }
    StatusBar* statusBar() const { return m_statusBar; }
    QUndoStack& undoStack() { return m_undo; }
    QWidget* shownPanel() const; // the node, edge or summary panel
    bool sidePanelsShown() const { return m_panelsShown; }
    void setSidePanelsShown(bool shown);
    std::optional<QString> selectedNode() const { return m_selectedNode; }
    std::optional<QString> selectedEdge() const { return m_selectedEdge; }
    void select(const std::optional<QString>& nodeId, const std::optional<QString>& edgeId);
    int refreshCount() const { return m_refreshCount; }
    QString saveText() const;
    QString nameText() const;
    Button* topButton(const QString& textOrName) const;
    QLineEdit* renameField() const { return m_renameField; }
    MenuLayer* menu() const { return m_menu; }
    SettingsDrawer* settings() const { return m_settings; }
    HelpDialog* help() const { return m_help; }

    // Starts the health polling of the workflow; the view calls it once the editor is in place.
    void startPolling();

    // Top bar actions.
    void back();
    void startRename();
    void finishRename(bool accept);
    void openMenu();
    void refresh();
    void openHelp();
    void save();
    void openSettings();
    void exportJson();
    void duplicate();
    void confirmDelete();
    void exportReport();
    void addResource(const ResourceEntry& entry);

private:
    QWidget* buildTopBar();
    void buildNameControls(QWidget* bar, QHBoxLayout* row);
    void buildTopActions(QWidget* bar, QHBoxLayout* row);
    Button* addTopButton(QWidget* bar, const QString& text, const QString& icon, const QString& name, const ButtonLook& look);
    QHBoxLayout* buildBody();
    QWidget* buildSideColumn();
    QWidget* buildSidePanels();
    QWidget* buildStatusBar();
    void buildShortcuts();
    void onStoreChanged();
    void syncPanels();
    // "Guardar", "Guardado" for a moment after a save, or "Sin guardar" while the last write failed.
    void syncSaveButton();
    void showEvent(QShowEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    UiContext& m_ui;
    TopologyContext& m_topology;
    QString m_workflowId;
    QUndoStack m_undo;
    std::optional<QString> m_selectedNode;
    std::optional<QString> m_selectedEdge;
    bool m_panelsShown = true;
    int m_refreshCount = 0;
    bool m_saved = false;
    ScheduledCall m_savedReset;
    Button* m_backButton;
    Button* m_nameButton;
    QWidget* m_renameBox;
    QLineEdit* m_renameField;
    Button* m_moreButton;
    Button* m_panelsButton;
    Button* m_saveButton;
    QList<Button*> m_topButtons;
    ResourceLibrary* m_library;
    TopologyCanvas* m_canvas;
    QScrollArea* m_side;
    NodePanel* m_nodePanel;
    EdgePanel* m_edgePanel;
    SummaryPanel* m_summary;
    StatusBar* m_statusBar;
    QPointer<MenuLayer> m_menu;
    QPointer<SettingsDrawer> m_settings;
    QPointer<HelpDialog> m_help;
    ScheduledCall m_pendingPanels;
    bool m_helpChecked = false;
};

} // namespace corvane
