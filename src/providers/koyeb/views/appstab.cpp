/*
 * Builds the Apps tab: a column of folding app cards with their service rows, one detail panel
 * that moves under the selected row, and the dialog for a new app. The cards are drawn from two
 * cached queries, the unfolded ids and the selected id; sync() rewrites them from these, and a
 * click changes an id and calls sync() again. Cards and rows come from pools and are refilled by
 * position, so nothing lasting is kept in them. Row buttons call back into the tab, which runs the
 * mutations.
 */
#include "appstab.h"
#include "providers/kit/listtext.h"

#include "providers/providererror.h"

#include "core/appstore.h"
#include "core/async.h"
#include "core/query/querycache.h"
#include "core/views/button.h"
#include "core/views/popups.h"
#include "core/views/widgets.h"
#include "koyebwidgets.h"
#include "providers/koyeb/overview.h"
#include "providers/koyeb/status.h"
#include "servicedetail.h"

#include <QEvent>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include "providers/koyeb/key.h"

namespace corvane {

using namespace theme;
using namespace koyeb;

namespace koyebview {

// Relative widths of name, regions, status and last deploy. Layout stretch takes whole numbers, so
// they are used times 10: 20, 15, 10 and 10. Rows and headings read the same array, which keeps
// them in line.
constexpr qreal kRowColumns[] = {2, 1.5, 1, 1};
constexpr int kRowPadX = 24;
constexpr int kRowGap = 12;
constexpr int kActionGap = 8;
constexpr int kChevron = 14;

ActionWords wordsFor(ActionVerb verb, const QString& name) { return actionWords(verb, name); }

// Redeploy in the first action column, Pause or Resume (never both) in the second, then the chevron: every row
// has the same columns, whichever buttons it shows, and a button that asks "Confirm?" keeps its width.
int redeployWidth() { return ActionButton::widthFor({QStringLiteral("Redeploy"), wordsFor(ActionVerb::Redeploy, {}).pending}); }
int toggleWidth()
{
    return ActionButton::widthFor({QStringLiteral("Pause"), QStringLiteral("Resume"), QStringLiteral("Confirm?"),
                                   wordsFor(ActionVerb::Pause, {}).pending, wordsFor(ActionVerb::Resume, {}).pending});
}
int actionsWidth() { return redeployWidth() + kActionGap + toggleWidth() + kActionGap + kChevron; }
// The status column never cuts its pill (the widest, "PROVISIONING"); the other columns give way first.
int statusWidth() { return pillSize(serviceLook(QStringLiteral("PROVISIONING")), true).width(); }
// Nor is "LAST DEPLOY" or an age such as "12m ago" cut.
constexpr int kDeployedWidth = 72;
// Below this row width the Regions column (a "—" until a service's detail is read) goes, heading and cells
// alike, so that the name, status and age keep their room.
constexpr int kRegionsRowWidth = 680;

// Shows `column` only while `row` is wide enough for it.
class ColumnWhileWide final : public QObject {
public:
    // The row owns the filter as its parent, so callers create one and keep no pointer.
    ColumnWhileWide(QWidget* row, QWidget* column) : QObject(row), m_column(column) { row->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // The limit is inclusive: at 680 the column shows, at 679 it goes.
        if (e->type() == QEvent::Resize)
            m_column->setVisible(static_cast<QWidget*>(watched)->width() >= kRegionsRowWidth);
        // False passes the event on; true would swallow it and the row would miss its own resize.
        return false;
    }

private:
    QWidget* m_column;
};

// A cell that takes its column's share of the row whatever its content asks for.
QWidget* cell(QWidget* content, QWidget* parent)
{
    auto* box = new QWidget(parent);
    // Ignored drops the content's size hint, so the stretch factors share out the width. With a
    // hint, one long text would widen its column in that row and push it out of line with the rows
    // above.
    box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* l = new QHBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(content, 0, Qt::AlignLeft | Qt::AlignVCenter);
    l->addStretch(1);
    return box;
}

// A row that reacts to clicks, tinted under the pointer.
class Clickable : public QWidget {
public:
    explicit Clickable(QWidget* parent) : QWidget(parent)
    {
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint on enter and leave, which the underMouse() test in paintEvent depends
        // on.
        setAttribute(Qt::WA_Hover);
    }
    std::function<void()> onClick;
    QColor fill = Qt::transparent;
    QColor hoverFill = withAlpha(color::white, 5);
    int edge = 0;
    QColor edgeColour;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // Acts on release inside the widget, so a press can be taken back by dragging away.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onClick)
            onClick();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), underMouse() && hoverFill.isValid() ? hoverFill : fill);
        if (edge > 0)
            p.fillRect(QRect(0, 0, edge, height()), edgeColour);
    }
};

