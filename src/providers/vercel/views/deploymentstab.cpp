/*
 * Shows a paged list of deployments as painted table rows that can be filtered, redeployed,
 * cancelled and unfolded into a detail. The paged query feeds sync(), which filters the loaded
 * items into the model; the delegate paints rows from that model and turns mouse releases into
 * signals, which the tab answers by unfolding a row or running its action. One detail is unfolded
 * at a time: the model remembers the uid of its row and the tab holds the widget, so the two have
 * to change together. That widget must leave the view before rows are replaced, because the view
 * deletes the widgets it hosts. The delegate's animation time advances while a shown deployment is
 * building or an action is running.
 */
#include "deploymentstab.h"

#include "providers/kit/listtext.h"

#include "core/appstore.h"
#include "core/views/button.h"
#include "core/views/icons.h"
#include "core/views/popups.h"
#include "core/views/theme.h"
#include "core/views/widgets.h"
#include "deploymentdetail.h"
#include "providers/providererror.h"
#include "providers/vercel/deployments.h"
#include "providers/vercel/overview.h"
#include "providers/views/rowactions.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace corvane {

using namespace theme;
using vercel::Deployment;

// ---- model ----------------------------------------------------------------------------------------------

void DeploymentsModel::setDeployments(const QList<Deployment>& shown)
{
    // An identical list is dropped here, so a query answer that changes nothing never reaches
    // replaceRows. The parameter hides the method of the same name, hence this->.
    if (shown != this->shown())
        replaceRows(shown);
}

QVariant DeploymentsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // A non-zero internal id marks the detail row, the child of a deployment's row. Its role is
    // answered before the deployment lookup, so the delegate can ask it of a row that yields no
    // deployment.
    const bool detail = index.internalId() != 0;
    if (role == IsDetailRole)
        return detail;
    const Deployment* d = deployment(index);
    if (!d)
        return {};
    if (role == ExpandedRole)
        return index.row() == expandedRow();
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return d->name;
    return {};
}

// ---- delegate -------------------------------------------------------------------------------------------

namespace {
// Relative widths of the six text columns. They add up to 7, so the first column gets 2/7 of the
// width that is left for text.
constexpr qreal kColumns[] = {2, 1.2, 1.2, 0.8, 1, 0.8};
constexpr int kPadX = 24;
constexpr int kGap = 12;

// Splits a row into seven cells: the six weighted columns, then the action cell. Rows and headings
// both use it, which is what keeps the titles above their values.
QList<QRect> columnRects(const QRect& row)
{
    // Six gaps: five between the text columns and one before the action cell. Both side paddings
    // and the fixed action width come off first.
    const int inner = row.width() - 2 * kPadX - DeploymentDelegate::kActionWidth - 6 * kGap;
    qreal total = 0;
    for (qreal c : kColumns)
        total += c;
    QList<QRect> out;
    int x = row.left() + kPadX;
    for (qreal c : kColumns) {
        // Truncation can leave a few spare pixels. They end up before the action cell, which is
        // placed from the right edge instead of from x.
        const int w = int(inner * c / total);
        out.append(QRect(x, row.top(), w, DeploymentDelegate::kRowHeight));
        x += w + kGap;
    }
    // QRect::right() is left + width - 1, so the + 1 makes the cell end exactly kPadX before the
    // row's edge.
    out.append(QRect(row.right() - kPadX - DeploymentDelegate::kActionWidth + 1, row.top(), DeploymentDelegate::kActionWidth,
                     DeploymentDelegate::kRowHeight));
    return out;
}

// Measures with the painter's current font, so the font must be set before the call or the text is
// cut at the wrong width.
void drawElided(QPainter* p, const QRect& r, int flags, const QString& text)
{
    p->drawText(r, flags, p->fontMetrics().elidedText(text, Qt::ElideRight, r.width()));
}

// The column titles, on the same grid as the rows.
class ColumnHeadings final : public QWidget {
public:
    explicit ColumnHeadings(QWidget* parent) : QWidget(parent) { setFixedHeight(28); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QFont f = sans(10, QFont::Bold);
        f.setLetterSpacing(QFont::PercentageSpacing, 110);
        p.setFont(f);
        p.setPen(QColor::fromRgb(color::outlineVariant));
        const char* titles[] = {"PROJECT", "BRANCH", "COMMIT", "TARGET", "TIME", "STATUS"};
        const QList<QRect> cols = columnRects(rect());
        // The cells come back kRowHeight tall; moving the bottom by 28 minus that height shrinks
        // them to the 28 pixels of this widget, so that the titles are centred in it.
        for (int i = 0; i < 6; ++i)
            p.drawText(cols[i].adjusted(0, 0, 0, 28 - cols[i].height()), Qt::AlignVCenter | Qt::AlignLeft, QString::fromLatin1(titles[i]));
    }
};

} // namespace

