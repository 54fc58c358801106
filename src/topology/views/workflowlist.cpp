/*
 * Shows the store's workflows as a grid of cards and turns clicks, keys and menu choices into
 * calls on the store. A card changes nothing itself: it emits a signal with its workflow's id, and
 * the list acts on it. The store's changed signal leads to sync(), which refreshes known cards,
 * creates new ones and fades out those whose workflow is gone. Only when the set or the order of
 * cards changed does it go on to layoutCards(), which a resize also calls, without animation. Menu
 * and dialog callbacks run later than the click, so they keep the id and look the workflow up
 * again.
 */
#include "workflowlist.h"

#include "core/appstore.h"
#include "core/clock.h"
#include "ui/button.h"
#include "ui/popups.h"
#include "core/statecolours.h"
#include "ui/theme.h"
#include "ui/toggleswitch.h"
#include "ui/widgets.h"
#include "dialogs.h"
#include "panelparts.h"
#include "topology/exports.h"
#include "topology/paneltext.h"
#include "topology/workflowstore.h"

#include <QContextMenuEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace corvane {

namespace {
const QColor kText = QColor::fromRgb(theme::color::onSurface);
const QColor kGrey = QColor::fromRgb(theme::color::outline);
const QColor kMuted = QColor::fromRgb(theme::color::outlineVariant);
const QColor kLight = QColor::fromRgb(theme::color::bodyText);
// Duration of a card's glide to a new cell, in milliseconds; the fades have their own, 200 in and
// 180 out.
constexpr int kMoveMs = 220;

// The tooltip is more than a hint: WorkflowCard::providerDots() reads the provider back from it.
class ProviderDot final : public QWidget {
public:
    ProviderDot(const QString& provider, QColor colour, QWidget* parent)
        : QWidget(parent)
        , m_colour(colour)
    {
        setFixedSize(8, 8);
        setToolTip(provider);
        setAccessibleName(provider);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_colour);
        p.drawEllipse(rect());
    }

private:
    QColor m_colour;
};

// Joins the values refresh() puts on the card into one text, so a single comparison tells whether
// anything needs redrawing. The U+001F separator keeps neighbouring fields apart: name "ab" with
// description "c" differs from "a" with "bc". A value newly shown on the card has to be joined
// here too, or a change in it alone would leave the old text standing.
QString cardKey(const Workflow& w, const inspector::CardSummary& c)
{
    return w.name + u'\x1f' + w.description.value_or(QString()) + u'\x1f' + w.settings.color + u'\x1f' + c.services +
           u'\x1f' + c.providers.join(u',') + u'\x1f' + QString::number(c.healthy) + u'\x1f' + QString::number(c.degraded) +
           u'\x1f' + QString::number(c.unhealthy) + u'\x1f' + c.updated + (c.alertsOff ? u'!' : u'.');
}
} // namespace

// The labels are built empty and filled by the refresh() at the end, so first display and later
// updates take the same path. That call needs every label, the dots and the switch to exist, hence
// its place after the build steps.
WorkflowCard::WorkflowCard(const Workflow& w, ProviderInfos providers, qint64 nowMs, QWidget* parent)
    : QWidget(parent)
    , m_id(w.id)
    , m_providers(std::move(providers))
{
    setFixedHeight(kHeight);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // Takes focus by Tab as well as by click, which keyPressEvent() needs to open the card from
    // the keyboard.
    setFocusPolicy(Qt::StrongFocus);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(18, 16, 12, 14);
    col->setSpacing(6);
    col->addLayout(buildTop());
    QHBoxLayout* services = buildServices();
    col->addLayout(services);
    col->addLayout(buildHealth());
    // On the count's line, which has room to spare, so a card with every health count still shows it whole.
    services->addWidget(buildAlertsOff());
    col->addStretch(1);
    m_updated = makeLabel(QString(), 10, QFont::Normal, kMuted, this);
    col->addWidget(m_updated);
    refresh(w, nowMs);
}

