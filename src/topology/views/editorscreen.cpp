/*
 * Runs the editor of one workflow: top bar, resource library, canvas, side panel and status bar.
 * The screen keeps only the workflow's id and looks it up in the store on each use, so handlers
 * must allow for a null answer. Edits made here to the graph and the name are pushed as undo
 * commands; the store's changed signal then leads, through one scheduled pass, to onStoreChanged()
 * and syncPanels(), which redraw from stored data. Selections reach syncPanels() through select().
 * Polling starts only when startPolling() is called, and the destructor ends it.
 */
#include "editorscreen.h"

#include "core/clock.h"
#include "ui/button.h"
#include "ui/popups.h"
#include "ui/theme.h"
#include "ui/widgets.h"
#include "dialogs.h"
#include "host/localstorage.h"
#include "sidepanels.h"
#include "panelparts.h"
#include "resourcelibrary.h"
#include "settingsdrawer.h"
#include "topology/editcommands.h"
#include "topology/exports.h"
#include "topology/healthpolling.h"
#include "topology/paneltext.h"
#include "topology/library.h"
#include "topology/staleness.h"
#include "topology/workflowstore.h"
#include "topologycanvas.h"
#include "topologyscene.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSaveFile>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace corvane {

namespace {
const QColor kText = QColor::fromRgb(theme::color::onSurface);
const QColor kMuted = QColor::fromRgb(theme::color::outlineVariant);

// Draws the line along the bottom edge. The layout in buildTopBar() keeps a bottom margin of 1 so
// that no child covers it.
class TopBar final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(QRect(0, height() - 1, width(), 1), QColor::fromRgb(theme::color::line));
    }
};

// Draws the line between canvas and side panel; the left margin of 1 in buildSideColumn() keeps it
// uncovered.
class SideColumn final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(QRect(0, 0, 1, height()), QColor::fromRgb(theme::color::line));
    }
};

// The common look of the top bar's buttons. It is returned by value, so callers change colour or
// size on their own copy.
ButtonLook topLook()
{
    ButtonLook l =
        buttonlook::ghost(QColor::fromRgb(theme::color::bodyText), QColor::fromRgb(theme::color::onSurface));
    l.hoverFill = theme::withAlpha(theme::color::white, 10);
    l.padX = 8;
    l.padY = 6;
    l.radius = 6;
    l.fontPx = 12;
    l.iconPx = 14;
    return l;
}

// The saved state has the same fill with and without hover, so the button reads as a confirmation
// for the moment; otherwise it is the ordinary filled look.
ButtonLook savedLook(bool saved)
{
    ButtonLook l = panels::filledLook();
    if (saved) {
        l.fill = QColor::fromRgb(theme::color::secondary);
        l.hoverFill = l.fill;
    }
    return l;
}

ButtonLook unsavedLook()
{
    ButtonLook l = panels::filledLook();
    l.fill = QColor::fromRgb(theme::color::error);
    l.hoverFill = l.fill.lighter(108);
    return l;
}
} // namespace

// Returns true only when the whole file is in place. A cancelled dialog, a missing askSavePath and
// a write error all give false, so the caller cannot tell them apart.
bool saveThroughDialog(const CanvasPrompts& prompts, const QString& suggestedName, const QString& filter, const QByteArray& bytes)
{
    const QString path = prompts.askSavePath ? prompts.askSavePath(suggestedName, filter) : QString();
    if (path.isEmpty())
        return false;
    // QSaveFile writes to a temporary file and replaces the target only in commit(). Returning
    // early therefore leaves a file that already had that name as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

EditorScreen::EditorScreen(UiContext& ui, TopologyContext& topology, QString workflowId, QWidget* parent)
    : QWidget(parent)
    , m_ui(ui)
    , m_topology(topology)
    , m_workflowId(std::move(workflowId))
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // The build steps create the widgets that the handlers below use without a null check, so they
    // have to come before the connections and the first onStoreChanged().
    col->addWidget(buildTopBar());
    col->addLayout(buildBody(), 1);
    col->addWidget(buildStatusBar());
    buildShortcuts();

    WorkflowStore& store = topology.workflows;
    // Losing or regaining the network changes how the results are shown without changing the
    // store, so it needs its own way into syncPanels().
    connect(&m_topology.poller, &HealthPoller::offlineChanged, this, &EditorScreen::syncPanels);
    connect(&store, &WorkflowStore::saveStateChanged, this, &EditorScreen::syncSaveButton);
    // Gathers a burst of changes into one redraw: the first schedules a pass with no delay, and
    // those that arrive while it is pending add nothing. Five changes in a row give one
    // onStoreChanged().
    connect(&store, &WorkflowStore::changed, this, [this] {
        if (!m_pendingPanels.isPending())
            m_pendingPanels = m_ui.app.scheduler.schedule(0, [this] { onStoreChanged(); });
    });
    // The first fill is done directly, since no signal has announced the data that is already
    // there.
    onStoreChanged();
    syncSaveButton();
}