// One service of an app: name and type, regions, status, last deploy and its actions.
class ServiceRow final : public Clickable {
public:
    ServiceRow(UiContext& ui, KoyebAppsTab* tab, QWidget* parent) : Clickable(parent), m_ui(ui)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(kRowPadX, 8, kRowPadX, 8);
        row->setSpacing(kRowGap);
        auto* nameCell = new QWidget(this);
        nameCell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        auto* name = new QVBoxLayout(nameCell);
        name->setContentsMargins(0, 0, 0, 0);
        name->setSpacing(2);
        m_name = makeElidedLabel(QString(), 13, QFont::DemiBold, QColor::fromRgb(color::onSurface), nameCell);
        m_type = makeElidedLabel(QString(), 10, QFont::DemiBold, QColor::fromRgb(color::outline), nameCell);
        name->addWidget(m_name);
        name->addWidget(m_type);
        row->addWidget(nameCell, int(kRowColumns[0] * 10));
        m_regions = makeChip(QStringLiteral("—"), cssHex(color::bodyText), cssHex(color::buttonBorder), 10, true);
        QWidget* regions = cell(m_regions, this);
        new ColumnWhileWide(this, regions);
        row->addWidget(regions, int(kRowColumns[1] * 10));
        m_pill = new KoyebStatusPill(ui.animations, this);
        QWidget* status = cell(m_pill, this);
        // An explicit minimum still holds under the Ignored policy, so the pill is not cut.
        status->setMinimumWidth(statusWidth());
        row->addWidget(status, int(kRowColumns[2] * 10));
        m_deployed = makeElidedLabel(QString(), 11, QFont::Normal, QColor::fromRgb(color::outline), this, true);
        m_deployed->setMinimumWidth(kDeployedWidth);
        row->addWidget(m_deployed, int(kRowColumns[3] * 10));
        const auto none = [] { return actionDone(); };
        // The handlers read m_service.id when used, not when built: the row is pooled and set()
        // gives it other services over time.
        m_redeploy = new ActionButton(QStringLiteral("Redeploy"), QStringLiteral("refresh-cw"),
                                      guard(tab, [this, tab] { return tab->redeploy(m_service.id); }, none),
                                      ActionVariant::Primary, false, &ui.animations, &ui.popups, this);
        m_pause = new ActionButton(QStringLiteral("Pause"), QStringLiteral("pause"),
                                   guard(tab, [this, tab] { return tab->pause(m_service.id); }, none),
                                   ActionVariant::Warning, true, &ui.animations, &ui.popups, this);
        m_resume = new ActionButton(QStringLiteral("Resume"), QStringLiteral("play"),
                                    guard(tab, [this, tab] { return tab->resume(m_service.id); }, none),
                                    ActionVariant::Primary, false, &ui.animations, &ui.popups, this);
        auto* actions = new QWidget(this);
        actions->setFixedWidth(actionsWidth());
        auto* al = new QHBoxLayout(actions);
        al->setContentsMargins(0, 0, 0, 0);
        al->setSpacing(kActionGap);
        m_redeploy->setFixedWidth(redeployWidth());
        al->addWidget(m_redeploy);
        // A box of fixed width around both buttons: when neither is shown, as for a DEGRADED
        // service, it still takes its room and the chevron stays in its column.
        auto* toggle = new QWidget(actions);
        toggle->setFixedWidth(toggleWidth());
        auto* tl = new QHBoxLayout(toggle);
        tl->setContentsMargins(0, 0, 0, 0);
        for (ActionButton* b : {m_pause, m_resume}) {
            b->setParent(toggle);
            b->setFixedWidth(toggleWidth());
            tl->addWidget(b);
        }
        al->addWidget(toggle);
        m_chevron = new IconWidget(QStringLiteral("chevron-right"), QColor::fromRgb(color::outlineVariant), kChevron, actions);
        al->addWidget(m_chevron);
        row->addWidget(actions);
    }
    // Gives the row another service. The row may have shown a different one before, so both toggle
    // buttons are set each time, whether shown or hidden.
    void set(const Service& s, bool selected, qint64 now)
    {
        m_service = s;
        m_name->setText(s.name);
        m_type->setText(typeLabel(s.type).toUpper());
        m_pill->setLook(serviceLook(s.status));
        m_deployed->setText(formatTimeAgo(s.updated_at, now));
        m_redeploy->setWords(wordsFor(ActionVerb::Redeploy, s.name));
        m_pause->setWords(wordsFor(ActionVerb::Pause, s.name));
        m_resume->setWords(wordsFor(ActionVerb::Resume, s.name));
        const ServiceActions a = serviceActions(s.status);
        m_pause->setVisible(a.pause);
        m_resume->setVisible(a.resume);
        m_chevron->setIcon(selected ? QStringLiteral("chevron-down") : QStringLiteral("chevron-right"),
                           QColor::fromRgb(color::outlineVariant));
        // Selection wins over status. Every status but HEALTHY gets the faint red, PAUSED and
        // STARTING included.
        fill = selected                 ? withAlpha(color::koyebAccent, 20)
               : s.status != u"HEALTHY" ? withAlpha(color::error, 5)
                                        : QColor(Qt::transparent);
        hoverFill = selected ? fill : withAlpha(color::koyebAccent, 10);
        edge = selected ? 2 : 0;
        edgeColour = QColor::fromRgb(color::koyebAccent);
        // fill, hoverFill and edge are plain fields: without this call the change would wait for
        // the next repaint.
        update();
    }
    const Service& service() const { return m_service; }
    ActionButton* redeployButton() const { return m_redeploy; }
    ActionButton* pauseButton() const { return m_pause; }
    ActionButton* resumeButton() const { return m_resume; }
    QString statusText() const { return m_pill->text(); }
    // The actions shown: "Redeploy", "Pause", "Resume".
    QStringList offered() const
    {
        QStringList out;
        // isHidden() asks about the button alone; isVisible() is also false while a parent is
        // hidden.
        for (ActionButton* b : {m_redeploy, m_pause, m_resume})
            if (!b->isHidden())
                out << b->shownLabel();
        return out;
    }