// An empty label means that the row has no action: paintAction then draws no button and
// editorEvent tests no button area. The label also sets the button's width, so painting and hit
// testing must both take it from here.
QString DeploymentDelegate::actionLabel(const Deployment& d) const
{
    switch (vercel::rowAction(d.readyState)) {
    case vercel::RowAction::Redeploy: return QStringLiteral("Redeploy");
    case vercel::RowAction::Cancel:
        return m_actions && m_actions->isArmed(d.uid) ? QStringLiteral("Confirm?") : QStringLiteral("Cancelar");
    case vercel::RowAction::None: break;
    }
    return {};
}

QRect DeploymentDelegate::chevronRect(const QRect& row)
{
    // 14 pixels square, centred vertically, with its right edge on the row's padding. The action
    // button is placed leftwards from this rectangle.
    return QRect(row.right() - kPadX - 14 + 1, row.top() + (kRowHeight - 14) / 2, 14, 14);
}

QRect DeploymentDelegate::actionRect(const QRect& row, const QString& label)
{
    const QFontMetrics fm(sans(12, QFont::DemiBold));
    // 12 pixels of padding on both sides, a 13 pixel icon and a 5 pixel gap, then the text.
    // paintAction starts the label at 12 + 13 + 5 = 30, and must use the same font as here, or the
    // text no longer fits its button.
    const int w = 24 + 13 + 5 + fm.horizontalAdvance(label);
    return QRect(chevronRect(row).left() - 4 - w, row.top() + (kRowHeight - 26) / 2, w, 26);
}

// Deployment rows have a fixed height. The detail row keeps the default hint, and the tree view
// enlarges it to the size hint of the widget set on that index.
QSize DeploymentDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.data(DeploymentsModel::IsDetailRole).toBool())
        return QStyledItemDelegate::sizeHint(option, index);
    return {option.rect.width(), kRowHeight};
}

void DeploymentDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The cast needs the view to hold the DeploymentsModel directly; a proxy model put in between
    // would break it, here and in editorEvent. An index without a deployment paints nothing.
    const Deployment* d = static_cast<const DeploymentsModel*>(index.model())->deployment(index);
    if (!d)
        return;
    const QRect row = option.rect;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    paintRowBackground(p, row, *d, index.data(DeploymentsModel::ExpandedRole).toBool(), option.state & QStyle::State_MouseOver);
    const QList<QRect> cols = columnRects(row);
    paintTexts(p, cols, *d);
    paintBadge(p, cols[5], d->readyState);
    paintAction(p, row, *d);
    p->drawPixmap(chevronRect(row).topLeft(),
                  icons::pixmap(index.data(DeploymentsModel::ExpandedRole).toBool() ? u"chevron-up" : u"chevron-down",
                                QColor::fromRgb(color::outlineVariant), 14, p->device()->devicePixelRatioF()));
    p->restore();
}