// Room for the colour dot, the name over the description, and the menu button.
QHBoxLayout* WorkflowCard::buildTop()
{
    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    // An empty box that only reserves the space; paintEvent() draws the circle there, at fixed
    // coordinates.
    auto* dotBox = new QWidget(this);
    dotBox->setFixedSize(12, 18);
    // Clicks on the box reach the card itself, so the dot opens the workflow like the area around
    // it.
    dotBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    top->addWidget(dotBox, 0, Qt::AlignTop);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    m_name = makeLabel(QString(), 15, QFont::DemiBold, kText, this);
    m_description = makeLabel(QString(), 11, QFont::Normal, kGrey, this);
    names->addWidget(m_name);
    names->addWidget(m_description);
    top->addLayout(names, 1);
    m_more = new Button(QString(), panels::iconLook(), this);
    m_more->setIconName(QStringLiteral("ellipsis"));
    m_more->setAccessibleName(QStringLiteral("Más"));
    ButtonLook moreLook = m_more->look();
    moreLook.text = kMuted;
    m_more->setLook(moreLook);
    // The menu is placed in window coordinates, so the button's lower left corner is mapped to the
    // window before it is sent.
    connect(m_more, &QPushButton::clicked, this, [this] {
        emit menuRequested(m_id, m_more->mapTo(window(), QPoint(0, m_more->height())));
    });
    top->addWidget(m_more, 0, Qt::AlignTop);
    return top;
}

QHBoxLayout* WorkflowCard::buildServices()
{
    auto* services = new QHBoxLayout;
    services->setSpacing(6);
    m_services = makeLabel(QString(), 11, QFont::Normal, kLight, this);
    services->addWidget(m_services);
    // The dots have a widget and layout of their own, so refresh() can empty that layout without
    // touching the services label.
    m_dots = new QWidget(this);
    auto* dots = new QHBoxLayout(m_dots);
    dots->setContentsMargins(4, 0, 0, 0);
    dots->setSpacing(4);
    services->addWidget(m_dots);
    // The stretch sends what the constructor adds to this row afterwards, the alerts strip, to the
    // right edge.
    services->addStretch(1);
    return services;
}

QHBoxLayout* WorkflowCard::buildHealth()
{
    auto* health = new QHBoxLayout;
    health->setSpacing(10);
    m_healthy = makeLabel(QString(), 11, QFont::Medium, QColor::fromRgb(theme::color::secondary), this);
    m_degraded = makeLabel(QString(), 11, QFont::Medium, QColor::fromRgba(stateArgb(StateTone::Degraded)), this);
    m_unhealthy = makeLabel(QString(), 11, QFont::Medium, QColor::fromRgba(stateArgb(StateTone::Unhealthy)), this);
    health->addWidget(m_healthy);
    health->addWidget(m_degraded);
    health->addWidget(m_unhealthy);
    health->addStretch(1);
    return health;
}

// A workflow whose nodes can raise no alert says so, with the switch that turns them on.
QWidget* WorkflowCard::buildAlertsOff()
{
    m_alertsOff = new QWidget(this);
    auto* alertsOff = new QHBoxLayout(m_alertsOff);
    alertsOff->setContentsMargins(0, 0, 0, 0);
    alertsOff->setSpacing(6);
    alertsOff->addWidget(new IconWidget(QStringLiteral("bell-off"), kGrey, 12, m_alertsOff));
    alertsOff->addWidget(makeLabel(QStringLiteral("Alertas desactivadas"), 11, QFont::Medium, kGrey, m_alertsOff));
    m_alertsOn = new ToggleSwitch(m_alertsOff);
    m_alertsOn->setAccessibleName(QStringLiteral("Activar alertas"));
    // Only switching on is reported. The switch is a request, not a state: the strip goes away
    // when a later refresh() finds the alerts on.
    connect(m_alertsOn, &QAbstractButton::toggled, this, [this](bool on) {
        if (on)
            emit alertsOnRequested(m_id);
    });
    alertsOff->addWidget(m_alertsOn);
    return m_alertsOff;
}

void WorkflowCard::refresh(const Workflow& w, qint64 nowMs)
{
    const inspector::CardSummary c = inspector::cardSummary(w, nowMs);
    const QString key = cardKey(w, c);
    // m_key starts empty while a built key contains separators, so the first call does not stop
    // here.
    if (key == m_key)
        return;
    m_key = key;
    m_colour = QColor(w.settings.color);
    setAccessibleName(w.name);
    m_name->setText(w.name);
    m_description->setText(w.description.value_or(QString()));
    m_description->setVisible(w.description.has_value());
    m_services->setText(c.services);
    clearLayout(m_dots->layout());
    // Colours come from the provider list handed over at construction; a provider not in it gets
    // the grey outline colour from providerColour().
    for (const QString& provider : c.providers)
        m_dots->layout()->addWidget(new ProviderDot(provider, QColor(providerColour(m_providers, provider)), m_dots));
    m_healthy->setText(QString::number(c.healthy) + QStringLiteral(" healthy"));
    // A count of zero is hidden rather than shown as "0 healthy", and healthText() relies on that
    // hiding.
    m_healthy->setVisible(c.healthy > 0);
    m_degraded->setText(QString::number(c.degraded) + QStringLiteral(" degraded"));
    m_degraded->setVisible(c.degraded > 0);
    m_unhealthy->setText(QString::number(c.unhealthy) + QStringLiteral(" unhealthy"));
    m_unhealthy->setVisible(c.unhealthy > 0);
    {
        // Puts the switch back to off without emitting toggled. Left on, its next click would turn
        // it off, which the handler ignores, and the request would be lost.
        const QSignalBlocker quiet(m_alertsOn);
        m_alertsOn->setChecked(false);
    }
    m_alertsOff->setVisible(c.alertsOff);
    m_updated->setText(c.updated);
    // The colour dot is painted by the card and is not a label, so a new colour appears only with
    // a repaint.
    QWidget::update();
}

