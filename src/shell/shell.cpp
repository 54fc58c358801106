/*
 * Builds the window's main frame: a navigation sidebar, a panel that holds one view at a time,
 * banners above the panel, and the tasks that run once at start. The store's active view ties
 * these together. Choosing a row only writes that value; the sidebar and the panel each watch the
 * store and respond, one by moving its highlight, the other by fading the old view out and the new
 * one in. They share one UI context, held by reference, which must outlive them. Destroying the
 * shell aborts the token checks it began.
 */
#include "shell/shell.h"

#include "core/integrationsettings.h"
#include "shell/header.h"
#include "ui/keyboard.h"
#include "host/settings.h"

#include <QShortcut>

#include "core/appstore.h"
#include "core/startup.h"
#include "ui/button.h"
#include "core/toastwatcher.h"
#include "host/settings.h"
#include "ui/icons.h"
#include "ui/popups.h"
#include "ui/theme.h"
#include "shell/updatenoticeview.h"
#include "ui/widgets.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace corvane {

using namespace theme;

// Dashboard first, then the providers in the given order, then the fixed tool and system entries.
// Items of one section must stay next to each other, because Sidebar::buildNav() starts a new
// heading whenever the section changes. A provider's id is its key name, which Sidebar::sync()
// turns back into a key.
QList<NavItem> navItems(const ProviderInfos& providers)
{
    QList<NavItem> items = {
        {QStringLiteral("dashboard"), QStringLiteral("Dashboard"), QStringLiteral("layout-dashboard"), QStringLiteral("main")}};
    for (const ProviderInfo& p : providers)
        items.append({p.key.name(), p.name, p.sidebarIcon, QStringLiteral("main")});
    items.append({
        {QStringLiteral("topology"), QStringLiteral("Topología"), QStringLiteral("network"), QStringLiteral("tools")},
        {QStringLiteral("notifications"), QStringLiteral("Alertas"), QStringLiteral("bell"), QStringLiteral("tools")},
        {QStringLiteral("settings"), QStringLiteral("Configuración"), QStringLiteral("settings"), QStringLiteral("system")},
    });
    return items;
}

QString sectionLabel(const QString& section)
{
    if (section == u"main")
        return QStringLiteral("Servicios");
    if (section == u"tools")
        return QStringLiteral("Herramientas");
    return QStringLiteral("Sistema");
}

// Looks among the providers first, then in the table of fixed views; an id found in neither is
// returned as it is. A provider without namedInHeader also shows its raw id. For instance,
// "notifications" gives "Alertas" when no provider has that key.
QString breadcrumbTitle(const ProviderInfos& providers, const QString& viewId)
{
    static const QHash<QString, QString> titles = {
        {QStringLiteral("dashboard"), QStringLiteral("Dashboard")},   {QStringLiteral("topology"), QStringLiteral("Topología")},
        {QStringLiteral("notifications"), QStringLiteral("Alertas")}, {QStringLiteral("settings"), QStringLiteral("Settings")},
    };
    if (const ProviderInfo* info = findProvider(providers, ProviderKey(viewId)))
        return info->namedInHeader ? info->name : viewId;
    return titles.value(viewId, viewId);
}

QWidget* makePlaceholderView(const QString& viewId, QWidget* parent)
{
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("placeholderView"));
    auto* layout = new QVBoxLayout(page);
    layout->addStretch();
    auto* title = makeLabel(viewId, 20, QFont::Normal, alpha(color::onSurface, 0.2), page);
    title->setAlignment(Qt::AlignCenter);
    auto* line = makeLabel(QStringLiteral("Vista pendiente de implementar"), 14, QFont::Normal,
                           alpha(color::onSurfaceVariant, 0.2), page);
    line->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    layout->addWidget(line);
    layout->addStretch();
    return page;
}

