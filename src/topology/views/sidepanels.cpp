/*
 * Builds the read-outs around a workflow canvas: a panel for one node, one for one edge, one for
 * the whole workflow, and a status strip. The constructors lay out the widgets once, and later
 * display() calls fill them from a workflow. The node and edge panels and the strip compare the
 * new data with what they last showed and skip work when nothing differs; the summary rewrites its
 * labels on each call. Edits travel the other way: rule fields and switches send a patch to
 * WorkflowStore, addressed by the ids in m_shown, while closing, removing, retyping and exporting
 * go through callbacks given to the constructors. An edit does not touch m_shown, so display() has
 * to be called again to bring the stored result back.
 */
#include "sidepanels.h"

#include "ui/keyboard.h"
#include "ui/button.h"
#include "core/statecolours.h"
#include "ui/theme.h"
#include "ui/toggleswitch.h"
#include "ui/widgets.h"
#include "panelparts.h"
#include "ui/controls.h"
#include "topology/canvasstyle.h"
#include "topology/exports.h"
#include "topology/healthpolling.h"
#include "topology/paneltext.h"
#include "topology/workflowstore.h"

#include <QKeyEvent>
#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace corvane {

namespace {
// QColor::fromRgb ignores any alpha in its argument, so these four are opaque; tints are made
// separately with the withAlpha helpers.
const QColor kText = QColor::fromRgb(theme::color::onSurface);
const QColor kGrey = QColor::fromRgb(theme::color::outline);
const QColor kMuted = QColor::fromRgb(theme::color::outlineVariant);
const QColor kLight = QColor::fromRgb(theme::color::bodyText);

// Header of a panel: dot, caption, title, subtitle and the close button.
struct Header {
    DotWidget* dot;
    QLabel* caption;
    QLabel* title;
    QLabel* subtitle;
};
// Adds the header row to col and returns its widgets so that the calling panel can keep the
// pointers and fill the texts in display(); until then the labels are empty. The pointers are
// borrowed, since the widgets belong to panel through Qt parenting.
Header addHeader(QWidget* panel, QVBoxLayout* col, std::function<void()> close)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    auto* captionRow = new QHBoxLayout;
    captionRow->setSpacing(6);
    Header h;
    h.dot = new DotWidget(6, panel);
    captionRow->addWidget(h.dot);
    h.caption = makeLabel(QString(), 10, QFont::DemiBold, kGrey, panel);
    captionRow->addWidget(h.caption, 1);
    text->addLayout(captionRow);
    h.title = makeLabel(QString(), 15, QFont::DemiBold, kText, panel);
    h.title->setWordWrap(true);
    text->addWidget(h.title);
    h.subtitle = makeLabel(QString(), 11, QFont::Normal, kGrey, panel);
    h.subtitle->setWordWrap(true);
    text->addWidget(h.subtitle);
    row->addLayout(text, 1);
    auto* closeButton = new Button(QString(), panels::iconLook(), panel);
    closeButton->setIconName(QStringLiteral("x"));
    closeButton->setAccessibleName(QStringLiteral("Cerrar"));
    // The lambda keeps its own copy of the callback because it outlives this function. The test
    // matters because calling an empty std::function throws, and panel as context ends the
    // connection together with the panel.
    QObject::connect(closeButton, &QPushButton::clicked, panel, [close] {
        if (close)
            close();
    });
    // Top alignment keeps the button beside the caption when the title or subtitle wraps to more
    // lines; without it the button would be centred in the taller row.
    row->addWidget(closeButton, 0, Qt::AlignTop);
    col->addLayout(row);
    return h;
}

QVBoxLayout* panelColumn(QWidget* panel)
{
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(12);
    return col;
}

// A value that takes the width its cell gives and is cut in the middle beyond it (an address keeps both ends);
// the whole text is its tool tip then.
class FittedValue final : public QLabel {
public:
    explicit FittedValue(QWidget* parent) : QLabel(parent)
    {
        // Plain text stops QLabel from guessing at rich text, so characters that look like markup
        // are shown as they are.
        setTextFormat(Qt::PlainText);
        // With the Ignored policy the layout disregards the width of the text. Otherwise a long
        // value would widen its column, and fit() would have nothing to cut.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    // Values must come in here and not through setText(): a text set directly would miss m_full
    // and be overwritten by the older one at the next resize.
    void setFullText(const QString& text)
    {
        m_full = text;
        fit();
    }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QLabel::resizeEvent(e);
        fit();
    }

private:
    // Cuts from m_full each time, not from the text on show, so a label that grows wider gets its
    // lost characters back. The width is held at 1 or more for the time before layout has given
    // the label any. An uncut value clears the tool tip.
    void fit()
    {
        const QString shown = fontMetrics().elidedText(m_full, Qt::ElideMiddle, std::max(1, width()));
        QLabel::setText(shown);
        setToolTip(shown == m_full ? QString() : m_full);
    }
    QString m_full;
};

// Stacks a small grey name over its value in one grid cell and returns the value label for
// display() to fill. A caller may pass its own label, as the service URL does with FittedValue; it
// then gets the same font and colour as the default one.
QLabel* factPair(QGridLayout* grid, int row, int column, const QString& name, QWidget* parent, QLabel* value = nullptr)
{
    auto* cell = new QVBoxLayout;
    cell->setSpacing(2);
    cell->addWidget(makeLabel(name, 10, QFont::Normal, kGrey, parent));
    if (value) {
        value->setFont(theme::sans(12, QFont::Medium));
        setLabelColour(value, kText);
    } else {
        value = makeLabel(QString(), 12, QFont::Medium, kText, parent);
    }
    cell->addWidget(value);
    grid->addLayout(cell, row, column);
    return value;
}