// isHidden() tells whether the strip itself was hidden, so the answer also holds while the card or
// its window is not on screen; isVisible() would then be false.
bool WorkflowCard::alertsOffShown() const { return !m_alertsOff->isHidden(); }
QString WorkflowCard::nameText() const { return m_name->text(); }
QString WorkflowCard::servicesText() const { return m_services->text(); }
QString WorkflowCard::updatedText() const { return m_updated->text(); }

// Joins the counts that are shown: 3 healthy, 0 degraded and 1 unhealthy give "3 healthy, 1
// unhealthy".
QString WorkflowCard::healthText() const
{
    QStringList parts;
    if (!m_healthy->isHidden())
        parts << m_healthy->text();
    if (!m_degraded->isHidden())
        parts << m_degraded->text();
    if (!m_unhealthy->isHidden())
        parts << m_unhealthy->text();
    return parts.join(QStringLiteral(", "));
}

// Looks at direct children only, which are the ProviderDot widgets refresh() put there.
QStringList WorkflowCard::providerDots() const
{
    QStringList dots;
    for (QWidget* w : m_dots->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        dots << w->toolTip();
    return dots;
}

void WorkflowCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A 1-pixel pen centred 1.5 pixels inside the widget covers exactly the pixel from 1 to 2,
    // which keeps the border sharp, and the glow has space outside it.
    const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    // Keyboard focus lights the card just as the mouse does, so the card that Enter would open can
    // be seen.
    const bool lit = m_hovered || hasFocus();
    if (lit) {
        p.setPen(QPen(theme::withAlpha(theme::color::accent, 38), 3));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(-1, -1, 1, 1), 17, 17);
    }
    p.setPen(QPen(lit ? QColor::fromRgb(theme::color::accent) : QColor::fromRgb(theme::color::line), 1));
    p.setBrush(QColor::fromRgb(theme::color::surfaceContainerLow));
    p.drawRoundedRect(r, 16, 16);
    p.setPen(Qt::NoPen);
    p.setBrush(m_colour);
    // Must match the box from buildTop(): x is the left margin of 18, and y is the top margin of
    // 16 plus 3, which centres a circle of 12 in a box 18 high. Changing either margin means
    // changing this too.
    p.drawEllipse(QRectF(18, 19, 12, 12));
}

void WorkflowCard::enterEvent(QEnterEvent* e)
{
    m_hovered = true;
    QWidget::update();
    QWidget::enterEvent(e);
}

void WorkflowCard::leaveEvent(QEvent* e)
{
    m_hovered = false;
    QWidget::update();
    QWidget::leaveEvent(e);
}

// Opens on release, and only inside the card, so a press can be called off by dragging out before
// letting go.
void WorkflowCard::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit opened(m_id);
}

// Accepting the event stops it from travelling on to the parent widgets.
void WorkflowCard::contextMenuEvent(QContextMenuEvent* e)
{
    emit menuRequested(m_id, mapTo(window(), e->pos()));
    e->accept();
}

void WorkflowCard::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
        emit opened(m_id);
        return;
    }
    if (e->key() == Qt::Key_Menu) {
        // The key has no pointer position to go by, so the menu opens at the card's centre.
        emit menuRequested(m_id, mapTo(window(), QPoint(width() / 2, height() / 2)));
        return;
    }
    // Other keys go to the base class, which leaves them for the parent widgets to handle.
    QWidget::keyPressEvent(e);
}