namespace {
// One quiet line above every view: an icon and a sentence.
QWidget* shellBanner(const QString& name, const QString& icon, QRgb iconColour, const QString& text, QWidget* parent)
{
    auto* banner = new QWidget(parent);
    banner->setObjectName(name);
    banner->setAttribute(Qt::WA_StyledBackground);
    stylePanel(banner, panel::shellBanner());
    banner->setFixedHeight(30);
    auto* line = new QHBoxLayout(banner);
    line->setContentsMargins(32, 0, 32, 0);
    line->setSpacing(8);
    line->addWidget(new IconWidget(icon, QColor::fromRgb(iconColour), 14, banner));
    line->addWidget(makeLabel(text, 12, QFont::Normal, QColor::fromRgb(theme::color::bodyText), banner));
    // The stretch ends the line here, so a widget added to this layout later, such as the button
    // of the demo banner, lands at the right edge.
    line->addStretch(1);
    return banner;
}

constexpr QRgb kRowText = color::slateMuted;
constexpr QRgb kRowHover = color::slateLight;
constexpr QRgb kBrandName = color::brandName;
} // namespace

// The row's contents sit in m_inner, a child that no layout of the row manages, so that hovering
// can shift it by two pixels without a new layout pass. Only provider rows, which are the main
// section without the dashboard, get a service dot; the other methods test m_dot before using it.
NavRow::NavRow(const NavItem& item, QWidget* parent)
    : QWidget(parent)
    , m_item(item)
{
    setObjectName(QStringLiteral("nav-row-") + item.id);
    setAccessibleName(item.label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(32);
    m_inner = new QWidget(this);
    auto* layout = new QHBoxLayout(m_inner);
    layout->setContentsMargins(8, 7, 8, 7);
    layout->setSpacing(10);
    m_icon = new IconWidget(item.icon, QColor::fromRgb(kRowText), 16, m_inner);
    m_label = makeLabel(item.label, 13, QFont::Medium, QColor::fromRgb(kRowText), m_inner);
    layout->addWidget(m_icon);
    layout->addWidget(m_label, 1);
    if (item.section == u"main" && item.id != u"dashboard") {
        m_dot = new DotWidget(6, m_inner);
        layout->addWidget(m_dot);
        setServiceDot(ServiceStatus::Idle);
    }
}

void NavRow::setActive(bool active)
{
    m_active = active;
    restyle();
}

// Rows without a dot ignore the call, so Sidebar::sync() can pass a status to each row alike. A
// status that none of the tests below match gets the muted colour.
void NavRow::setServiceDot(ServiceStatus status)
{
    if (!m_dot)
        return;
    if (status == ServiceStatus::Ok)
        m_dot->setColour(QColor::fromRgb(color::success), true);
    else if (isTrouble(status))
        m_dot->setColour(QColor::fromRgb(color::error), true);
    else if (status == ServiceStatus::Checking)
        m_dot->setColour(QColor::fromRgb(color::outline), false);
    else
        m_dot->setColour(QColor::fromRgb(color::onSurfaceMuted), false);
}

bool NavRow::serviceDotLit() const { return m_dot && m_dot->glows(); }
QColor NavRow::serviceDotColour() const { return m_dot ? m_dot->colour() : QColor(); }

// Applies the active and hover states together. Active wins over hover for the colour, but the
// two-pixel shift follows hover alone: in a row 200 wide the contents then run from 2 to 202, and
// the row clips the last two.
void NavRow::restyle()
{
    const QColor c = QColor::fromRgb(m_active ? color::secondary : (m_hovered ? kRowHover : kRowText));
    m_icon->setIcon(m_item.icon, c);
    setLabelColour(m_label, c);
    m_inner->setGeometry(rect().translated(m_hovered ? 2 : 0, 0));
}

void NavRow::enterEvent(QEnterEvent* e)
{
    m_hovered = true;
    restyle();
    QWidget::enterEvent(e);
}

void NavRow::leaveEvent(QEvent* e)
{
    m_hovered = false;
    restyle();
    QWidget::leaveEvent(e);
}

void NavRow::mouseReleaseEvent(QMouseEvent*) { emit chosen(m_item.id); }

void NavRow::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
        emit chosen(m_item.id);
        return;
    }
    QWidget::keyPressEvent(e);
}