private:
    UiContext& m_ui;
    Service m_service;
    ElidedLabel* m_name;
    ElidedLabel* m_type;
    QLabel* m_regions;
    KoyebStatusPill* m_pill;
    ElidedLabel* m_deployed;
    ActionButton* m_redeploy;
    ActionButton* m_pause;
    ActionButton* m_resume;
    IconWidget* m_chevron;
};

// One app: the head that folds the card, and its service rows with the detail under the selected one.
class AppCard final : public Panel {
public:
    AppCard(UiContext& ui, KoyebAppsTab* tab, QWidget* parent) : Panel(parent), m_ui(ui), m_tab(tab)
    {
        setLook(withAlpha(color::card, 179), QColor::fromRgb(color::line), 14);
        auto* col = new QVBoxLayout(this);
        // The left 4 pixels stay free for the accent stripe of paintEvent().
        col->setContentsMargins(4, 0, 0, 0);
        col->setSpacing(0);
        col->addWidget(buildHead());
        m_body = new QWidget(this);
        auto* body = new QVBoxLayout(m_body);
        body->setContentsMargins(0, 0, 0, 8);
        body->setSpacing(0);
        body->addWidget(buildHeadings());
        m_none = makeLabel(QStringLiteral("No services in this app"), 12, QFont::Normal, QColor::fromRgb(color::outlineVariant), m_body);
        m_none->setContentsMargins(24, 12, 24, 12);
        body->addWidget(m_none);
        // A layout of its own, so that new rows are appended below the headings and the empty
        // note.
        m_rowsLayout = new QVBoxLayout;
        m_rowsLayout->setSpacing(0);
        body->addLayout(m_rowsLayout);
        col->addWidget(m_body);
        m_rows = std::make_unique<WidgetPool<ServiceRow>>([this] {
            auto* r = new ServiceRow(m_ui, m_tab, m_body);
            m_rowsLayout->addWidget(r);
            return r;
        });
    }