// Buttons made here are also listed in m_topButtons, where topButton() looks them up. The
// accessible name matters most for those with an icon and no text, which have nothing else to be
// known by.
Button* EditorScreen::addTopButton(QWidget* bar, const QString& text, const QString& icon, const QString& name, const ButtonLook& look)
{
    auto* b = new Button(text, look, bar);
    b->setIconName(icon);
    b->setAccessibleName(name);
    m_topButtons.append(b);
    return b;
}

QWidget* EditorScreen::buildTopBar()
{
    auto* bar = new TopBar(this);
    bar->setFixedHeight(kTopBarHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 0, 14, 1);
    row->setSpacing(6);
    m_backButton = addTopButton(bar, QString(), QStringLiteral("arrow-left"), QStringLiteral("Volver"), topLook());
    connect(m_backButton, &QPushButton::clicked, this, &EditorScreen::back);
    row->addWidget(m_backButton);
    row->addWidget(makeLabel(QStringLiteral("Workflows"), 13, QFont::Normal, kMuted, bar));
    auto* divider = new QWidget(bar);
    divider->setFixedSize(1, 18);
    theme::styleFill(divider, QColor::fromRgb(theme::color::buttonBorder));
    row->addSpacing(4);
    row->addWidget(divider);
    row->addSpacing(4);
    buildNameControls(bar, row);
    row->addStretch(1);
    buildTopActions(bar, row);
    return bar;
}

// The name button and the rename box sit side by side in the row, and one of them is hidden at a
// time: startRename() and finishRename() swap them.
void EditorScreen::buildNameControls(QWidget* bar, QHBoxLayout* row)
{
    ButtonLook nameLook = topLook();
    nameLook.text = kText;
    nameLook.fontPx = 14;
    nameLook.weight = QFont::DemiBold;
    m_nameButton = new Button(QString(), nameLook, bar);
    m_nameButton->setAccessibleName(QStringLiteral("Nombre del workflow"));
    m_nameButton->setToolTip(QStringLiteral("Renombrar"));
    connect(m_nameButton, &QPushButton::clicked, this, &EditorScreen::startRename);
    row->addWidget(m_nameButton);
    m_renameBox = new QWidget(bar);
    auto* renameRow = new QHBoxLayout(m_renameBox);
    renameRow->setContentsMargins(0, 0, 0, 0);
    renameRow->setSpacing(4);
    m_renameField = new QLineEdit(m_renameBox);
    m_renameField->setAccessibleName(QStringLiteral("Nombre"));
    m_renameField->setMinimumWidth(220);
    theme::styleInput(m_renameField, theme::InputLook::Rename);
    // QLineEdit has no signal for Escape, so eventFilter() watches the field for it. Enter comes
    // through returnPressed below.
    m_renameField->installEventFilter(this);
    renameRow->addWidget(m_renameField);
    ButtonLook okLook = topLook();
    okLook.text = QColor::fromRgb(theme::color::secondary);
    auto* ok = new Button(QStringLiteral("OK"), okLook, m_renameBox);
    ButtonLook cancelLook = topLook();
    cancelLook.text = QColor::fromRgb(theme::color::outline);
    auto* cancel = new Button(QStringLiteral("Cancel"), cancelLook, m_renameBox);
    renameRow->addWidget(ok);
    renameRow->addWidget(cancel);
    m_renameBox->hide();
    row->addWidget(m_renameBox);
    connect(ok, &QPushButton::clicked, this, [this] { finishRename(true); });
    connect(cancel, &QPushButton::clicked, this, [this] { finishRename(false); });
    connect(m_renameField, &QLineEdit::returnPressed, this, [this] { finishRename(true); });
}