// Takes the colour by value, so the caller's stays unchanged. The alpha runs from 0 (transparent)
// to 255 (opaque).
QColor withAlpha(QColor c, int alpha255)
{
    c.setAlpha(alpha255);
    return c;
}

// One connection type in the edge panel: dot, label and description; the current one in its colour.
class TypeOption final : public QAbstractButton {
public:
    TypeOption(const ConnectionTypeInfo& info, QWidget* parent)
        : QAbstractButton(parent)
        , m_info(info)
    {
        // The label is painted by hand and never set as the button's text, so assistive tools need
        // the name given here.
        setAccessibleName(info.label);
        setToolTip(info.description);
        setCursor(Qt::PointingHandCursor);
        // WA_Hover makes Qt repaint the widget when the pointer enters or leaves, which the
        // underMouse() test in paintEvent() relies on.
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::StrongFocus);
        // Matches the fixed coordinates in paintEvent(): the label starts at 4 and the description
        // ends at 21 + 13 = 34, which leaves 4 pixels above and below. Changing the height means
        // changing those too.
        setFixedHeight(38);
    }
    QString key() const { return m_info.key; }
    // Marks the option as the edge's present type and repaints on a real change. A click does not
    // call this; the mark follows the displayed edge through EdgePanel::restyleTypes().
    void setCurrent(bool current)
    {
        if (current != m_current) {
            m_current = current;
            update();
        }
    }
    bool isCurrent() const { return m_current; }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // A key that pressOnEnter() does not take goes on to QAbstractButton, which keeps its
        // usual handling such as pressing with Space.
        if (!pressOnEnter(*this, e))
            QAbstractButton::keyPressEvent(e);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor colour(m_info.colour);
        // The half-pixel inset centres the 1 pixel focus outline on whole pixels, so it stays
        // sharp and inside the widget.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(hasFocus() ? QPen(theme::withAlpha(theme::color::accent, 160), 1) : QPen(Qt::NoPen));
        // The current state wins over hover, so the chosen type keeps its tint under the pointer.
        // An alpha of 0x18 is 24 of 255, about 9 percent.
        p.setBrush(m_current      ? withAlpha(colour, 0x18)
                   : underMouse() ? theme::withAlpha(theme::color::primary, 15)
                                  : QColor(Qt::transparent));
        p.drawRoundedRect(r, 6, 6);
        p.setPen(Qt::NoPen);
        p.setBrush(m_current ? colour : kMuted);
        // The centre at y 13 is the middle of the label's row, which starts at 4 and is 18 high: 4
        // + 9 = 13.
        p.drawEllipse(QPointF(14, 13), 3.5, 3.5);
        p.setFont(theme::sans(12, QFont::Medium));
        p.setPen(m_current ? colour : kLight);
        // The text starts at 26, to the right of the dot, and its width of width() - 30 leaves 4
        // pixels free at the right edge. A longer text is clipped there, not wrapped; the
        // description is also in the tool tip.
        p.drawText(QRectF(26, 4, width() - 30, 18), Qt::AlignLeft | Qt::AlignVCenter, m_info.label);
        p.setFont(theme::sans(9));
        p.setPen(kGrey);
        p.drawText(QRectF(26, 21, width() - 30, 13), Qt::AlignLeft | Qt::AlignVCenter, m_info.description);
    }

private:
    ConnectionTypeInfo m_info;
    bool m_current = false;
};
} // namespace

