/*
 * Shows the deploys of one Render service as a filterable table and lets the user cancel one that
 * is still running. Everything meets in sync(): the services query yields the service to show,
 * useService() holds the deploys query for it, and the filtered result goes to the model, the
 * title, the menu button and the list state. Query changes, a chosen service, a search text and a
 * pill all end in sync(), so no other place updates the rows. The delegate paints a row and
 * reports its clickable part. A press on that part travels by signal to pressCancel(), and
 * RowActions holds the word that the delegate then paints in place of the button.
 */
#include "deploystab.h"
#include "providers/kit/listtext.h"

#include "core/timetext.h"
#include "ui/button.h"
#include "ui/icons.h"
#include "ui/list/headings.h"
#include "ui/list/listframe.h"
#include "ui/list/rowlistview.h"
#include "ui/theme.h"
#include "ui/widgets.h"
#include "ui/controls.h"
#include "providers/views/rowactions.h"
#include "renderwidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

namespace corvane {

using namespace theme;
using namespace rendercolour;
using render::Deploy;
using render::DeployFilter;
using render::Service;

RenderDeploysModel::RenderDeploysModel(QObject* parent)
    : RecordsModel<Deploy>(&Deploy::id, {}, parent)
{
}

// Takes the rows already filtered. The services come along because a deploy carries only the id of
// its service, and nameOf() looks the name up while painting.
void RenderDeploysModel::setDeploys(const QList<Deploy>& shown, const QList<Service>& services)
{
    // A renamed service leaves the deploy records equal, so setItems() alone has nothing to
    // report. The repaint brings the new name into rows that are otherwise unchanged.
    if (services != m_services) {
        m_services = services;
        repaint();
    }
    setItems(shown);
}

namespace {
constexpr int kPadX = 20;
constexpr int kGap = 12;
// The closing 120 is the width kept for the action column, the same 120 that caps wordRect(). The
// headings and paintRow() both use this grid, which keeps titles and cells aligned.
const ColumnGrid kGrid{{{QStringLiteral("Service"), 2},
                        {QStringLiteral("Commit"), 2},
                        {QStringLiteral("Status"), 1.5},
                        {QStringLiteral("Duration"), 1},
                        {QStringLiteral("When"), 1}},
                       kPadX, kGap, 120};
enum Part { Cancel };

// The hover text colour is set to the resting one, so pointing at a pill does not recolour its
// label. setFilter() builds the look again for each pill whenever the choice changes.
ButtonLook pillLook(bool selected)
{
    ButtonLook l = buttonlook::filterPill(selected);
    l.hoverText = l.text;
    l.padX = 12;
    l.padY = 4;
    l.fontPx = 11;
    l.weight = QFont::DemiBold;
    return l;
}
} // namespace

// A button of 30 by 28, set kPadX in from the right edge and centred in height. QRect::right() is
// the last pixel inside, hence the + 1: a row at 0,0 that is 800 wide has right() 799, which gives
// x 750 to 779 and leaves 20 pixels free; y starts at (56 - 28) / 2 = 14.
QRect RenderDeployDelegate::cancelRect(const QRect& row)
{
    return QRect(row.right() - kPadX - 30 + 1, row.top() + (kRowHeight - 28) / 2, 30, 28);
}

// The cancel button showing "Confirm?" or "Cancelling…", inside the action column.
QRect RenderDeployDelegate::wordRect(const QRect& row)
{
    const QRect cancel = cancelRect(row);
    // The width is that of the pending word, whichever word is shown, so the pill does not change
    // size between the two. It grows to the left and keeps the right edge of the cancel button: at
    // w = 120 in a row 800 wide it covers x 660 to 779.
    const int w = std::min(120, RowActions::wordPillWidth(actionWords(ActionVerb::Cancel).pending));
    return QRect(cancel.right() + 1 - w, cancel.top(), w, cancel.height());
}

void RenderDeployDelegate::paintRow(QPainter& painter, const RowPaint& paint, const QModelIndex& index) const
{
    // The cast is unchecked: the view must sit directly on a RenderDeploysModel. A proxy model in
    // between would make it invalid.
    const auto* model = static_cast<const RenderDeploysModel*>(index.model());
    const Deploy* found = model->item(index);
    if (!found)
        return;
    const Deploy& d = *found;
    QPainter* p = &painter;
    const QRect row = paint.rect;
    const bool failed = render::drawnFailed(d.status);
    const bool building = render::groupOf(d.status) == render::DeployGroup::InProgress;
    const QColor c = QColor::fromRgb(ofStatus(d.status));
    const qreal dpr = p->device()->devicePixelRatioF();
    if (failed)
        p->fillRect(row, alpha(kRed, 0.03));
    // The separator is the last pixel line of the row itself, so rows need no spacing between
    // them.
    p->fillRect(QRect(row.left(), row.bottom(), row.width(), 1), QColor::fromRgb(color::card));
    const QList<QRect> cols = kGrid.rects(row);
    p->setPen(Qt::NoPen);
    p->setBrush(c);
    // The dot is 8 wide, centred 4 from the column's left edge, and the name starts at 16, which
    // leaves a gap of 8.
    p->drawEllipse(QPointF(cols[0].left() + 4, row.center().y()), 4, 4);
    p->setFont(sans(13, QFont::DemiBold));
    p->setPen(failed ? c : QColor::fromRgb(color::onSurface));
    drawElided(*p, cols[0].adjusted(16, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, model->nameOf(d));
    p->setFont(sans(12));
    p->setPen(QColor::fromRgb(color::onSurfaceVariant));
    // The message is cut to 50 characters first and then elided to the column. A deploy without a
    // commit, or with an empty message, shows a dash.
    const QString message = d.commit && !d.commit->message.isEmpty() ? d.commit->message.left(50) : QStringLiteral("—");
    drawElided(*p, QRect(cols[1].left(), row.top() + 10, cols[1].width(), 18), Qt::AlignVCenter | Qt::AlignLeft, message);
    p->setFont(mono(10));
    p->setPen(QColor::fromRgb(color::outlineVariant));
    p->drawText(QRect(cols[1].left(), row.top() + 30, cols[1].width(), 14), Qt::AlignVCenter | Qt::AlignLeft, render::shortRef(d));
    // The status pill, with its icon.
    QFont pillFont = sans(10, QFont::Bold);
    p->setFont(pillFont);
    const QString label = render::statusLabel(d.status).toUpper();
    // The 34 covers what surrounds the label: 9 before the icon, 12 for the icon, 4 after it and 6
    // at the end make 31, and 3 are spare against rounding. A change to the 25 and 6 used for the
    // text below must be matched here, or labels get elided.
    const int pw = p->fontMetrics().horizontalAdvance(label) + 34;
    // A long label may use the gap after the column but not the next column; beyond that it is
    // elided.
    const QRectF pr(cols[2].left(), row.center().y() - 11, std::min(pw, cols[2].width() + kGap), 22);
    p->setPen(Qt::NoPen);
    p->setBrush(alpha(ofStatus(d.status), 0.1));
    p->drawRoundedRect(pr, 11, 11);
    p->drawPixmap(QPointF(pr.left() + 9, pr.center().y() - 6),
                  icons::pixmap(failed ? u"x" : building ? u"clock" : u"check", c, 12, dpr));
    p->setPen(c);
    drawElided(*p, pr.adjusted(25, 0, -6, 0).toRect(), Qt::AlignVCenter | Qt::AlignLeft, label);
    p->setFont(mono(11));
    p->setPen(QColor::fromRgb(color::outline));
    p->drawText(cols[3], Qt::AlignVCenter | Qt::AlignLeft, render::durationText(d.createdAt, d.finishedAt));
    p->setFont(sans(12));
    drawElided(*p, cols[4], Qt::AlignVCenter | Qt::AlignLeft, formatTimeAgo(d.createdAt, m_clock.nowMs()));
    // Only a deploy in progress gets a button. A word from RowActions replaces it, and hits()
    // makes the same choice, so the clickable area follows what is drawn.
    if (building) {
        const QString word = m_actions ? m_actions->wordOf(d.id) : QString();
        if (!word.isEmpty()) {
            RowActions::paintWordPill(*p, wordRect(row), word, kRed);
            return;
        }
        const QRect a = cancelRect(row);
        p->setPen(QPen(alpha(kRed, 0.25), 1));
        // The half pixel inset centres the 1 pixel pen on whole pixels and keeps the outline
        // inside the button's rectangle.
        p->setBrush(alpha(kRed, 0.08));
        p->drawRoundedRect(QRectF(a).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
        p->drawPixmap(QPointF(a.left() + 8, a.center().y() - 7), icons::pixmap(u"x", QColor::fromRgb(kRed), 14, dpr));
    }
}

// Repeats the conditions of paintRow(): no part unless the deploy is in progress, and the wider
// rectangle while a word is shown. Change both together, or clicks will miss the drawn button.
QList<Hit> RenderDeployDelegate::hits(const QRect& row, const QModelIndex& index) const
{
    const Deploy* d = RenderDeploysModel::recordAt(index);
    if (!d || render::groupOf(d->status) != render::DeployGroup::InProgress)
        return {};
    return {{m_actions && !m_actions->wordOf(d->id).isEmpty() ? wordRect(row) : cancelRect(row), Cancel}};
}

bool RenderDeployDelegate::press(const QModelIndex& index, int part)
{
    const Deploy* d = RenderDeploysModel::recordAt(index);
    if (!d)
        return false;
    if (part == Cancel) {
        emit cancelPressed(d->serviceId, d->id);
        return true;
    }
    // A press elsewhere on a row withdraws a cancel that still waits for its confirmation.
    if (m_actions)
        m_actions->disarm();
    return false;
}

// The widgets are built before the queries are taken, because sync() writes to all of them. The
// last call fills the tab at once from whatever the queries already hold, without waiting for a
// change.
RenderDeploysTab::RenderDeploysTab(UiContext& ui, RenderClient& client, const QString& token, QWidget* parent)
    : QWidget(parent)
    , m_ui(ui)
    , m_client(client)
    , m_token(token)
    , m_cancel(render::cancelDeployMutation(client, ui.app.store, ui.app.queries))
    , m_actions(new RowActions(&ui.popups, this))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 20);
    m_content = new QWidget(this);
    auto* col = new QVBoxLayout(m_content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(14);
    col->addWidget(buildPills());
    col->addWidget(buildTable(), 1);
    outer->addWidget(m_content, 1);
    m_error = new RenderErrorBox(QStringLiteral("Failed to load deployments"), this);
    outer->addWidget(m_error);
    m_services = ui.app.queries.use(render::servicesQuery(client, token));
    onQueryChange(m_services.get(), this, [this] { sync(); });
    // RowActions changes its words without touching the model, so the viewport has to be told to
    // repaint. This must come after buildTable(), which creates m_view.
    connect(m_actions, &RowActions::changed, m_view->viewport(), [this] { m_view->viewport()->update(); });
    sync();
}

RenderDeploysTab::~RenderDeploysTab() = default;

QWidget* RenderDeploysTab::buildPills()
{
    auto* box = new QWidget(m_content);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new IconWidget(QStringLiteral("funnel"), QColor::fromRgb(color::outlineVariant), 14, box));
    // The position of a label is its filter value: pill i sets DeployFilter(i). The order must
    // stay that of the enum, with "All" first to match the initial m_filter.
    const QStringList labels = {QStringLiteral("All"), QStringLiteral("Live"), QStringLiteral("Building"), QStringLiteral("Failed"),
                                QStringLiteral("Canceled")};
    for (int i = 0; i < labels.size(); ++i) {
        auto* pill = new Button(labels[i], pillLook(i == 0), box);
        connect(pill, &QPushButton::clicked, this, [this, i] { setFilter(DeployFilter(i)); });
        row->addWidget(pill);
        m_pills.append(pill);
    }
    row->addStretch();
    return box;
}

QWidget* RenderDeploysTab::buildTable()
{
    m_panel = new SectionPanel(QStringLiteral("Deployments"), m_content);
    m_panel->header()->addStretch();
    m_menuButton = new Button(QStringLiteral("Select service"), buttonlook::secondary(), m_panel);
    m_menuButton->setIconName(QStringLiteral("chevron-down"));
    connect(m_menuButton, &QPushButton::clicked, this, &RenderDeploysTab::showMenu);
    m_panel->header()->addWidget(m_menuButton);
    m_panel->body()->addWidget(new ColumnHeadings(kGrid, {}, m_panel));
    m_panel->body()->addWidget(panelRule(m_panel));
    auto* skeleton = new SkeletonRows(m_ui.animations, 6, {0.5, 0.5, 0.3, 0.2, 0.2, 0.2}, 48, m_panel);
    m_panel->body()->addWidget(skeleton);
    auto* emptyBox = new QWidget(m_panel);
    auto* e = new QVBoxLayout(emptyBox);
    e->setContentsMargins(0, 40, 0, 40);
    e->addWidget(new IconWidget(QStringLiteral("globe"), alpha(color::outline, 0.3), 32, emptyBox), 0, Qt::AlignHCenter);
    auto* empty = makeLabel(QString(), 13, QFont::Normal, QColor::fromRgb(color::outline), emptyBox);
    e->addWidget(empty, 0, Qt::AlignHCenter);
    m_panel->body()->addWidget(emptyBox);
    m_model = new RenderDeploysModel(this);
    m_delegate = new RenderDeployDelegate(m_ui.app.clock, m_actions, this);
    m_view = makeRowList(m_model, m_delegate, m_panel);
    // Skeleton, empty box and list share the same place in the panel; sync() picks between them
    // through this switch.
    m_states = ListStateSwitch(skeleton, emptyBox, empty, m_view);
    connect(m_delegate, &RenderDeployDelegate::cancelPressed, this, &RenderDeploysTab::pressCancel);
    m_panel->body()->addWidget(m_view, 1);
    return m_panel;
}

void RenderDeploysTab::showMenu()
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    styleMenu(menu);
    for (const Service& s : m_services->value<QList<Service>>()) {
        QAction* a = menu->addAction(s.name);
        // The id is copied because popup() returns at once, and the service list may have changed
        // by the time an entry is chosen.
        const QString id = s.id;
        connect(a, &QAction::triggered, this, [this, id] { chooseService(id); });
    }
    m_menuButton->setIconName(QStringLiteral("chevron-up"));
    // The menu deletes itself on closing, chosen or dismissed, and that turns the arrow down
    // again. With the button as context, the connection ends if the button goes first.
    connect(menu, &QObject::destroyed, m_menuButton, [button = m_menuButton] { button->setIconName(QStringLiteral("chevron-down")); });
    menu->popup(m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height())));
}