void EditorScreen::buildTopActions(QWidget* bar, QHBoxLayout* row)
{
    m_moreButton = addTopButton(bar, QString(), QStringLiteral("ellipsis"), QStringLiteral("Más"), topLook());
    connect(m_moreButton, &QPushButton::clicked, this, &EditorScreen::openMenu);
    row->addWidget(m_moreButton);
    Button* refreshButton = addTopButton(bar, QStringLiteral("Refresh"), QStringLiteral("refresh-cw"), QStringLiteral("Refresh"), topLook());
    connect(refreshButton, &QPushButton::clicked, this, &EditorScreen::refresh);
    row->addWidget(refreshButton);
    ButtonLook helpLook = topLook();
    helpLook.text = QColor::fromRgb(theme::color::accent);
    helpLook.hoverText = QColor::fromRgb(theme::color::accentLight);
    Button* helpButton = addTopButton(bar, QStringLiteral("?"), QStringLiteral("circle-help"), QStringLiteral("Ayuda"), helpLook);
    helpButton->setToolTip(QStringLiteral("Ayuda"));
    connect(helpButton, &QPushButton::clicked, this, &EditorScreen::openHelp);
    row->addWidget(helpButton);
    m_panelsButton = addTopButton(bar, QString(), QStringLiteral("maximize-2"), QStringLiteral("Paneles"), topLook());
    // Reads m_panelsShown at click time, so the button stays right when setSidePanelsShown() is
    // called from elsewhere.
    connect(m_panelsButton, &QPushButton::clicked, this, [this] { setSidePanelsShown(!m_panelsShown); });
    row->addWidget(m_panelsButton);
    m_saveButton = addTopButton(bar, QStringLiteral("Guardar"), QStringLiteral("save"), QStringLiteral("Guardar"), savedLook(false));
    connect(m_saveButton, &QPushButton::clicked, this, &EditorScreen::save);
    row->addWidget(m_saveButton);
}

QHBoxLayout* EditorScreen::buildBody()
{
    WorkflowStore& store = m_topology.workflows;
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    // The library only reports the entry that was chosen; addResource() passes it on to the
    // canvas, which is created a few lines below and so must not be needed before the first
    // choice.
    m_library = new ResourceLibrary(m_topology.resources, store, m_workflowId, [this](const ResourceEntry& e) { addResource(e); }, this);
    body->addWidget(m_library);
    // Prompts supplied by the context are used when askText is set, and the system's dialogs
    // otherwise. The exports make the same choice by askSavePath, so a supplied set should have
    // both.
    CanvasPrompts prompts = m_topology.prompts.askText ? m_topology.prompts : systemPrompts(this);
    // The canvas reports back through two callbacks: the selection goes to select(), and the start
    // and end of a drag go to the poller. The stretch of 1 below gives it all the width the two
    // side areas leave.
    m_canvas = new TopologyCanvas(
        store, m_workflowId, m_undo, m_ui.app.scheduler, m_ui.animations, prompts,
        [this](const std::optional<QString>& node, const std::optional<QString>& edge) { select(node, edge); },
        [this](bool dragging) { m_topology.poller.setDragging(dragging); }, this);
    body->addWidget(m_canvas, 1);
    body->addWidget(buildSideColumn());
    return body;
}

QWidget* EditorScreen::buildSideColumn()
{
    auto* side = new SideColumn(this);
    side->setFixedWidth(kSidePanelWidth);
    auto* sideCol = new QVBoxLayout(side);
    sideCol->setContentsMargins(1, 0, 0, 0);
    m_side = new QScrollArea(side);
    m_side->setWidgetResizable(true);
    // All three panels live in the scroll area at once; syncPanels() decides which one is seen.
    m_side->setWidget(buildSidePanels());
    makeTransparent(m_side);
    sideCol->addWidget(m_side);
    return side;
}