    void set(const App& app, const QList<Service>& services, bool expanded, const QString& selected, qint64 now)
    {
        m_app = app;
        // Summed over the services in hand, so a card whose services have not arrived counts zero
        // and is grey.
        const AppSummary s = summarise(services);
        // Orange with a degraded service, green with a healthy one, grey when nothing is healthy.
        const QColor accent(healthColour(s));
        m_accent = accent;
        m_tile->setColours(alpha(accent.rgb(), 0.1), alpha(accent.rgb(), 0.1), accent);
        m_name->setText(app.name);
        m_line->setText(plural(s.services, QStringLiteral("service")) + QStringLiteral(" · updated ") + formatTimeAgo(app.updated_at, now));
        // Two healthy and one degraded read "2 HEALTHY · 1 DEGRADED"; without degraded services
        // the second part is left out.
        QString health = QString::number(s.healthy) + QStringLiteral(" HEALTHY");
        if (s.degraded > 0)
            health += QStringLiteral(" · ") + QString::number(s.degraded) + QStringLiteral(" DEGRADED");
        m_health->setText(health);
        setLabelColour(m_health, accent);
        m_count->setText(plural(s.services, QStringLiteral("service")).toUpper());
        m_chevron->setIcon(expanded ? QStringLiteral("chevron-up") : QStringLiteral("chevron-down"), QColor::fromRgb(color::outline));
        m_body->setVisible(expanded);
        m_none->setVisible(services.isEmpty());
        // A folded card makes no rows: a hundred apps open as a hundred heads.
        const qsizetype shown = expanded ? services.size() : 0;
        const auto& rows = m_rows->show(shown);
        // Cleared first: the selected service may have moved or gone, and a folded card must not
        // claim it.
        m_selectedRow = -1;
        for (qsizetype i = 0; i < shown; ++i) {
            rows[i]->set(services[i], services[i].id == selected, now);
            // The id is copied into the handler, as `services` ends with the call in sync() that
            // made it.
            rows[i]->onClick = [tab = m_tab, id = services[i].id] { tab->selectService(id); };
            if (services[i].id == selected)
                m_selectedRow = int(i);
        }
        update();
    }
    // Puts the detail under the selected row; false when this card does not hold the selection.
    bool holdDetail(QWidget* detail)
    {
        if (m_selectedRow < 0)
            return false;
        // Taken out before the row's index is read, as it may already sit in this layout. With
        // rows A, B, C and the detail under A, B would be at 2; once it is out, B is at 1 and the
        // detail goes in at 2.
        m_rowsLayout->removeWidget(detail);
        // A change of parent hides the widget, so placeDetail() has to show it afterwards.
        detail->setParent(m_body);
        m_rowsLayout->insertWidget(m_rowsLayout->indexOf(m_rows->at(m_selectedRow)) + 1, detail);
        return true;
    }
    const App& app() const { return m_app; }
    QString headText() const { return m_name->text() + QStringLiteral(" | ") + m_line->text() + QStringLiteral(" | ") + m_health->text() + QStringLiteral(" | ") + m_count->text(); }
    QString noneText() const { return m_none->isHidden() ? QString() : m_none->text(); }
    int rowCount() const { return int(m_rows->shown()); }
    ServiceRow* row(int i) const { return m_rows->at(i); }
    QColor accent() const { return m_accent; }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        Panel::paintEvent(e);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_accent);
        // A stripe rounded on its left only: 8 pixels are drawn with a radius of 4, then the right
        // 4 are covered in the card's colour.
        p.drawRoundedRect(QRectF(0, 0, 8, height()), 4, 4);
        p.fillRect(QRectF(4, 0, 4, height()), QColor::fromRgb(color::card));
    }

