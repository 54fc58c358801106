/*
 * Builds a modal-like drawer over its window and ties its controls to one workflow's settings in
 * the store. The build methods create the controls section by section; each setting control writes
 * its own change to the store, and the store's changed signal runs sync, which puts the stored
 * values back into the controls. So the store holds the state and the controls mirror it, except
 * for the name and description, which sync leaves alone and save writes. All controls must exist
 * before the first sync, as it uses them without checks. Every way out goes through close, which
 * hides the drawer and defers its deletion.
 */
#include "settingsdrawer.h"

#include "ui/keyboard.h"
#include "ui/button.h"
#include "ui/popups.h"
#include "ui/theme.h"
#include "ui/widgets.h"
#include "panelparts.h"
#include "ui/controls.h"
#include "core/clock.h"
#include "topology/paneltext.h"
#include "topology/workflowstore.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace corvane {

namespace {
const QColor kText = QColor::fromRgb(theme::color::onSurface);
const QColor kLight = QColor::fromRgb(theme::color::bodyText);
const QColor kRed = QColor::fromRgb(theme::color::error);
// The order counts: sync compares entry i with the swatch at index i. The comparison is of plain
// strings, so a stored colour written in another form than cssHex gives rings no swatch.
const QStringList kSwatches = {theme::cssHex(theme::color::accent),  theme::cssHex(theme::color::secondary),
                               theme::cssHex(theme::color::warning), theme::cssHex(theme::color::renderMint),
                               theme::cssHex(theme::color::caution), theme::cssHex(theme::color::error)};

// The opaque panel that holds the controls. Its left pixel column is a border line, which the
// layout's left margin of 1 keeps free of children.
class DrawerPanel final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor::fromRgb(theme::color::card));
        p.fillRect(QRect(0, 0, 1, height()), QColor::fromRgb(theme::color::buttonBorder));
    }
};