// The build calls run in the order the blocks appear from top to bottom. The store is held by
// reference and must outlive the panel, because the rule handlers write to it.
NodePanel::NodePanel(WorkflowStore& store, std::function<void()> close, std::function<void()> remove, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
{
    QVBoxLayout* col = panelColumn(this);
    const Header h = addHeader(this, col, std::move(close));
    m_dot = h.dot;
    m_caption = h.caption;
    m_label = h.title;
    m_provider = h.subtitle;

    m_pill = new StatusPill(this);
    col->addWidget(m_pill, 0, Qt::AlignLeft);
    m_affected = makeLabel(QString(), 11, QFont::Medium, QColor::fromRgb(theme::color::warning), this);
    m_affected->setWordWrap(true);
    // Hidden until display() finds another node that this one is affected by.
    m_affected->hide();
    col->addWidget(m_affected);

    buildFacts(col);
    buildLatency(col);
    buildDetails(col);
    buildRules(col);

    m_remove = panels::removeButton(QStringLiteral("Quitar del workflow"), remove, this);
    col->addWidget(m_remove);
    // The stretch takes the spare height, so the blocks stay together at the top instead of
    // spreading over a tall panel.
    col->addStretch(1);
}

void NodePanel::buildFacts(QVBoxLayout* col)
{
    Panel* facts = panels::tile(this);
    auto* grid = new QGridLayout(facts);
    grid->setContentsMargins(12, 10, 12, 10);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    // The index in m_facts is the contract with display(): 0 provider, 1 type, 2 last checked, 3
    // service URL.
    m_facts[0] = factPair(grid, 0, 0, QStringLiteral("Provider"), facts);
    m_facts[1] = factPair(grid, 0, 1, QStringLiteral("Type"), facts);
    m_facts[2] = factPair(grid, 1, 0, QStringLiteral("Last Checked"), facts);
    // Slot 3 and m_url are the same label. It is kept a second time because its text has to go
    // through FittedValue::setFullText().
    m_url = new FittedValue(facts);
    m_facts[3] = factPair(grid, 1, 1, QStringLiteral("Service URL"), facts, m_url);
    // Equal stretch halves the tile. The URL label asks for no width of its own, so without a
    // stretch its column could be squeezed by the other one.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    col->addWidget(facts);
}

void NodePanel::buildLatency(QVBoxLayout* col)
{
    col->addWidget(panels::sectionTitle(QStringLiteral("Latencia"), QStringLiteral("activity"), 10, this));
    Panel* latency = panels::tile(this);
    auto* latencyRow = new QHBoxLayout(latency);
    latencyRow->setContentsMargins(12, 10, 12, 10);
    m_latency = makeLabel(QString(), 22, QFont::DemiBold, kText, latency, true);
    latencyRow->addWidget(m_latency);
    col->addWidget(latency);

    // Title and tile are both kept as members because display() hides the pair when there is too
    // little history to draw.
    m_historyTitle = panels::sectionTitle(QStringLiteral("Historial de latencia"), QString(), 10, this);
    col->addWidget(m_historyTitle);
    m_historyTile = panels::tile(this);
    auto* historyRow = new QHBoxLayout(m_historyTile);
    historyRow->setContentsMargins(12, 10, 12, 10);
    m_spark = new SparklineWidget(QSize(200, 40), 1.5, m_historyTile);
    historyRow->addWidget(m_spark);
    historyRow->addStretch(1);
    col->addWidget(m_historyTile);
}

// The endpoint, the tags and the alert box.
void NodePanel::buildDetails(QVBoxLayout* col)
{
    m_endpointTitle = panels::sectionTitle(QStringLiteral("Health Endpoint"), QString(), 10, this);
    col->addWidget(m_endpointTitle);
    m_endpoint = makeLabel(QString(), 10, QFont::Normal, kLight, this, true);
    m_endpoint->setWordWrap(true);
    m_endpoint->setTextInteractionFlags(Qt::TextSelectableByMouse);
    col->addWidget(m_endpoint);

    m_tagsTitle = panels::sectionTitle(QStringLiteral("Tags"), QStringLiteral("tag"), 10, this);
    col->addWidget(m_tagsTitle);
    // The tags get a widget of their own so that display() can empty and hide the row without
    // touching the column around it.
    m_tags = new QWidget(this);
    auto* tagsRow = new QHBoxLayout(m_tags);
    tagsRow->setContentsMargins(0, 0, 0, 0);
    tagsRow->setSpacing(6);
    col->addWidget(m_tags);

    // alertBox() hands back the label for the message through the second argument; display()
    // writes to that label and shows or hides the box itself.
    m_alert = panels::alertBox(this, &m_alertText);
    col->addWidget(m_alert);
}

// The node's own rules; an empty threshold follows the workflow's.
void NodePanel::buildRules(QVBoxLayout* col)
{
    col->addWidget(panels::sectionTitle(QStringLiteral("Alertas del nodo"), QStringLiteral("bell"), 10, this));
    Panel* rules = panels::tile(this);
    auto* rulesCol = new QVBoxLayout(rules);
    rulesCol->setContentsMargins(12, 10, 12, 10);
    rulesCol->setSpacing(10);
    // The check returns the text of a problem, or an empty string when there is none. Blank input
    // passes before any parsing, because it means that the node has no threshold of its own.
    const auto passes = [](const QString& text) { return text.trimmed().isEmpty() ? QString() : passesProblem(inspector::wholeFromField(text)); };
    m_failures = new RuleField(QStringLiteral("Fallos seguidos para caído"), QString(), passes, 70, rules);
    m_recovery = new RuleField(QStringLiteral("Pasadas buenas para recuperado"), QString(), passes, 70, rules);
    // Blank is allowed here as well and stands for "any", which is why the same word is the
    // placeholder.
    m_expected = new RuleField(QStringLiteral("Estado esperado"), QStringLiteral("any"), [](const QString& text) {
        return text.trimmed().isEmpty() ? QString() : expectedStatusProblem(text);
    }, 110, rules);
    m_expected->field()->setToolTip(QStringLiteral("any · 2xx · 2xx-3xx · o códigos: 200, 204"));
    m_silence = new SilencePicker(QStringLiteral("Silenciar"), rules);
    for (QWidget* w : {static_cast<QWidget*>(m_failures), static_cast<QWidget*>(m_recovery), static_cast<QWidget*>(m_expected),
                       static_cast<QWidget*>(m_silence)})
        rulesCol->addWidget(w);
    col->addWidget(rules);
    // The ids are read when an edit arrives, not when the panel is built, so one set of
    // connections serves whichever node was displayed last. Before the first display() there is no
    // node to address and the edit is dropped. Each handler below names a single member of the
    // patch and leaves the others at their defaults.
    const auto patch = [this](NodeAlertsPatch p) {
        if (m_shown)
            m_store.updateNodeAlerts(m_shown->workflowId, m_shown->id, p);
    };
    connect(m_failures, &RuleField::accepted, this, [patch](const QString& text) {
        // Blank input is sent as 0, and anything else as its parsed number: "3" gives 3, while ""
        // or spaces give 0. The recovery field follows the same rule.
        patch({.failuresToDown = text.trimmed().isEmpty() ? 0 : int(inspector::wholeFromField(text))});
    });
    connect(m_recovery, &RuleField::accepted, this, [patch](const QString& text) {
        patch({.passesToRecover = text.trimmed().isEmpty() ? 0 : int(inspector::wholeFromField(text))});
    });
    connect(m_expected, &RuleField::accepted, this, [patch](const QString& text) {
        // The reverse of display(), which shows a stored "any" as an empty field: blank goes back
        // to the store as "any", other text without its outer spaces.
        patch({.expectedStatus = text.trimmed().isEmpty() ? QStringLiteral("any") : text.trimmed()});
    });
    connect(m_silence, &SilencePicker::chosen, this, [this, patch](SilenceChoice choice) {
        patch({.silence = silenceFor(choice, m_shownAt)});
    });
}

// Refreshes the panel for one node. It can be called often, because the widgets are touched only
// when the node, the workflow settings or the name of the affecting node differ, or when a minute
// has passed since the last refresh. With a refresh at 100000 ms, a call at 159999 returns early
// for equal data and one at 160000 redraws.
void NodePanel::display(const Workflow& w, const WorkflowNode& n, qint64 nowMs)
{
    // The id in affectedBy is looked up first, so a node that is no longer in the workflow gives
    // an empty name and thereby hides the notice. The name belongs to another node and can change
    // without n, hence its own place in the comparison below.
    const QString rootName = n.affectedBy && w.node(*n.affectedBy) ? inspector::nodeName(w, *n.affectedBy) : QString();
    // "Last Checked" ages with the clock; a minute is the finest step it shows.
    if (m_shown && *m_shown == n && m_shownSettings == w.settings && m_shownRoot == rootName && m_shownAt >= 0 &&
        nowMs - m_shownAt < 60000)
        return;
    // The copies are taken before the widgets are written, so that the rule handlers, which read
    // m_shown, already address the new node. The settings are kept too because the placeholders
    // below come from them.
    m_shown = n;
    m_shownSettings = w.settings;
    m_shownRoot = rootName;
    m_shownAt = nowMs;
    m_affected->setText(rootName.isEmpty() ? QString() : QStringLiteral("afectado por ") + rootName);
    m_affected->setVisible(!rootName.isEmpty());
    // The field holds the node's own value only. When there is none it stays empty and the
    // workflow's value shows through as the placeholder, so the number in force can be read either
    // way.
    m_failures->field()->setPlaceholderText(QString::number(w.settings.failuresToDown));
    m_failures->display(n.failuresToDown ? QString::number(*n.failuresToDown) : QString());
    m_recovery->field()->setPlaceholderText(QString::number(w.settings.passesToRecover));
    m_recovery->display(n.passesToRecover ? QString::number(*n.passesToRecover) : QString());
    m_expected->display(n.expectedStatus == u"any" ? QString() : n.expectedStatus);
    m_silence->display(n.silence, nowMs);
    const QColor colour = inspector::healthColour(n.health);
    m_dot->setColour(colour, false);
    m_caption->setText(canvas::resourceCaption(n.resourceType));
    m_label->setText(n.label);
    m_provider->setText(n.provider);
    m_pill->set(n.health.toUpper(), colour, inspector::healthTint(n.health));
    const inspector::NodeFacts facts = inspector::nodeFacts(n, nowMs);
    m_facts[0]->setText(facts.provider);
    m_facts[1]->setText(facts.type);
    m_facts[2]->setText(facts.lastChecked);
    // FittedValue is private to this source file, so it is reached by a cast, which holds because
    // buildFacts() creates the label with that type.
    static_cast<FittedValue*>(m_url)->setFullText(facts.serviceUrl);
    m_latency->setText(inspector::latencyMsText(n.latencyMs));
    // A line needs two points; with none or one the title and the tile are hidden together.
    const bool history = n.latencyHistory.size() >= 2;
    m_historyTitle->setVisible(history);
    m_historyTile->setVisible(history);
    m_spark->setValues(n.latencyHistory, QColor::fromRgb(theme::color::secondary));
    const bool endpoint = n.healthEndpoint.has_value();
    m_endpointTitle->setVisible(endpoint);
    m_endpoint->setVisible(endpoint);
    // A note about the probe address goes on its own line under the endpoint. Without an endpoint
    // the label is hidden, so a note alone is not seen.
    const ProbeAddressNote note = probeAddressNote(n);
    m_endpoint->setText(note.text.isEmpty() ? n.healthEndpoint.value_or(QString())
                                            : n.healthEndpoint.value_or(QString()) + QStringLiteral("\n") + note.text);
    // The chips are rebuilt on each refresh; without clearing, the tags of earlier nodes would
    // stay in the row.
    clearLayout(m_tags->layout());
    for (const QString& tag : n.tags)
        m_tags->layout()->addWidget(makeChip(tag, theme::cssHex(theme::color::bodyText),
                                             theme::cssRgba(theme::color::primary, 0.08), 10));
    // Added after the chips so that they keep their own width at the left. The cast is needed
    // because addStretch() belongs to the box layouts and not to QLayout.
    static_cast<QHBoxLayout*>(m_tags->layout())->addStretch(1);
    m_tagsTitle->setVisible(!n.tags.isEmpty());
    m_tags->setVisible(!n.tags.isEmpty());
    // An empty text means that this health needs no alert, and the box is hidden with it.
    const QString alert = inspector::nodeAlertText(n.health);
    m_alert->setVisible(!alert.isEmpty());
    m_alertText->setText(alert);
}

QString NodePanel::labelText() const { return m_label->text(); }
QString NodePanel::healthText() const { return m_pill->text(); }
QString NodePanel::latencyText() const { return m_latency->text(); }
// isHidden() tests the widget's own flag, so the answer is right even while the panel or its
// window is not on screen; isVisible() would be false then. The other accessors here use it for
// the same reason.
QString NodePanel::alertText() const { return m_alert->isHidden() ? QString() : m_alertText->text(); }
QString NodePanel::affectedText() const { return m_affected->isHidden() ? QString() : m_affected->text(); }
bool NodePanel::sparklineShown() const { return !m_historyTile->isHidden(); }

// Alert edits go straight to the store, while a change of connection type is handed to retype.
// That callback is kept as a member because the option buttons call it long after construction.
// The store reference must outlive the panel.
EdgePanel::EdgePanel(WorkflowStore& store, std::function<void()> close, std::function<void()> remove,
                     std::function<void(const QString&)> retype, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_retype(std::move(retype))
{
    QVBoxLayout* col = panelColumn(this);
    const Header h = addHeader(this, col, std::move(close));
    m_dot = h.dot;
    m_caption = h.caption;
    m_title = h.title;
    m_ends = h.subtitle;

    buildLatency(col);
    col->addWidget(panels::sectionTitle(QStringLiteral("Estado"), QString(), 10, this));
    m_pill = new StatusPill(this);
    col->addWidget(m_pill, 0, Qt::AlignLeft);

    buildTypes(col);
    buildAlerts(col);

    m_alert = panels::alertBox(this, &m_alertText);
    col->addWidget(m_alert);
    m_remove = panels::removeButton(QStringLiteral("Eliminar arista"), remove, this);
    col->addWidget(m_remove);
    col->addStretch(1);
}

void EdgePanel::buildLatency(QVBoxLayout* col)
{
    col->addWidget(panels::sectionTitle(QStringLiteral("Latencia combinada"), QStringLiteral("activity"), 10, this));
    Panel* sparkTile = panels::tile(this);
    auto* sparkRow = new QHBoxLayout(sparkTile);
    sparkRow->setContentsMargins(12, 10, 12, 10);
    m_spark = new SparklineWidget(QSize(240, 48), 1.5, sparkTile);
    sparkRow->addWidget(m_spark);
    sparkRow->addStretch(1);
    col->addWidget(sparkTile);

    col->addWidget(panels::sectionTitle(QStringLiteral("Latencia"), QStringLiteral("clock"), 10, this));
    Panel* ends = panels::tile(this);
    auto* grid = new QGridLayout(ends);
    grid->setContentsMargins(12, 10, 12, 10);
    m_source = factPair(grid, 0, 0, QStringLiteral("Source"), ends);
    m_target = factPair(grid, 0, 1, QStringLiteral("Target"), ends);
    col->addWidget(ends);
}

void EdgePanel::buildTypes(QVBoxLayout* col)
{
    col->addWidget(panels::sectionTitle(QStringLiteral("Tipo de conexión"), QString(), 10, this));
    Panel* types = panels::tile(this);
    auto* typeCol = new QVBoxLayout(types);
    typeCol->setContentsMargins(6, 6, 6, 6);
    typeCol->setSpacing(2);
    // Creates one option per known connection type, in the order of the list. They are also kept
    // in m_types, where restyleTypes() and typeButton() look them up by key.
    for (const ConnectionTypeInfo& t : connectionTypes()) {
        auto* b = new TypeOption(t, types);
        // The key is copied into the lambda because t refers to the loop's current element.
        // Clicking the type that the edge already has does nothing; with no edge displayed yet,
        // the choice is still passed on.
        connect(b, &QAbstractButton::clicked, this, [this, key = t.key] {
            if (m_retype && (!m_shown || m_shown->connectionType != key))
                m_retype(key);
        });
        typeCol->addWidget(b);
        m_types.append(b);
    }
    col->addWidget(types);
}

// The switch, the threshold and the downtime rule, each stored as it is changed.
void EdgePanel::buildAlerts(QVBoxLayout* col)
{
    col->addWidget(panels::sectionTitle(QStringLiteral("Alertas"), QStringLiteral("bell"), 10, this));
    Panel* alerts = panels::tile(this);
    auto* alertCol = new QVBoxLayout(alerts);
    alertCol->setContentsMargins(12, 10, 12, 10);
    alertCol->setSpacing(10);
    auto* alertsRow = new QHBoxLayout;
    alertsRow->addWidget(makeLabel(QStringLiteral("Activar alertas"), 12, QFont::Normal, kLight, alerts), 1);
    m_alerts = new PanelSwitch(alerts);
    m_alerts->setAccessibleName(QStringLiteral("Activar alertas"));
    alertsRow->addWidget(m_alerts);
    alertCol->addLayout(alertsRow);
    // The threshold and the downtime rule share one container, so that display() can hide both
    // with a single call when the edge's alerts are off.
    m_alertRows = new QWidget(alerts);
    auto* rows = new QVBoxLayout(m_alertRows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(10);
    // Unlike the node's thresholds, this one has no special case for blank input: whatever is
    // typed is parsed and judged by latencyProblem().
    m_threshold = new RuleField(QStringLiteral("Latencia > ms"), QString(),
                                [](const QString& text) { return latencyProblem(inspector::wholeFromField(text)); }, 90, m_alertRows);
    rows->addWidget(m_threshold);
    auto* downRow = new QHBoxLayout;
    downRow->addWidget(makeLabel(QStringLiteral("Alerta si destino cae"), 12, QFont::Normal, kLight, m_alertRows), 1);
    m_downtime = new PanelSwitch(m_alertRows);
    m_downtime->setAccessibleName(QStringLiteral("Alerta si destino cae"));
    downRow->addWidget(m_downtime);
    rows->addLayout(downRow);
    alertCol->addWidget(m_alertRows);
    col->addWidget(alerts);

    // The handler only passes the wish to the store; the stored state comes back to the switch
    // through setOn() in display(). The downtime switch works the same way.
    connect(m_alerts, &PanelSwitch::toggleRequested, this, [this](bool on) {
        if (m_shown)
            m_store.updateEdgeAlerts(m_shown->workflowId, m_shown->id, {.alertEnabled = on});
    });
    connect(m_downtime, &PanelSwitch::toggleRequested, this, [this](bool on) {
        if (m_shown)
            m_store.updateEdgeAlerts(m_shown->workflowId, m_shown->id, {.downtimeAlert = on});
    });
    connect(m_threshold, &RuleField::accepted, this, [this](const QString& text) {
        if (m_shown)
            m_store.updateEdgeAlerts(m_shown->workflowId, m_shown->id, {.latencyThresholdMs = inspector::wholeFromField(text)});
    });
}

// Refreshes the panel for one edge, or returns early when the edge, the combined latency and the
// names of its ends all match what is on show.
void EdgePanel::display(const Workflow& workflow, const WorkflowEdge& e)
{
    // Worked out from the workflow as well as the edge, so it can change while the edge compares
    // equal. Keeping it in m_combined and comparing it lets the sparkline move on in that case.
    const QList<qint64> combined = inspector::combinedLatency(workflow, e);
    // The ends are named by their nodes' labels, which change without the edge.
    const QString ends = inspector::edgeEnds(workflow, e);
    if (m_shown && *m_shown == e && combined == m_combined && ends == m_ends->text())
        return;
    m_shown = e;
    m_combined = combined;
    // Two colours run side by side: the connection type colours the dot and the sparkline, the
    // status colours the pill, whose background is the same colour at 0x15, or 21 of 255.
    const QColor type(connectionColour(e.connectionType));
    m_dot->setColour(type, false);
    m_caption->setText(inspector::connectionCaption(e.connectionType));
    m_title->setText(inspector::edgeTitle(workflow, e));
    m_ends->setText(ends);
    m_spark->setValues(combined, type);
    m_source->setText(inspector::latencyMsText(e.sourceLatencyMs));
    m_target->setText(inspector::latencyMsText(e.targetLatencyMs));
    const QColor status = canvas::edgeStatusColour(e.edgeStatus);
    m_pill->set(e.edgeStatus.toUpper(), status, withAlpha(status, 0x15));
    m_alerts->setOn(e.alertEnabled);
    // The rules below are filled even while their rows are hidden, so they hold the right values
    // as soon as alerts are turned on.
    m_alertRows->setVisible(e.alertEnabled);
    m_downtime->setOn(e.downtimeAlert);
    m_threshold->display(QString::number(e.latencyThresholdMs));
    const QString alert = inspector::edgeAlertText(e.edgeStatus);
    m_alert->setVisible(!alert.isEmpty());
    m_alertText->setText(alert);
    // Must come after m_shown is set, since the options are marked by comparing their keys with
    // it.
    restyleTypes();
}

// Marks the option whose key is the shown edge's type and clears the others; with no edge shown,
// none is marked. The casts hold because buildTypes() puts only TypeOption objects in m_types.
void EdgePanel::restyleTypes()
{
    for (QAbstractButton* b : std::as_const(m_types))
        static_cast<TypeOption*>(b)->setCurrent(m_shown && m_shown->connectionType == static_cast<TypeOption*>(b)->key());
}

QString EdgePanel::titleText() const { return m_title->text(); }
QString EdgePanel::statusText() const { return m_pill->text(); }
bool EdgePanel::thresholdShown() const { return !m_alertRows->isHidden(); }
QLineEdit* EdgePanel::thresholdField() const { return m_threshold->field(); }

// Gives nullptr for a key that no option has, so callers must test the result.
QAbstractButton* EdgePanel::typeButton(const QString& key) const
{
    for (QAbstractButton* b : m_types)
        if (static_cast<TypeOption*>(b)->key() == key)
            return b;
    return nullptr;
}

// Has no store and edits nothing: its only way out is the export callback, which may be empty, in
// which case the button does nothing.
SummaryPanel::SummaryPanel(std::function<void()> exportReport, QWidget* parent)
    : QWidget(parent)
{
    QVBoxLayout* col = panelColumn(this);
    m_name = makeLabel(QString(), 15, QFont::DemiBold, kText, this);
    m_name->setWordWrap(true);
    col->addWidget(m_name);
    m_description = makeLabel(QString(), 11, QFont::Normal, kGrey, this);
    m_description->setWordWrap(true);
    col->addWidget(m_description);

    buildCounts(col);
    buildHealth(col);
    buildPerformance(col);

    // Starts from the look of the danger button and replaces its fill, hover fill and text colour;
    // whatever else the look holds stays the same as there.
    ButtonLook exportLook = panels::dangerLook();
    exportLook.fill = theme::withAlpha(theme::color::primary, 20);
    exportLook.hoverFill = theme::withAlpha(theme::color::primary, 36);
    exportLook.text = QColor::fromRgb(theme::color::primary);
    m_export = new Button(QStringLiteral("Export Report"), exportLook, this);
    m_export->setIconName(QStringLiteral("download"));
    connect(m_export, &QPushButton::clicked, this, [exportReport] {
        if (exportReport)
            exportReport();
    });
    col->addWidget(m_export);
    col->addStretch(1);
}

void SummaryPanel::buildCounts(QVBoxLayout* col)
{
    auto* counts = new QHBoxLayout;
    counts->setSpacing(8);
    // The caption is also the key in m_values. display() uses the same strings with operator[],
    // which would insert a null label for an unknown key, so a caption renamed here has to be
    // renamed there too.
    for (auto [name, icon] : {std::pair{"Services", "server"}, std::pair{"Connections", "share-2"}}) {
        Panel* t = panels::tile(this);
        auto* c = new QVBoxLayout(t);
        c->setContentsMargins(12, 10, 12, 10);
        c->setSpacing(4);
        auto* head = new QHBoxLayout;
        head->setSpacing(6);
        head->addWidget(new IconWidget(QString::fromLatin1(icon), kGrey, 12, t));
        head->addWidget(makeLabel(QString::fromLatin1(name), 10, QFont::Normal, kGrey, t), 1);
        c->addLayout(head);
        QLabel* v = makeLabel(QStringLiteral("0"), 18, QFont::Bold, kText, t);
        c->addWidget(v);
        m_values.insert(QString::fromLatin1(name), v);
        counts->addWidget(t, 1);
    }
    col->addLayout(counts);
}

void SummaryPanel::buildHealth(QVBoxLayout* col)
{
    col->addWidget(panels::sectionTitle(QStringLiteral("Node Health"), QStringLiteral("check"), 10, this));
    auto* health = new QHBoxLayout;
    health->setSpacing(6);
    // Each state's colour serves its number and its caption, and at 0.2 alpha the look of its
    // tile, so the three tiles differ by this one value. Their captions are keys in m_values as
    // well.
    for (auto [name, rgb] : {std::pair{"Healthy", stateArgb(StateTone::Healthy)}, std::pair{"Degraded", stateArgb(StateTone::Degraded)},
                              std::pair{"Unhealthy", stateArgb(StateTone::Unhealthy)}}) {
        auto* t = new Panel(this);
        t->setLook(QColor::fromRgb(theme::color::background), theme::alpha(rgb, 0.2), 8);
        auto* c = new QVBoxLayout(t);
        c->setContentsMargins(10, 8, 10, 8);
        c->setSpacing(2);
        QLabel* v = makeLabel(QStringLiteral("0"), 16, QFont::Bold, QColor::fromRgb(rgb), t);
        c->addWidget(v);
        c->addWidget(makeLabel(QString::fromLatin1(name), 10, QFont::Normal, QColor::fromRgb(rgb), t));
        m_values.insert(QString::fromLatin1(name), v);
        health->addWidget(t, 1);
    }
    col->addLayout(health);
}

void SummaryPanel::buildPerformance(QVBoxLayout* col)
{
    col->addWidget(panels::sectionTitle(QStringLiteral("Performance"), QStringLiteral("activity"), 10, this));
    Panel* perf = panels::tile(this);
    auto* rows = new QVBoxLayout(perf);
    rows->setContentsMargins(12, 10, 12, 10);
    rows->setSpacing(8);
    // These start empty instead of at "0", because both text and colour come ready-made from a
    // Figure in display(). Their captions are keys in m_values like the others.
    for (const char* name : {"Avg Latency", "Success Rate"}) {
        auto* r = new QHBoxLayout;
        r->addWidget(makeLabel(QString::fromLatin1(name), 12, QFont::Normal, kLight, perf), 1);
        QLabel* v = makeLabel(QString(), 12, QFont::DemiBold, kText, perf, true);
        r->addWidget(v);
        m_values.insert(QString::fromLatin1(name), v);
        rows->addLayout(r);
    }
    col->addWidget(perf);
}

// Writes each label without comparing first. The figures are taken from the workflow once, and the
// average latency and the success rate are then derived from that same set, so the numbers on show
// agree with each other.
void SummaryPanel::display(const Workflow& w)
{
    m_name->setText(w.name);
    m_description->setText(w.description.value_or(QString()));
    // A workflow without a description hides the label, so it leaves no gap under the name; one
    // that is present but empty still counts as present.
    m_description->setVisible(w.description.has_value());
    const HealthFigures f = healthFigures(w);
    m_values[QStringLiteral("Services")]->setText(QString::number(w.nodes.size()));
    m_values[QStringLiteral("Connections")]->setText(QString::number(w.edges.size()));
    m_values[QStringLiteral("Healthy")]->setText(QString::number(f.healthy));
    m_values[QStringLiteral("Degraded")]->setText(QString::number(f.degraded));
    m_values[QStringLiteral("Unhealthy")]->setText(QString::number(f.unhealthy));
    const inspector::Figure avg = inspector::averageLatency(f);
    m_values[QStringLiteral("Avg Latency")]->setText(avg.text);
    setLabelColour(m_values[QStringLiteral("Avg Latency")], avg.colour);
    const inspector::Figure rate = inspector::successRate(f);
    m_values[QStringLiteral("Success Rate")]->setText(rate.text);
    setLabelColour(m_values[QStringLiteral("Success Rate")], rate.colour);
}

// Looks the label up by its caption, such as "Services". value() gives a null pointer for an
// unknown name without adding an entry, and the result is then a null string.
QString SummaryPanel::value(const QString& name) const
{
    QLabel* l = m_values.value(name);
    return l ? l->text() : QString();
}

// Reads the colour from the label's palette; an unknown name gives an invalid QColor.
QColor SummaryPanel::valueColour(const QString& name) const
{
    QLabel* l = m_values.value(name);
    return l ? l->palette().color(QPalette::WindowText) : QColor();
}

StatusBar::StatusBar(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(12);
    // An empty workflow is enough to learn the labels, icons and colours. The widgets are made
    // from this list alone and display() matches them by position, so statusBar() must return the
    // same items in the same order for every workflow.
    const QList<inspector::StatusItem> items = inspector::statusBar(Workflow{});
    for (int i = 0; i < items.size(); ++i) {
        if (i > 0) {
            auto* divider = new QWidget(this);
            divider->setFixedSize(1, 14);
            theme::styleFill(divider, theme::alpha(theme::color::outlineVariant, 0.4));
            row->addWidget(divider);
        }
        // An item without an icon is drawn as a dot. The null entry keeps m_icons in step with
        // m_values and tells display() to colour the dot instead. There is one m_dot, so just one
        // item may lack an icon.
        if (items[i].icon.isEmpty()) {
            m_dot = new DotWidget(6, this);
            row->addWidget(m_dot);
            m_icons.append(nullptr);
        } else {
            auto* icon = new IconWidget(items[i].icon, items[i].iconColour, 12, this);
            row->addWidget(icon);
            m_icons.append(icon);
        }
        QLabel* name = makeLabel(items[i].label, 10, QFont::Normal, kLight, this);
        row->addWidget(name);
        m_names.append(name);
        QLabel* v = makeLabel(QString(), 10, QFont::DemiBold, items[i].colour, this, true);
        v->setToolTip(items[i].label);
        row->addWidget(v);
        m_values.append(v);
    }
    row->addStretch(1);
    // Silence that is chosen must be visible: with alerts off a down node reaches the history only.
    m_alertsOff = new QWidget(this);
    auto* alertsOff = new QHBoxLayout(m_alertsOff);
    alertsOff->setContentsMargins(0, 0, 0, 0);
    alertsOff->setSpacing(6);
    alertsOff->addWidget(new IconWidget(QStringLiteral("bell-off"), kLight, 12, m_alertsOff));
    m_alertsOffText = makeLabel(QStringLiteral("Alertas desactivadas"), 10, QFont::DemiBold, kLight, m_alertsOff);
    alertsOff->addWidget(m_alertsOffText);
    m_alertsOff->setToolTip(QStringLiteral("Alertas desactivadas"));
    auto* on = new ToggleSwitch(m_alertsOff);
    on->setAccessibleName(QStringLiteral("Activar alertas"));
    on->setToolTip(QStringLiteral("Avisar cuando un nodo caiga"));
    // Only switching on is reported. Going back to off happens when display() resets the switch
    // for the next time, and is no request.
    connect(on, &QAbstractButton::toggled, this, [this](bool checked) {
        if (checked)
            emit alertsOnRequested();
    });
    alertsOff->addWidget(on);
    m_alertsOn = on;
    // Both notices, this one and the offline one, start hidden; display() shows them when they
    // apply.
    m_alertsOff->hide();
    row->addWidget(m_alertsOff);
    m_offline = new QWidget(this);
    auto* offline = new QHBoxLayout(m_offline);
    offline->setContentsMargins(0, 0, 0, 0);
    offline->setSpacing(6);
    const QColor amber = QColor::fromRgb(theme::color::warning);
    offline->addWidget(new IconWidget(QStringLiteral("wifi-off"), amber, 12, m_offline));
    offline->addWidget(makeLabel(QStringLiteral("sin conexión"), 10, QFont::DemiBold, amber, m_offline));
    m_offline->setToolTip(QStringLiteral("Sin red: la salud no se actualiza hasta que vuelva"));
    m_offline->hide();
    row->addWidget(m_offline);
}

bool StatusBar::offlineShown() const { return !m_offline->isHidden(); }

bool StatusBar::alertsOffShown() const { return !m_alertsOff->isHidden(); }
QAbstractButton* StatusBar::alertsOnButton() const { return m_alertsOn; }

// Updates the two notices first, then the items, and notes in changed whether anything that
// affects the width was touched. Callers pass the network state in, as it is not part of the
// workflow.
void StatusBar::display(const Workflow& w, bool offline)
{
    // Measured once, after whatever changed its width.
    bool changed = false;
    // Equality means a mismatch here, because one side says "offline" and the other "hidden":
    // offline true with the notice hidden true means that it has to appear.
    if (offline == m_offline->isHidden()) {
        m_offline->setVisible(offline);
        changed = true;
    }
    const bool alertsOff = inspector::alertsOffText(w).has_value();
    if (alertsOff != !m_alertsOff->isHidden()) {
        // The switch goes back to off whenever the notice appears or disappears, so it does not
        // come up already on after an earlier use. The blocker keeps this reset from reaching
        // listeners as if the user had switched it.
        const QSignalBlocker quiet(m_alertsOn);
        m_alertsOn->setChecked(false);
        m_alertsOff->setVisible(alertsOff);
        changed = true;
    }
    const QList<inspector::StatusItem> items = inspector::statusBar(w);
    // A fingerprint of what the items show: each adds its value and two colours as #rrggbb, so a
    // value of 3 gives "3#rrggbb#rrggbb". An item's label, icon name and colour alpha are not part
    // of it, so a change in those alone does not cause a redraw.
    QString key;
    for (const inspector::StatusItem& i : items)
        key += i.value + i.colour.name() + i.iconColour.name();
    if (key != m_key) {
        m_key = key;
        for (int i = 0; i < items.size(); ++i) {
            m_values[i]->setText(items[i].value);
            setLabelColour(m_values[i], items[i].colour);
            // A null entry marks the item made as a dot, which has no icon to replace and takes
            // the icon colour.
            if (m_icons[i])
                m_icons[i]->setIcon(items[i].icon, items[i].iconColour);
            else
                m_dot->setColour(items[i].iconColour, false);
        }
        changed = true;
    }
    if (changed)
        compact();
}

// On a narrow editor the names go first (each value keeps its name as a tooltip), then the alerts notice's
// words (its switch stays); the values themselves are never cut.
void StatusBar::compact()
{
    // Compares the width the whole row asks for with the width the bar really has.
    const auto fits = [this] { return layout()->sizeHint().width() <= width(); };
    // Begins with everything shown again, so a bar that has become wider or has shorter values
    // gets its names back; otherwise a name hidden once would stay hidden.
    for (QLabel* name : std::as_const(m_names))
        name->show();
    m_alertsOffText->show();
    // The layout caches its size hint. Dropping the cache makes fits() count the labels as they
    // are now and not as they were at the last measurement.
    layout()->invalidate();
    if (fits())
        return;
    for (QLabel* name : std::as_const(m_names))
        name->hide();
    // The names have just left the row, so the hint is dropped again before the second test
    // decides about the notice's words.
    layout()->invalidate();
    if (!fits())
        m_alertsOffText->hide();
}

void StatusBar::resizeEvent(QResizeEvent* e)
{
    // The bar's width is one side of the test in compact(), so each resize has to repeat it even
    // when the workflow is unchanged.
    QWidget::resizeEvent(e);
    compact();
}

// The item is a position in the list from statusBar(). QList::value() gives a null pointer outside
// the range, so a wrong index results in a null string and not in an invalid access; valueColour()
// answers with an invalid colour in the same way.
QString StatusBar::valueText(int item) const { return m_values.value(item) ? m_values[item]->text() : QString(); }
QColor StatusBar::valueColour(int item) const
{
    return m_values.value(item) ? m_values[item]->palette().color(QPalette::WindowText) : QColor();
}
QColor StatusBar::dotColour() const { return m_dot->colour(); }

// The separator is painted after the background, which would cover it otherwise. It is 1 pixel
// high at the top edge, with an alpha of 51 of 255, which is 0.2.
void StatusBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgb(theme::color::inputBackground));
    p.fillRect(QRect(0, 0, width(), 1), theme::withAlpha(theme::color::outlineVariant, 51));
}

} // namespace corvane