private:
    QWidget* buildHead()
    {
        auto* head = new Clickable(this);
        // Reads m_app at the click, so a pooled card folds the app it shows then.
        head->onClick = [tab = m_tab, this] { tab->toggleApp(m_app.id); };
        auto* row = new QHBoxLayout(head);
        row->setContentsMargins(20, 16, 20, 16);
        row->setSpacing(14);
        m_tile = new IconTile(44, 12, QStringLiteral("cpu"), 20, head);
        row->addWidget(m_tile);
        auto* text = new QVBoxLayout;
        text->setSpacing(3);
        m_name = makeLabel(QString(), 15, QFont::Bold, QColor::fromRgb(color::onSurface), head);
        m_line = makeLabel(QString(), 11, QFont::Normal, QColor::fromRgb(color::outline), head);
        text->addWidget(m_name);
        text->addWidget(m_line);
        row->addLayout(text, 1);
        auto* right = new QVBoxLayout;
        right->setSpacing(3);
        m_health = makeLabel(QString(), 12, QFont::Bold, QColor::fromRgb(color::secondary), head);
        m_health->setAlignment(Qt::AlignRight);
        m_count = makeLabel(QString(), 10, QFont::DemiBold, QColor::fromRgb(color::outline), head);
        m_count->setAlignment(Qt::AlignRight);
        right->addWidget(m_health);
        right->addWidget(m_count);
        row->addLayout(right);
        m_chevron = new IconWidget(QStringLiteral("chevron-down"), QColor::fromRgb(color::outline), 16, head);
        row->addWidget(m_chevron);
        return head;
    }
    QWidget* buildHeadings()
    {
        // The titles use the rows' padding, gap and stretch factors; a change to one side has to
        // be made on the other to keep the columns in line.
        auto* headings = new QWidget(m_body);
        headings->setFixedHeight(28);
        auto* hl = new QHBoxLayout(headings);
        hl->setContentsMargins(kRowPadX, 0, kRowPadX, 0);
        hl->setSpacing(kRowGap);
        const char* titles[] = {"SERVICE", "REGIONS", "STATUS", "LAST DEPLOY"};
        for (int i = 0; i < 4; ++i) {
            QLabel* title = makeElidedLabel(QString::fromLatin1(titles[i]), 10, QFont::Bold, QColor::fromRgb(color::outlineVariant), headings);
            if (i == 2)
                title->setMinimumWidth(statusWidth()); // as the rows' status cells
            if (i == 1)
                new ColumnWhileWide(headings, title);
            if (i == 3)
                title->setMinimumWidth(kDeployedWidth);
            hl->addWidget(title, int(kRowColumns[i] * 10));
        }
        // Blank room above the buttons, which have no title.
        hl->addSpacing(actionsWidth());
        return headings;
    }
    UiContext& m_ui;
    KoyebAppsTab* m_tab;
    App m_app;
    QColor m_accent = QColor::fromRgb(color::secondary);
    IconTile* m_tile = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_line = nullptr;
    QLabel* m_health = nullptr;
    QLabel* m_count = nullptr;
    IconWidget* m_chevron = nullptr;
    QWidget* m_body = nullptr;
    QLabel* m_none = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    std::unique_ptr<WidgetPool<ServiceRow>> m_rows;
    // Index of the selected row, or -1 for none; set() finds it and holdDetail() uses it.
    int m_selectedRow = -1;
};

} // namespace koyebview

using namespace koyebview;

