#include "deploymentstab.h"

#include "core/appstore.h"
#include "core/views/button.h"
#include "core/views/icons.h"
#include "core/views/popups.h"
#include "core/views/theme.h"
#include "core/views/widgets.h"
#include "deploymentdetail.h"
#include "providers/vercel/deployments.h"
#include "providers/vercel/overview.h"
#include "providers/views/providerwidgets.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTreeView>
#include <QVBoxLayout>

namespace corvane {

using namespace theme;

// ---- model ----------------------------------------------------------------------------------------------

void DeploymentsModel::setDeployments(const QJsonArray& shown)
{
    if (shown == m_shown)
        return;
    beginResetModel();
    m_shown = shown;
    endResetModel();
}

void DeploymentsModel::setExpanded(const QString& uid)
{
    if (uid == m_expanded)
        return;
    const int old = rowOf(m_expanded);
    if (old >= 0) {
        beginRemoveRows(index(old, 0), 0, 0);
        m_expanded.clear();
        endRemoveRows();
        emit dataChanged(index(old, 0), index(old, 0));
    }
    m_expanded.clear();
    const int row = rowOf(uid);
    if (row >= 0) {
        beginInsertRows(index(row, 0), 0, 0);
        m_expanded = uid;
        endInsertRows();
        emit dataChanged(index(row, 0), index(row, 0));
    }
}

int DeploymentsModel::rowOf(const QString& uid) const
{
    if (uid.isEmpty())
        return -1;
    for (int i = 0; i < m_shown.size(); ++i)
        if (m_shown.at(i).toObject().value(QStringLiteral("uid")).toString() == uid)
            return i;
    return -1;
}

// A child index carries its parent row + 1 as internal id; top-level rows carry 0.
QModelIndex DeploymentsModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row < m_shown.size() ? createIndex(row, 0, quintptr(0)) : QModelIndex();
    if (parent.internalId() != 0 || row != 0 || parent.row() != rowOf(m_expanded))
        return {};
    return createIndex(0, 0, quintptr(parent.row() + 1));
}

QModelIndex DeploymentsModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int DeploymentsModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(m_shown.size());
    if (parent.internalId() == 0 && parent.row() == rowOf(m_expanded))
        return 1;
    return 0;
}

QVariant DeploymentsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const bool detail = index.internalId() != 0;
    if (role == IsDetailRole)
        return detail;
    if (detail)
        return {};
    const QJsonObject d = m_shown.at(index.row()).toObject();
    if (role == DeploymentRole)
        return d;
    if (role == ExpandedRole)
        return !m_expanded.isEmpty() && d.value(QStringLiteral("uid")).toString() == m_expanded;
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return d.value(QStringLiteral("name")).toString();
    return {};
}

// ---- delegate -------------------------------------------------------------------------------------------

namespace {
constexpr qreal kColumns[] = {2, 1.2, 1.2, 0.8, 1, 0.8};
constexpr int kPadX = 24;
constexpr int kGap = 12;

QList<QRect> columnRects(const QRect& row)
{
    const int inner = row.width() - 2 * kPadX - DeploymentDelegate::kActionWidth - 6 * kGap;
    qreal total = 0;
    for (qreal c : kColumns)
        total += c;
    QList<QRect> out;
    int x = row.left() + kPadX;
    for (qreal c : kColumns) {
        const int w = int(inner * c / total);
        out.append(QRect(x, row.top(), w, DeploymentDelegate::kRowHeight));
        x += w + kGap;
    }
    out.append(QRect(row.right() - kPadX - DeploymentDelegate::kActionWidth + 1, row.top(), DeploymentDelegate::kActionWidth,
                     DeploymentDelegate::kRowHeight));
    return out;
}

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
        for (int i = 0; i < 6; ++i)
            p.drawText(cols[i].adjusted(0, 0, 0, 28 - cols[i].height()), Qt::AlignVCenter | Qt::AlignLeft, QString::fromLatin1(titles[i]));
    }
};

} // namespace

QString DeploymentDelegate::actionLabel(const QJsonObject& d) const
{
    switch (vercel::rowAction(d.value(QStringLiteral("readyState")).toString())) {
    case vercel::RowAction::Redeploy: return QStringLiteral("Redeploy");
    case vercel::RowAction::Cancel:
        return armed == d.value(QStringLiteral("uid")).toString() ? QStringLiteral("Confirm?") : QStringLiteral("Cancelar");
    case vercel::RowAction::None: break;
    }
    return {};
}

