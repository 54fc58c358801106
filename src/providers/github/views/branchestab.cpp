/*
 * Shows the branches of one repository and paints their rows. The constructor builds the widgets,
 * then opens a single query handle. Changes of that query and calls to setRepo() both end in
 * sync(), which works out texts, visibility and model content from m_repo and the query state. The
 * tab does not switch pages itself: it emits browseRequested() and repoCleared() for its owner to
 * act on.
 */
#include "branchestab.h"

#include "ui/button.h"
#include "ui/icons.h"
#include "ui/list/listframe.h"
#include "ui/list/rowlistview.h"
#include "ui/theme.h"
#include "ui/uicontext.h"
#include "ui/widgets.h"
#include "providers/github/githubqueries.h"
#include "providers/providererror.h"
#include "providers/views/errorpanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QVBoxLayout>
#include "providers/github/key.h"

namespace corvane {

using namespace theme;

namespace {
const QColor kSectionIcon = QColor::fromRgb(color::primary);

QColor faded(QRgb rgb)
{
    QColor c = QColor::fromRgb(rgb);
    c.setAlphaF(0.3);
    return c;
}
} // namespace

void BranchDelegate::paintRow(QPainter& painter, const RowPaint& paint, const QModelIndex& index) const
{
    // An index without a record paints nothing.
    const github::Branch* b = BranchesModel::recordAt(index);
    if (!b)
        return;
    QPainter* p = &painter;
    const QRect row = paint.rect;
    if (paint.hovered) p->fillRect(row, withAlpha(color::buttonBorder, 38));
    // QRect::bottom() is the last pixel row inside the rectangle, so the divider stays within this
    // row. It is drawn after the hover fill, which would otherwise cover it.
    p->fillRect(QRect(row.left(), row.bottom(), row.width(), 1), QColor::fromRgb(color::card));
    p->drawPixmap(row.left() + 20, row.top() + (row.height() - 14) / 2,
                  icons::pixmap(u"git-branch", kSectionIcon, 14, p->device()->devicePixelRatioF()));
    p->setFont(mono(12));
    const QFontMetrics fm = p->fontMetrics();
    const QString badge = QStringLiteral("Protected");
    const QFont badgeFont = sans(10, QFont::DemiBold);
    // Measured with the badge's own font, as the painter still holds the wider mono one for the
    // name. The extra 12 px leave 6 on each side of the text; an unprotected branch reserves
    // nothing.
    const int badgeWidth = b->protected_ ? QFontMetrics(badgeFont).horizontalAdvance(badge) + 12 : 0;
    const int left = row.left() + 20 + 14 + 10;
    // Width left for the name after the margins, the icon and the badge with its 10 px gap. In a
    // row from 0 to 399, `left` is 44 and `room` is 399 - 20 - 44 = 335; a 62 px badge cuts that
    // to 263.
    const int room = row.right() - 20 - left - (badgeWidth ? badgeWidth + 10 : 0);
    // The shortened text is needed to find where the visible name ends, since the chip starts 10
    // px after it. `fm` is a copy taken with the mono font, so the later font change does not
    // affect it.
    const QString name = elidedText(fm, b->name, room);
    p->setPen(QColor::fromRgb(color::onSurface));
    drawElided(*p, QRect(left, row.top(), room, row.height()), Qt::AlignLeft | Qt::AlignVCenter, b->name);
    if (b->protected_) {
        const QRectF chip(left + fm.horizontalAdvance(name) + 10, row.top() + (row.height() - 18) / 2.0, badgeWidth, 18);
        paintPanel(*p, chip, withAlpha(color::warning, 26), Qt::transparent, 4);
        p->setFont(badgeFont);
        p->setPen(QColor::fromRgb(color::warning));
        p->drawText(chip, Qt::AlignCenter, badge);
    }
}

BranchesTab::BranchesTab(UiContext& ui, GitHubClient& client, const QString& token, const QString& fullName, QWidget* parent)
    : QWidget(parent)
    , m_ui(ui)
    , m_client(client)
    , m_token(token)
    , m_repo(fullName)
{
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(32, 24, 32, 8);
    page->setSpacing(16);
    page->addWidget(new UserCard(ui, client, token, this));
    m_hint = buildHint();
    page->addWidget(m_hint);
    m_section = buildBranches();
    page->addWidget(m_section, 1);
    // Opened after the widgets are built, because sync() writes to them. The error panel's retry
    // also goes through this handle.
    m_branches = ui.app.queries.use(github::branchesQuery(client, token, m_repo));
    onQueryChange(m_branches.get(), this, [this] { sync(); });
    // The subscription reports later changes; this call shows the state the query already has,
    // such as a list from the cache.
    sync();
}

// Defined here, where QueryHandle is a complete type, as the unique_ptr needs to delete it.
BranchesTab::~BranchesTab() = default;

QWidget* BranchesTab::buildHint()
{
    auto* box = new QWidget(this);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 48, 0, 48);
    col->setSpacing(12);
    col->addWidget(new IconWidget(QStringLiteral("git-branch"), faded(color::outline), 32, box), 0, Qt::AlignHCenter);
    m_hintText = makeLabel(QStringLiteral("Select a repo to see its branches"), 13, QFont::Normal, QColor::fromRgb(color::outline), box);
    col->addWidget(m_hintText, 0, Qt::AlignHCenter);
    ButtonLook look = buttonlook::tinted(color::accent, 0.12, 0.25);
    look.fontPx = 12;
    look.padY = 6;
    m_browse = new Button(QStringLiteral("Browse repos"), look, box);
    // One signal is forwarded to another; GitHubView answers it by selecting the repositories tab.
    connect(m_browse, &QPushButton::clicked, this, &BranchesTab::browseRequested);
    col->addWidget(m_browse, 0, Qt::AlignHCenter);
    col->addStretch(1);
    return box;
}