// The focus ring is painted only while the row has focus, so gaining and losing it both need a
// repaint.
void NavRow::focusInEvent(QFocusEvent* e)
{
    update();
    QWidget::focusInEvent(e);
}

void NavRow::focusOutEvent(QFocusEvent* e)
{
    update();
    QWidget::focusOutEvent(e);
}

void NavRow::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    m_inner->setGeometry(rect().translated(m_hovered ? 2 : 0, 0));
}

void NavRow::paintEvent(QPaintEvent*)
{
    if (hasFocus()) {
        QPainter p(this);
        paintPanel(p, rect(), Qt::transparent, alpha(color::accentLight, 0.35), 6);
    }
}

// The build order is the order on screen, with the navigation taking the spare height. The tween
// is created before the first sync(), because that call places the active pill and stops the tween
// on the way.
Sidebar::Sidebar(UiContext& ui, QWidget* parent)
    : QWidget(parent)
    , m_ui(ui)
{
    setObjectName(QStringLiteral("sidebar"));
    setFixedWidth(kWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 16, 12, 12);
    layout->setSpacing(12);

    layout->addWidget(buildBrand());
    layout->addWidget(buildLocalPill());
    layout->addWidget(buildNav(), 1);
    if (ui.updates) {
        m_update = new UpdateNoticeView(*ui.updates, ui.animations, ui.popups, this);
        layout->addWidget(m_update);
    }
    buildFooter(layout);

    m_glide = new Tween(ui.animations, this);
    connect(&ui.app.store, &AppStore::changed, this, [this](const AppState& now, const AppState&) { sync(now); });
    sync(ui.app.store.state());
}

QWidget* Sidebar::buildBrand()
{
    auto* brand = new QWidget(this);
    auto* brandRow = new QHBoxLayout(brand);
    brandRow->setContentsMargins(8, 4, 8, 4);
    brandRow->setSpacing(8);
    auto* mark = new DotWidget(7, brand);
    mark->setColour(QColor::fromRgb(color::accent), true);
    brandRow->addWidget(mark);
    brandRow->addWidget(makeLabel(QStringLiteral("Corvane"), 14, QFont::DemiBold, QColor::fromRgb(kBrandName), brand));
    brandRow->addStretch();
    return brand;
}

QWidget* Sidebar::buildLocalPill()
{
    m_localPill = new QWidget(this);
    auto* pillRow = new QHBoxLayout(m_localPill);
    pillRow->setContentsMargins(8, 0, 8, 0);
    auto* pill = new Panel(m_localPill);
    pill->setLook(withAlpha(color::secondary, 20), Qt::transparent, 9999);
    auto* pillContent = new QHBoxLayout(pill);
    pillContent->setContentsMargins(8, 3, 10, 3);
    pillContent->setSpacing(5);
    pillContent->addWidget(new IconWidget(QStringLiteral("shield"), QColor::fromRgb(color::secondary), 12, pill));
    pillContent->addWidget(makeLabel(QStringLiteral("Local"), 11, QFont::Medium, QColor::fromRgb(color::secondary), pill));
    pillRow->addWidget(pill);
    pillRow->addStretch();
    return m_localPill;
}