// The widgets come first, then the query handlers, and sync() last: it touches the title, error
// panel, cards and detail, which all have to exist. It also shows at once what the queries already
// hold.
KoyebAppsTab::KoyebAppsTab(UiContext& ui, KoyebClient& client, const QString& token, QWidget* parent)
    : QWidget(parent)
    , m_ui(ui)
{
    m_apps = ui.app.queries.use(appsQuery(client, token));
    m_services = ui.app.queries.use(servicesQuery(client, token));
    m_redeploy = redeployMutation(client, ui.app.store, ui.app.queries);
    m_pause = pauseMutation(client, ui.app.store, ui.app.queries);
    m_resume = resumeMutation(client, ui.app.store, ui.app.queries);
    m_createApp = createAppMutation(client, ui.app.store, ui.app.queries);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(32, 24, 32, 24);
    page->setSpacing(14);
    page->addLayout(buildTop());
    m_error = new ProviderErrorPanel(koyeb::providerInfo(), std::nullopt, [this] {
        m_apps->refetch();
        m_services->refetch();
    }, this);
    page->addWidget(m_error);
    auto* skeleton = new SkeletonRows(ui.animations, 3, {0.08, 0.4, 0.2}, 76, this);
    page->addWidget(skeleton);
    auto* empty = makeLabel(QString(), 13, QFont::Normal, QColor::fromRgb(color::outlineVariant), this);
    empty->setAlignment(Qt::AlignCenter);
    empty->setContentsMargins(24, 48, 24, 48);
    page->addWidget(empty);
    m_states = ListStateSwitch(skeleton, empty, empty, nullptr); // the app cards are pooled
    // The cards get a layout of their own, so the pool adds new ones above the page's closing
    // stretch.
    auto* cards = new QVBoxLayout;
    cards->setSpacing(12);
    page->addLayout(cards);
    page->addStretch(1);
    m_cards = std::make_unique<WidgetPool<AppCard>>([this, cards] {
        auto* card = new AppCard(m_ui, this, this);
        cards->addWidget(card);
        return card;
    });
    // One detail serves all cards and is moved between them; until a row is selected it waits
    // hidden in the tab.
    m_detail = new KoyebServiceDetail(ui, client, token, this);
    m_detail->hide();
    connect(m_detail, &KoyebServiceDetail::closeRequested, this, [this] { selectService(QString()); });
    m_form = buildForm();
    onQueryChange(m_apps.get(), this, [this] { sync(); });
    onQueryChange(m_services.get(), this, [this] { sync(); });
    sync();
}

// The form is inside the dialog while it is open, and its handlers use this tab, so the dialog
// must not outlive it.
KoyebAppsTab::~KoyebAppsTab()
{
    // The dialog lives on the window; it goes with the tab.
    if (m_modal)
        delete m_modal.data();
}

QLayout* KoyebAppsTab::buildTop()
{
    auto* top = new QHBoxLayout;
    m_title = makeLabel(QString(), 15, QFont::Bold, QColor::fromRgb(color::onSurface), this);
    top->addWidget(m_title, 1);
    ButtonLook look = buttonlook::tinted(color::accent, 0.12, 0.25);
    look.padY = 6;
    look.fontPx = 12;
    auto* add = new Button(QStringLiteral("New App"), look, this);
    add->setIconName(QStringLiteral("plus"));
    connect(add, &QPushButton::clicked, this, &KoyebAppsTab::openDialog);
    top->addWidget(add);
    return top;
}