QWidget* EditorScreen::buildSidePanels()
{
    WorkflowStore& store = m_topology.workflows;
    auto* panels = new QWidget;
    auto* panelCol = new QVBoxLayout(panels);
    panelCol->setContentsMargins(0, 0, 0, 0);
    const auto clearSelection = [this] { select(std::nullopt, std::nullopt); };
    m_nodePanel = new NodePanel(store, clearSelection, [this] {
        // Checked again on the click because onStoreChanged() may have dropped the selection in
        // the meantime.
        if (!m_selectedNode)
            return;
        // The command receives its own list holding the id, so clearing the selection afterwards
        // does not affect it. Going through m_undo is what lets the undo shortcut bring the node
        // back.
        m_undo.push(new DeleteItemsCommand(m_topology.workflows, m_workflowId, {*m_selectedNode}, {}));
        select(std::nullopt, std::nullopt);
    }, panels);
    m_edgePanel = new EdgePanel(store, clearSelection, [this] {
        if (!m_selectedEdge)
            return;
        m_undo.push(new DeleteItemsCommand(m_topology.workflows, m_workflowId, {}, {*m_selectedEdge}));
        select(std::nullopt, std::nullopt);
    }, [this](const QString& type) {
        // The selection is kept here, unlike after a deletion: the connection still exists, and
        // its panel is redrawn once the store reports the change.
        if (m_selectedEdge)
            m_undo.push(new RetypeEdgeCommand(m_topology.workflows, m_workflowId, *m_selectedEdge, type));
    }, panels);
    m_summary = new SummaryPanel([this] { exportReport(); }, panels);
    panelCol->addWidget(m_nodePanel);
    panelCol->addWidget(m_edgePanel);
    panelCol->addWidget(m_summary);
    return panels;
}

QWidget* EditorScreen::buildStatusBar()
{
    m_statusBar = new StatusBar(this);
    connect(m_statusBar, &StatusBar::alertsOnRequested, this, [this] {
        // The workflow is looked up on the click, not when the bar is built, so the patch is made
        // from the current settings. This change goes straight to the store and adds no undo step.
        if (const Workflow* w = m_topology.workflows.workflow(m_workflowId))
            m_topology.workflows.updateWorkflowSettings(m_workflowId, inspector::alertsOnPatch(*w));
    });
    return m_statusBar;
}

void EditorScreen::buildShortcuts()
{
    // The context limits the shortcuts to a focus inside this screen. The menu, the drawer and the
    // help dialog are built on the window, so keys typed there do not undo edits on the canvas.
    auto* undo = new QShortcut(QKeySequence::Undo, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(undo, &QShortcut::activated, this, [this] { m_undo.undo(); });
    // Redo is bound to both Ctrl+Shift+Z and Ctrl+Y, spelled out because QKeySequence::Redo
    // differs between platforms.
    auto* redo = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(redo, &QShortcut::activated, this, [this] { m_undo.redo(); });
    auto* redoY = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(redoY, &QShortcut::activated, this, [this] { m_undo.redo(); });
}

// Kept apart from the constructor so that building the screen sends the poller nothing; the owner
// calls it when checks should begin.
void EditorScreen::startPolling() { m_topology.poller.open(m_workflowId); }

EditorScreen::~EditorScreen()
{
    // The poller is shared and outlives the screen. If it has been opened on another workflow
    // meanwhile, closing it here would stop that one's checks.
    if (m_topology.poller.openWorkflow() == m_workflowId) {
        m_topology.poller.close();
        // A screen destroyed in the middle of a drag would never report its end, and the poller
        // would stay in the dragging state.
        m_topology.poller.setDragging(false);
    }
    // Pop-ups live on the window; they go with the editor that opened them.
    delete m_menu.data();
    delete m_settings.data();
    delete m_help.data();
}

void EditorScreen::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // A show event comes each time the screen reappears; the flag limits the look at the storage
    // to the first one.
    if (m_helpChecked)
        return;
    m_helpChecked = true;
    LocalStorage& storage = m_ui.app.storage;
    // Only whether the key exists counts, not its value. It is written right after opening, so the
    // guide does not come up by itself again even if it is never closed with its button.
    if (!storage.getItem(onboardingKey())) {
        openHelp();
        storage.setItem(onboardingKey(), QStringLiteral("true"));
    }
}