void RenderDeploysTab::chooseService(const QString& serviceId)
{
    m_chosen = serviceId;
    sync();
}

void RenderDeploysTab::useService(const QString& serviceId)
{
    // sync() also runs on changes of the deploys query itself, so an unchanged service must keep
    // its handle. The limit of 50 stands in both the key and the query below; if they differed,
    // the test would never match and each sync would take a new handle.
    if (m_deploys && m_deploys->options().key == render::deploymentsKey(m_token, serviceId, 50))
        return;
    // The old handle goes even when no service follows, so sync() then sees a null m_deploys and
    // shows no rows.
    m_deploys.reset();
    if (serviceId.isEmpty())
        return;
    m_deploys = m_ui.app.queries.use(render::deploysQuery(m_client, m_token, serviceId, 50));
    onQueryChange(m_deploys.get(), this, [this] { sync(); });
}

void RenderDeploysTab::setSearch(const QString& text)
{
    m_search = text;
    sync();
}

void RenderDeploysTab::setFilter(DeployFilter filter)
{
    m_filter = filter;
    for (int i = 0; i < m_pills.size(); ++i)
        m_pills[i]->setLook(pillLook(i == int(filter)));
    sync();
}

void RenderDeploysTab::sync()
{
    const QList<Service>& services = m_services->value<QList<Service>>();
    QString shownId = m_chosen;
    // Until the user picks a service, the first in the list is shown. A picked id stays in force
    // even if the list no longer contains it.
    if (shownId.isEmpty() && !services.isEmpty())
        shownId = services.first().id;
    useService(shownId);
    // Read only after useService(), which may have replaced the handle.
    const QueryState* s = m_deploys ? &m_deploys->state() : nullptr;
    const QList<Deploy> fetched = s ? s->value<QList<Deploy>>() : QList<Deploy>();
    m_model->setDeploys(render::filterDeploys(fetched, services, m_search, m_filter), services);
    const bool failed = s && s->isError() && !s->isFetching;
    m_error->setVisible(failed);
    // When a reload fails and earlier rows exist, they stay visible beside the error box; when the
    // first load fails, the box stands alone. During a new attempt the box is hidden. s is not
    // null here whenever failed is true.
    m_content->setVisible(!failed || s->hasData);
    m_error->setFailure(s ? s->error : std::nullopt);
    m_panel->setTitle(QStringLiteral("Deployments ") +
                      listtext::count(m_model->items().size(), fetched.size(), s && s->isPartial()));
    m_menuButton->setText(shownId.isEmpty() ? QStringLiteral("Select service")
                                            : render::serviceNameOf(shownId, services, QStringLiteral("Select service")));
    m_states.show(listState(s ? *s : QueryState{}, m_model->items().size(), QStringLiteral("No deployments found")));
}

void RenderDeploysTab::pressCancel(const QString& serviceId, const QString& deployId)
{
    const render::CancelInput in{serviceId, deployId};
    // The request sits in a lambda because RowActions decides when it is sent. The ids are
    // captured by value, as the row may be gone by then. The deploy id is also the key by which
    // the delegate asks for the word.
    m_actions->press<QJsonValue>(deployId, true, [this, in] { return m_cancel->mutateAsync(in); },
                                 actionWords(ActionVerb::Cancel, deployId));
}

QString RenderDeploysTab::countText() const { return m_panel->title(); }
QString RenderDeploysTab::serviceText() const { return m_menuButton->text(); }
QString RenderDeploysTab::emptyText() const { return m_states.emptyText(); }
// isHidden() reads the box's own flag, so the answer holds even while the tab itself is not on
// screen.
bool RenderDeploysTab::errorShown() const { return !m_error->isHidden(); }

} // namespace corvane