QWidget* BranchesTab::buildBranches()
{
    auto* box = new QWidget(this);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(new IconWidget(QStringLiteral("git-branch"), kSectionIcon, 16, box));
    m_heading = makeLabel(QString(), 14, QFont::DemiBold, QColor::fromRgb(color::onSurface), box);
    head->addWidget(m_heading, 1);
    ButtonLook look = buttonlook::secondary();
    look.fontPx = 11;
    look.padY = 5;
    m_change = new Button(QStringLiteral("Change repo"), look, box);
    // The tab returns to the hint first and then tells its owner. GitHubView keeps its own copy of
    // the choice, and without the signal a newly built tab could open on the old repository.
    connect(m_change, &QPushButton::clicked, this, [this] {
        setRepo(QString());
        emit repoCleared();
    });
    head->addWidget(m_change);
    col->addLayout(head);
    // m_branches is still null at this point; the lambda reads it when a retry is asked for, after
    // the constructor has set it.
    m_error = new ProviderErrorPanel(github::providerInfo(), std::nullopt, [this] { m_branches->refetch(); }, box);
    col->addWidget(m_error);
    auto* skeleton = new SkeletonRows(m_ui.animations, 5, {0.4}, 40, box);
    col->addWidget(skeleton);
    auto* empty = makeLabel(QString(), 13, QFont::Normal, QColor::fromRgb(color::outlineVariant), box);
    empty->setAlignment(Qt::AlignCenter);
    empty->setContentsMargins(0, 32, 0, 32);
    col->addWidget(empty);
    m_model = new BranchesModel(&github::Branch::name, {}, this);
    m_list = makeRowList(m_model, new BranchDelegate(this), box);
    col->addWidget(m_list, 1);
    m_states = ListStateSwitch(skeleton, empty, empty, m_list);
    return box;
}

void BranchesTab::setRepo(const QString& fullName)
{
    // Choosing the same repository again leaves the query and the list untouched.
    if (fullName == m_repo)
        return;
    m_repo = fullName;
    // The handle is kept and merely pointed at the new key, so the subscription made in the
    // constructor goes on working. An empty name yields a disabled query.
    m_branches->setOptions(github::branchesQuery(m_client, m_token, m_repo));
    sync();
}

void BranchesTab::sync()
{
    const bool chosen = !m_repo.isEmpty();
    m_hint->setVisible(!chosen);
    m_section->setVisible(chosen);
    m_heading->setText(QStringLiteral("Branches — ") + m_repo);
    const QueryState& s = m_branches->state();
    const QList<github::Branch>& branches = s.value<QList<github::Branch>>();
    m_error->showState(s, m_ui.app.clock.nowMs());
    // Comes after showState(), so this condition has the last word on whether the panel is seen.
    m_error->setVisible(chosen && s.error.has_value());
    // Without a chosen repository the model is emptied, so rows of the previous one do not linger
    // behind the hint.
    m_model->setItems(chosen ? branches : QList<github::Branch>());
    // A failed first read adds no text in the list area, as the panel above already shows the
    // error.
    m_states.show(chosen ? listState(s, branches.size(), QStringLiteral("No branches found"), FirstFailure::SaysNothing)
                          : ListState{});
}

// isHidden() tells whether the widget itself was hidden. isVisible() would also be false while the
// window is not yet on screen, and the text would wrongly come back empty.
QString BranchesTab::hintText() const { return m_hint->isHidden() ? QString() : m_hintText->text(); }
QString BranchesTab::headingText() const { return m_section->isHidden() ? QString() : m_heading->text(); }
QString BranchesTab::emptyText() const { return m_states.emptyText(); }
bool BranchesTab::skeletonShown() const { return m_states.skeletonShown(); }
QString BranchesTab::errorText() const { return m_error->isHidden() ? QString() : m_error->message(); }

} // namespace corvane