void DeploymentDelegate::paintRowBackground(QPainter* p, const QRect& row, const Deployment& d, bool expanded, bool hover) const
{
    // The error tint wins over the expanded one, and an unfolded error row does not brighten on
    // hover.
    const bool error = d.readyState == u"ERROR";
    QColor bg = Qt::transparent;
    if (error)
        bg = QColor(255, 180, 171, hover && !expanded ? 15 : 8);
    else if (expanded)
        bg = QColor(129, 140, 248, 13);
    else if (hover)
        bg = QColor(47, 53, 60, 38);
    p->fillRect(row, bg);
    p->fillRect(QRect(row.left(), row.bottom(), row.width(), 1), QColor::fromRgb(color::card));
    if (d.readyState != u"BUILDING")
        return;
    // A moving amber shimmer along the bottom edge.
    const qreal t = qreal(animationMs % 1500) / 1500.0;
    // The gradient is twice as wide as the row and travels from fully left of it to fully right of
    // it. For a row 1000 wide at left 0, x runs from -2000 to 1000 and the bright middle from
    // -1000 to 2000, crossing the row between a third and two thirds of the 1.5 second cycle. Both
    // ends of the cycle are transparent over the row, so the restart shows no jump.
    const qreal span = row.width() * 2.0;
    const qreal x = row.left() - span + t * (span + row.width());
    QLinearGradient g(QPointF(x, 0), QPointF(x + span, 0));
    g.setColorAt(0, QColor(245, 158, 11, 0));
    g.setColorAt(0.5, QColor(245, 158, 11, 102));
    g.setColorAt(1, QColor(245, 158, 11, 0));
    p->fillRect(QRect(row.left(), row.bottom() - 3, row.width(), 3), g);
}