// The empty state and the scroll area share the space below the header, and sync() shows one of
// them at a time. The closing sync() needs both, and the grid, to be built.
WorkflowList::WorkflowList(UiContext& ui, TopologyContext& topology, QWidget* parent)
    : QWidget(parent)
    , m_ui(ui)
    , m_topology(topology)
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* header = new QWidget(this);
    header->setFixedHeight(kHeaderHeight);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(24, 0, 24, 0);
    row->addWidget(makeLabel(QStringLiteral("Workflows"), 22, QFont::Normal, kText, header), 1);
    m_new = new Button(QStringLiteral("Nuevo workflow"), panels::filledLook(), header);
    m_new->setIconName(QStringLiteral("plus"));
    connect(m_new, &QPushButton::clicked, this, &WorkflowList::openCreate);
    row->addWidget(m_new);
    col->addWidget(header);

    m_empty = new QWidget(this);
    auto* emptyCol = new QVBoxLayout(m_empty);
    emptyCol->setSpacing(10);
    // One part of stretch above and two below put a third of the spare height over the block, so
    // it sits a little above the middle.
    emptyCol->addStretch(1);
    auto* tile = new Panel(m_empty);
    tile->setLook(theme::withAlpha(theme::color::white, 8), QColor::fromRgb(theme::color::line), 32);
    tile->setFixedSize(64, 64);
    auto* tileRow = new QHBoxLayout(tile);
    tileRow->setContentsMargins(18, 18, 18, 18);
    tileRow->addWidget(new IconWidget(QStringLiteral("network"), kMuted, 28, tile));
    emptyCol->addWidget(tile, 0, Qt::AlignHCenter);
    emptyCol->addSpacing(6);
    emptyCol->addWidget(makeLabel(QStringLiteral("No tienes workflows todavía"), 15, QFont::DemiBold, kGrey, m_empty), 0, Qt::AlignHCenter);
    emptyCol->addWidget(makeLabel(QStringLiteral("Crea tu primer workflow para visualizar cómo se conectan tus servicios"), 12,
                                  QFont::Normal, kMuted, m_empty),
                        0, Qt::AlignHCenter);
    emptyCol->addSpacing(8);
    m_emptyButton = new Button(QStringLiteral("Crear mi primer workflow"), panels::filledLook(), m_empty);
    m_emptyButton->setIconName(QStringLiteral("plus"));
    connect(m_emptyButton, &QPushButton::clicked, this, &WorkflowList::openCreate);
    emptyCol->addWidget(m_emptyButton, 0, Qt::AlignHCenter);
    emptyCol->addStretch(2);
    col->addWidget(m_empty, 1);

    m_scroll = new QScrollArea(this);
    // layoutCards() sizes the grid itself; a resizable scroll area would override that size.
    m_scroll->setWidgetResizable(false);
    // Created without a parent because setWidget() takes ownership.
    m_grid = new QWidget;
    m_scroll->setWidget(m_grid);
    makeTransparent(m_scroll);
    col->addWidget(m_scroll, 1);

    connect(&topology.workflows, &WorkflowStore::changed, this, &WorkflowList::sync);
    sync();
}

// The menu and the dialog are created on the window, not on the list, and the menu's entries
// capture this list, so they must not outlive it. A pointer whose object is already gone is null,
// and deleting null does nothing.
WorkflowList::~WorkflowList()
{
    delete m_menu.data();
    delete m_dialog.data();
}

// Goes through m_order because the hash has no order of its own. Cards that are fading out have
// left both and are not returned.
QList<WorkflowCard*> WorkflowList::cards() const
{
    QList<WorkflowCard*> out;
    for (const QString& id : m_order)
        out << m_cards.value(id);
    return out;
}

bool WorkflowList::emptyStateShown() const { return !m_empty->isHidden(); }

