/*
 * Shows deployments as a painted, filterable list with a cancel button in the rows that allow it.
 * sync() turns state into view: it reads both queries, applies the search text and filter key, and
 * refreshes pills, count, error panel, list state and model. Query changes, setSearch() and
 * setFilter() all end there. When painting, the delegate takes the record from the model and the
 * service name through a pointer to m_serviceList. A press on the cancel area goes through press()
 * and cancelPressed to pressCancel(), where RowActions handles the mutation.
 */
#include "deploymentstab.h"

#include "providers/kit/listtext.h"
#include "providers/providererror.h"

#include "core/appstore.h"
#include "core/query/querycache.h"
#include "ui/button.h"
#include "ui/icons.h"
#include "ui/list/listframe.h"
#include "ui/list/rowlistview.h"
#include "ui/popups.h"
#include "ui/widgets.h"
#include "koyebwidgets.h"
#include "providers/koyeb/status.h"
#include "providers/views/errorpanel.h"
#include "providers/views/rowactions.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QVBoxLayout>
#include "providers/koyeb/key.h"

namespace corvane {

using namespace theme;
using namespace koyeb;

namespace {
// The heading labels and the painted rows both take their columns from this grid, so they line up.
// Beyond the five columns, rects() gives one more rect at index 5, which holds the cancel button.
const ColumnGrid kGrid{{{QStringLiteral("Service"), 1.5},
                        {QStringLiteral("Commit"), 2},
                        {QStringLiteral("Version"), 1},
                        {QStringLiteral("Status"), 1},
                        {QStringLiteral("Duration"), 1}},
                       24, 12, 120};
enum Part { Cancel };

QColor failedOrGreen(bool failed)
{
    return failed ? QColor::fromRgb(color::error) : QColor::fromRgb(color::secondary);
}
} // namespace

// Painting and hit testing both call this, so the button is pressed where it is drawn. The width
// comes from the pending word, not the current one, so the area stays put while the label changes.
QRect KoyebDeploymentDelegate::cancelRect(const QRect& row)
{
    const QRect last = kGrid.rects(row)[5];
    // QRect::right() is the last pixel inside, hence the + 1 below: a last rect at x 500 with
    // width 120 has right() 619, and w = 90 gives x = 530, which again ends at 619. In a 58 px row
    // the top offset is (58 - 26) / 2 = 16.
    const int w = std::min(last.width(), RowActions::wordPillWidth(actionWords(ActionVerb::Cancel).pending));
    return QRect(last.right() + 1 - w, row.top() + (row.height() - 26) / 2, w, 26);
}

void KoyebDeploymentDelegate::paintRow(QPainter& painter, const RowPaint& paint, const QModelIndex& index) const
{
    const Deployment* d = RecordsModel<Deployment>::recordAt(index);
    if (!d)
        return;
    QPainter* p = &painter;
    const QRect row = paint.rect;
    const QList<QRect> cols = kGrid.rects(row);
    const bool failed = deploymentFailed(d->status);
    // Order matters: the hover tint lies over the failure tint, so a hovered failed row shows
    // both, and the divider comes last to stay untinted.
    if (failed) p->fillRect(row, withAlpha(color::error, 8));
    if (paint.hovered) p->fillRect(row, withAlpha(color::buttonBorder, 38));
    p->fillRect(QRect(row.left(), row.bottom(), row.width(), 1), QColor::fromRgb(color::card));
    // Without NoPen the status dot would get an outline. The text below needs a real pen again, so
    // one is set before the name is drawn.
    p->setPen(Qt::NoPen);
    p->setBrush(failedOrGreen(failed));
    p->drawEllipse(QRectF(cols[0].left(), row.center().y() - 4, 8, 8));
    p->setFont(sans(13, QFont::DemiBold));
    p->setPen(QColor::fromRgb(color::onSurface));
    const QString name = serviceNameOf(d->service_id, *m_services);
    // The 16 px inset clears the 8 px dot and leaves 8 px of space.
    drawElided(*p, cols[0].adjusted(16, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, name);
    paintCommit(p, cols[1], *d);
    p->setFont(mono(12));
    p->setPen(QColor::fromRgb(color::onSurfaceVariant));
    p->drawText(cols[2], Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("v") + d->version);
    koyebview::paintPill(*p, QPoint(cols[3].left(), row.center().y() - 10), deploymentLook(d->status), false);
    p->setFont(sans(11));
    p->setPen(QColor::fromRgb(color::outline));
    // The age is worked out at paint time, so it only moves on when the row is repainted.
    const QString age = durationText(*d) + QStringLiteral(" · ") + formatTimeAgo(d->created_at, m_clock.nowMs());
    drawElided(*p, cols[4], Qt::AlignVCenter | Qt::AlignLeft, age);
    if (deploymentCancellable(d->status))
        paintCancel(p, row, d->id);
}

void KoyebDeploymentDelegate::paintCommit(QPainter* p, const QRect& cell, const Deployment& d) const
{
    const Git git = commitOf(d);
    // Cuts by characters first; drawElided() then fits the rest to the column. A message of 80
    // characters keeps its first 50.
    const QString message = git.message.isEmpty() ? QStringLiteral("No message") : git.message.left(50);
    p->setFont(sans(12));
    p->setPen(QColor::fromRgb(color::onSurface));
    // In a 58 px row the message covers offsets 10 to 27 and the commit line, starting at bottom()
    // + 2, covers 29 to 44.
    const QRect top(cell.left(), cell.top() + 10, cell.width(), 18);
    drawElided(*p, top, Qt::AlignVCenter | Qt::AlignLeft, message);
    p->setFont(mono(10));
    p->setPen(QColor::fromRgb(color::outline));
    drawElided(*p, QRect(cell.left(), top.bottom() + 2, cell.width(), 16), Qt::AlignVCenter | Qt::AlignLeft, commitLine(d));
}

// The cancel button: a cross, "Confirm?" while armed, "Cancelling…" while the cancellation runs.
void KoyebDeploymentDelegate::paintCancel(QPainter* p, const QRect& row, const QString& id) const
{
    const QRect r = cancelRect(row);
    // An empty word, also the result without RowActions, means the button is idle and gets the
    // cross.
    const QString word = m_actions ? m_actions->wordOf(id) : QString();
    if (!word.isEmpty()) {
        const int w = std::min(r.width(), RowActions::wordPillWidth(actionWords(ActionVerb::Cancel).pending));
        RowActions::paintWordPill(*p, QRectF(r.right() + 1 - w, r.top(), w, r.height()), word, color::error);
        return;
    }
    p->setPen(QPen(alpha(color::error, 0.25), 1));
    p->setBrush(alpha(color::error, 0.08));
    // The idle pill is 30 px wide at the right end of the area; the half pixel inset below keeps
    // its 1 px border inside that box.
    const QRectF pill(r.right() - 30, r.top(), 30, r.height());
    p->drawRoundedRect(pill.adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    p->drawPixmap(int(pill.center().x()) - 6, int(pill.center().y()) - 6,
                  icons::pixmap(u"x", QColor::fromRgb(color::error), 12, p->device()->devicePixelRatioF()));
}

QList<Hit> KoyebDeploymentDelegate::hits(const QRect& row, const QModelIndex& index) const
{
    const Deployment* d = RecordsModel<Deployment>::recordAt(index);
    // Only cancellable rows offer a hit, the same test paintRow() uses before drawing the button.
    if (!d || !deploymentCancellable(d->status))
        return {};
    return {{cancelRect(row), Cancel}};
}

bool KoyebDeploymentDelegate::press(const QModelIndex& index, int part)
{
    const Deployment* d = RecordsModel<Deployment>::recordAt(index);
    if (!d)
        return false;
    if (part == Cancel) {
        emit cancelPressed(d->id);
        return true;
    }
    // A press elsewhere in a row takes back a pending "Confirm?", so a later press on cancel has
    // to start over.
    if (m_actions)
        m_actions->disarm();
    return false;
}

// The order counts: m_actions must exist before buildTable() hands it to the delegate, and the
// pills, count label, error panel and list must all exist before the first sync().
KoyebDeploymentsTab::KoyebDeploymentsTab(UiContext& ui, KoyebClient& client, const QString& token, QWidget* parent)
    : QWidget(parent)
    , m_ui(ui)
{
    m_deployments = ui.app.queries.use(allDeploymentsQuery(client, token));
    m_services = ui.app.queries.use(servicesQuery(client, token));
    m_cancel = cancelDeploymentMutation(client, ui.app.store, ui.app.queries);
    m_actions = new RowActions(&ui.popups, this);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(32, 24, 32, 24);
    page->setSpacing(16);
    page->addWidget(buildPills());
    // Retry refetches the deployments only, matching sync(), which reports only that query's
    // failure here.
    m_error = new ProviderErrorPanel(koyeb::providerInfo(), std::nullopt, [this] { m_deployments->refetch(); }, this);
    page->addWidget(m_error);
    auto* panel = new SectionPanel(QStringLiteral("Deployments"), this);
    m_count = makeLabel(QString(), 11, QFont::Normal, QColor::fromRgb(color::outline), panel, true);
    panel->header()->addWidget(m_count);
    panel->header()->addStretch();
    panel->body()->addWidget(buildTable(panel), 1);
    page->addWidget(panel, 1);

    connect(m_delegate, &KoyebDeploymentDelegate::cancelPressed, this, &KoyebDeploymentsTab::pressCancel);
    // The cancel labels are painted, not widgets, so a changed action state shows only after the
    // viewport repaints.
    connect(m_actions, &RowActions::changed, m_list->viewport(), qOverload<>(&QWidget::update));
    onQueryChange(m_deployments.get(), this, [this] { sync(); });
    onQueryChange(m_services.get(), this, [this] { sync(); });
    sync();
}

KoyebDeploymentsTab::~KoyebDeploymentsTab() = default;

QWidget* KoyebDeploymentsTab::buildPills()
{
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new IconWidget(QStringLiteral("funnel"), QColor::fromRgb(color::outline), 14, bar));
    for (const DeployFilter& f : deployFilters()) {
        auto* pill = new Button(f.label, buttonlook::tab(false, 12, 5), bar);
        // Each pill starts unselected and carries its key; sync() compares that key with m_filter
        // to pick the look.
        pill->setProperty("filterKey", f.key);
        connect(pill, &QPushButton::clicked, this, [this, key = f.key] { setFilter(key); });
        row->addWidget(pill);
        m_pills << pill;
    }
    row->addStretch();
    return bar;
}

QWidget* KoyebDeploymentsTab::buildTable(QWidget* panel)
{
    auto* table = new QWidget(panel);
    auto* col = new QVBoxLayout(table);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* headings = new QWidget(table);
    headings->setFixedHeight(30);
    auto* hl = new QHBoxLayout(headings);
    // The right margin also skips the cancel area and the gap before it, so the headings end where
    // the fifth column does.
    hl->setContentsMargins(kGrid.padX, 0, kGrid.padX + kGrid.trailing + kGrid.gap, 0);
    hl->setSpacing(kGrid.gap);
    // Layout stretch factors are integers, so shares are scaled by ten: 1.5 becomes 15 and 2
    // becomes 20.
    for (const Column& c : kGrid.columns)
        hl->addWidget(makeLabel(c.label.toUpper(), 10, QFont::Bold, QColor::fromRgb(color::outlineVariant), headings), int(c.share * 10));
    col->addWidget(headings);
    auto* skeleton = new SkeletonRows(m_ui.animations, 6, {0.15, 0.3, 0.1, 0.1, 0.1, 0.1}, 48, table);
    col->addWidget(skeleton);
    auto* empty = makeLabel(QString(), 13, QFont::Normal, QColor::fromRgb(color::outlineVariant), table);
    empty->setAlignment(Qt::AlignCenter);
    empty->setContentsMargins(24, 48, 24, 48);
    col->addWidget(empty);
    m_model = new RecordsModel<Deployment>(&Deployment::id, {}, this);
    // The delegate keeps the address of m_serviceList. sync() assigns into that same member, so
    // new names reach the painter without telling the delegate.
    m_delegate = new KoyebDeploymentDelegate(m_ui.app.clock, &m_serviceList, m_actions, this);
    m_list = makeRowList(m_model, m_delegate, table);
    col->addWidget(m_list, 1);
    // One label fills two of the switch's places, so both states show their text in the same spot.
    m_states = ListStateSwitch(skeleton, empty, empty, m_list);
    return table;
}

void KoyebDeploymentsTab::setSearch(const QString& text)
{
    m_search = text;
    sync();
}

void KoyebDeploymentsTab::setFilter(const QString& key)
{
    m_filter = key;
    sync();
}

// The mutation sits in a lambda because the first press only arms the button; RowActions calls it
// once the cancel is confirmed.
void KoyebDeploymentsTab::pressCancel(const QString& id)
{
    m_actions->press<QJsonValue>(id, true, [this, id] { return m_cancel->mutateAsync(id); }, actionWords(ActionVerb::Cancel));
}

void KoyebDeploymentsTab::sync()
{
    const QueryState& state = m_deployments->state();
    const QList<Deployment>& all = state.value<QList<Deployment>>();
    // Must be refreshed before filterDeployments(), which takes the services too, and before the
    // repaint that looks up names.
    m_serviceList = m_services->value<QList<Service>>();
    const QList<Deployment> shown = filterDeployments(all, m_serviceList, m_search, m_filter);
    for (Button* pill : m_pills)
        pill->setLook(buttonlook::tab(pill->property("filterKey").toString() == m_filter, 12, 5));
    m_count->setText(listtext::count(shown.size(), all.size(), state.isPartial()));
    m_error->show(firstFailure({&state}), m_ui.app.clock.nowMs());
    // Judged by the filtered size, so a search without matches shows the empty text even when
    // deployments are loaded.
    m_states.show(listState(state, shown.size(), QStringLiteral("No deployments found"), FirstFailure::SaysNothing));
    m_model->setItems(shown);
    // Service names live outside the model, so a change in services alone needs this explicit
    // repaint.
    m_list->viewport()->update();
}

QString KoyebDeploymentsTab::countText() const { return m_count->text(); }
// isHidden() tells whether the panel itself was hidden, so this also works while the whole tab is
// off screen.
QString KoyebDeploymentsTab::failureText() const { return m_error->isHidden() ? QString() : m_error->message(); }
QString KoyebDeploymentsTab::emptyText() const { return m_states.emptyText(); }

} // namespace corvane