bool EditorScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_renameField && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Escape drops the typed name. Returning true ends the event here, so neither the field
        // nor its parents see the key.
        finishRename(false);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void EditorScreen::onStoreChanged()
{
    // This also runs directly, from the constructor and finishRename(). A pass still waiting would
    // only repeat the same work, so it is dropped.
    m_pendingPanels.cancel();
    const Workflow* w = m_topology.workflows.workflow(m_workflowId);
    if (!w)
        return;
    // The button is hidden during a rename and keeps its old text; finishRename() calls this again
    // once the box is gone.
    if (!m_renameBox->isVisible())
        m_nameButton->setText(w->name);
    m_nameButton->updateGeometry();
    // Undo or a deletion can remove what is selected. The id is dropped without going through
    // select(), because the syncPanels() at the end redraws anyway.
    if (m_selectedNode && !w->node(*m_selectedNode))
        m_selectedNode.reset();
    if (m_selectedEdge && std::none_of(w->edges.begin(), w->edges.end(), [&](const WorkflowEdge& e) { return e.id == *m_selectedEdge; }))
        m_selectedEdge.reset();
    syncPanels();
}

// Shows the stored workflow in the status bar and in exactly one of the three side panels. It
// changes neither the store nor the selection, so it can be called whenever something it reads may
// have changed.
void EditorScreen::syncPanels()
{
    const Workflow* stored = m_topology.workflows.workflow(m_workflowId);
    if (!stored)
        return;
    // Without our network the last results are history: nothing is drawn or counted as healthy meanwhile.
    const bool offline = m_topology.poller.offline();
    const qint64 now = m_ui.app.clock.nowMs();
    m_canvas->setStale(offline ? std::optional<qint64>(now) : std::nullopt);
    // A local copy in both cases. `node` and `edge` below point into it, so they must not be kept
    // after this function returns.
    const Workflow shown = offline ? staleView(*stored) : *stored;
    const Workflow* w = &shown;
    m_statusBar->display(*w, offline);
    const WorkflowNode* node = m_selectedNode ? w->node(*m_selectedNode) : nullptr;
    const WorkflowEdge* edge = nullptr;
    // The connection is looked for only without a node, so a node wins if both ids are set. An id
    // that matches nothing leaves `edge` null and the summary is shown.
    if (!node && m_selectedEdge)
        for (const WorkflowEdge& e : w->edges)
            if (e.id == *m_selectedEdge)
                edge = &e;
    // The three conditions exclude each other and cover every case: node, connection without node,
    // neither.
    m_nodePanel->setVisible(node);
    m_edgePanel->setVisible(!node && edge);
    m_summary->setVisible(!node && !edge);
    if (node)
        m_nodePanel->display(*w, *node, m_ui.app.clock.nowMs());
    else if (edge)
        m_edgePanel->display(*w, *edge);
    else
        m_summary->display(*w);
}

// isHidden() tells whether the panel itself was hidden. isVisible() would also be false when the
// side column is collapsed or the screen is not on show, and the answer would then be wrong.
QWidget* EditorScreen::shownPanel() const
{
    if (!m_nodePanel->isHidden())
        return m_nodePanel;
    if (!m_edgePanel->isHidden())
        return m_edgePanel;
    return m_summary;
}

void EditorScreen::select(const std::optional<QString>& nodeId, const std::optional<QString>& edgeId)
{
    m_selectedNode = nodeId;
    // A node and a connection are never selected together: with a node given, the connection's id
    // is ignored.
    m_selectedEdge = nodeId ? std::nullopt : edgeId;
    // A panel's close button clears the ids while the item is still selected on the canvas. If
    // clearing the scene reports back here with nothing selected, selectedItems() is empty by then
    // and the call does not repeat.
    if (!nodeId && !edgeId && !m_canvas->scene()->selectedItems().isEmpty())
        m_canvas->scene()->clearSelection();
    syncPanels();
}

