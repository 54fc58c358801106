/*
 * Builds the tab that lists repositories and paints each one as a card. Two queries feed it, the
 * repositories and the user. A change in either, in the text filter or in the ownership switch
 * ends in sync(), which works out the heading, the error panel, the rows and the empty state anew
 * from the current query state. Presses go the other way: the delegate maps a hit to a part of the
 * card and emits a signal, which the tab passes on or opens as a link.
 */
#include "repostab.h"

#include "ui/button.h"

#include "providers/kit/listtext.h"

#include "ui/externallink.h"
#include "ui/icons.h"
#include "ui/list/listframe.h"
#include "ui/list/rowlistview.h"
#include "ui/theme.h"
#include "ui/uicontext.h"
#include "ui/widgets.h"
#include "providers/github/githubqueries.h"
#include "providers/github/repos.h"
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
const QColor kSlate = QColor::fromRgb(color::slate);
const QColor kSectionIcon = QColor::fromRgb(color::primary);
constexpr int kPad = 20;
} // namespace

// A 16 px square, centred vertically and kPad in from the card's right edge. Painting and hit
// testing both start from it, so the icon and its press area move together. QRect::right() is left
// + width - 1: for a card 600 wide at x 0 the square starts at 599 - 20 - 16 = 563.
QRect RepoDelegate::linkRect(const QRect& row)
{
    const QRect card = cardRect(row);
    return QRect(card.right() - kPad - 16, card.top() + (card.height() - 16) / 2, 16, 16);
}

void RepoDelegate::paintRow(QPainter& painter, const RowPaint& paint, const QModelIndex& index) const
{
    const github::Repo* r = ReposModel::recordAt(index);
    if (!r)
        return;
    QPainter* p = &painter;
    const QRect card = cardRect(paint.rect);
    const bool hovered = paint.hovered;
    const qreal dpr = p->device()->devicePixelRatioF();
    // The half-pixel inset lets a one-pixel outline fall on whole pixels instead of blurring
    // across two.
    paintPanel(*p, QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), withAlpha(color::card, 204),
               QColor::fromRgb(hovered ? color::buttonBorder : color::line), 12);
    p->drawPixmap(card.left() + kPad, card.top() + (card.height() - 18) / 2,
                  icons::pixmap(u"folder-git-2", QColor::fromRgb(color::accentLight), 18, dpr));
    const int textLeft = card.left() + kPad + 18 + 12;
    const QRect link = linkRect(paint.rect);
    // The text gets what lies between the two icons. On a card 600 wide at x 0 it starts at 50 and
    // the link at 563, which leaves 563 - 12 - 50 = 501.
    const int textWidth = link.left() - 12 - textLeft;
    p->setFont(sans(14, QFont::Bold));
    p->setPen(QColor::fromRgb(color::onSurface));
    const QRect nameRect(textLeft, card.top() + 12, textWidth, 20);
    drawElided(*p, nameRect, Qt::AlignLeft | Qt::AlignVCenter, r->full_name);
    p->setFont(sans(10));
    int x = textLeft;
    for (const github::RepoDetail& d : github::repoDetails(*r)) {
        p->setPen(d.warning ? QColor::fromRgb(color::warning) : kSlate);
        // A little room past the measured width: rounding must not cut a word that fits.
        const int w = std::min(p->fontMetrics().horizontalAdvance(d.text) + 4, textLeft + textWidth - x);
        // Details that no longer fit are dropped. One cut to the room left moves x 14 past the
        // text's end, so the next width is at most -14 and the loop stops.
        if (w <= 0)
            break;
        drawElided(*p, QRect(x, card.top() + 36, w, 16), Qt::AlignLeft | Qt::AlignVCenter, d.text);
        x += w + 14;
    }
    p->drawPixmap(link.topLeft(), icons::pixmap(u"external-link", QColor::fromRgb(color::outline), 16, dpr));
}

namespace {
enum Part { Link, Card };
} // namespace

QList<Hit> RepoDelegate::hits(const QRect& row, const QModelIndex&) const
{
    const QRect card = cardRect(row);
    // The link's area grows to 28 px square for easier pressing, and the clip keeps it out of the
    // gap between cards. It lies inside the card's own area, so it is listed ahead of it.
    return {{linkRect(row).adjusted(-6, -6, 6, 6).intersected(card), Link}, {card, Card}};
}

bool RepoDelegate::press(const QModelIndex& index, int part)
{
    const github::Repo* r = ReposModel::recordAt(index);
    // False means that no signal was emitted. Past this check, a part other than Link counts as
    // the card.
    if (!r || part == kRow)
        return false;
    // Copied first: choosing may replace the list this row belongs to.
    const github::Repo repo = *r;
    if (part == Link)
        emit linkPressed(QUrl(repo.html_url));
    else
        emit chosen(repo.full_name);
    return true;
}