// The navigation scrolls without a visible bar.
QWidget* Sidebar::buildNav()
{
    auto* scroll = new QScrollArea(this);
    // Styled before the rows come in, which are then styled once.
    theme::styleTransparentArea(scroll);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_nav = new QWidget;
    m_nav->setObjectName(QStringLiteral("sidebar__nav"));
    auto* nav = new QVBoxLayout(m_nav);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(2);
    // The highlight is a child of m_nav but not part of its layout, so moveActivePill() is free to
    // set its geometry.
    m_pill = new Panel(m_nav);
    m_pill->setLook(alpha(color::secondary, 0.08), alpha(color::secondary, 0.20), 6);
    QString section;
    for (const NavItem& item : navItems(m_ui.app.store.providers())) {
        // `section` starts empty, so the first item brings a heading too. The heading of "main"
        // has 4 pixels above it, the later ones 14, to part the groups.
        if (item.section != section) {
            section = item.section;
            auto* label = makeLabel(sectionLabel(section).toUpper(), 10, QFont::DemiBold,
                                    QColor::fromRgb(color::borderStrong), m_nav);
            label->setContentsMargins(8, section == u"main" ? 4 : 14, 0, 4);
            nav->addWidget(label);
        }
        auto* row = new NavRow(item, m_nav);
        connect(row, &NavRow::chosen, this, [this](const QString& id) { m_ui.app.store.setActiveView(id); });
        nav->addWidget(row);
        m_rows.append(row);
    }
    nav->addStretch();
    scroll->setWidget(m_nav);
    makeTransparent(scroll);
    m_nav->installEventFilter(this);
    return scroll;
}

void Sidebar::buildFooter(QVBoxLayout* layout)
{
    m_unread = new QWidget(this);
    auto* unreadRow = new QHBoxLayout(m_unread);
    unreadRow->setContentsMargins(8, 0, 8, 0);
    unreadRow->setSpacing(6);
    unreadRow->addWidget(new IconWidget(QStringLiteral("bell"), QColor::fromRgb(color::warning), 12, m_unread));
    m_unreadLabel = makeLabel(QString(), 11, QFont::Medium, QColor::fromRgb(color::warning), m_unread);
    unreadRow->addWidget(m_unreadLabel, 1);
    layout->addWidget(m_unread);
    auto* version = makeLabel(QStringLiteral("v") + m_ui.app.settings.version + QStringLiteral("-dev"), 10,
                              QFont::Normal, QColor::fromRgb(color::surface2), this);
    version->setContentsMargins(8, 0, 0, 0);
    layout->addWidget(version);
}

NavRow* Sidebar::row(const QString& id) const
{
    for (NavRow* r : m_rows)
        if (r->id() == id)
            return r;
    return nullptr;
}

QString Sidebar::unreadText() const { return m_unread->isHidden() ? QString() : m_unreadLabel->text(); }
bool Sidebar::localPillShown() const { return !m_localPill->isHidden(); }
QRect Sidebar::pillGeometry() const { return m_pill->isHidden() ? QRect() : m_pill->geometry(); }

void Sidebar::sync(const AppState& state)
{
    m_localPill->setVisible(state.user.has_value() && state.user->type == u"local");
    for (NavRow* r : m_rows) {
        r->setActive(r->id() == state.activeView);
        const ProviderKey key(r->id());
        // A dot shows a provider's status only while a token for it is held; without one, or for a
        // row that is no provider, Idle is passed whatever status the store has.
        r->setServiceDot(m_ui.app.store.provider(key) && !state.tokens.value(key).isEmpty() ? state.serviceStatus.value(key)
                                                                                            : ServiceStatus::Idle);
    }
    const int unread = state.unreadCount();
    m_unread->setVisible(unread > 0);
    m_unreadLabel->setText(QString::number(unread) + QStringLiteral(" sin leer"));
    // The pill moves only when the active view changes, not on each store update. On the first
    // call m_active is still empty, so the pill appears in place and does not glide in.
    if (state.activeView != m_active) {
        const bool animate = !m_active.isEmpty();
        m_active = state.activeView;
        moveActivePill(animate);
    }
}