// Brings the cards in line with the store. Cards are matched by id, so one whose workflow still
// exists keeps its widget, focus and running movement; a change of content alone moves nothing.
void WorkflowList::sync()
{
    const QList<Workflow>& workflows = m_topology.workflows.workflows();
    const qint64 now = m_ui.app.clock.nowMs();
    QStringList order;
    bool structure = false;
    for (const Workflow& w : workflows) {
        order << w.id;
        if (WorkflowCard* c = m_cards.value(w.id)) {
            c->refresh(w, now);
            continue;
        }
        auto* card = new WorkflowCard(w, m_ui.app.store.providers(), now, m_grid);
        connect(card, &WorkflowCard::opened, this, [this](const QString& id) { m_topology.workflows.setActiveWorkflow(id); });
        connect(card, &WorkflowCard::menuRequested, this, &WorkflowList::openMenu);
        // Looks the workflow up again, as it may have changed or gone since the card was made, and
        // the patch has to be based on its current settings.
        connect(card, &WorkflowCard::alertsOnRequested, this, [this](const QString& id) {
            if (const Workflow* w = m_topology.workflows.workflow(id))
                m_topology.workflows.updateWorkflowSettings(id, inspector::alertsOnPatch(*w));
        });
        m_cards.insert(w.id, card);
        structure = true;
        // Appears fading in while rising into its place.
        card->setProperty("entering", true);
    }
    // erase() returns the next entry, so the iterator is advanced by hand only where nothing was
    // removed.
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (!order.contains(it.key())) {
            WorkflowCard* gone = it.value();
            it = m_cards.erase(it);
            structure = true;
            // Ends a glide or fade-in that would otherwise fight with the fade-out, and drops the
            // entry, whose key is a card about to be deleted. With no tween stored, take() gives
            // null.
            delete m_tweens.take(gone);
            // Owned by the grid and not by the card, since the card is deleted at the end of this
            // very animation. If the grid goes first, it takes the tween along.
            auto* fade = new Tween(m_ui.animations, m_grid);
            const QPoint start = gone->pos();
            const QSize size = gone->size();
            // A disabled card gets no mouse or key input, so a workflow that no longer exists
            // cannot be opened while its card fades.
            gone->setEnabled(false);
            fadeWidget(*fade, gone, 0, 180, [gone, start, size](qreal t) {
                // Shrinks to 95 % about its centre while fading.
                const qreal s = 1 - 0.05 * t;
                const QSize now(qRound(size.width() * s), qRound(size.height() * s));
                gone->setGeometry(QRect(start + QPoint((size.width() - now.width()) / 2, (size.height() - now.height()) / 2), now));
            }, [gone, fade] {
                // Deleted later because this callback is still running as part of the tween.
                gone->deleteLater();
                fade->deleteLater();
            });
        } else {
            ++it;
        }
    }
    // Catches a pure reordering, where no card came or went. It must compare before m_order is
    // overwritten.
    structure = structure || order != m_order;
    m_order = order;
    m_empty->setVisible(workflows.isEmpty());
    m_scroll->setVisible(!workflows.isEmpty());
    if (structure)
        layoutCards(true);
}

// Fits as many columns as the width allows and shares the rest among them. At a width of 1100,
// 1040 is available, (1040 + 16) / 336 gives 3 columns, and each card is (1040 - 32) / 3 = 336
// wide. One gap is added before dividing because n columns have only n - 1 gaps between them.
void WorkflowList::layoutCards(bool animate)
{
    // Room for the side margins and a scroll bar.
    const int available = std::max(kCardMinWidth, width() - 48 - 12);
    m_columns = std::max(1, (available + kGap) / (kCardMinWidth + kGap));
    const int cardWidth = (available - (m_columns - 1) * kGap) / m_columns;
    int i = 0;
    for (const QString& id : std::as_const(m_order)) {
        WorkflowCard* card = m_cards.value(id);
        // With 3 columns of 336, the card at index 4 lands in column 1 of row 1: x = 24 + 352 =
        // 376 and y = 8 + 144 = 152.
        const QPoint target(24 + (i % m_columns) * (cardWidth + kGap), 8 + (i / m_columns) * (WorkflowCard::kHeight + kGap));
        card->setFixedWidth(cardWidth);
        const bool entering = card->property("entering").toBool();
        // Cleared even when nothing is animated, so a card enters at its first layout and not at a
        // later one.
        card->setProperty("entering", false);
        // One tween per card, made when first needed and owned by the card. The reference points
        // into the hash, so the assignment below stores the new tween there.
        Tween*& tween = m_tweens[card];
        if (!tween)
            tween = new Tween(m_ui.animations, card);
        if (entering && animate) {
            card->move(target + QPoint(0, 10));
            card->show();
            // The offset below the target shrinks with t: 10 pixels at 0, 5 at one half, none at
            // 1.
            fadeWidget(*tween, card, 1, 200, [card, target](qreal t) { card->move(target + QPoint(0, qRound(10 * (1 - t)))); });
        } else if (animate && card->isVisible() && card->pos() != target) {
            // Starts from where the card is now, so a glide cut short by another continues without
            // a jump.
            const QPoint from = card->pos();
            tween->start(kMoveMs, QEasingCurve::OutCubic, [card, from, target](qreal t) {
                card->move(from + (target - from) * t);
            });
        } else {
            // A fade or glide still under way would pull the card back to its old place.
            if (tween->running())
                tween->finish();
            card->move(target);
            card->show();
        }
        ++i;
    }
    // Rounds up: 7 cards in 3 columns give (7 + 2) / 3 = 3 rows, and no cards give 0.
    const int rows = (int(m_order.size()) + m_columns - 1) / m_columns;
    m_grid->resize(std::max(width() - 12, 1), 8 + rows * (WorkflowCard::kHeight + kGap) + 16);
}