// A round colour button that doesn't keep its own choice: a click just goes to the store, and sync
// says which swatch is current. That way two swatches can't both stay marked after a click.
class Swatch final : public QAbstractButton {
public:
    Swatch(const QString& colour, QWidget* parent)
        : QAbstractButton(parent)
        , m_colour(colour)
    {
        setFixedSize(32, 32);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(colour);
        setFocusPolicy(Qt::StrongFocus);
    }
    void setCurrent(bool on)
    {
        m_current = on;
        update();
    }
    bool isCurrent() const { return m_current; }

protected:
    // Keys that pressOnEnter doesn't take go on to QAbstractButton, which is what makes Space
    // press the swatch.
    void keyPressEvent(QKeyEvent* e) override
    {
        if (!pressOnEnter(*this, e))
            QAbstractButton::keyPressEvent(e);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The QRectF centre of a 32 pixel square is (16, 16); the integer QRect would give (15,
        // 15) and the circles would sit off centre.
        const QPointF c = QRectF(rect()).center();
        // One ring serves two states, with the current colour winning over focus: text colour if
        // current, accent if only focused. With radius 15 and a pen of 2 it reaches 16 from the
        // centre, just inside the 32 pixel widget, and leaves a gap of 2 around the disc of radius
        // 12.
        if (m_current || hasFocus()) {
            p.setPen(QPen(m_current ? kText : QColor::fromRgb(theme::color::accent), 2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(c, 15, 15);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(m_colour));
        p.drawEllipse(c, 12, 12);
    }

private:
    QString m_colour;
    bool m_current = false;
};

QLabel* fieldLabel(const QString& text, QWidget* parent) { return makeLabel(text, 12, QFont::Medium, kLight, parent); }
} // namespace

// The drawer is a plain child of the window, outside any layout, so it places itself and watches
// the window for resizes. The store, popups and clock are kept by reference and must outlive it.
SettingsDrawer::SettingsDrawer(QWidget* window, WorkflowStore& store, QString workflowId, PopupHost& popups,
                               const Clock& clock, Actions actions)
    : QWidget(window)
    , m_store(store)
    , m_clock(clock)
    , m_workflowId(std::move(workflowId))
    , m_popups(popups)
    , m_actions(std::move(actions))
{
    // Lets the drawer itself hold the focus, so that Escape still reaches it when no field has it.
    setFocusPolicy(Qt::StrongFocus);
    m_drawer = new DrawerPanel(this);
    auto* outer = new QVBoxLayout(m_drawer);
    outer->setContentsMargins(1, 0, 0, 0);
    outer->setSpacing(0);
    buildHeader(outer);

    auto* scroll = new QScrollArea(m_drawer);
    // Makes the body follow the width of the viewport, so long labels wrap instead of being cut
    // off at the side.
    scroll->setWidgetResizable(true);
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(20, 16, 20, 24);
    col->setSpacing(10);
    scroll->setWidget(body);
    makeTransparent(scroll);
    outer->addWidget(scroll, 1);

    // Reads the id from the member, since the parameter has been moved from by now. The workflow
    // may be null here; buildGeneral then starts with empty fields.
    buildGeneral(body, col, store.workflow(m_workflowId));
    buildMonitoring(body, col);
    buildAlerts(body, col);
    buildAutoLayout(body, col);
    buildDanger(body, col);
    // Takes up spare height below the last section, so that a tall window doesn't spread the
    // controls apart.
    col->addStretch(1);

    connect(&m_store, &WorkflowStore::changed, this, &SettingsDrawer::sync);
    window->installEventFilter(this);
    // Geometry and values are set before show, so the drawer first appears in place and filled in.
    // Focus comes last, once the name field can be seen.
    place();
    sync();
    show();
    raise();
    m_name->setFocus();
}

// Title and buttons go into the outer layout, above the scroll area, so Guardar and the close
// button stay in view however far the body is scrolled.
void SettingsDrawer::buildHeader(QVBoxLayout* outer)
{
    auto* header = new QHBoxLayout;
    header->setContentsMargins(20, 16, 16, 16);
    header->setSpacing(8);
    header->addWidget(makeLabel(QStringLiteral("Ajustes"), 16, QFont::DemiBold, kText, m_drawer), 1);
    auto* saveButton = new Button(QStringLiteral("Guardar"), panels::filledLook(), m_drawer);
    saveButton->setIconName(QStringLiteral("save"));
    connect(saveButton, &QPushButton::clicked, this, &SettingsDrawer::save);
    header->addWidget(saveButton);
    auto* closeButton = new Button(QString(), panels::iconLook(), m_drawer);
    closeButton->setIconName(QStringLiteral("x"));
    // The button shows only an icon, so this name is all a screen reader has to go by.
    closeButton->setAccessibleName(QStringLiteral("Cerrar"));
    connect(closeButton, &QPushButton::clicked, this, &SettingsDrawer::close);
    header->addWidget(closeButton);
    outer->addLayout(header);
    outer->addWidget(panelRule(m_drawer, QColor::fromRgb(theme::color::buttonBorder)));
}

void SettingsDrawer::addSection(QWidget* body, QVBoxLayout* col, const QString& title, const QColor& colour)
{
    col->addSpacing(8);
    col->addWidget(panels::sectionTitle(title, QString(), 11, body, colour));
}

// Makes a label with a switch and files the switch in m_toggles under that label. The label is
// therefore also a key: it must be unique in the drawer, and sync must spell it the same way.
PanelSwitch* SettingsDrawer::switchRow(const QString& label, QWidget* parent, QVBoxLayout* into)
{
    auto* row = new QHBoxLayout;
    QLabel* l = makeLabel(label, 12, QFont::Normal, kLight, parent);
    l->setWordWrap(true);
    row->addWidget(l, 1);
    auto* s = new PanelSwitch(parent);
    s->setAccessibleName(label);
    row->addWidget(s);
    into->addLayout(row);
    m_toggles.insert(label, s);
    return s;
}

// Only the name and description take their first value from w; the swatches get theirs from the
// first sync.
void SettingsDrawer::buildGeneral(QWidget* body, QVBoxLayout* col, const Workflow* w)
{
    addSection(body, col, QStringLiteral("General"));
    col->addWidget(fieldLabel(QStringLiteral("Nombre"), body));
    m_name = new QLineEdit(w ? w->name : QString(), body);
    m_name->setAccessibleName(QStringLiteral("Nombre"));
    col->addWidget(m_name);
    col->addWidget(fieldLabel(QStringLiteral("Descripción"), body));
    m_description = new QPlainTextEdit(w && w->description ? *w->description : QString(), body);
    m_description->setAccessibleName(QStringLiteral("Descripción"));
    // Without this, Tab would type a tab character into the text and the keyboard could not move
    // on to the swatches.
    m_description->setTabChangesFocus(true);
    theme::styleTextArea(m_description);
    // Room for three lines plus 16 pixels for the frame and padding: a line spacing of 17 gives 17
    // * 3 + 16 = 67. It is measured after the styling, so a font set there counts.
    m_description->setFixedHeight(QFontMetrics(m_description->font()).lineSpacing() * 3 + 16);
    col->addWidget(m_description);
    col->addWidget(fieldLabel(QStringLiteral("Color del workflow"), body));
    auto* swatches = new QHBoxLayout;
    swatches->setSpacing(4);
    for (const QString& colour : kSwatches) {
        auto* s = new Swatch(colour, body);
        // The colour is captured by value because the loop variable is gone when the click comes.
        // The ring is not moved here but in sync.
        connect(s, &QAbstractButton::clicked, this, [this, colour] { m_store.updateWorkflowSettings(m_workflowId, {.color = colour}); });
        swatches->addWidget(s);
        m_swatches.append(s);
    }
    swatches->addStretch(1);
    col->addLayout(swatches);
}

void SettingsDrawer::buildMonitoring(QWidget* body, QVBoxLayout* col)
{
    addSection(body, col, QStringLiteral("Monitoreo"));
    col->addWidget(fieldLabel(QStringLiteral("Intervalo de refresh"), body));
    m_interval = new QComboBox(body);
    m_interval->setAccessibleName(QStringLiteral("Intervalo de refresh"));
    // The item data is the interval in milliseconds, which is what gets stored and what sync looks
    // up; "5min" is 300000 and "Manual" is 0.
    for (auto [text, ms] : {std::pair{"30s", 30000}, std::pair{"60s", 60000}, std::pair{"5min", 300000}, std::pair{"Manual", 0}})
        m_interval->addItem(QString::fromLatin1(text), ms);
    // The activated signal comes only from the user's choice, not from setCurrentIndex. With
    // currentIndexChanged, sync would write back to the store what it had just read from it.
    connect(m_interval, &QComboBox::activated, this, [this](int index) {
        m_store.updateWorkflowSettings(m_workflowId, {.pollingIntervalMs = m_interval->itemData(index).toLongLong()});
    });
    col->addWidget(m_interval);
    connect(switchRow(QStringLiteral("Mostrar latencia en aristas"), body, col), &PanelSwitch::toggleRequested, this,
            [this](bool on) { m_store.updateWorkflowSettings(m_workflowId, {.showLatencyLabels = on}); });
    connect(switchRow(QStringLiteral("Mostrar badges de salud en nodos"), body, col), &PanelSwitch::toggleRequested, this,
            [this](bool on) { m_store.updateWorkflowSettings(m_workflowId, {.showHealthBadges = on}); });
}

// The global alerts and the rules every node follows unless it has its own.
void SettingsDrawer::buildAlerts(QWidget* body, QVBoxLayout* col)
{
    addSection(body, col, QStringLiteral("Alertas globales"));
    connect(switchRow(QStringLiteral("Activar alertas del sistema"), body, col), &PanelSwitch::toggleRequested, this,
            [this](bool on) { m_store.updateWorkflowSettings(m_workflowId, {.alertsEnabled = on}); });
    // These rows have their own container so that sync can hide them all in one go while alerts
    // are off. The alert rules further down are outside it and stay visible.
    m_globalRows = new QWidget(body);
    auto* globalCol = new QVBoxLayout(m_globalRows);
    globalCol->setContentsMargins(0, 0, 0, 0);
    globalCol->setSpacing(10);
    // This switch has no setting of its own: it stands for a threshold above 0. Switching on
    // stores 2000 ms, switching off stores 0, and typing 500 in the field below turns it on at the
    // next sync.
    connect(switchRow(QStringLiteral("Alerta si cualquier nodo pasa a unhealthy"), m_globalRows, globalCol),
            &PanelSwitch::toggleRequested, this,
            [this](bool on) { m_store.updateWorkflowSettings(m_workflowId, {.globalLatencyThresholdMs = on ? 2000 : 0}); });
    globalCol->addWidget(fieldLabel(QStringLiteral("Umbral de latencia global (ms)"), m_globalRows));
    m_threshold = new QLineEdit(m_globalRows);
    m_threshold->setValidator(new QIntValidator(0, 1'000'000'000, m_threshold));
    m_threshold->setAccessibleName(QStringLiteral("Umbral de latencia global (ms)"));
    // Each edit is stored as it is typed, so entering 1500 stores 1, 15, 150 and 1500 in turn. The
    // textEdited signal stays silent on setText, so sync can fill the field without causing
    // another write.
    connect(m_threshold, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_store.updateWorkflowSettings(m_workflowId, {.globalLatencyThresholdMs = inspector::wholeFromField(text)});
    });
    globalCol->addWidget(m_threshold);
    col->addWidget(m_globalRows);

    addSection(body, col, QStringLiteral("Reglas de alerta"));
    // One check for both rule fields, so failures and recoveries are held to the same limits. It
    // parses with the same wholeFromField that is used when the accepted text is stored.
    const auto passes = [](const QString& text) { return passesProblem(inspector::wholeFromField(text)); };
    m_failures = new RuleField(QStringLiteral("Fallos seguidos antes de marcar caído"), QString(), passes, 70, body);
    connect(m_failures, &RuleField::accepted, this, [this](const QString& text) {
        m_store.updateWorkflowSettings(m_workflowId, {.failuresToDown = int(inspector::wholeFromField(text))});
    });
    col->addWidget(m_failures);
    m_recovery = new RuleField(QStringLiteral("Pasadas buenas antes de recuperado"), QString(), passes, 70, body);
    connect(m_recovery, &RuleField::accepted, this, [this](const QString& text) {
        m_store.updateWorkflowSettings(m_workflowId, {.passesToRecover = int(inspector::wholeFromField(text))});
    });
    col->addWidget(m_recovery);
    connect(switchRow(QStringLiteral("Solo la causa raíz"), body, col), &PanelSwitch::toggleRequested, this,
            [this](bool on) { m_store.updateWorkflowSettings(m_workflowId, {.rootCauseOnly = on}); });
    connect(switchRow(QStringLiteral("Repetir alertas en cada pasada"), body, col), &PanelSwitch::toggleRequested, this,
            [this](bool on) { m_store.updateWorkflowSettings(m_workflowId, {.repeatAlerts = on}); });
    m_silence = new SilencePicker(QStringLiteral("Silenciar workflow"), body);
    connect(m_silence, &SilencePicker::chosen, this, [this](SilenceChoice choice) {
        // The choice is turned into a stored silence using the time of this click. sync reads the
        // same clock when it displays the silence, so both judge it by the same time.
        m_store.updateWorkflowSettings(m_workflowId, {.silence = silenceFor(choice, m_clock.nowMs())});
    });
    col->addWidget(m_silence);
}

void SettingsDrawer::buildAutoLayout(QWidget* body, QVBoxLayout* col)
{
    addSection(body, col, QStringLiteral("Auto-layout"));
    col->addWidget(fieldLabel(QStringLiteral("Algoritmo de layout"), body));
    m_layout = new QComboBox(body);
    m_layout->setAccessibleName(QStringLiteral("Algoritmo de layout"));
    // Keys are plain ASCII and are what the store keeps; the texts contain arrows and so need
    // fromUtf8.
    for (auto [text, key] : {std::pair{"Dagre (izq → der)", "dagre-lr"}, std::pair{"Tree (arriba → abajo)", "dagre-tb"},
                             std::pair{"Manual", "manual"}})
        m_layout->addItem(QString::fromUtf8(text), QString::fromLatin1(key));
    // Picking an algorithm only stores the preference. Nodes are rearranged from here only by the
    // button below, through the autoLayout action.
    connect(m_layout, &QComboBox::activated, this, [this](int index) {
        m_store.updateWorkflowSettings(m_workflowId, {.layoutAlgorithm = m_layout->itemData(index).toString()});
    });
    col->addWidget(m_layout);
    auto* apply = new Button(QStringLiteral("Aplicar auto-layout ahora"),
                             panels::outlinedLook(theme::color::accent), body);
    apply->setIconName(QStringLiteral("grid-3x3"));
    connect(apply, &QPushButton::clicked, this, [this] {
        // Actions are optional: an empty std::function would throw when called.
        if (m_actions.autoLayout)
            m_actions.autoLayout();
    });
    col->addWidget(apply);
}

void SettingsDrawer::buildDanger(QWidget* body, QVBoxLayout* col)
{
    addSection(body, col, QStringLiteral("Peligro"), kRed);
    auto* clear = new Button(QStringLiteral("Limpiar todos los nodos"),
                             panels::outlinedLook(theme::color::error), body);
    clear->setIconName(QStringLiteral("trash-2"));
    col->addWidget(clear);
    ButtonLook deleteLook = panels::filledLook();
    deleteLook.fill = kRed;
    deleteLook.hoverFill = QColor::fromRgb(theme::color::errorHover);
    auto* remove = new Button(QStringLiteral("Eliminar workflow"), deleteLook, body);
    remove->setIconName(QStringLiteral("trash-2"));
    col->addWidget(remove);

    connect(clear, &QPushButton::clicked, this, [this] {
        // Nothing happens until the dialog reports back, and only a confirmed answer runs the
        // action. The drawer stays open afterwards.
        m_popups.confirmDialog({QStringLiteral("¿Limpiar todos los nodos y aristas?"), QString(), QStringLiteral("warning"),
                                QStringLiteral("Limpiar"), QStringLiteral("Cancelar"), kRed},
                               this, [this](ConfirmResult r) {
                                   if (r.isConfirmed && m_actions.clearNodes)
                                       m_actions.clearNodes();
                               });
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        // Looked up at the click and not when the drawer was built, so the question shows the
        // current stored name. If the workflow is gone, the title gets an empty name.
        const Workflow* current = m_store.workflow(m_workflowId);
        m_popups.confirmDialog({inspector::deleteForeverTitle(current ? current->name : QString()), QString(),
                                QStringLiteral("warning"), QStringLiteral("Eliminar"), QStringLiteral("Cancelar"), kRed},
                               this, [this](ConfirmResult r) {
                                   if (!r.isConfirmed)
                                       return;
                                   // Copies: closing may end this drawer.
                                   const QString id = m_workflowId;
                                   // A reference to the store itself, not to the member, so it
                                   // stays valid after the drawer has ended.
                                   WorkflowStore& store = m_store;
                                   auto deleted = m_actions.deleted;
                                   // Closing first means that closed is sent while the workflow
                                   // still exists. The drawer may still be alive and connected
                                   // during the deletion; sync then finds no workflow and returns.
                                   close();
                                   store.deleteWorkflow(id);
                                   // The active workflow is cleared before the callback runs, so
                                   // whoever is told of the deletion finds no active workflow left
                                   // over from it.
                                   store.setActiveWorkflow(std::nullopt);
                                   if (deleted)
                                       deleted();
                               });
    });
}

// Copies the stored settings into the controls, on every store change and once at the start. It
// must not cause writes, which is why the handlers listen for user input only. Name and
// description are left out, so a change elsewhere doesn't wipe text not yet saved.
void SettingsDrawer::sync()
{
    const Workflow* w = m_store.workflow(m_workflowId);
    // The workflow can be deleted while the drawer is still there; the controls then keep their
    // last values.
    if (!w)
        return;
    const WorkflowSettings& s = w->settings;
    for (int i = 0; i < m_swatches.size(); ++i)
        static_cast<Swatch*>(m_swatches[i])->setCurrent(kSwatches[i] == s.color);
    // An interval that is not in the list gives -1, which leaves the box without a selection
    // instead of showing a wrong one.
    const int interval = m_interval->findData(s.pollingIntervalMs);
    m_interval->setCurrentIndex(interval);
    // These keys must match the labels given to switchRow. The [] operator adds a null entry for
    // an unknown label, and setOn would then be called on a null pointer.
    m_toggles[QStringLiteral("Mostrar latencia en aristas")]->setOn(s.showLatencyLabels);
    m_toggles[QStringLiteral("Mostrar badges de salud en nodos")]->setOn(s.showHealthBadges);
    m_toggles[QStringLiteral("Activar alertas del sistema")]->setOn(s.alertsEnabled);
    m_toggles[QStringLiteral("Alerta si cualquier nodo pasa a unhealthy")]->setOn(s.globalLatencyThresholdMs > 0);
    m_globalRows->setVisible(s.alertsEnabled);
    // While the user is typing, the text is replaced only if it means another number than the
    // stored one. Setting it after every keystroke would throw the cursor to the end; a change
    // from the switch, say from 500 to 0, still gets through.
    if (!m_threshold->hasFocus() || inspector::wholeFromField(m_threshold->text()) != s.globalLatencyThresholdMs)
        m_threshold->setText(QString::number(s.globalLatencyThresholdMs));
    m_layout->setCurrentIndex(m_layout->findData(s.layoutAlgorithm));
    m_failures->display(QString::number(s.failuresToDown));
    m_recovery->display(QString::number(s.passesToRecover));
    m_toggles[QStringLiteral("Solo la causa raíz")]->setOn(s.rootCauseOnly);
    m_toggles[QStringLiteral("Repetir alertas en cada pasada")]->setOn(s.repeatAlerts);
    m_silence->display(s.silence, m_clock.nowMs());
}

PanelSwitch* SettingsDrawer::toggle(const QString& label) const { return m_toggles.value(label); }
// Asks for the rows' own hidden flag. isVisible would also be false whenever the drawer or its
// window is not on screen.
bool SettingsDrawer::thresholdShown() const { return !m_globalRows->isHidden(); }
// An index out of range gives null.
QWidget* SettingsDrawer::swatch(int index) const { return m_swatches.value(index); }

// Searches everything below the panel, header and scrolled body alike, and returns the first
// button whose text is exactly the same, or null.
Button* SettingsDrawer::button(const QString& text) const
{
    for (Button* b : m_drawer->findChildren<Button*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// A name that is blank after trimming is skipped and the old one stays: "  Red  " is saved as
// "Red", "   " not at all. The description is stored as typed, and may be empty.
void SettingsDrawer::save()
{
    const QString name = m_name->text().trimmed();
    if (!name.isEmpty())
        m_store.renameWorkflow(m_workflowId, name);
    m_store.setWorkflowDescription(m_workflowId, m_description->toPlainText());
    close();
}

// Discards unsaved name and description text; save stores them before it calls this.
void SettingsDrawer::close()
{
    // Deletion waits for the event loop, so a second call can arrive in the meantime. The flag
    // keeps closed from being sent twice.
    if (m_closing)
        return;
    m_closing = true;
    hide();
    emit closed();
    // Often called from the click of a button inside this drawer; deleting at once would destroy
    // that button while its signal is still being sent.
    deleteLater();
}

// Covers the whole window and puts the panel at the right: in a window 1280 wide it starts at 1280
// - 380 = 900.
void SettingsDrawer::place()
{
    setGeometry(parentWidget()->rect());
    m_drawer->setGeometry(width() - kWidth, 0, kWidth, height());
}

bool SettingsDrawer::eventFilter(QObject* watched, QEvent* event)
{
    // The window already has its new size when this event arrives, so place reads the right
    // rectangle. The event is only observed and goes on to the window.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void SettingsDrawer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Darkens just the part left of the panel, which paints its own background. An alpha of 102
    // out of 255 is 40 %.
    p.fillRect(QRect(0, 0, width() - kWidth, height()), theme::withAlpha(theme::color::black, 102));
}

void SettingsDrawer::mousePressEvent(QMouseEvent* e)
{
    // Presses that a child doesn't take also end up here, such as one on an empty spot of the
    // panel, so the position has to be checked. The base class isn't called, as it would ignore
    // the event and let it through to the window behind.
    if (!m_drawer->geometry().contains(e->position().toPoint()))
        close();
}

bool SettingsDrawer::focusNextPrevChild(bool next)
{
    // Tab stays in the drawer, in reading order.
    moveFocusWithin(m_drawer, next);
    // Children pass Tab up to this override. Returning true tells Qt that the focus is dealt with,
    // so it doesn't go looking for a widget in the window behind.
    return true;
}

void SettingsDrawer::keyPressEvent(QKeyEvent* e)
{
    // Must come before the Escape check: when it takes the key, Escape only leaves the field and
    // the drawer stays open for a second press.
    if (leaveFieldOnEscape(this, e))
        return;
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace corvane