ReposTab::ReposTab(UiContext& ui, GitHubClient& client, const QString& token, QWidget* parent)
    : QWidget(parent)
    , m_ui(ui)
{
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(32, 24, 32, 8);
    page->setSpacing(16);
    m_user = new UserCard(ui, client, token, this);
    page->addWidget(m_user);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(new IconWidget(QStringLiteral("folder-git-2"), kSectionIcon, 16, this));
    m_heading = makeLabel(QString(), 14, QFont::DemiBold, QColor::fromRgb(color::onSurface), this);
    head->addWidget(m_heading, 1);
    m_all = new Button(QStringLiteral("Todos"), buttonlook::tab(true, 11, 4), this);
    m_mine = new Button(QStringLiteral("Míos"), buttonlook::tab(false, 11, 4), this);
    m_all->setToolTip(QStringLiteral("Tus repositorios, los de tus organizaciones y aquellos en que colaboras"));
    m_mine->setToolTip(QStringLiteral("Solo los de tu propia cuenta"));
    connect(m_all, &QPushButton::clicked, this, [this] { setMineOnly(false); });
    connect(m_mine, &QPushButton::clicked, this, [this] { setMineOnly(true); });
    head->addWidget(m_all);
    head->addWidget(m_mine);
    page->addLayout(head);
    m_repos = ui.app.queries.use(github::reposQuery(client, token));
    m_userQuery = ui.app.queries.use(github::userQuery(client, token));
    // Retrying reads the repositories again but not the user, whose query has no error display in
    // this tab.
    m_error = new ProviderErrorPanel(github::providerInfo(), std::nullopt, [this] { m_repos->refetch(); }, this);
    page->addWidget(m_error);
    auto* skeleton = new SkeletonRows(ui.animations, 8, {0.5, 0.3}, 64, this);
    page->addWidget(skeleton);
    QLabel* emptyText = nullptr;
    QWidget* empty = buildEmpty(&emptyText);
    page->addWidget(empty);
    m_model = new ReposModel(&github::Repo::full_name, &github::Repo::name, this);
    m_delegate = new RepoDelegate(this);
    m_list = makeRowList(m_model, m_delegate, this, {.pointer = true});
    page->addWidget(m_list, 1);
    m_states = ListStateSwitch(skeleton, empty, emptyText, m_list);
    // While the list is shown, its stretch of 1 takes the spare height. When it is hidden, this
    // spacer takes it instead and keeps the skeleton or the empty state at the top.
    page->addStretch(0);
    connect(m_delegate, &RepoDelegate::chosen, this, &ReposTab::repoChosen);
    connect(m_delegate, &RepoDelegate::linkPressed, this, [](const QUrl& url) { openExternally(url); });
    onQueryChange(m_repos.get(), this, [this] { sync(); });
    onQueryChange(m_userQuery.get(), this, [this] { sync(); });
    // Comes last because sync() uses the error panel, the model and the state switch made above.
    // It also shows what the queries already hold, without waiting for a change.
    sync();
}

ReposTab::~ReposTab() = default;

// Both buttons take their look from the one flag, so exactly one reads as chosen.
void ReposTab::setMineOnly(bool mine)
{
    m_mineOnly = mine;
    m_all->setLook(buttonlook::tab(!mine, 11, 4));
    m_mine->setLook(buttonlook::tab(mine, 11, 4));
    sync();
}

// Hands the label back through `text`, which must not be null, because the wording is set later
// and depends on the filter.
QWidget* ReposTab::buildEmpty(QLabel** text)
{
    auto* box = new QWidget(this);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 40, 0, 40);
    col->setSpacing(10);
    QColor faded = QColor::fromRgb(color::outline);
    faded.setAlphaF(0.3);
    col->addWidget(new IconWidget(QStringLiteral("folder-git-2"), faded, 32, box), 0, Qt::AlignHCenter);
    *text = makeLabel(QString(), 13, QFont::Normal, QColor::fromRgb(color::outlineVariant), box);
    col->addWidget(*text, 0, Qt::AlignHCenter);
    return box;
}

void ReposTab::setFilter(const QString& text)
{
    m_filter = text;
    sync();
}

void ReposTab::sync()
{
    const QueryState& s = m_repos->state();
    const QList<github::Repo>& all = s.value<QList<github::Repo>>();
    // Ownership narrows the list first, then the text filter. The user's login decides what is
    // owned, which is why a change in the user query also runs sync().
    const QList<github::Repo> shown =
        github::filterRepos(m_mineOnly ? github::onlyOwnedBy(all, m_userQuery->value<github::User>().login) : all, m_filter);
    // Counts the rows left after both filters: 12 matches out of 30 read "12", or "12+" while the
    // list held is only a part.
    m_heading->setText(QStringLiteral("Repositories (") + listtext::total(shown.size(), s.isPartial()) + QStringLiteral(")"));
    // A refused read says so (an expired token is not "No repositories"); the last list read stays, marked stale.
    m_error->showState(s, m_ui.app.clock.nowMs());
    m_model->setItems(shown);
    m_states.show(listState(s, shown.size(), github::emptyReposText(m_filter), FirstFailure::SaysNothing));
}

QString ReposTab::headingText() const { return m_heading->text(); }
QString ReposTab::emptyText() const { return m_states.emptyText(); }
bool ReposTab::skeletonShown() const { return m_states.skeletonShown(); }
// Asks isHidden() and not isVisible(), which is also false while a parent is off screen and would
// then lose a message that is set.
QString ReposTab::errorText() const { return m_error->isHidden() ? QString() : m_error->message(); }

} // namespace corvane