QRect DeploymentDelegate::chevronRect(const QRect& row)
{
    return QRect(row.right() - kPadX - 14 + 1, row.top() + (kRowHeight - 14) / 2, 14, 14);
}

QRect DeploymentDelegate::actionRect(const QRect& row, const QString& label)
{
    const QFontMetrics fm(sans(12, QFont::DemiBold));
    const int w = 24 + 13 + 5 + fm.horizontalAdvance(label);
    return QRect(chevronRect(row).left() - 4 - w, row.top() + (kRowHeight - 26) / 2, w, 26);
}

QSize DeploymentDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.data(DeploymentsModel::IsDetailRole).toBool())
        return QStyledItemDelegate::sizeHint(option, index);
    return {option.rect.width(), kRowHeight};
}

void DeploymentDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.data(DeploymentsModel::IsDetailRole).toBool())
        return;
    const QJsonObject d = index.data(DeploymentsModel::DeploymentRole).toJsonObject();
    const QString state = d.value(QStringLiteral("readyState")).toString();
    const QString uid = d.value(QStringLiteral("uid")).toString();
    const bool error = state == u"ERROR";
    const bool expanded = index.data(DeploymentsModel::ExpandedRole).toBool();
    const bool hover = option.state & QStyle::State_MouseOver;
    const QRect row = option.rect;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    QColor bg = Qt::transparent;
    if (error)
        bg = QColor(255, 180, 171, hover && !expanded ? 15 : 8);
    else if (expanded)
        bg = QColor(129, 140, 248, 13);
    else if (hover)
        bg = QColor(47, 53, 60, 38);
    p->fillRect(row, bg);
    p->fillRect(QRect(row.left(), row.bottom(), row.width(), 1), QColor::fromRgb(color::card));
    if (state == u"BUILDING") {
        // A moving amber shimmer along the bottom edge.
        const qreal t = qreal(animationMs % 1500) / 1500.0;
        const qreal span = row.width() * 2.0;
        const qreal x = row.left() - span + t * (span + row.width());
        QLinearGradient g(QPointF(x, 0), QPointF(x + span, 0));
        g.setColorAt(0, QColor(245, 158, 11, 0));
        g.setColorAt(0.5, QColor(245, 158, 11, 102));
        g.setColorAt(1, QColor(245, 158, 11, 0));
        p->fillRect(QRect(row.left(), row.bottom() - 3, row.width(), 3), g);
    }

    const QList<QRect> cols = columnRects(row);
    const QJsonObject meta = d.value(QStringLiteral("meta")).toObject();
    // Project.
    p->setFont(sans(14, QFont::DemiBold));
    p->setPen(error ? QColor::fromRgb(color::error) : QColor::fromRgb(color::onSurface));
    drawElided(p, cols[0], Qt::AlignVCenter | Qt::AlignLeft, d.value(QStringLiteral("name")).toString());
    // Branch.
    const QRect branch = cols[1];
    p->drawPixmap(branch.left(), branch.center().y() - 6, icons::pixmap(u"git-branch", QColor::fromRgb(color::outlineVariant), 12, p->device()->devicePixelRatioF()));
    p->setFont(mono(12));
    p->setPen(QColor::fromRgb(color::onSurfaceVariant));
    const QString ref = meta.value(QStringLiteral("githubCommitRef")).toString();
    drawElided(p, branch.adjusted(18, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, ref.isEmpty() ? QStringLiteral("—") : vercel::cutText(ref, 20));
    // Commit, with the repository under it.
    const QString message = meta.value(QStringLiteral("githubCommitMessage")).toString();
    const QString repo = meta.value(QStringLiteral("githubCommitRepo")).toString();
    p->setFont(sans(12));
    p->setPen(QColor::fromRgb(color::outline));
    QRect commit = cols[2];
    if (!repo.isEmpty())
        commit.setBottom(commit.center().y() + 2);
    drawElided(p, commit, (repo.isEmpty() ? Qt::AlignVCenter : Qt::AlignBottom) | Qt::AlignLeft,
               message.isEmpty() ? QStringLiteral("—") : vercel::cutText(message, 40));
    if (!repo.isEmpty()) {
        p->setFont(mono(9));
        p->setPen(QColor::fromRgb(color::outlineVariant));
        drawElided(p, QRect(cols[2].left(), cols[2].center().y() + 5, cols[2].width(), 14), Qt::AlignTop | Qt::AlignLeft,
                   meta.value(QStringLiteral("githubCommitOrg")).toString() + QLatin1Char('/') + repo);
    }
    // Target.
    const QString target = d.value(QStringLiteral("target")).toString();
    p->setFont(mono(10, QFont::DemiBold));
    p->setPen(QColor(target == u"production" ? QStringLiteral("#4ae176") : QStringLiteral("#bdc2ff")));
    drawElided(p, cols[3], Qt::AlignVCenter | Qt::AlignLeft, target.isEmpty() ? QStringLiteral("—") : target.toUpper());
    // Age.
    p->setFont(mono(11));
    p->setPen(QColor::fromRgb(color::outlineVariant));
    const double created = d.value(QStringLiteral("createdAt")).toDouble();
    drawElided(p, cols[4], Qt::AlignVCenter | Qt::AlignLeft,
               created > 0 ? vercel::formatAgeShort(m_clock.nowMs() - qint64(created)) : QStringLiteral("—"));
    // State badge with its dot.
    const vercel::StateStyle s = vercel::stateStyle(state);
    p->setFont(sans(10, QFont::Bold));
    const int badgeW = std::min(cols[5].width(), p->fontMetrics().horizontalAdvance(s.label) + 24 + 10);
    const QRectF badge(cols[5].left(), cols[5].center().y() - 10, badgeW, 20);
    p->setPen(QPen(fromCss(s.border), 1));
    p->setBrush(fromCss(s.background));
    p->drawRoundedRect(badge.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    QColor dot(s.colour);
    if (s.pulses)
        dot.setAlphaF(float(pulse(animationMs, 1200, 0.3)));
    paintGlowDot(*p, QPointF(badge.left() + 12, badge.center().y()), 6, dot, 0);
    p->setPen(QColor(s.colour));
    p->drawText(badge.adjusted(20, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, s.label);

    // Action pill and chevron.
    const QString label = actionLabel(d);
    if (!label.isEmpty()) {
        const bool danger = label != u"Redeploy";
        const QRect a = actionRect(row, label);
        const QColor text = danger ? QColor::fromRgb(color::error) : QColor::fromRgb(color::accent);
        p->setOpacity(running.contains(uid) ? 0.5 : 1.0);
        p->setPen(QPen(danger ? alpha(color::error, 0.2) : alpha(color::accent, 0.25), 1));
        p->setBrush(danger ? alpha(color::error, 0.08) : alpha(color::accent, 0.12));
        p->drawRoundedRect(QRectF(a).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
        const QRectF iconRect(a.left() + 12, a.center().y() - 6.5, 13, 13);
        if (running.contains(uid))
            paintSpinner(*p, iconRect, text, qint64(animationMs * 1.25), 1.5);
        else
            p->drawPixmap(iconRect.topLeft(), icons::pixmap(danger ? u"x" : u"refresh-cw", text, 13, p->device()->devicePixelRatioF()));
        p->setFont(sans(12, QFont::DemiBold));
        p->setPen(text);
        p->drawText(QRect(a.left() + 30, a.top(), a.width() - 30, a.height()), Qt::AlignVCenter | Qt::AlignLeft, label);
        p->setOpacity(1);
    }
    p->drawPixmap(chevronRect(row).topLeft(),
                  icons::pixmap(expanded ? u"chevron-up" : u"chevron-down", QColor::fromRgb(color::outlineVariant), 14,
                                p->device()->devicePixelRatioF()));
    p->restore();
}

bool DeploymentDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                     const QModelIndex& index)
{
    if (event->type() != QEvent::MouseButtonRelease || index.data(DeploymentsModel::IsDetailRole).toBool())
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const QJsonObject d = index.data(DeploymentsModel::DeploymentRole).toJsonObject();
    const QString uid = d.value(QStringLiteral("uid")).toString();
    const QString label = actionLabel(d);
    const QPoint at = mouse->position().toPoint();
    if (!label.isEmpty() && actionRect(option.rect, label).contains(at)) {
        emit actionPressed(uid);
        return true;
    }
    // Anywhere else, the chevron included, toggles the detail; a press elsewhere also disarms "Confirm?".
    armed.clear();
    emit toggled(uid);
    return true;
}

// ---- tab ------------------------------------------------------------------------------------------------

namespace {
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

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(32, 24, 32, 24);
    page->setSpacing(16);
    m_error = new ProviderErrorPanel(ProviderKey::Vercel, std::nullopt, [this] { m_paged->refetch(); }, this);
    page->addWidget(m_error);

    auto* pillRow = new QWidget(this);
    m_pills = new QHBoxLayout(pillRow);
    m_pills->setContentsMargins(0, 0, 0, 0);
    m_pills->setSpacing(8);
    page->addWidget(pillRow);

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
    m_model->setParent(this);
    m_delegate = new DeploymentDelegate(ui.app.clock, this);
    m_view = new QTreeView(panel);
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    m_view->setHeaderHidden(true);
    m_view->setRootIsDecorated(false);
    m_view->setIndentation(0);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setMouseTracking(true);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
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
    m_skeleton = new SkeletonRows(ui.animations, 8, {0.7, 0.5, 0.55, 0.4, 0.35, 0.3}, 48, panel);
    panel->body()->addWidget(m_skeleton);

    m_footer = new Panel(panel);
    static_cast<Panel*>(m_footer)->setLook(QColor(22, 28, 34, 77), Qt::transparent, 0);
    auto* foot = new QHBoxLayout(m_footer);
    foot->setContentsMargins(24, 10, 24, 10);
    m_footerText = makeLabel(QString(), 10, QFont::Normal, QColor::fromRgb(color::outlineVariant), m_footer, true);
    foot->addWidget(m_footerText);
    foot->addStretch();
    ButtonLook more = buttonlook::secondary();
    more.fill = QColor(47, 53, 60, 102);
    more.text = QColor::fromRgb(color::outline);
    more.fontPx = 11;
    more.weight = QFont::DemiBold;
    more.padY = 6;
    m_loadMore = new Button(QStringLiteral("Cargar más"), more, m_footer);
    connect(m_loadMore, &QPushButton::clicked, this, [this] { m_paged->loadMore(); });
    foot->addWidget(m_loadMore);
    panel->body()->addWidget(panelRule(panel));
    panel->body()->addWidget(m_footer);
    page->addWidget(panel, 1);

    connect(m_delegate, &DeploymentDelegate::toggled, this, &DeploymentsTab::toggle);
    connect(m_delegate, &DeploymentDelegate::actionPressed, this, &DeploymentsTab::pressAction);
    connect(m_paged.get(), &vercel::PagedDeployments::changed, this, &DeploymentsTab::sync);
    sync();
}

DeploymentsTab::~DeploymentsTab() = default;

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

void DeploymentsTab::rebuildPills()
{
    clearLayout(m_pills);
    m_pills->addWidget(new IconWidget(QStringLiteral("list"), QColor::fromRgb(color::outlineVariant), 13));
    QStringList states{QStringLiteral("all")};
    states += vercel::kStates;
    for (const QString& s : states) {
        auto* pill = new Button(vercel::stateFilterLabel(s), statePillLook(s, s == m_state));
        connect(pill, &QPushButton::clicked, this, [this, s] { setStateFilter(s); });
        m_pills->addWidget(pill);
    }
    auto* divider = new QWidget;
    divider->setFixedSize(1, 18);
    divider->setStyleSheet(QStringLiteral("background: #242b31;"));
    m_pills->addWidget(divider);
    const QStringList targets = vercel::targetOptions(m_paged->items()).mid(0, 3);
    for (const QString& t : targets) {
        auto* pill = new Button(vercel::targetFilterLabel(t),
                                pillLook(t == m_target, QStringLiteral("#bdc2ff"), QColor(129, 140, 248, 64), QColor(129, 140, 248, 31)));
        pill->setProperty("targetPill", true);
        connect(pill, &QPushButton::clicked, this, [this, t] { setTargetFilter(t); });
        m_pills->addWidget(pill);
    }
    m_pills->addStretch();
}

void DeploymentsTab::sync()
{
    const QueryState& s = m_paged->state();
    const QJsonArray loaded = m_paged->items();
    const QJsonArray shown = vercel::filterDeployments(loaded, m_search, m_state, m_target);
    rebuildPills();
    m_error->setVisible(s.error.has_value());
    if (s.error)
        m_error->setFailure(s.error->message);
    m_count->setText(QString::number(shown.size()) + QStringLiteral(" / ") + QString::number(loaded.size()));

    const QString expanded = m_model->expanded();
    m_model->setExpanded(QString());
    m_model->setDeployments(shown);
    if (m_model->rowOf(expanded) >= 0)
        toggle(expanded);
    else
        delete m_detail.data();

    QString empty;
    m_skeleton->setVisible(s.isLoading());
    if (s.isLoading())
        empty = QString();
    else if (shown.isEmpty())
        empty = (!m_search.isEmpty() || m_state != u"all" || m_target != u"all")
                    ? QStringLiteral("No deployments match the current filters")
                    : QStringLiteral("No deployments found");
    m_empty->setText(empty);
    m_empty->setVisible(!empty.isEmpty());
    m_view->setVisible(empty.isEmpty() && !s.isLoading());

    m_footer->setVisible(!loaded.isEmpty());
    m_footerText->setText(QString::number(shown.size()) + QStringLiteral(" of ") + QString::number(loaded.size()) +
                          QStringLiteral(" deployments"));
    m_loadMore->setVisible(m_paged->hasNextPage());
    m_loadMore->setText(m_paged->loadingMore() ? QStringLiteral("Cargando...") : QStringLiteral("Cargar más"));
    m_loadMore->setEnabled(!m_paged->loadingMore());
    syncAnimation();
}

void DeploymentsTab::syncAnimation()
{
    bool building = !m_delegate->running.isEmpty();
    for (const QJsonValue& v : m_model->shown())
        building |= v.toObject().value(QStringLiteral("readyState")).toString() == u"BUILDING";
    if (building && !m_tick.active())
        m_tick = m_ui.animations.subscribe([this](qint64 now) {
            m_delegate->animationMs = now;
            m_view->viewport()->update();
        });
    else if (!building)
        m_tick.reset();
}

void DeploymentsTab::toggle(const QString& uid)
{
    const QString next = m_model->expanded() == uid ? QString() : uid;
    delete m_detail.data();
    m_model->setExpanded(next);
    if (next.isEmpty())
        return;
    const int row = m_model->rowOf(next);
    const QModelIndex parent = m_model->index(row, 0);
    m_view->expand(parent);
    auto* detail = new DeploymentDetail(m_ui, m_client, m_token, next, [this, next] {
        if (m_model->expanded() == next)
            toggle(next);
    });
    m_detail = detail;
    const QModelIndex child = m_model->index(0, 0, parent);
    m_view->setIndexWidget(child, detail);
    connect(detail, &DeploymentDetail::heightChanged, m_view, [this] { m_view->doItemsLayout(); });
    m_view->scrollTo(parent);
}

void DeploymentsTab::pressAction(const QString& uid)
{
    const int row = m_model->rowOf(uid);
    if (row < 0 || m_delegate->running.contains(uid))
        return;
    const QJsonObject d = m_model->shown().at(row).toObject();
    const vercel::RowAction action = vercel::rowAction(d.value(QStringLiteral("readyState")).toString());
    if (action == vercel::RowAction::None)
        return;
    const bool cancel = action == vercel::RowAction::Cancel;
    if (cancel && m_delegate->armed != uid) {
        m_delegate->armed = uid; // the first press only asks
        m_view->viewport()->update();
        return;
    }
    m_delegate->armed.clear();
    m_delegate->running.insert(uid);
    syncAnimation();
    m_view->viewport()->update();
    QPointer<DeploymentsTab> self(this);
    auto finish = [self, uid](const Result<QJsonValue>& r) {
        if (!self)
            return;
        self->m_delegate->running.remove(uid);
        self->syncAnimation();
        self->m_view->viewport()->update();
        if (!r)
            self->m_ui.popups.showToast({QStringLiteral("error"), QStringLiteral("Acción fallida"), r.error().message});
    };
    if (cancel)
        m_cancel->mutateAsync(uid).then(finish);
    else
        m_redeploy->mutateAsync({uid, d.value(QStringLiteral("name")).toString()}).then(finish);
}

QString DeploymentsTab::countText() const { return m_count->text(); }
QString DeploymentsTab::footerText() const { return m_footer->isHidden() ? QString() : m_footerText->text(); }
QString DeploymentsTab::emptyText() const { return m_empty->isHidden() ? QString() : m_empty->text(); }
bool DeploymentsTab::errorShown() const { return !m_error->isHidden(); }

QStringList DeploymentsTab::targetPills() const
{
    QStringList out;
    for (auto* b : findChildren<Button*>())
        if (b->property("targetPill").toBool())
            out << b->text();
    return out;
}

} // namespace corvane