// A view without a row hides the pill. The pill is placed directly, without a glide, when it was
// hidden or the sidebar is not on screen, as there is no visible start to glide from.
void Sidebar::moveActivePill(bool animate)
{
    NavRow* target = row(m_active);
    if (!target) {
        m_pill->hide();
        return;
    }
    m_pill->lower();
    const QRect to(0, target->y(), m_nav->width(), target->height());
    if (!animate || m_pill->isHidden() || !isVisible()) {
        m_glide->stop();
        m_pill->setGeometry(to);
        m_pill->show();
        return;
    }
    // Starting from the present geometry lets an interrupted glide go on from where it is. Only y
    // is interpolated: from 40 to 110, t = 0.5 gives 75.
    const QRect from = m_pill->geometry();
    m_glide->start(220, QEasingCurve::OutCubic, [this, from, to](qreal t) {
        m_pill->setGeometry(QRect(to.x(), qRound(from.y() + (to.y() - from.y()) * t), to.width(), to.height()));
    });
}

bool Sidebar::eventFilter(QObject* watched, QEvent* e)
{
    // Rows move when the navigation is laid out; the pill follows without gliding.
    if (watched == m_nav && (e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest)) {
        // A glide under way has to stop first, because its end point was computed from the old row
        // positions and its next step would undo the new placement.
        m_glide->stop();
        moveActivePill(false);
    }
    return QWidget::eventFilter(watched, e);
}

void Sidebar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), alpha(color::surface0, 0.85));
    p.fillRect(QRect(width() - 1, 0, 1, height()), alpha(color::borderStrong, 0.5));
}

MainPanel::MainPanel(UiContext& ui, ViewFactory factory, QWidget* parent)
    : QWidget(parent)
    , m_ui(ui)
    , m_factory(std::move(factory))
{
    setObjectName(QStringLiteral("main-panel"));
    m_tween = new Tween(ui.animations, this);
    ui.app.store.watch(this, [](const AppState& s) { return s.activeView; },
                       [this](const QString& id) { request(id); });
    m_target = ui.app.store.state().activeView;
    enter();
    m_tween->finish(); // the first view is simply there
}

int MainPanel::viewCount() const
{
    int n = 0;
    for (QObject* child : children())
        n += child->isWidgetType() && child->property("corvaneView").toBool() ? 1 : 0;
    return n;
}

bool MainPanel::transitioning() const { return m_tween->running(); }

// Only the newest request counts. If B is asked for while A is shown, A starts to leave; if C
// follows before A is gone, just the target changes, and enter() builds C without ever building B.
// Going back to A during that time builds A anew, as the leaving one is deleted regardless.
void MainPanel::request(const QString& viewId)
{
    m_target = viewId;
    if (m_leaving)
        return; // the view entering after this leave reads the newest target
    if (m_view && m_viewId == viewId && !m_tween->running())
        return;
    leave();
}

void MainPanel::leave()
{
    if (!m_view) {
        enter();
        return;
    }
    // From here to the end of the fade, request() only records a target. The final callback clears
    // the flag before enter(), so that a request made while the new view fades in starts its own
    // leave.
    m_leaving = true;
    // The old view is deleted before the new one is built, so the two do not exist side by side.
    // It moves up as it fades, by 2 pixels at t = 0.5 and 4 at the end.
    fadeWidget(*m_tween, m_view, 0, kLeaveMs, [this](qreal t) { placeView(-4 * t); }, [this] {
        delete m_view.data();
        m_leaving = false;
        enter();
    });
}