void DeploymentDelegate::paintTexts(QPainter* p, const QList<QRect>& cols, const Deployment& d) const
{
    const vercel::CommitMeta& meta = d.meta;
    p->setFont(sans(14, QFont::DemiBold));
    p->setPen(d.readyState == u"ERROR" ? QColor::fromRgb(color::error) : QColor::fromRgb(color::onSurface));
    drawElided(p, cols[0], Qt::AlignVCenter | Qt::AlignLeft, d.name);
    // Branch.
    const QRect branch = cols[1];
    p->drawPixmap(branch.left(), branch.center().y() - 6,
                  icons::pixmap(u"git-branch", QColor::fromRgb(color::outlineVariant), 12, p->device()->devicePixelRatioF()));
    p->setFont(mono(12));
    p->setPen(QColor::fromRgb(color::onSurfaceVariant));
    // Long refs are limited twice: by cutText with 20, then by the pixel width of the column. The
    // 18 pixels on the left clear the 12 pixel icon and a gap of 6.
    drawElided(p, branch.adjusted(18, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
               meta.ref().isEmpty() ? QStringLiteral("—") : vercel::cutText(meta.ref(), 20));
    // Commit, with the repository under it.
    const QString repoPath = meta.repoPath();
    const bool repo = !repoPath.isEmpty();
    p->setFont(sans(12));
    p->setPen(QColor::fromRgb(color::outline));
    // With a repository path the message sits on a line ending just below the row's middle, and
    // the path starts 5 pixels under the middle. Without one the message is centred in the full
    // height.
    QRect commit = cols[2];
    if (repo)
        commit.setBottom(commit.center().y() + 2);
    drawElided(p, commit, (repo ? Qt::AlignBottom : Qt::AlignVCenter) | Qt::AlignLeft,
               meta.message().isEmpty() ? QStringLiteral("—") : vercel::cutText(meta.message(), 40));
    if (repo) {
        p->setFont(mono(9));
        p->setPen(QColor::fromRgb(color::outlineVariant));
        drawElided(p, QRect(cols[2].left(), cols[2].center().y() + 5, cols[2].width(), 14), Qt::AlignTop | Qt::AlignLeft,
                   repoPath);
    }
    // Target and age.
    const QString target = d.target.value_or(QString());
    p->setFont(mono(10, QFont::DemiBold));
    p->setPen(QColor(target == u"production" ? QStringLiteral("#4ae176") : QStringLiteral("#bdc2ff")));
    drawElided(p, cols[3], Qt::AlignVCenter | Qt::AlignLeft, target.isEmpty() ? QStringLiteral("—") : target.toUpper());
    p->setFont(mono(11));
    p->setPen(QColor::fromRgb(color::outlineVariant));
    // The age is computed at paint time against the tab's clock. A deployment without a creation
    // time shows a dash.
    drawElided(p, cols[4], Qt::AlignVCenter | Qt::AlignLeft,
               d.createdAt.ms ? vercel::formatAgeShort(m_clock.nowMs() - *d.createdAt.ms) : QStringLiteral("—"));
}

// The state badge with its dot. It is as wide as its label needs: a long state ("CANCELED") runs into the gap
// before the action cell rather than being cut.
void DeploymentDelegate::paintBadge(QPainter* p, const QRect& cell, const QString& readyState) const
{
    const vercel::StateStyle s = vercel::stateStyle(readyState);
    QFont font = sans(10, QFont::Bold);
    font.setLetterSpacing(QFont::PercentageSpacing, 104);
    p->setFont(font);
    // The text starts 20 pixels in, after the dot, so the 36 added pixels leave 16 to its right.
    // The font and its letter spacing must be set before this measurement.
    const int badgeW = p->fontMetrics().horizontalAdvance(s.label) + 24 + 12;
    const QRectF badge(cell.left(), cell.center().y() - 10, badgeW, 20);
    // The half pixel inset below puts the 1 pixel outline on pixel centres, which keeps it crisp
    // under antialiasing.
    p->setPen(QPen(fromCss(s.border), 1));
    p->setBrush(fromCss(s.background));
    p->drawRoundedRect(badge.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    QColor dot(s.colour);
    if (s.pulses)
        dot.setAlphaF(float(pulse(animationMs, 1200, 0.3)));
    paintGlowDot(*p, QPointF(badge.left() + 12, badge.center().y()), 6, dot, 0);
    p->setPen(QColor(s.colour));
    p->drawText(badge.adjusted(20, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, s.label);
}

void DeploymentDelegate::paintAction(QPainter* p, const QRect& row, const Deployment& d) const
{
    const QString label = actionLabel(d);
    if (label.isEmpty())
        return;
    const bool running = m_actions && m_actions->isRunning(d.uid);
    // Whatever is not a redeploy is a cancel, so "Cancelar" and its armed form "Confirm?" share
    // the red look and the x icon.
    const bool danger = label != u"Redeploy";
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
    // paint() draws the chevron after this within the same save and restore, so a running action
    // would otherwise fade the chevron too.
    p->setOpacity(1);
}

// Acts on the left button's release over a deployment row. The button area is recomputed from the
// current label, so it matches what paintAction draws, including the different width of
// "Confirm?".
bool DeploymentDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                     const QModelIndex& index)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const Deployment* d = static_cast<const DeploymentsModel*>(model)->deployment(index);
    if (!d || mouse->button() != Qt::LeftButton)
        return false;
    // A copy, since d points into the model's rows and the slots run by the signals below may
    // change the model.
    const QString uid = d->uid;
    const QString label = actionLabel(*d);
    if (!label.isEmpty() && actionRect(option.rect, label).contains(mouse->position().toPoint())) {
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
// Shared look of the filter pills. An unselected pill ignores the given text, border and fill
// colours and uses neutral ones; hovering changes its text colour but not its fill.
ButtonLook pillLook(bool selected, const QString& text, const QColor& border, const QColor& fill)
{
    ButtonLook l;
    l.fill = selected ? fill : QColor(47, 53, 60, 77);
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

ButtonLook statePillLook(const QString& state, bool selected)
{
    const QString text = state == u"ERROR" ? QStringLiteral("#ffb4ab") : state == u"BUILDING" ? QStringLiteral("#f59e0b")
                         : state == u"READY"                             ? QStringLiteral("#4ae176")
                                                                         : QStringLiteral("#dde3eb");
    QColor border = state == u"ERROR" ? QColor(0xff, 0xb4, 0xab, 0x22) : state == u"BUILDING" ? QColor(0xf5, 0x9e, 0x0b, 0x22)
                                                                                              : QColor(0x45, 0x46, 0x4d, 0x44);
    return pillLook(selected, text, border, QColor(255, 255, 255, 20));
}

ButtonLook targetPillLook(bool selected)
{
    return pillLook(selected, QStringLiteral("#bdc2ff"), QColor(129, 140, 248, 64), QColor(129, 140, 248, 31));
}

// The order matters: syncPills matches m_statePills to this list by index, and buildPills creates
// them in the same order.
QStringList statesWithAll()
{
    QStringList states{QStringLiteral("all")};
    return states + vercel::kStates;
}

// The slot a detail borrows in the table: the table may drop the slot, never the detail.
QWidget* detailSlot(QWidget* detail)
{
    // Has no parent until attachDetail hands it to the view, which then owns it. Adding the detail
    // to the layout makes it a child of the slot, so it must be moved out before the slot is
    // deleted.
    auto* slot = new QWidget;
    auto* l = new QVBoxLayout(slot);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(detail);
    // syncRows hides the detail explicitly before moving it, and a widget hidden that way stays
    // hidden in a new parent until it is shown.
    detail->show();
    return slot;
}
} // namespace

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
    // Must exist before buildTable(), which passes it to the delegate. The delegate's signals are
    // in turn connected after buildTable() has created it.
    m_actions = new RowActions(&ui.popups, this);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(32, 24, 32, 24);
    page->setSpacing(16);
    m_error = new ProviderErrorPanel(ProviderKey::Vercel, std::nullopt, [this] { m_paged->refetch(); }, this);
    page->addWidget(m_error);
    page->addWidget(buildPills());
    page->addWidget(buildTable(), 1);

    connect(m_delegate, &DeploymentDelegate::toggled, this, &DeploymentsTab::toggle);
    connect(m_delegate, &DeploymentDelegate::actionPressed, this, &DeploymentsTab::pressAction);
    connect(m_actions, &RowActions::changed, this, [this] {
        syncAnimation();
        m_view->viewport()->update();
    });
    // Later answers of the query run through sync(); the direct call after this fills the tab from
    // the state the query already has.
    onQueryChange(m_paged->handle(), this, [this] { sync(); });
    sync();
}

DeploymentsTab::~DeploymentsTab() = default;

QWidget* DeploymentsTab::buildPills()
{
    auto* row = new QWidget(this);
    auto* pills = new QHBoxLayout(row);
    pills->setContentsMargins(0, 0, 0, 0);
    pills->setSpacing(8);
    pills->addWidget(new IconWidget(QStringLiteral("list"), QColor::fromRgb(color::outlineVariant), 13, row));
    for (const QString& s : statesWithAll()) {
        auto* pill = new Button(vercel::stateFilterLabel(s), statePillLook(s, s == m_state), row);
        connect(pill, &QPushButton::clicked, this, [this, s] { setStateFilter(s); });
        pills->addWidget(pill);
        m_statePills.append(pill);
    }
    auto* divider = new QWidget(row);
    divider->setFixedSize(1, 18);
    divider->setStyleSheet(QStringLiteral("background: #242b31;"));
    pills->addWidget(divider);
    // "All targets" and the first two targets met; their texts follow the loaded deployments.
    for (int i = 0; i < 3; ++i) {
        auto* pill = new Button(QString(), targetPillLook(false), row);
        pill->setProperty("targetPill", true);
        // The pill's target is read at the click and not captured, because syncPills may give the
        // same pill another target when more deployments load.
        connect(pill, &QPushButton::clicked, this, [this, pill] { setTargetFilter(pill->property("target").toString()); });
        pills->addWidget(pill);
        m_targetPills.append(pill);
    }
    pills->addStretch();
    return row;
}

QWidget* DeploymentsTab::buildTable()
{
    auto* panel = new SectionPanel(QString(), this);
    auto* head = new QHBoxLayout;
    head->setContentsMargins(24, 16, 24, 12);
    head->setSpacing(8);
    head->addWidget(makeLabel(QStringLiteral("Deployments"), 15, QFont::Bold, QColor::fromRgb(color::onSurface), panel));
    m_count = makeLabel(QString(), 11, QFont::Normal, QColor::fromRgb(color::outline), panel);
    head->addWidget(m_count);
    head->addStretch();
    panel->body()->addLayout(head);
    panel->body()->addWidget(new ColumnHeadings(panel));
    panel->body()->addWidget(panelRule(panel));

    m_model = new DeploymentsModel;
    // A view does not take ownership of its model, so the tab does.
    m_model->setParent(this);
    m_delegate = new DeploymentDelegate(m_ui.app.clock, m_actions, this);
    m_view = new QTreeView(panel);
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    m_view->setHeaderHidden(true);
    m_view->setRootIsDecorated(false);
    m_view->setIndentation(0);
    m_view->setFrameShape(QFrame::NoFrame);
    // Without tracking, the view gets mouse moves only while a button is held, and the rows' hover
    // look would not follow the pointer.
    m_view->setMouseTracking(true);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    // An unfolded detail can be much taller than a row; scrolling item by item would jump over it
    // in one step.
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Together with the next line this keeps the user from expanding rows through the tree itself.
    // toggle() stays the one way in, so the model's expanded uid and the detail widget cannot
    // drift apart; expand() from code still works.
    m_view->setExpandsOnDoubleClick(false);
    m_view->setItemsExpandable(false);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setStyleSheet(QStringLiteral("QTreeView { background: transparent; }"));
    makeTransparent(m_view);
    panel->body()->addWidget(m_view, 1);
    m_empty = makeLabel(QString(), 13, QFont::Normal, QColor::fromRgb(color::outlineVariant), panel);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setContentsMargins(0, 40, 0, 40);
    panel->body()->addWidget(m_empty);
    m_skeleton = new SkeletonRows(m_ui.animations, 8, {0.7, 0.5, 0.55, 0.4, 0.35, 0.3}, 48, panel);
    panel->body()->addWidget(m_skeleton);
    // Without rows the panel keeps its header at the top: the space below stays empty.
    panel->body()->addStretch(0);
    panel->body()->addWidget(panelRule(panel));
    panel->body()->addWidget(buildFooter(panel));
    return panel;
}

QWidget* DeploymentsTab::buildFooter(QWidget* parent)
{
    auto* footer = new Panel(parent);
    footer->setLook(QColor(22, 28, 34, 77), Qt::transparent, 0);
    m_footer = footer;
    auto* foot = new QHBoxLayout(footer);
    foot->setContentsMargins(24, 10, 24, 10);
    m_footerText = makeLabel(QString(), 10, QFont::Normal, QColor::fromRgb(color::outlineVariant), footer, true);
    foot->addWidget(m_footerText);
    foot->addStretch();
    ButtonLook more = buttonlook::secondary();
    more.fill = QColor(47, 53, 60, 102);
    more.text = QColor::fromRgb(color::outline);
    more.fontPx = 11;
    more.weight = QFont::DemiBold;
    more.padY = 6;
    m_loadMore = new Button(QStringLiteral("Cargar más"), more, footer);
    connect(m_loadMore, &QPushButton::clicked, this, [this] { m_paged->loadMore(); });
    foot->addWidget(m_loadMore);
    return footer;
}

// The search and both filters work on the deployments already loaded: changing them runs sync()
// and starts no request.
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

// The rows come before the states and the animation, because both of those read the model's shown
// list.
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
    const QStringList targets = vercel::targetOptions(loaded).mid(0, 3);
    for (int i = 0; i < m_targetPills.size(); ++i) {
        Button* pill = m_targetPills[i];
        // Fewer targets than pills leaves the surplus hidden: with two options loaded, the third
        // pill disappears until another target turns up.
        pill->setVisible(i < targets.size());
        if (i >= targets.size())
            continue;
        pill->setProperty("target", targets[i]);
        pill->setText(vercel::targetFilterLabel(targets[i]));
        pill->setLook(targetPillLook(targets[i] == m_target));
    }
}

// New rows replace the table's rows; the unfolded detail steps aside meanwhile and comes back under its row
// (or goes, when its row is no longer shown), with the scroll position and the focus it had.
void DeploymentsTab::syncRows(const QList<Deployment>& loaded)
{
    const QList<Deployment> shown = vercel::filterDeployments(loaded, m_search, m_state, m_target);
    if (!m_model->changesRows(shown)) {
        m_model->setDeployments(shown); // new values in the same rows: a repaint
        return;
    }
    // The expanded uid, the scroll position and the focus are read before anything moves, since
    // replacing the rows and hiding the detail can disturb all three.
    const QString expanded = m_model->expanded();
    const int scroll = m_view->verticalScrollBar()->value();
    QPointer<QWidget> focus = QApplication::focusWidget();
    if (m_detail) {
        // Focus outside the detail is not touched by the move, so there is nothing to give back.
        if (!focus || !m_detail->isAncestorOf(focus))
            focus = nullptr;
        m_detail->hide();
        // Takes the detail out of its slot, so that it survives when the view deletes the slot
        // with the old rows.
        m_detail->setParent(this);
    }
    m_model->setDeployments(shown);
    // The row is looked up again by uid, because its position may have changed: a deployment
    // unfolded at row 0 is found at row 1 once a newer one is listed above it.
    if (m_detail && m_model->rowOf(expanded) >= 0) {
        m_model->setExpanded(expanded);
        attachDetail();
    } else if (m_detail) {
        m_detail->deleteLater();
        m_detail = nullptr;
    }
    // The layout has to be rebuilt first: the scroll bar clamps a value to its range, and that
    // range depends on the heights of the new rows and the reattached detail.
    m_view->doItemsLayout();
    m_view->verticalScrollBar()->setValue(scroll);
    if (focus)
        focus->setFocus();
}

void DeploymentsTab::attachDetail()
{
    const QModelIndex parent = m_model->index(m_model->rowOf(m_model->expanded()), 0);
    if (!parent.isValid() || !m_detail)
        return;
    // The parent is expanded so that its child row exists on screen. setIndexWidget then takes
    // ownership of the new slot around the detail.
    m_view->expand(parent);
    m_view->setIndexWidget(m_model->index(0, 0, parent), detailSlot(m_detail));
}

void DeploymentsTab::syncStates(const QList<Deployment>& loaded)
{
    const QueryState& s = m_paged->state();
    const qsizetype shown = m_model->shown().size();
    m_error->setVisible(s.error.has_value());
    if (s.error) {
        m_error->setFailure(s.error);
        // A failed refresh can leave earlier data in place; the note then tells how old the rows
        // below the error are.
        m_error->setNote(s.hasData ? staleNote(s.dataUpdatedAt, m_ui.app.clock.nowMs()) : QString());
    }
    const bool more = m_paged->hasNextPage();
    m_count->setText(listtext::count(shown, loaded.size(), more));

    QString empty;
    // At most one text or list is visible at a time: the skeleton while loading, the empty text
    // when no row is shown, otherwise the table. The filter wording appears as soon as a search,
    // state or target narrows the list.
    if (!s.isLoading() && shown == 0)
        empty = (!m_search.isEmpty() || m_state != u"all" || m_target != u"all")
                    ? QStringLiteral("No deployments match the current filters")
                    : QStringLiteral("No deployments found");
    m_skeleton->setVisible(s.isLoading());
    m_empty->setText(empty);
    m_empty->setVisible(!empty.isEmpty());
    m_view->setVisible(empty.isEmpty() && !s.isLoading());

    // Depends on the loaded deployments, not on the shown ones, so that "Cargar más" stays within
    // reach when the filters hide every loaded row.
    m_footer->setVisible(!loaded.isEmpty());
    m_footerText->setText(listtext::footer(shown, loaded.size(), more, QStringLiteral("deployments")));
    m_loadMore->setVisible(m_paged->hasNextPage());
    m_loadMore->setText(m_paged->loadingMore() ? QStringLiteral("Cargando...") : QStringLiteral("Cargar más"));
    m_loadMore->setEnabled(!m_paged->loadingMore());
}

// Starts the ticks when something moves and drops them when nothing does, so an idle table is not
// repainted constantly. Runs after sync() and whenever the row actions change; a building
// deployment hidden by the filters does not count.
void DeploymentsTab::syncAnimation()
{
    bool building = m_actions->anyRunning();
    for (const Deployment& d : m_model->shown())
        building |= d.readyState == u"BUILDING";
    // An existing subscription is kept, so repeated syncs during one build do not stack up
    // subscriptions.
    if (building && !m_tick.active())
        m_tick = m_ui.animations.subscribe([this](qint64 now) {
            m_delegate->animationMs = now;
            m_view->viewport()->update();
        });
    else if (!building)
        m_tick.reset();
}

// Folding may come from the detail's own close button: the detail goes on the next turn, never inside its click.
void DeploymentsTab::collapse()
{
    if (m_detail) {
        m_detail->hide();
        m_detail->deleteLater();
        // Cleared at once although the widget lives until the event loop deletes it, so that no
        // sync in between attaches it again.
        m_detail = nullptr;
    }
    m_model->setExpanded(QString());
}

void DeploymentsTab::toggle(const QString& uid)
{
    // Must be read before collapse(), which clears the expanded uid; otherwise a click on the open
    // row would fold it and unfold it again.
    const bool closing = m_model->expanded() == uid;
    collapse();
    const int row = m_model->rowOf(uid);
    if (closing || row < 0)
        return;
    m_model->setExpanded(uid);
    const Deployment& d = m_model->shown().at(row);
    m_detail = new DeploymentDetail(m_ui, m_client, m_token, uid, d.projectId, [this, uid] {
        // A close that arrives after another row was unfolded is ignored. Without the check,
        // toggle() would open this deployment again.
        if (m_model->expanded() == uid)
            toggle(uid);
    });
    // The tree keeps the row heights it has measured, so a growing or shrinking detail needs a new
    // layout to get its space.
    connect(m_detail, &DeploymentDetail::heightChanged, m_view, [this] { m_view->doItemsLayout(); });
    attachDetail();
    m_view->scrollTo(m_model->index(row, 0));
}

void DeploymentsTab::pressAction(const QString& uid)
{
    // Looked up by uid at the time of the press; a row that has since left the shown list does
    // nothing.
    const int row = m_model->rowOf(uid);
    if (row < 0)
        return;
    const Deployment& d = m_model->shown().at(row);
    switch (vercel::rowAction(d.readyState)) {
    case vercel::RowAction::Redeploy: {
        const vercel::RedeployInput input{uid, d.name, d.target};
        // Everything is captured by value: d refers into the model, and the dialog below may call
        // run long after the rows were replaced.
        auto run = [this, uid, input, name = d.name] {
            m_actions->press<QJsonValue>(uid, false, [this, input] { return m_redeploy->mutateAsync(input); },
                                         QStringLiteral("Redeploy iniciado"), name + QStringLiteral(" se está desplegando de nuevo."));
        };
        // Redeploying an older production deployment rolls production back: asked first, never at one click.
        if (vercel::rollsBackProduction(d, m_paged->items())) {
            ConfirmOptions ask;
            ask.title = QStringLiteral("¿Volver producción atrás?");
            ask.text = vercel::rollbackQuestion(d, m_ui.app.clock.nowMs());
            ask.icon = QStringLiteral("warning");
            ask.confirmText = QStringLiteral("Redeploy a producción");
            ask.confirmButtonColor = QColor(0xf5, 0x9e, 0x0b);
            m_ui.popups.confirmDialog(ask, this, [run](ConfirmResult r) {
                if (r.isConfirmed)
                    run();
            });
            break;
        }
        run();
        break;
    }
    case vercel::RowAction::Cancel:
        m_actions->press<QJsonValue>(uid, true, [this, uid] { return m_cancel->mutateAsync(uid); });
        break;
    case vercel::RowAction::None: break;
    }
}

QString DeploymentsTab::countText() const { return m_count->text(); }
// isHidden() reflects the label's own setVisible() and not its parents', so these accessors answer
// correctly even while the tab itself is not on screen.
QString DeploymentsTab::footerText() const { return m_footer->isHidden() ? QString() : m_footerText->text(); }
QString DeploymentsTab::emptyText() const { return m_empty->isHidden() ? QString() : m_empty->text(); }
bool DeploymentsTab::errorShown() const { return !m_error->isHidden(); }
DeploymentDetail* DeploymentsTab::detail() const { return m_detail.data(); }

QStringList DeploymentsTab::targetPills() const
{
    QStringList out;
    for (Button* b : m_targetPills)
        if (!b->isHidden())
            out << b->text();
    return out;
}

} // namespace corvane