void EditorScreen::setSidePanelsShown(bool shown)
{
    m_panelsShown = shown;
    m_library->setVisible(shown);
    // The scroll area's parent is the SideColumn. Hiding only the scroll area would leave its
    // fixed width and its line on screen.
    m_side->parentWidget()->setVisible(shown);
    m_panelsButton->setIconName(shown ? QStringLiteral("maximize-2") : QStringLiteral("minimize-2"));
}

QString EditorScreen::saveText() const { return m_saveButton->text(); }
QString EditorScreen::nameText() const { return m_nameButton->text(); }

// Accepts the visible text or the accessible name, so buttons that only show an icon can be found
// too. The first match wins; null when there is none. The save button's text changes with its
// state, but its accessible name stays the same.
Button* EditorScreen::topButton(const QString& textOrName) const
{
    for (Button* b : m_topButtons)
        if (b->text() == textOrName || b->accessibleName() == textOrName)
            return b;
    return nullptr;
}

// Leaving is a change in the store: no workflow is active any more. Nothing is taken down here.
void EditorScreen::back() { m_topology.workflows.setActiveWorkflow(std::nullopt); }

void EditorScreen::startRename()
{
    const Workflow* w = m_topology.workflows.workflow(m_workflowId);
    if (!w)
        return;
    // Filled from the store and not from the button, then selected whole, so typing replaces the
    // old name.
    m_renameField->setText(w->name);
    m_nameButton->hide();
    m_renameBox->show();
    m_renameField->setFocus();
    m_renameField->selectAll();
}

void EditorScreen::finishRename(bool accept)
{
    // A rename ends once: a second call finds the box hidden and does nothing.
    if (m_renameBox->isHidden())
        return;
    const QString name = m_renameField->text().trimmed();
    m_renameBox->hide();
    m_nameButton->show();
    const Workflow* w = m_topology.workflows.workflow(m_workflowId);
    // An empty or unchanged name adds no undo step. Typing " API " over "API" is trimmed to the
    // same name and counts as unchanged.
    if (accept && w && !name.isEmpty() && name != w->name)
        m_undo.push(new RenameWorkflowCommand(m_topology.workflows, m_workflowId, name));
    // Shows the result at once instead of waiting for the scheduled pass, and restores the
    // button's text after a cancel too, when the store reports nothing.
    onStoreChanged();
}

void EditorScreen::openMenu()
{
    // At most one menu at a time: a previous one is removed before the next is built.
    delete m_menu.data();
    QWidget* window = this->window();
    // The button's bottom right corner, 4 px lower, in window coordinates. It goes with the final
    // `true` below, which makes the card's right edge line up with the button's.
    const QPoint at = m_moreButton->mapTo(window, QPoint(m_moreButton->width(), m_moreButton->height() + 4));
    m_menu = new MenuLayer(window, at,
                           {{QStringLiteral("pencil"), QStringLiteral("Renombrar"), [this] { startRename(); }},
                            {QStringLiteral("download"), QStringLiteral("Exportar JSON"), [this] { exportJson(); }},
                            {QStringLiteral("copy"), QStringLiteral("Duplicar"), [this] { duplicate(); }},
                            {QStringLiteral("settings"), QStringLiteral("Ajustes"), [this] { openSettings(); }},
                            {{}, {}, {}, false, true},
                            {QStringLiteral("trash-2"), QStringLiteral("Eliminar"), [this] { confirmDelete(); }, true}},
                           true);
}

void EditorScreen::refresh()
{
    ++m_refreshCount;
    m_topology.poller.refresh();
}

void EditorScreen::openHelp()
{
    // An open guide is left as it is, while the menu and the settings drawer are rebuilt each
    // time.
    if (m_help)
        return;
    m_help = new HelpDialog(window());
}

void EditorScreen::save()
{
    const Status saved = m_topology.workflows.saveNow();
    m_saved = saved.ok();
    // Cancels the reset of an earlier save; if it stayed, saving twice in a row would let the
    // first timer cut the second "Guardado" short.
    m_savedReset.cancel();
    if (!saved)
        m_ui.popups.showToast({QStringLiteral("error"), QStringLiteral("No se pudo guardar"), saved.errorMessage()});
    else
        m_savedReset = m_ui.app.scheduler.schedule(kSavedMs, [this] {
            // Only the label goes back to "Guardar"; nothing is saved at this point.
            m_saved = false;
            syncSaveButton();
        });
    syncSaveButton();
}