void WorkflowList::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // While the window is being dragged the cards follow at once; gliding would leave them
    // trailing behind its edge.
    layoutCards(false);
}

void WorkflowList::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // A hairline on the header's last pixel row, y = 55 for a height of 56.
    p.fillRect(QRect(0, kHeaderHeight - 1, width(), 1), theme::withAlpha(theme::color::outlineVariant, 77));
}

void WorkflowList::openCreate()
{
    // One dialog at a time. The pointer turns null when the dialog is destroyed, and then a new
    // one can open.
    if (m_dialog)
        return;
    m_dialog = new CreateWorkflowDialog(window(), m_topology.workflows);
}

void WorkflowList::openMenu(const QString& id, QPoint windowPos)
{
    // Opening a menu on a second card replaces the one still open.
    delete m_menu.data();
    m_menu = new MenuLayer(window(), windowPos,
                           {{QStringLiteral("pencil"), QStringLiteral("Renombrar"), {}},
                            {QStringLiteral("copy"), QStringLiteral("Duplicar"), [this, id] { m_topology.workflows.duplicateWorkflow(id); }},
                            {QStringLiteral("download"), QStringLiteral("Exportar JSON"), [this, id] { exportJson(id); }},
                            {{}, {}, {}, false, true},
                            {QStringLiteral("trash-2"), QStringLiteral("Eliminar"), [this, id] { confirmDelete(id); }, true},
                            {{}, {}, {}, false, true},
                            {QStringLiteral("search"), QStringLiteral("Abrir"), [this, id] { m_topology.workflows.setActiveWorkflow(id); }}});
    // "Renombrar" turns the menu into a field instead of closing it.
    if (QAbstractButton* rename = m_menu->entry(QStringLiteral("Renombrar"))) {
        // Cuts the menu's own reaction to this entry. It has to come before the connect below,
        // which also has the menu as receiver and would be cut as well.
        rename->disconnect(m_menu);
        connect(rename, &QAbstractButton::clicked, m_menu, [this, id] {
            const Workflow* w = m_topology.workflows.workflow(id);
            // By the time of the click the workflow may have been deleted or the menu closed.
            if (!w || !m_menu)
                return;
            m_menu->startRename(w->name, [this, id](const QString& text) {
                // Looked up once more when the text arrives. A blank or unchanged name writes
                // nothing: " Pagos " for a workflow called "Pagos" is trimmed and dropped.
                const Workflow* current = m_topology.workflows.workflow(id);
                const QString name = text.trimmed();
                if (current && !name.isEmpty() && name != current->name)
                    m_topology.workflows.renameWorkflow(id, name);
            });
        });
    }
}

void WorkflowList::confirmDelete(const QString& id)
{
    const Workflow* w = m_topology.workflows.workflow(id);
    if (!w)
        return;
    // The answer comes later, so the callback holds the store and the id and not the pointer w,
    // which may be stale by then.
    WorkflowStore* store = &m_topology.workflows;
    m_ui.popups.confirmDialog({inspector::deleteTitle(w->name), QString(), QStringLiteral("warning"),
                               QStringLiteral("Eliminar"), QStringLiteral("Cancelar"),
                               QColor::fromRgb(theme::color::error)},
                              this, [store, id](ConfirmResult r) {
                                  if (r.isConfirmed)
                                      store->deleteWorkflow(id);
                              });
}

void WorkflowList::exportJson(const QString& id)
{
    if (const Workflow* w = m_topology.workflows.workflow(id)) {
        // The bytes are made before the save dialog opens, so the file holds the workflow as it
        // was when the export was chosen.
        const ExportFile file = workflowExport(*w);
        // Uses the context's own prompts when they can ask for a path, otherwise the system's,
        // with this list as their parent.
        saveThroughDialog(m_topology.prompts.askSavePath ? m_topology.prompts : systemPrompts(this), file.fileName,
                          QStringLiteral("JSON (*.json)"), file.bytes);
    }
}

} // namespace corvane
