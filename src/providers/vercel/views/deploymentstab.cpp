/*
 * Shows the loaded Vercel deployments as painted table rows, narrowed by search text, state and
 * target. A query change or a filter setter leads to sync(), which reads the items from m_paged
 * and updates pills, model rows, frame, footer and animation from them. Clicks go the other way:
 * the delegate turns them into signals, and the tab answers by unfolding a DeploymentDetail or by
 * starting a redeploy or cancel through RowActions. Delegate and tab share that RowActions object
 * for button words and running state, and the tab feeds the delegate's animationMs clock.
 */
#include "deploymentstab.h"

#include "providers/kit/listtext.h"

#include "core/appstore.h"
#include "core/views/button.h"
#include "core/views/flowlayout.h"
#include "core/views/icons.h"
#include "core/views/list/expandablelist.h"
#include "core/views/list/listframe.h"
#include "core/views/popups.h"
#include "core/views/theme.h"
#include "core/views/widgets.h"
#include "deploymentdetail.h"
#include "providers/providererror.h"
#include "providers/vercel/deployments.h"
#include "providers/vercel/overview.h"
#include "providers/views/rowactions.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QVBoxLayout>
#include "providers/vercel/key.h"

namespace corvane {

using namespace theme;
using vercel::Deployment;

// ---- delegate -------------------------------------------------------------------------------------------

namespace {
// Shares that keep the short headings and the status badge whole on a narrow window; names and commit
// messages are the ones cut by width.
const ColumnGrid kGrid{{{QStringLiteral("Project"), 1.7},
                        {QStringLiteral("Branch"), 1.1},
                        {QStringLiteral("Commit"), 1.2},
                        {QStringLiteral("Target"), 1},
                        {QStringLiteral("Time"), 0.8},
                        {QStringLiteral("Status"), 1.2}},
                       24, 12, DeploymentDelegate::kActionWidth};
// The one part of a row with its own hit area; press() treats other part numbers as a click on the
// row itself.
enum Part { Action };
} // namespace

// An empty result means the row has no action: paintAction() then draws nothing and hits() offers
// no area. A word held by m_actions for this uid replaces the default one, so the label, and with
// it the button width, can change while the deployment stays the same.
QString DeploymentDelegate::actionLabel(const Deployment& d) const
{
    const QString word = m_actions ? m_actions->wordOf(d.uid) : QString();
    switch (vercel::rowAction(d.readyState)) {
    case vercel::RowAction::Redeploy: return word.isEmpty() ? QStringLiteral("Redeploy") : word;
    case vercel::RowAction::Cancel: return word.isEmpty() ? QStringLiteral("Cancelar") : word;
    case vercel::RowAction::None: break;
    }
    return {};
}

// QRect::right() is the last pixel inside the row, hence the + 1: with a row from 0 to 999, the 14
// px icon starts at 986 - padX and leaves exactly padX pixels free on its right.
QRect DeploymentDelegate::chevronRect(const QRect& row)
{
    return QRect(row.right() - kGrid.padX - 14 + 1, row.top() + (kRowHeight - 14) / 2, 14, 14);
}

// The button is anchored 4 px left of the chevron and grows leftwards with its label. Painting and
// hit testing both call this with the same label, which keeps the click area on the drawn button.
QRect DeploymentDelegate::actionRect(const QRect& row, const QString& label)
{
    // Must stay the font that paintAction() draws the label with, or the measured width no longer
    // fits the text.
    const QFontMetrics fm(sans(12, QFont::DemiBold));
    // Padding of 12 px on both sides, a 13 px icon and a 5 px gap, then the text: a 60 px label
    // gives 102 px. paintAction() relies on the same sums when it starts the text at 12 + 13 + 5 =
    // 30.
    const int w = 24 + 13 + 5 + fm.horizontalAdvance(label);
    return QRect(chevronRect(row).left() - 4 - w, row.top() + (kRowHeight - 26) / 2, w, 26);
}

// The background goes first because its fills would cover whatever was drawn before. An index
// without a record paints nothing.
void DeploymentDelegate::paintRow(QPainter& painter, const RowPaint& paint, const QModelIndex& index) const
{
    const Deployment* d = DeploymentsModel::recordAt(index);
    if (!d)
        return;
    QPainter* p = &painter;
    const QRect row = paint.rect;
    paintRowBackground(p, row, *d, paint.expanded, paint.hovered);
    const QList<QRect> cols = kGrid.rects(row);
    paintTexts(p, cols, *d);
    paintBadge(p, cols[5], d->readyState);
    paintAction(p, row, *d);
    p->drawPixmap(chevronRect(row).topLeft(),
                  icons::pixmap(paint.expanded ? u"chevron-up" : u"chevron-down", QColor::fromRgb(color::outlineVariant), 14,
                                p->device()->devicePixelRatioF()));
}

void DeploymentDelegate::paintRowBackground(QPainter* p, const QRect& row, const Deployment& d, bool expanded, bool hover) const
{
    // An error tint takes precedence over the expanded and hover tints. Hover strengthens it from
    // 8 to 15 only while the row is folded.
    const bool error = d.readyState == u"ERROR";
    QColor bg = Qt::transparent;
    if (error)
        bg = withAlpha(color::error, hover && !expanded ? 15 : 8);
    else if (expanded)
        bg = withAlpha(color::accent, 13);
    else if (hover)
        bg = withAlpha(color::buttonBorder, 38);
    p->fillRect(row, bg);
    // Separator on the last pixel line of the row; drawn after the tint so that it stays visible.
    p->fillRect(QRect(row.left(), row.bottom(), row.width(), 1), QColor::fromRgb(color::card));
    if (d.readyState != u"BUILDING")
        return;
    // A moving amber shimmer along the bottom edge.
    const qreal t = qreal(animationMs % 1500) / 1500.0;
    // The gradient is twice the row width and slides from fully left of the row to fully right of
    // it. For a 600 px row at left 0, x runs from -1200 to 600; halfway, x is -300 and the bright
    // middle sits at 300, the row's centre. Both ends of the 1500 ms cycle are transparent over
    // the row, so the restart does not show as a jump.
    const qreal span = row.width() * 2.0;
    const qreal x = row.left() - span + t * (span + row.width());
    QLinearGradient g(QPointF(x, 0), QPointF(x + span, 0));
    g.setColorAt(0, withAlpha(color::warning, 0));
    g.setColorAt(0.5, withAlpha(color::warning, 102));
    g.setColorAt(1, withAlpha(color::warning, 0));
    // Covers the three pixel lines above bottom(), leaving the separator line itself untouched.
    p->fillRect(QRect(row.left(), row.bottom() - 3, row.width(), 3), g);
}

// The column indexes follow the order of kGrid: 0 project, 1 branch, 2 commit, 3 target, 4 time,
// with 5 left to paintBadge(). Reordering the headings means changing the indexes here and in
// paintRow().
void DeploymentDelegate::paintTexts(QPainter* p, const QList<QRect>& cols, const Deployment& d) const
{
    const vercel::CommitMeta& meta = d.meta;
    p->setFont(sans(14, QFont::DemiBold));
    p->setPen(d.readyState == u"ERROR" ? QColor::fromRgb(color::error) : QColor::fromRgb(color::onSurface));
    drawElided(*p, cols[0], Qt::AlignVCenter | Qt::AlignLeft, d.name);
    // Branch.
    const QRect branch = cols[1];
    p->drawPixmap(branch.left(), branch.center().y() - 6,
                  icons::pixmap(u"git-branch", QColor::fromRgb(color::outlineVariant), 12, p->device()->devicePixelRatioF()));
    p->setFont(mono(12));
    p->setPen(QColor::fromRgb(color::onSurfaceVariant));
    // The 18 px shift clears the 12 px icon and a 6 px gap. The branch is shortened twice:
    // cutText() applies a fixed limit, then drawElided() fits the rest to the column.
    drawElided(*p, branch.adjusted(18, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
               meta.ref().isEmpty() ? QStringLiteral("—") : vercel::cutText(meta.ref(), 20));
    // Commit, with the repository under it.
    const QString repoPath = meta.repoPath();
    const bool repo = !repoPath.isEmpty();
    p->setFont(sans(12));
    p->setPen(QColor::fromRgb(color::outline));
    // With a repository, the message is aligned to a bottom edge just below the row's middle and
    // the path starts 3 px under that edge; without one, the message is centred in the full
    // height.
    QRect commit = cols[2];
    if (repo)
        commit.setBottom(commit.center().y() + 2);
    drawElided(*p, commit, (repo ? Qt::AlignBottom : Qt::AlignVCenter) | Qt::AlignLeft,
               meta.message().isEmpty() ? QStringLiteral("—") : vercel::cutText(meta.message(), 40));
    if (repo) {
        p->setFont(mono(9));
        p->setPen(QColor::fromRgb(color::outlineVariant));
        drawElided(*p, QRect(cols[2].left(), cols[2].center().y() + 5, cols[2].width(), 14), Qt::AlignTop | Qt::AlignLeft,
                   repoPath);
    }
    // Target and age.
    const QString target = d.target.value_or(QString());
    p->setFont(mono(10, QFont::DemiBold));
    p->setPen(QColor::fromRgb(target == u"production" ? color::secondary : color::accentLight));
    drawElided(*p, cols[3], Qt::AlignVCenter | Qt::AlignLeft, target.isEmpty() ? QStringLiteral("—") : target.toUpper());
    p->setFont(mono(11));
    p->setPen(QColor::fromRgb(color::outlineVariant));
    // The age is worked out from the clock at paint time, so it moves on only when the row is
    // repainted. A deployment without a creation time gets a dash.
    drawElided(*p, cols[4], Qt::AlignVCenter | Qt::AlignLeft,
               d.createdAt.ms ? vercel::formatAgeShort(m_clock.nowMs() - *d.createdAt.ms) : QStringLiteral("—"));
}

// The state badge with its dot. It is as wide as its label needs: a long state ("CANCELED") runs into the gap
// before the action cell rather than being cut.
void DeploymentDelegate::paintBadge(QPainter* p, const QRect& cell, const QString& readyState) const
{
    const vercel::StateStyle s = vercel::stateStyle(readyState);
    QFont font = sans(10, QFont::Bold);
    // Set before the width is measured, since the extra spacing makes the label wider.
    font.setLetterSpacing(QFont::PercentageSpacing, 104);
    p->setFont(font);
    // The text starts 20 px into the badge, after the dot centred at 12. A 50 px label gives an 86
    // px badge, with the text ending at 70 and 16 px left after it.
    const int badgeW = p->fontMetrics().horizontalAdvance(s.label) + 24 + 12;
    const QRectF badge(cell.left(), cell.center().y() - 10, badgeW, 20);
    p->setPen(QPen(fromCss(s.border), 1));
    p->setBrush(fromCss(s.background));
    // Moving the outline in by half a pixel puts the 1 px pen on whole pixels, which keeps the
    // border crisp.
    p->drawRoundedRect(badge.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    QColor dot(s.colour);
    if (s.pulses)
        dot.setAlphaF(float(pulse(animationMs, 1200, 0.3)));
    paintGlowDot(*p, QPointF(badge.left() + 12, badge.center().y()), 6, dot, 0);
    p->setPen(QColor(s.colour));
    p->drawText(badge.adjusted(20, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, s.label);
}

// Draws the button in the rectangle that hits() reports. While the request runs, the button is
// dimmed and a spinner takes the icon's place; syncAnimation() keeps the ticks coming for it.
void DeploymentDelegate::paintAction(QPainter* p, const QRect& row, const Deployment& d) const
{
    const QString label = actionLabel(d);
    if (label.isEmpty())
        return;
    const bool running = m_actions && m_actions->isRunning(d.uid);
    const bool danger = vercel::rowAction(d.readyState) == vercel::RowAction::Cancel;
    const QRect a = actionRect(row, label);
    const QColor text = danger ? QColor::fromRgb(color::error) : QColor::fromRgb(color::accent);
    p->setOpacity(running ? 0.5 : 1.0);
    p->setPen(QPen(danger ? alpha(color::error, 0.2) : alpha(color::accent, 0.25), 1));
    p->setBrush(danger ? alpha(color::error, 0.08) : alpha(color::accent, 0.12));
    p->drawRoundedRect(QRectF(a).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    const QRectF iconRect(a.left() + 12, a.center().y() - 6.5, 13, 13);
    if (running)
        paintSpinner(*p, iconRect, text, qint64(animationMs * 1.25), 1.5);
    else
        p->drawPixmap(iconRect.topLeft(), icons::pixmap(danger ? u"x" : u"refresh-cw", text, 13, p->device()->devicePixelRatioF()));
    p->setFont(sans(12, QFont::DemiBold));
    p->setPen(text);
    p->drawText(QRect(a.left() + 30, a.top(), a.width() - 30, a.height()), Qt::AlignVCenter | Qt::AlignLeft, label);
    // The painter is shared: without this reset, the chevron that paintRow() draws next would be
    // dimmed along with a running button.
    p->setOpacity(1);
}

// Rebuilds the label and rectangle as paintAction() does, so a changed word also moves the click
// area. Rows without an action return no area, which leaves the whole row to the toggle.
QList<Hit> DeploymentDelegate::hits(const QRect& row, const QModelIndex& index) const
{
    const Deployment* d = DeploymentsModel::recordAt(index);
    const QString label = d ? actionLabel(*d) : QString();
    if (label.isEmpty())
        return {};
    return {{actionRect(row, label), Action}};
}

bool DeploymentDelegate::press(const QModelIndex& index, int part)
{
    const Deployment* d = DeploymentsModel::recordAt(index);
    if (!d)
        return false;
    // Copied before anything is disarmed or emitted, because the receivers may replace the model's
    // rows and the record behind d must not be needed after that.
    const QString uid = d->uid;
    if (part == Action) {
        emit actionPressed(uid);
        return true;
    }
    // Anywhere else, the chevron included, toggles the detail; a press elsewhere also disarms "Confirm?".
    if (m_actions)
        m_actions->disarm();
    emit toggled(uid);
    return true;
}

// ---- tab ------------------------------------------------------------------------------------------------

namespace {
// An unselected pill ignores the given text, border and fill colours and uses the same muted look
// for all filters. Hover changes only its text colour, and a selected pill does not react to hover
// at all.
ButtonLook pillLook(bool selected, const QString& text, const QColor& border, const QColor& fill)
{
    ButtonLook l;
    l.fill = selected ? fill : withAlpha(color::buttonBorder, 77);
    l.hoverFill = l.fill;
    l.text = selected ? QColor(text) : QColor::fromRgb(color::outlineVariant);
    l.hoverText = selected ? l.text : QColor::fromRgb(color::outline);
    l.border = selected ? border : QColor(Qt::transparent);
    l.radius = 11;
    l.padX = 10;
    l.padY = 3;
    l.fontPx = 10;
    l.weight = QFont::DemiBold;
    return l;
}

// States other than these three, "all" included, get the plain text colour. READY has its own text
// colour but shares the neutral border with them.
ButtonLook statePillLook(const QString& state, bool selected)
{
    const QString text = state == u"ERROR"      ? cssHex(color::error)
                         : state == u"BUILDING" ? cssHex(color::warning)
                         : state == u"READY"    ? cssHex(color::secondary)
                                                : cssHex(color::onSurface);
    QColor border = state == u"ERROR"      ? withAlpha(color::error, 0x22)
                    : state == u"BUILDING" ? withAlpha(color::warning, 0x22)
                                           : withAlpha(color::outlineVariant, 0x44);
    return pillLook(selected, text, border, withAlpha(color::white, 20));
}

ButtonLook targetPillLook(bool selected)
{
    return pillLook(selected, cssHex(color::accentLight), withAlpha(color::accent, 64),
                    withAlpha(color::accent, 31));
}

// buildPills() creates one pill per entry and syncPills() finds its state again by position, so
// both must take the list from here.
QStringList statesWithAll()
{
    QStringList states{QStringLiteral("all")};
    return states + vercel::kStates;
}

} // namespace

// The order matters: m_actions must exist before buildTable() hands it to the delegate, and the
// delegate's signals can be connected only after buildTable() has created it. The closing sync()
// fills the widgets from the query's present state instead of waiting for its first change.
DeploymentsTab::DeploymentsTab(UiContext& ui, VercelClient& client, const QString& token, QWidget* parent)
    : QWidget(parent)
    , m_ui(ui)
    , m_client(client)
    , m_token(token)
{
    setObjectName(QStringLiteral("vercel-deployments"));
    m_paged = std::make_unique<vercel::PagedDeployments>(client, ui.app.queries, token);
    m_redeploy = vercel::redeployMutation(client, ui.app.store, ui.app.queries);
    m_cancel = vercel::cancelMutation(client, ui.app.store, ui.app.queries);
    m_actions = new RowActions(&ui.popups, this);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(32, 24, 32, 24);
    page->setSpacing(16);
    m_error = new ProviderErrorPanel(vercel::providerInfo(), std::nullopt, [this] { m_paged->refetch(); }, this);
    page->addWidget(m_error);
    page->addWidget(buildPills());
    page->addWidget(buildTable(), 1);

    connect(m_delegate, &DeploymentDelegate::toggled, this, &DeploymentsTab::toggle);
    connect(m_delegate, &DeploymentDelegate::actionPressed, this, &DeploymentsTab::pressAction);
    // A changed word or running state alters no model row, so the repaint is asked for here, and
    // the tick is started or stopped to match the running requests.
    connect(m_actions, &RowActions::changed, this, [this] {
        syncAnimation();
        view()->viewport()->update();
    });
    onQueryChange(m_paged->handle(), this, [this] { sync(); });
    sync();
}

DeploymentsTab::~DeploymentsTab() = default;

QWidget* DeploymentsTab::buildPills()
{
    auto* row = new QWidget(this);
    // A narrow window puts the target pills on a second line rather than squeezing every pill.
    auto* pills = new FlowLayout(row, 8);
    pills->addWidget(new IconWidget(QStringLiteral("list"), QColor::fromRgb(color::outlineVariant), 13, row));
    for (const QString& s : statesWithAll()) {
        auto* pill = new Button(vercel::stateFilterLabel(s), statePillLook(s, s == m_state), row);
        connect(pill, &QPushButton::clicked, this, [this, s] { setStateFilter(s); });
        pills->addWidget(pill);
        m_statePills.append(pill);
    }
    auto* divider = new QWidget(row);
    divider->setFixedSize(1, 18);
    styleFill(divider, QColor::fromRgb(color::line));
    pills->addWidget(divider);
    // "All targets" and the first two targets met; their texts follow the loaded deployments.
    for (int i = 0; i < 3; ++i) {
        auto* pill = new Button(QString(), targetPillLook(false), row);
        pill->setProperty("targetPill", true);
        // The target is read from the pill at click time, not captured, because syncPills() gives
        // the same three buttons new targets as deployments load.
        connect(pill, &QPushButton::clicked, this, [this, pill] { setTargetFilter(pill->property("target").toString()); });
        pills->addWidget(pill);
        m_targetPills.append(pill);
    }
    return row;
}

// Creates the model, delegate, frame and list in that order, each needing the ones before it. The
// footer widgets made at the end are used by syncStates(), so this must run before the first
// sync().
ListFrame* DeploymentsTab::buildTable()
{
    m_model = new DeploymentsModel(&Deployment::uid, &Deployment::name, this);
    m_delegate = new DeploymentDelegate(m_ui.app.clock, m_actions);
    const ListFrame::Setup setup{.title = QStringLiteral("Deployments"),
                                 .grid = kGrid,
                                 .skeletonRows = 8,
                                 .skeletonShares = {0.7, 0.5, 0.55, 0.4, 0.35, 0.3},
                                 .rowHeight = DeploymentDelegate::kRowHeight,
                                 .skeletonRowHeight = 48,
                                 .headings = {28, Qt::transparent, 110, false},
                                 .pointer = false};
    m_frame = new ListFrame(m_ui.animations, setup, m_model, m_delegate, this);
    // The factory runs when a detail is built and reaches m_list through this, so it must not be
    // called before this assignment is done. The height connection lets the list lay itself out
    // again when an answer makes the detail taller or shorter.
    m_list = new ExpandableList(m_frame->view(), m_model, m_delegate, [this](const QString& uid, std::function<void()> close) {
        auto* detail = new DeploymentDetail(m_ui, m_client, m_token, uid, m_model->find(uid)->projectId, std::move(close));
        connect(detail, &DeploymentDetail::heightChanged, m_list, &ExpandableList::relayout);
        return detail;
    });
    m_frame->body()->addWidget(panelRule(m_frame));
    m_frame->body()->addWidget(buildFooter(m_frame));
    return m_frame;
}

QWidget* DeploymentsTab::buildFooter(QWidget* parent)
{
    auto* footer = new Panel(parent);
    footer->setLook(withAlpha(color::surfaceContainerLow, 77), Qt::transparent, 0);
    m_footer = footer;
    auto* foot = new QHBoxLayout(footer);
    foot->setContentsMargins(24, 10, 24, 10);
    m_footerText = makeLabel(QString(), 10, QFont::Normal, QColor::fromRgb(color::outlineVariant), footer, true);
    foot->addWidget(m_footerText);
    foot->addStretch();
    ButtonLook more = buttonlook::toolbar(QColor::fromRgb(color::outline));
    more.fontPx = 11;
    more.weight = QFont::DemiBold;
    more.padY = 6;
    m_loadMore = new Button(QStringLiteral("Cargar más"), more, footer);
    connect(m_loadMore, &QPushButton::clicked, this, [this] { m_paged->loadMore(); });
    foot->addWidget(m_loadMore);
    return footer;
}

// Like the other two filter setters, it stores the value and runs sync() again: it narrows the
// deployments already loaded and asks for no further page.
void DeploymentsTab::setSearch(const QString& text)
{
    m_search = text;
    sync();
}

void DeploymentsTab::setStateFilter(const QString& state)
{
    m_state = state;
    sync();
}

void DeploymentsTab::setTargetFilter(const QString& target)
{
    m_target = target;
    sync();
}

// syncRows() must come before the last two steps, since syncStates() counts the model's rows and
// syncAnimation() looks through them for running builds.
void DeploymentsTab::sync()
{
    const QList<Deployment> loaded = m_paged->items();
    syncPills(loaded);
    syncRows(loaded);
    syncStates(loaded);
    syncAnimation();
}

void DeploymentsTab::syncPills(const QList<Deployment>& loaded)
{
    const QStringList states = statesWithAll();
    for (int i = 0; i < m_statePills.size(); ++i)
        m_statePills[i]->setLook(statePillLook(states[i], states[i] == m_state));
    // Options come from all loaded deployments, not the filtered rows, so choosing a filter does
    // not remove the other pills. With two options, the third pill is hidden and keeps its old
    // text and target until it is needed again.
    const QStringList targets = vercel::targetOptions(loaded).mid(0, 3);
    for (int i = 0; i < m_targetPills.size(); ++i) {
        Button* pill = m_targetPills[i];
        pill->setVisible(i < targets.size());
        if (i >= targets.size())
            continue;
        pill->setProperty("target", targets[i]);
        pill->setText(vercel::targetFilterLabel(targets[i]));
        pill->setLook(targetPillLook(targets[i] == m_target));
    }
}

// New rows replace the table's rows; the unfolded detail keeps its place, scroll position and focus (or goes,
// when its row is no longer shown).
void DeploymentsTab::syncRows(const QList<Deployment>& loaded)
{
    m_model->setItems(vercel::filterDeployments(loaded, m_search, m_state, m_target));
}

// Compares the rows shown with the deployments loaded, so it needs the model already updated. With
// 20 loaded and none matching, the count is taken from 0 and 20.
void DeploymentsTab::syncStates(const QList<Deployment>& loaded)
{
    const QueryState& s = m_paged->state();
    const qsizetype shown = m_model->items().size();
    m_error->showState(s, m_ui.app.clock.nowMs());
    const bool more = m_paged->hasNextPage();
    m_frame->setCountText(listtext::count(shown, loaded.size(), more));
    // Picks the empty text: "all" counts as no filter, so the message blames the filters only when
    // at least one of them narrows the list.
    const bool filtered = !m_search.isEmpty() || m_state != u"all" || m_target != u"all";
    m_frame->setState(listState(s, shown, filtered ? QStringLiteral("No deployments match the current filters")
                                                   : QStringLiteral("No deployments found")));

    // Depends on the loaded items, not the shown ones: when filters hide every row, the footer
    // stays and further pages can still be loaded.
    m_footer->setVisible(!loaded.isEmpty());
    m_footerText->setText(listtext::footer(shown, loaded.size(), more, QStringLiteral("deployments")));
    m_loadMore->setVisible(m_paged->hasNextPage());
    m_loadMore->setText(m_paged->loadingMore() ? QStringLiteral("Cargando...") : QStringLiteral("Cargar más"));
    // Disabled while a page is on its way, so a second click cannot ask again.
    m_loadMore->setEnabled(!m_paged->loadingMore());
}

// Ticks run only while a request is running or a shown row is building; a building deployment
// hidden by the filters does not count. The active() check keeps repeated syncs from subscribing
// again, and resetting m_tick ends the subscription.
void DeploymentsTab::syncAnimation()
{
    bool building = m_actions->anyRunning();
    for (const Deployment& d : m_model->items())
        building |= d.readyState == u"BUILDING";
    if (building && !m_tick.active())
        m_tick = m_ui.animations.subscribe([this](qint64 now) {
            // This one value drives the shimmer, the badge pulse and the spinner, so they move
            // only through the repaint that follows.
            m_delegate->animationMs = now;
            view()->viewport()->update();
        });
    else if (!building)
        m_tick.reset();
}

void DeploymentsTab::toggle(const QString& uid) { m_list->toggle(uid); }

// Looks the deployment up again and chooses by its present state, not by what the button showed
// when it was painted. A uid no longer among the rows is ignored.
void DeploymentsTab::pressAction(const QString& uid)
{
    const Deployment* found = m_model->find(uid);
    if (!found)
        return;
    const Deployment& d = *found;
    switch (vercel::rowAction(d.readyState)) {
    case vercel::RowAction::Redeploy: {
        const vercel::RedeployInput input{uid, d.name, d.target};
        // Captures copies of the uid, input and name, since the dialog may be answered after new
        // rows have replaced the record that d refers to.
        auto run = [this, uid, input, name = d.name] {
            m_actions->press<QJsonValue>(uid, false, [this, input] { return m_redeploy->mutateAsync(input); },
                                         actionWords(ActionVerb::Redeploy, name + QStringLiteral(" se está desplegando de nuevo."),
                                                     PageLanguage::Spanish));
        };
        // Redeploying an older production deployment rolls production back: asked first, never at one click.
        if (vercel::rollsBackProduction(d, m_paged->items())) {
            ConfirmOptions ask;
            ask.title = QStringLiteral("¿Volver producción atrás?");
            ask.text = vercel::rollbackQuestion(d, m_ui.app.clock.nowMs());
            ask.icon = QStringLiteral("warning");
            ask.confirmText = QStringLiteral("Redeploy a producción");
            ask.confirmButtonColor = QColor::fromRgb(color::warning);
            // The dialog's answer arrives through this callback; any answer other than a
            // confirmation leaves the deployment untouched.
            m_ui.popups.confirmDialog(ask, this, [run](ConfirmResult r) {
                if (r.isConfirmed)
                    run();
            });
            // Leaves before the direct run() below, so a rollback starts only from the dialog.
            break;
        }
        run();
        break;
    }
    case vercel::RowAction::Cancel:
        // The request is passed as a function, so it is RowActions that decides when it is sent.
        m_actions->press<QJsonValue>(uid, true, [this, uid] { return m_cancel->mutateAsync(uid); },
                                     actionWords(ActionVerb::Cancel, d.name, PageLanguage::Spanish));
        break;
    case vercel::RowAction::None: break;
    }
}

QString DeploymentsTab::countText() const { return m_frame->countText(); }
// isHidden() reports whether the footer itself was hidden, so the text is still returned while the
// whole tab or window is not on screen; isVisible() would say no there.
QString DeploymentsTab::footerText() const { return m_footer->isHidden() ? QString() : m_footerText->text(); }
QString DeploymentsTab::emptyText() const { return m_frame->emptyText(); }
bool DeploymentsTab::errorShown() const { return !m_error->isHidden(); }
// The cast holds because the factory in buildTable() builds only DeploymentDetail widgets; a null
// detail stays null.
DeploymentDetail* DeploymentsTab::detail() const { return static_cast<DeploymentDetail*>(m_list->detail()); }
QListView* DeploymentsTab::view() const { return m_frame->view(); }

// Skips hidden pills, whose texts may be left over from an earlier set of targets.
QStringList DeploymentsTab::targetPills() const
{
    QStringList out;
    for (Button* b : m_targetPills)
        if (!b->isHidden())
            out << b->text();
    return out;
}

} // namespace corvane