// Made once and lent to each dialog: openDialog() puts it in a frame and closeDialog() takes it
// back.
QWidget* KoyebAppsTab::buildForm()
{
    auto* form = new QWidget(this);
    auto* col = new QVBoxLayout(form);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    col->addWidget(makeLabel(QStringLiteral("App name *"), 12, QFont::DemiBold, QColor::fromRgb(color::onSurfaceVariant), form));
    m_nameField = new QLineEdit(form);
    m_nameField->setPlaceholderText(QStringLiteral("my-app"));
    // Its own look drops the theme's focus border: it is given back, so the keyboard's place shows.
    styleInput(m_nameField, InputLook::Focused);
    col->addWidget(m_nameField);
    // A failure is told by a toast and stays in the dialog, under the button.
    m_create = new ActionButton(QStringLiteral("Create App"), QStringLiteral("plus"), [this] { return createApp(); },
                                ActionVariant::Primary, false, &m_ui.animations, &m_ui.popups, form);
    col->addWidget(m_create);
    m_problem = makeLabel(QString(), 11, QFont::Normal, QColor::fromRgb(color::warning), form);
    m_problem->setWordWrap(true);
    m_problem->hide();
    col->addWidget(m_problem);
    m_formError = makeLabel(QString(), 12, QFont::Normal, QColor::fromRgb(color::error), form);
    m_formError->setWordWrap(true);
    col->addWidget(m_formError);
    // One check drives the button, its words and the hint. An empty field disables the button
    // without a hint, "My" adds the hint about lowercase, and "my" clears both.
    const auto check = [this] {
        const std::optional<QString> problem = appNameProblem(m_nameField->text());
        m_create->setDisabledFlag(problem.has_value(), problem.value_or(QString()));
        m_create->setWords(actionWords(ActionVerb::Create, m_nameField->text().trimmed()));
        // Said once the user has begun typing; the disabled button's tooltip says it always.
        m_problem->setText(problem.value_or(QString()));
        m_problem->setVisible(problem && !m_nameField->text().trimmed().isEmpty());
    };
    connect(m_nameField, &QLineEdit::textChanged, this, check);
    // Run once by hand: the field starts empty, so textChanged has not fired and the button would
    // be enabled.
    check();
    form->hide();
    return form;
}

void KoyebAppsTab::openDialog()
{
    if (m_modal)
        return;
    // The form was hidden explicitly, and that lasts through the move into the frame.
    m_form->show();
    m_modal = new ModalFrame(window(), QStringLiteral("New Koyeb App"), m_form);
    m_modal->setDefaultButton(m_create);
    connect(m_modal, &ModalFrame::closeRequested, this, &KoyebAppsTab::closeDialog);
}

void KoyebAppsTab::closeDialog()
{
    // May run when no dialog is open, for instance when an app is created after the user has
    // closed it.
    if (!m_modal)
        return;
    // The form leaves the frame before the frame is deleted; otherwise m_nameField and m_create
    // would go with it and the next dialog would have no form.
    if (QWidget* content = m_modal->takeContent()) {
        content->setParent(this);
        content->hide();
    }
    // Also reruns the check through textChanged, which disables the button and hides the hint.
    m_nameField->clear();
    m_formError->clear();
    // Deleted later, because this can run inside the frame's own closeRequested signal. m_modal is
    // emptied at once, so a new dialog can open before that.
    m_modal->deleteLater();
    m_modal = nullptr;
}

QCoro::Task<std::optional<QString>> KoyebAppsTab::createApp()
{
    const QString name = m_nameField->text().trimmed();
    // Checked again, so a call that gets past the disabled button sends nothing; no failure is
    // reported for it.
    if (appNameProblem(name))
        return actionDone();
    m_formError->clear();
    const QJsonObject payload{{QStringLiteral("name"), name}};
    // The result is used twice: the handler closes the dialog or writes the error into it, and
    // failureOf() gives the button the failure text. On an error the form keeps the typed name.
    return failureOf(tee(m_createApp->mutateAsync(payload), guard(this, [this](const Result<QJsonValue>& r) {
        if (r)
            closeDialog();
        else
            m_formError->setText(QStringLiteral("Error: ") + r.error().message);
    })));
}

// The rows' actions. They do not call sync(): what they change reaches the cards through the
// queries.
QCoro::Task<std::optional<QString>> KoyebAppsTab::redeploy(const QString& id) { return failureOf(m_redeploy->mutateAsync(id)); }
QCoro::Task<std::optional<QString>> KoyebAppsTab::pause(const QString& id) { return failureOf(m_pause->mutateAsync(id)); }
QCoro::Task<std::optional<QString>> KoyebAppsTab::resume(const QString& id) { return failureOf(m_resume->mutateAsync(id)); }

void KoyebAppsTab::toggleApp(const QString& appId)
{
    // remove() tells whether the id was there: a first click finds nothing and inserts it, a
    // second takes it out.
    if (!m_expanded.remove(appId))
        m_expanded.insert(appId);
    sync();
}

