/*
 * Draws the Render services as a painted table and runs the actions offered on each row. The
 * services query and the deploy watch both end in sync(), which feeds the model, the counts, the
 * error box and the choice between skeleton, empty text and list. The delegate paints from the
 * model and works out button places afresh for painting and for hit-testing, so both must come
 * from the same labels. A press travels from hits() to press(), then by signal to pressAction(),
 * which starts a mutation through the shared RowActions. That object holds the armed and running
 * state under "id/action" keys, which the painter reads back by building the same keys.
 */
#include "servicestab.h"
#include "providers/kit/listtext.h"

#include "core/timetext.h"
#include "ui/button.h"
#include "ui/icons.h"
#include "ui/list/expandablelist.h"
#include "ui/list/headings.h"
#include "ui/list/listframe.h"
#include "ui/list/rowlistview.h"
#include "ui/theme.h"
#include "ui/widgets.h"
#include "createdialog.h"
#include "providers/render/services.h"
#include "ui/controls.h"
#include "providers/views/rowactions.h"
#include "renderwidgets.h"
#include "servicedetail.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QVBoxLayout>

namespace corvane {

using namespace theme;
using namespace rendercolour;
using render::Service;
using render::ServiceState;

// ---- model ----------------------------------------------------------------------------------------------

RenderServicesModel::RenderServicesModel(QObject* parent)
    : RecordsModel<Service>(&Service::id, &Service::name, parent)
{
}

void RenderServicesModel::setServices(const QList<Service>& shown, const QSet<QString>& failed, const QSet<QString>& deploying)
{
    // The two sets are not fields of the records, so a change in them asks for its own repaint.
    // They are stored before the rows are replaced, so rows painted after that already read the
    // new state.
    if (failed != m_failed || deploying != m_deploying) {
        m_failed = failed;
        m_deploying = deploying;
        repaint();
    }
    setItems(shown);
}

// ---- delegate -------------------------------------------------------------------------------------------

QStringList serviceActions(const Service& service, ServiceState state)
{
    // The position of a name in these lists is the part number of its button in hits() and
    // press(), so a new action must keep labels, rectangles and names in step.
    switch (state) {
    case ServiceState::Live: return {QStringLiteral("Deploy"), QStringLiteral("Suspend")};
    case ServiceState::Suspended:
        if (service.suspendedForBilling())
            return {};
        return {QStringLiteral("Resume")};
    case ServiceState::Failed: return {QStringLiteral("Redeploy")};
    }
    // Reached only by a value outside the enum's cases; such a row gets no buttons.
    return {};
}

namespace {
// The inset is shared by the column grid, the buttons and the hit areas, which keeps them aligned
// at the right edge.
constexpr int kPadX = 20;
// Minimums that still fit beside the actions on the narrowest window, so that they hold there instead of all
// giving way at once; "LAST DEPLOYED" and a "Suspended" pill are whole at their minimums.
const ColumnGrid kGrid{{{QStringLiteral("Name & Type"), 2, 0, 90},
                        {QStringLiteral("Endpoint"), 2, 0, 60},
                        {QStringLiteral("Status"), 1, 0, 88, Qt::AlignHCenter},
                        {QStringLiteral("Last Deployed"), 1, 0, 98}},
                       kPadX, 12, RenderServiceDelegate::kActionWidth};
// The action column never folds or unfolds the row.
constexpr int kActionColumn = -2;

struct TypeStyle {
    QColor tile;
    QColor icon;
};
// Compares the raw type string from the service, not its display label. A type not listed here
// gets the outline colours at the end, so a new kind still has a visible tile.
TypeStyle typeStyle(const QString& type)
{
    if (type == u"web_service")
        return {alpha(kGreen, 0.1), QColor::fromRgb(kGreen)};
    if (type == u"static_site")
        return {alpha(kLink, 0.1), QColor::fromRgb(kLink)};
    if (type == u"cron_job")
        return {alpha(kAmber, 0.1), QColor::fromRgb(kAmber)};
    if (type == u"background_worker")
        return {alpha(kRed, 0.1), QColor::fromRgb(kRed)};
    if (type == u"private_service")
        return {alpha(kLink, 0.08), QColor::fromRgb(kLink)};
    return {withAlpha(color::buttonBorder, 102), QColor::fromRgb(color::outline)};
}

struct Pill {
    QString label;
    QRgb colour;
};
// The empty pill after the switch has no label and would be drawn as a bare dot; every state needs
// its own case.
Pill pillOf(ServiceState s)
{
    switch (s) {
    case ServiceState::Live: return {QStringLiteral("Live"), kGreen};
    case ServiceState::Suspended: return {QStringLiteral("Suspended"), kAmber};
    case ServiceState::Failed: return {QStringLiteral("Failed"), kRed};
    }
    return {};
}

// Takes the text shown on the button, not the action's name, which is why "Confirm?" is matched
// beside "Suspend". Text that matches nothing here, "Deploy" and "Redeploy" included, gets the
// refresh icon.
QString iconOf(const QString& action)
{
    if (action == u"Resume")
        return QStringLiteral("play");
    if (action == u"Suspend" || action == u"Confirm?")
        return QStringLiteral("pause");
    return QStringLiteral("refresh-cw");
}

} // namespace

// Replaces texts in place and never adds or drops one, so entry i still belongs to name i of
// serviceActions(). A running action wins over a deploying service, and that over an armed
// Suspend. Without a RowActions only the deploying text can differ from the names.
QStringList RenderServiceDelegate::labels(const Service& s, ServiceState state, bool deploying) const
{
    QStringList out = serviceActions(s, state);
    for (QString& l : out) {
        // Built before the label is overwritten, and in the same form as in pressAction(), for
        // example "abc/Suspend". If the two forms differ, pending and confirm texts no longer
        // appear.
        const QString key = s.id + QLatin1Char('/') + l;
        if (m_actions && m_actions->isRunning(key))
            l = m_actions->pendingText(key);
        else if (deploying && (l == u"Deploy" || l == u"Redeploy"))
            l = actionWords(ActionVerb::Deploy).pending; // the build it started (or another) still runs
        else if (l == u"Suspend" && m_actions && m_actions->isArmed(key))
            l = QStringLiteral("Confirm?");
    }
    return out;
}

// Lays the buttons out from the right edge leftwards, so the last label sits at the inset and a
// longer text pushes the others left. The font must match the one paintButtons() draws with, or
// the text will not fit its box.
QList<QRect> RenderServiceDelegate::buttonRects(const QRect& row, const QStringList& labels)
{
    const QFontMetrics fm(sans(12, QFont::DemiBold));
    QList<QRect> out;
    int right = row.right() - kPadX;
    for (qsizetype i = labels.size() - 1; i >= 0; --i) {
        // Ten pixels before the icon, 13 for the icon, 5 between and 12 after the text. In a row
        // from x 0 to 999, a text 40 wide gives w = 80 and a button from 900 to 979.
        const int w = 22 + 13 + 5 + fm.horizontalAdvance(labels[i]);
        out.prepend(QRect(right - w + 1, row.top() + (kRowHeight - 28) / 2, w, 28));
        // Leaves six free pixels: after that button the next one ends at 893.
        right -= w + 6;
    }
    return out;
}

void RenderServiceDelegate::paintRow(QPainter& painter, const RowPaint& paint, const QModelIndex& index) const
{
    // The cast holds only while the view shows this model directly; a proxy model in between would
    // make it invalid.
    const auto* model = static_cast<const RenderServicesModel*>(index.model());
    const Service* s = model->item(index);
    if (!s)
        return;
    QPainter* p = &painter;
    const ServiceState state = model->stateOf(*s);
    const bool expanded = paint.expanded;
    const QRect row = paint.rect;
    // State tints come before the unfolded tint, so a failed service stays red while its detail is
    // open.
    QColor bg = state == ServiceState::Failed      ? alpha(kRed, 0.04)
                : state == ServiceState::Suspended ? alpha(kAmber, 0.02)
                : expanded                         ? withAlpha(color::sky, 13)
                                                   : QColor(Qt::transparent);
    // Hover replaces a state tint too, but leaves an unfolded row as it is.
    if (paint.hovered && !expanded) bg = withAlpha(color::buttonBorder, 51);
    p->fillRect(row, bg);
    // QRect::bottom() is the last pixel line inside the row, so the rule does not spill into the
    // next one.
    p->fillRect(QRect(row.left(), row.bottom(), row.width(), 1), QColor::fromRgb(color::card));
    paintCells(p, row, *s, state);
    paintButtons(p, row, *s, state, model->isDeploying(s->id));
}

void RenderServiceDelegate::paintCells(QPainter* p, const QRect& row, const Service& s, ServiceState state) const
{
    // The same grid makes the column headings in buildTable(), which keeps cells under their
    // titles.
    const QList<QRect> cols = kGrid.rects(row);
    const qreal dpr = p->device()->devicePixelRatioF();
    const bool failed = state == ServiceState::Failed;
    // Name & type, beside the type tile.
    const TypeStyle ts = typeStyle(s.type);
    const QRectF tile(cols[0].left(), row.center().y() - 18 + 0.5, 36, 36);
    p->setPen(Qt::NoPen);
    p->setBrush(ts.tile);
    p->drawRoundedRect(tile, 9, 9);
    p->drawPixmap(QPointF(tile.center().x() - 8, tile.center().y() - 8), icons::pixmap(u"cpu", ts.icon, 16, dpr));
    // Skips the 36 pixel tile and a gap of 12.
    const QRect text = cols[0].adjusted(48, 0, 0, 0);
    p->setFont(sans(13, QFont::DemiBold));
    p->setPen(failed ? QColor::fromRgb(kRed) : QColor::fromRgb(color::onSurface));
    drawElided(*p, QRect(text.left(), row.top() + 12, text.width(), 18), Qt::AlignLeft | Qt::AlignVCenter, s.name);
    QFont caps = sans(9, QFont::Bold);
    caps.setCapitalization(QFont::AllUppercase);
    p->setFont(caps);
    p->setPen(QColor::fromRgb(color::outlineVariant));
    drawElided(*p, QRect(text.left(), row.top() + 32, text.width(), 14), Qt::AlignLeft | Qt::AlignVCenter, render::typeLabel(s.type));
    // Endpoint.
    p->setFont(mono(11));
    const QString url = render::hostOf(s.serviceDetails.url);
    p->setPen(failed ? QColor::fromRgb(kRed) : QColor::fromRgb(color::onSurfaceVariant));
    // A failed service shows the failure even when it has a URL; the dash stands for an empty
    // host.
    drawElided(*p, cols[1], Qt::AlignLeft | Qt::AlignVCenter, failed ? QStringLiteral("Build Failed") : url.isEmpty() ? QStringLiteral("—") : url);
    // Status pill, centred.
    const Pill pill = pillOf(state);
    p->setFont(sans(11, QFont::DemiBold));
    // The 28 is 18 before the text, which holds the dot, and 10 after it.
    const int pw = p->fontMetrics().horizontalAdvance(pill.label) + 28;
    const QRectF pr(cols[2].center().x() - pw / 2.0, row.center().y() - 11, pw, 22);
    p->setPen(QPen(alpha(pill.colour, 0.2), 1));
    p->setBrush(alpha(pill.colour, 0.1));
    // Moved in by half a pixel so that the one pixel outline falls on whole pixels within the
    // pill.
    p->drawRoundedRect(pr.adjusted(0.5, 0.5, -0.5, -0.5), 11, 11);
    p->setPen(Qt::NoPen);
    p->setBrush(QColor::fromRgb(pill.colour));
    p->drawEllipse(QPointF(pr.left() + 11, pr.center().y()), 3, 3);
    p->setPen(QColor::fromRgb(pill.colour));
    p->drawText(pr.adjusted(18, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, pill.label);
    // Last deployed.
    p->setFont(sans(12));
    p->setPen(QColor::fromRgb(color::outline));
    // The age is worked out at paint time, so it moves on only when the row is painted again.
    drawElided(*p, cols[3], Qt::AlignLeft | Qt::AlignVCenter, formatTimeAgo(s.updatedAt, m_clock.nowMs()));
}

// Walks shown texts, names and rectangles by one index. The names decide colour and running state,
// because a shown text may have become "Confirm?" or a pending word.
void RenderServiceDelegate::paintButtons(QPainter* p, const QRect& row, const Service& s, ServiceState state, bool deploying) const
{
    const QStringList shown = labels(s, state, deploying);
    const QStringList names = serviceActions(s, state);
    const QList<QRect> rects = buttonRects(row, shown);
    const qreal dpr = p->device()->devicePixelRatioF();
    // serviceActions() gives no names in this case, so the loop below draws nothing and the note
    // has the action column to itself.
    if (state == ServiceState::Suspended && s.suspendedForBilling()) {
        // Only the bill resumes it, on Render's own billing page.
        p->setFont(sans(11, QFont::Medium));
        p->setPen(QColor::fromRgb(kAmber));
        const QRect note(row.right() - kPadX - kActionWidth, row.top(), kActionWidth, kRowHeight);
        p->drawText(note, Qt::AlignVCenter | Qt::AlignRight, kBillingNote);
    }
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const bool warning = names[i] == u"Suspend";
        const QRgb c = warning ? kAmber : kIndigo;
        // Only an action started here and still running is dimmed; a service that is merely
        // deploying keeps full opacity under its pending text.
        const bool running = m_actions && m_actions->isRunning(s.id + QLatin1Char('/') + names[i]);
        p->setOpacity(running ? 0.5 : 1.0);
        p->setPen(QPen(alpha(c, 0.25), 1));
        p->setBrush(alpha(c, 0.12));
        p->drawRoundedRect(QRectF(rects[i]).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
        p->drawPixmap(QPointF(rects[i].left() + 10, rects[i].center().y() - 6), icons::pixmap(iconOf(shown[i]), QColor::fromRgb(c), 13, dpr));
        p->setFont(sans(12, QFont::DemiBold));
        p->setPen(QColor::fromRgb(c));
        p->drawText(rects[i].adjusted(28, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, shown[i]);
        // The painter is shared, so the opacity must not leak into what is drawn next.
        p->setOpacity(1);
    }
}

// Measures the buttons from the current labels, just as painting does, so the areas follow a text
// that grows or shrinks, such as "Suspend" turning into "Confirm?".
QList<Hit> RenderServiceDelegate::hits(const QRect& row, const QModelIndex& index) const
{
    const auto* model = static_cast<const RenderServicesModel*>(index.model());
    const Service* s = model->item(index);
    if (!s)
        return {};
    QList<Hit> out;
    const QList<QRect> rects = buttonRects(row, labels(*s, model->stateOf(*s), model->isDeploying(s->id)));
    for (qsizetype i = 0; i < rects.size(); ++i)
        out.append({rects[i], int(i)});
    // Covers the whole action column up to the row's edge, buttons included, and is therefore
    // listed after them. A click that just misses a button lands here instead of unfolding the
    // row.
    out.append({QRect(row.right() - kPadX - kActionWidth, row.top(), kActionWidth + kPadX, row.height()), kActionColumn});
    return out;
}

// Parts from 0 up are buttons; the other parts are the row itself and the action column.
bool RenderServiceDelegate::press(const QModelIndex& index, int part)
{
    const auto* model = static_cast<const RenderServicesModel*>(index.model());
    const Service* s = model->item(index);
    if (!s)
        return false;
    if (part >= 0) {
        // The names are read again at the press, and the bound check drops an index the present
        // state no longer offers.
        const QStringList names = serviceActions(*s, model->stateOf(*s));
        if (part < names.size())
            emit actionPressed(s->id, names[part]);
        return true;
    }
    // A click elsewhere on a row withdraws a pending "Confirm?". Button presses skip this, since
    // the second press on Suspend has to find it still armed.
    if (m_actions)
        m_actions->disarm();
    // The action column ends here with nothing more than the disarming.
    if (part == kRow)
        emit toggled(s->id);
    return true;
}

// ---- tab ------------------------------------------------------------------------------------------------

RenderServicesTab::RenderServicesTab(UiContext& ui, RenderClient& client, const QString& token, QWidget* parent)
    : QWidget(parent)
    , m_ui(ui)
    , m_client(client)
    , m_token(token)
    , m_watch(std::make_unique<render::DeployWatch>(client, ui.app.queries, token))
    , m_deploy(render::deployMutation(client, ui.app.store, ui.app.queries))
    , m_suspend(render::suspendMutation(client, ui.app.store, ui.app.queries))
    , m_resume(render::resumeMutation(client, ui.app.store, ui.app.queries))
    , m_actions(new RowActions(&ui.popups, this))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 20);
    outer->setSpacing(14);
    m_content = new QWidget(this);
    auto* col = new QVBoxLayout(m_content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(14);
    auto* top = new QHBoxLayout;
    m_total = makeLabel(QString(), 15, QFont::DemiBold, QColor::fromRgb(color::onSurface), m_content);
    top->addWidget(m_total, 1);
    auto* create = new Button(QStringLiteral("New Service"), buttonlook::tinted(kIndigo, 0.12, 0.25), m_content);
    create->setIconName(QStringLiteral("plus"));
    connect(create, &QPushButton::clicked, this, &RenderServicesTab::openCreate);
    top->addWidget(create);
    col->addLayout(top);
    // Needs m_content as parent and m_actions for the delegate, so both exist before this call.
    col->addWidget(buildTable(), 1);
    outer->addWidget(m_content, 1);
    m_error = new RenderErrorBox(QStringLiteral("Failed to load services"), this);
    outer->addWidget(m_error);
    outer->addStretch(0);

    // Comes after all widgets are built, because sync() touches the model, the panel and the error
    // box.
    m_services = ui.app.queries.use(render::servicesQuery(client, token));
    onQueryChange(m_services.get(), this, [this] { sync(); });
    connect(m_watch.get(), &render::DeployWatch::changed, this, [this] { sync(); });
    // The buttons are painted, not widgets, so a change of armed or running state shows only after
    // a repaint. The viewport as context ends the connection when it goes.
    connect(m_actions, &RowActions::changed, m_view->viewport(), [this] { m_view->viewport()->update(); });
    // Fills the tab from the state the query already has, without waiting for a change.
    sync();
}

// The frame is built on the top window, not on this tab, so it would outlive the tab unless
// deleted here.
RenderServicesTab::~RenderServicesTab()
{
    // The open dialog goes with its frame.
    if (m_modal)
        delete m_modal.data();
}

QWidget* RenderServicesTab::buildTable()
{
    m_panel = new SectionPanel(QStringLiteral("Services"), m_content);
    m_panel->body()->addWidget(new ColumnHeadings(kGrid, {}, m_panel));
    m_panel->body()->addWidget(panelRule(m_panel));
    auto* skeleton = new SkeletonRows(m_ui.animations, 4, {0.6, 0.5, 0.3, 0.3}, 52, m_panel);
    m_panel->body()->addWidget(skeleton);
    auto* emptyBox = new QWidget(m_panel);
    auto* e = new QVBoxLayout(emptyBox);
    e->setContentsMargins(0, 40, 0, 40);
    auto* globe = new IconWidget(QStringLiteral("globe"), alpha(color::outline, 0.3), 32, emptyBox);
    e->addWidget(globe, 0, Qt::AlignHCenter);
    auto* empty = makeLabel(QString(), 13, QFont::Normal, QColor::fromRgb(color::outline), emptyBox);
    e->addWidget(empty, 0, Qt::AlignHCenter);
    m_panel->body()->addWidget(emptyBox);
    m_model = new RenderServicesModel(this);
    m_delegate = new RenderServiceDelegate(m_ui.app.clock, m_actions, this);
    // Row heights differ once a detail is unfolded, so the view must not assume one height for
    // all.
    m_view = makeRowList(m_model, m_delegate, m_panel, {.uniformRows = false});
    m_states = ListStateSwitch(skeleton, emptyBox, empty, m_view);
    // Called for a service when its row unfolds. m_list is read inside the call, so the list must
    // not ask for a detail before this assignment is done.
    m_list = new ExpandableList(m_view, m_model, m_delegate, [this](const QString& id, std::function<void()> close) {
        auto* detail = new RenderServiceDetail(m_ui, m_client, m_token, id, std::move(close));
        // The detail changes height as its content does, and the row has to make room again.
        connect(detail, &RenderServiceDetail::heightChanged, m_list, &ExpandableList::relayout);
        return detail;
    });
    connect(m_delegate, &RenderServiceDelegate::toggled, this, &RenderServicesTab::toggle);
    connect(m_delegate, &RenderServiceDelegate::actionPressed, this, &RenderServicesTab::pressAction);
    m_panel->body()->addWidget(m_view, 1);
    return m_panel;
}

// Filters the services already read; the query itself does not depend on the search text.
void RenderServicesTab::setSearch(const QString& text)
{
    m_search = text;
    sync();
}

// The one place that brings the view up to date, run on a query change, a deploy change and a new
// search. It can run at any time after construction and works from the full current state, not
// from differences.
void RenderServicesTab::sync()
{
    const QueryState& s = m_services->state();
    const QList<Service>& all = s.value<QList<Service>>();
    // The watch gets the full list, not the filtered one, so hiding a service by search does not
    // drop it from the watch.
    m_watch->setServices(all);
    // A failed refresh says so over the last data read; only a failure with nothing read before takes the list's place.
    const bool failedLoad = s.isError() && !s.isFetching;
    m_error->setVisible(failedLoad);
    m_content->setVisible(!failedLoad || s.hasData);
    m_error->setFailure(s.error);
    // Must come before the counts below, which read the filtered rows back from the model.
    syncRows(all);
    const qsizetype shown = m_model->items().size();
    m_total->setText(QStringLiteral("Services (") + listtext::total(all.size(), s.isPartial()) + QLatin1Char(')'));
    m_panel->setTitle(QStringLiteral("Services ") + listtext::count(shown, all.size(), s.isPartial()));
    // The empty text depends on the search: with 5 services and none matching, it speaks of the
    // search, not of missing services.
    m_states.show(listState(s, shown, render::searchActive(m_search) ? QStringLiteral("No services match your search")
                                                                      : QStringLiteral("No services configured")));
}

// New rows replace the table's rows; the unfolded detail keeps its place (or goes, when its row is no longer shown).
void RenderServicesTab::syncRows(const QList<Service>& all)
{
    const QHash<QString, render::Deploy> newest = m_watch->newestByService();
    // Failed and deploying come from the newest deploy of each service, so an older failure does
    // not mark a service that has deployed again since.
    m_model->setServices(render::filterServices(all, m_search), render::failedServices(newest), render::deployingServices(newest));
}

void RenderServicesTab::toggle(const QString& id) { m_list->toggle(id); }

// Expects the action's own name, not the shown text. The id is captured by value because the
// mutation may start only on a later press.
void RenderServicesTab::pressAction(const QString& id, const QString& action)
{
    const QString key = id + QLatin1Char('/') + action;
    // The model holds only the rows shown, so a service filtered out is not found and its id
    // stands in for the name.
    const Service* s = m_model->find(id);
    const QString name = s ? s->name : id;
    if (action == u"Suspend") {
        // The true asks for confirmation: the first press arms the button, the second one
        // suspends. Resume and Deploy pass false and start at once.
        m_actions->press<QJsonValue>(key, true, [this, id] { return m_suspend->mutateAsync(id); }, actionWords(ActionVerb::Suspend, name));
        return;
    }
    if (action == u"Resume") {
        m_actions->press<QJsonValue>(key, false, [this, id] { return m_resume->mutateAsync(id); }, actionWords(ActionVerb::Resume, name));
        return;
    }
    // Every other name lands here, so "Redeploy" starts the same mutation as "Deploy", under its
    // own key.
    if (m_model->isDeploying(id))
        return; // one build at a time from here; the running one can be cancelled on the Deployments tab
    m_actions->press<QJsonValue>(key, false, [this, id] { return m_deploy->mutateAsync(render::DeployInput{id}); },
                                 actionWords(ActionVerb::Deploy, name));
}

void RenderServicesTab::openCreate()
{
    // A second call while the dialog is open changes nothing.
    if (m_modal)
        return;
    // Made at the first opening and kept; connecting in here as well keeps `created` from being
    // handled twice after a reopening.
    if (!m_dialog) {
        m_dialog = new RenderCreateDialog(m_ui, m_client, m_token, this);
        connect(m_dialog, &RenderCreateDialog::created, this, [this] { closeCreate(false); });
    }
    auto* frame = new ModalFrame(window(), QStringLiteral("New Render Service"), m_dialog);
    frame->setDefaultButton(m_dialog->createButton());
    frame->setFooter(m_dialog->footer());
    connect(frame, &ModalFrame::closeRequested, this, [this] { closeCreate(true); });
    m_modal = frame;
    // closeCreate() hides the dialog explicitly, and Qt does not show such a child again along
    // with its parent.
    m_dialog->show();
    frame->show();
    frame->raise();
}

// The dialog keeps its fields between openings: it leaves the frame before the frame goes.
void RenderServicesTab::closeCreate(bool dismissed)
{
    // Makes a repeated close harmless, for instance when both signals arrive.
    if (!m_modal)
        return;
    // Only a dismissal tells the dialog so; after a service was created this step is skipped.
    if (dismissed)
        m_dialog->clearOnClose();
    m_modal->takeContent();
    m_dialog->hide();
    // The tab owns the dialog again, so it is freed with the tab when no frame holds it.
    m_dialog->setParent(this);
    // Deferred, because this can run inside the frame's own closeRequested signal.
    m_modal->deleteLater();
    // The QPointer would clear itself only once the frame is really deleted; until then
    // openCreate() would refuse to open.
    m_modal = nullptr;
}

// Null while closed, even though the dialog object is kept for the next opening.
RenderCreateDialog* RenderServicesTab::createDialog() const { return m_modal ? m_dialog : nullptr; }

QString RenderServicesTab::countText() const { return m_panel->title(); }
QString RenderServicesTab::emptyText() const { return m_states.emptyText(); }
// Asks for the box's own hidden flag; isVisible() would also be false whenever the tab itself is
// not on screen.
bool RenderServicesTab::errorShown() const { return !m_error->isHidden(); }

} // namespace corvane
namespace corvane {
// The cast is valid because the factory in buildTable() creates nothing but RenderServiceDetail.
RenderServiceDetail* RenderServicesTab::detail() const { return static_cast<RenderServiceDetail*>(m_list->detail()); }
} // namespace corvane