void EditorScreen::syncSaveButton()
{
    const QString error = m_topology.workflows.saveError();
    // A save error comes before m_saved, so the button cannot read "Guardado" while the store
    // still reports one. It stays red until a saveStateChanged arrives with the error gone.
    if (!error.isEmpty()) {
        m_saveButton->setText(QStringLiteral("Sin guardar"));
        m_saveButton->setLook(unsavedLook());
        m_saveButton->setToolTip(QStringLiteral("No se guardó: ") + error);
        return;
    }
    m_saveButton->setText(m_saved ? QStringLiteral("Guardado") : QStringLiteral("Guardar"));
    m_saveButton->setLook(savedLook(m_saved));
    // Clears the error text that the branch above may have left behind.
    m_saveButton->setToolTip(QString());
}

void EditorScreen::openSettings()
{
    // Rebuilt on each opening, so two drawers for the same workflow never lie on top of each
    // other.
    delete m_settings.data();
    m_settings = new SettingsDrawer(window(), m_topology.workflows, m_workflowId, m_ui.popups, m_ui.app.clock,
                                    {[this] { m_canvas->applyAutoLayout(); },
                                     [this] {
                                         const Workflow* w = m_topology.workflows.workflow(m_workflowId);
                                         if (!w || w->nodes.isEmpty())
                                             return;
                                         // All the ids go into a single command, so one undo
                                         // brings back the whole canvas and not one node at a
                                         // time. An empty workflow has returned already and adds
                                         // no step.
                                         QStringList ids;
                                         for (const WorkflowNode& n : w->nodes)
                                             ids << n.id;
                                         m_undo.push(new DeleteItemsCommand(m_topology.workflows, m_workflowId, ids, {},
                                                                            QStringLiteral("Limpiar")));
                                         select(std::nullopt, std::nullopt);
                                     },
                                     {}});
}

void EditorScreen::exportJson()
{
    if (const Workflow* w = m_topology.workflows.workflow(m_workflowId)) {
        const ExportFile file = workflowExport(*w);
        saveThroughDialog(m_topology.prompts.askSavePath ? m_topology.prompts : systemPrompts(this), file.fileName,
                          QStringLiteral("JSON (*.json)"), file.bytes);
    }
}

void EditorScreen::exportReport()
{
    if (const Workflow* w = m_topology.workflows.workflow(m_workflowId)) {
        // Unlike the plain export, the report also depends on the moment it is made, taken from
        // the app's clock.
        const ExportFile file = workflowReport(*w, m_ui.app.clock.nowMs());
        saveThroughDialog(m_topology.prompts.askSavePath ? m_topology.prompts : systemPrompts(this), file.fileName,
                          QStringLiteral("JSON (*.json)"), file.bytes);
    }
}

void EditorScreen::duplicate() { m_topology.workflows.duplicateWorkflow(m_workflowId); }

void EditorScreen::confirmDelete()
{
    const Workflow* w = m_topology.workflows.workflow(m_workflowId);
    if (!w)
        return;
    WorkflowStore* store = &m_topology.workflows;
    // The answer comes later, so the callback holds the store and a copy of the id instead of
    // reading them through the screen.
    const QString id = m_workflowId;
    m_ui.popups.confirmDialog({inspector::deleteTitle(w->name), QString(), QStringLiteral("warning"),
                               QStringLiteral("Eliminar"), QStringLiteral("Cancelar"),
                               QColor::fromRgb(theme::color::error)},
                              this, [store, id](ConfirmResult r) {
                                  if (!r.isConfirmed)
                                      return;
                                  // Reached only when the user confirms. The deletion calls the
                                  // store directly rather than pushing a command, so undo does not
                                  // bring the workflow back; the active workflow is then cleared,
                                  // as in back().
                                  store->deleteWorkflow(id);
                                  store->setActiveWorkflow(std::nullopt);
                              });
}

void EditorScreen::addResource(const ResourceEntry& entry) { m_canvas->addFromResource(entry); }

} // namespace corvane