void KoyebAppsTab::selectService(const QString& serviceId)
{
    // An empty id clears the selection. Another click on the selected row selects it again, and no
    // card is unfolded or folded by it.
    m_selected = serviceId;
    sync();
}

void KoyebAppsTab::sync()
{
    const QueryState& state = m_apps->state();
    const QList<App>& apps = state.value<QList<App>>();
    const QList<Service>& services = m_services->value<QList<Service>>();
    m_title->setText(QStringLiteral("Apps (") + listtext::total(apps.size(), state.isPartial()) + QLatin1Char(')'));
    const QueryFailure failure = firstFailure({&state, &m_services->state()});
    m_error->show(failure, m_ui.app.clock.nowMs());
    // The state of the apps alone decides here, so cards appear before the services do, or without
    // them when that query fails.
    m_states.show(listState(state, apps.size(), QStringLiteral("No apps found. Create your first app to get started."),
                            FirstFailure::SaysNothing));
    // Grouped in one pass instead of one search per app; append() keeps the list order. A service
    // whose app is not listed is not shown.
    QHash<QString, QList<Service>> byApp;
    for (const Service& s : services)
        byApp[s.app_id].append(s);
    // Read once, so the ages on all cards are measured from the same moment.
    const qint64 now = m_ui.app.clock.nowMs();
    const auto& cards = m_cards->show(apps.size());
    // Cards are matched by position: after a refresh card 0 may show another app. Folding and
    // selection therefore live in the tab, by id.
    for (qsizetype i = 0; i < apps.size(); ++i)
        cards[i]->set(apps[i], byApp.value(apps[i].id), m_expanded.contains(apps[i].id), m_selected, now);
    placeDetail();
}

void KoyebAppsTab::placeDetail()
{
    for (qsizetype i = 0; i < m_cards->shown(); ++i) {
        AppCard* card = m_cards->at(i);
        if (!isExpanded(card->app().id))
            continue;
        for (int r = 0; r < card->rowCount(); ++r)
            if (card->row(r)->service().id == m_selected && card->holdDetail(m_detail)) {
                // Runs at each sync(), so the detail follows the refreshed record.
                m_detail->setService(card->row(r)->service());
                m_detail->show();
                return;
            }
    }
    // Nothing selected, its card folded or the service gone. m_selected is kept, so unfolding the
    // card brings the detail back.
    m_detail->hide();
}

QString KoyebAppsTab::dialogError() const { return m_formError->text(); }
// Empty while the hint is hidden, although the label may still hold its text.
QString KoyebAppsTab::dialogProblem() const { return m_problem->isHidden() ? QString() : m_problem->text(); }
QString KoyebAppsTab::titleText() const { return m_title->text(); }
QString KoyebAppsTab::failureText() const { return m_error->isHidden() ? QString() : m_error->message(); }

QString KoyebAppsTab::emptyText() const { return m_states.emptyText(); }
int KoyebAppsTab::cardCount() const { return int(m_cards->shown()); }
QString KoyebAppsTab::cardHead(int i) const { return m_cards->at(i)->headText(); }
QString KoyebAppsTab::cardNone(int i) const { return m_cards->at(i)->noneText(); }
QColor KoyebAppsTab::cardAccent(int i) const { return m_cards->at(i)->accent(); }
int KoyebAppsTab::rowCount(int card) const { return m_cards->at(card)->rowCount(); }
QString KoyebAppsTab::rowStatus(int card, int row) const { return m_cards->at(card)->row(row)->statusText(); }
QStringList KoyebAppsTab::rowActions(int card, int row) const { return m_cards->at(card)->row(row)->offered(); }

// `which` is 0 for Redeploy, 1 for Pause and anything else for Resume. A button comes back even
// when it is hidden.
ActionButton* KoyebAppsTab::rowButton(int card, int row, int which) const
{
    ServiceRow* r = m_cards->at(card)->row(row);
    return which == 0 ? r->redeployButton() : which == 1 ? r->pauseButton() : r->resumeButton();
}

} // namespace corvane