// Reads m_target only now, so it picks up changes made during the leave. A missing factory or a
// null result gives the placeholder. The new view starts 6 pixels low and rises to 0, being at 3
// when t = 0.5; the closing placeView(0) leaves it exactly in place.
void MainPanel::enter()
{
    m_viewId = m_target;
    QWidget* view = m_factory ? m_factory(m_viewId, this) : nullptr;
    if (!view)
        view = makePlaceholderView(m_viewId);
    // A factory may leave the view without the parent it was offered; the panel takes it over
    // here, because placeView() positions it in the panel's own coordinates.
    if (view->parentWidget() != this)
        view->setParent(this);
    view->setProperty("corvaneView", true);
    m_view = view;
    placeView(6);
    fadeWidget(*m_tween, view, 1, kTransitionMs, [this](qreal t) { placeView(6 * (1 - t)); }, [this] { placeView(0); });
    // A panel not on screen yet (the shell being built) shows its first view with itself, laid out once at its
    // real size.
    if (isVisible())
        view->show();
}

void MainPanel::placeView(qreal dy)
{
    if (m_view)
        m_view->setGeometry(rect().translated(0, qRound(dy)));
}

void MainPanel::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    placeView(0);
}

void MainPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintPageGradient(p, rect());
}

Shell::Shell(UiContext& ui, ViewFactory factory, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("app-shell"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_sidebar = new Sidebar(ui, this);
    m_panel = new MainPanel(ui, std::move(factory), this);
    layout->addWidget(m_sidebar);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (ui.leaveDemo) {
        m_demo = shellBanner(QStringLiteral("demo-banner"), QStringLiteral("play"), color::warning,
                             QStringLiteral("Modo demo — datos de ejemplo"), this);
        m_demo->setAccessibleName(QStringLiteral("Modo demo"));
        auto* leave = new Button(QStringLiteral("Salir del modo demo"),
                                 buttonlook::tinted(color::warning, 0.12, 0.3), m_demo);
        leave->setFixedHeight(24);
        connect(leave, &QPushButton::clicked, this, [leaveDemo = ui.leaveDemo] { leaveDemo(); });
        m_demo->layout()->addWidget(leave);
        column->addWidget(m_demo);
    }
    m_offline = shellBanner(QStringLiteral("offline-banner"), QStringLiteral("wifi-off"), theme::color::outline,
                            QStringLiteral("Sin conexión — los datos se actualizarán cuando vuelva la red"), this);
    m_offline->setAccessibleName(QStringLiteral("Sin conexión"));
    column->addWidget(m_offline);
    column->addWidget(m_panel, 1);
    layout->addLayout(column, 1);
    NetworkStatus& network = ui.app.queries.network();
    // The signal reports only later changes, so the present state is read once by hand.
    m_offline->setVisible(!network.isOnline());
    connect(&network, &NetworkStatus::onlineChanged, m_offline, [this](bool online) { m_offline->setVisible(!online); });

    new ToastWatcher(ui.app.store, [this, &ui](const Notification& n) {
        ui.popups.showToast({n.severity, n.title, n.body});
        emit notificationShown(n);
    }, this);

    // Ctrl+K opens the palette from every view (the settings view's header trigger opens the same one).
    m_palette = new PaletteLauncher(ui, this);
    auto* shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+K")), this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] { m_palette->toggle(window()); });

    // The shell's own token load marks each stored token "checking"; one test of each then gives every provider
    // a status from a real answer.
    m_checks = new AbortSignal(this);
    refreshTokenStatuses(ui.app.store, ui.app.vault, this, [this, &ui] {
        checkStoredTokens(ui.app.store, ui.app.request, ui.app.settings.apiBaseUrls, m_checks);
    });
    // The one update check, as the shell first appears.
    if (ui.updates)
        ui.updates->checkOnce();
}

// Aborts in the destructor body, while the signal still exists: child objects are deleted only
// afterwards, by the base classes. The checks are thus told to stop before the shell's widgets go.
Shell::~Shell()
{
    m_checks->abort();
}

void Shell::keyPressEvent(QKeyEvent* event)
{
    // The key is offered to the Escape helper first; an event it does not take goes to the base
    // class, which lets it travel on to the parent.
    if (!leaveFieldOnEscape(this, event))
        QWidget::keyPressEvent(event);
}

} // namespace corvane
