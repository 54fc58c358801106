/*
 * Fills the provider page with a repositories tab and a branches tab, and remembers the chosen
 * repository in m_selected. A choice travels from ReposTab::repoChosen through chooseRepo() to the
 * BranchesTab on show, or into a new one built by createTab(). Pressing a tab, or clearing the
 * repository inside BranchesTab, empties m_selected again, so the page and the tab agree.
 */
#include "githubview.h"

#include "branchestab.h"
#include "core/views/icons.h"
#include "core/views/theme.h"
#include "providers/github/githubclient.h"
#include "providers/github/githubqueries.h"
#include "repostab.h"

#include <QPainter>
#include "providers/github/key.h"

namespace corvane {

using namespace theme;

namespace {

class GitHubTile final : public QWidget {
public:
    GitHubTile(int side, QWidget* parent) : QWidget(parent) { setFixedSize(side, side); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool large = width() >= 48;
        // The half-pixel inset centres a one-pixel outline on the pixels, which keeps it sharp and
        // inside the widget.
        paintPanel(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), QColor::fromRgb(color::githubTile),
                   large ? QColor::fromRgb(color::borderStrong) : QColor(Qt::transparent), large ? 12 : 7);
        // At side 48 the mark is 24 px and starts at (12, 12); at side 28 it is 16 px and starts
        // at (6, 6).
        const int mark = large ? 24 : 16;
        p.drawPixmap((width() - mark) / 2, (height() - mark) / 2,
                     icons::pixmap(u"github", QColor::fromRgb(color::white), mark, devicePixelRatioF()));
    }
};

PageSetup githubPage()
{
    PageSetup setup;
    setup.provider = github::kKey;
    setup.name = QStringLiteral("GitHub");
    setup.notConfiguredHelp = QStringLiteral("Add your GitHub Personal Access Token in Settings to browse repos and branches.");
    // Any requested side is snapped to one of two sizes: 64 gives 48 and 40 gives 28.
    setup.mark = [](int side, QWidget* parent) { return makeGitHubTile(side >= 48 ? 48 : 28, parent); };
    setup.tabs = {{QStringLiteral("repos"), QStringLiteral("Repos"), QStringLiteral("folder-git-2"), true},
                 {QStringLiteral("branches"), QStringLiteral("Branches"), QStringLiteral("git-branch"), true}};
    return setup;
}

} // namespace

QWidget* makeGitHubTile(int side, QWidget* parent) { return new GitHubTile(side, parent); }

GitHubView::GitHubView(UiContext& ui, GitHubClient& client, QWidget* parent)
    : ProviderPage(ui, githubPage(), parent)
    , m_client(client)
{
    // Left to this body because virtual calls made during the base constructor would not reach
    // createTab() or busyQuery() here, and m_client would not be set yet.
    start();
}

std::optional<QueryOptions> GitHubView::busyQuery(const QString& token)
{
    // The refresh icon turns while the repositories are being read.
    return github::reposQuery(m_client, token);
}

void GitHubView::tabPressed(const QString& key)
{
    // A BranchesTab built after this starts with its hint, since createTab() passes m_selected on.
    m_selected.clear();
    // Pressing the tab already shown builds nothing new: its list forgets the repository in place.
    if (key == selectedTab())
        if (auto* branches = qobject_cast<BranchesTab*>(currentTab()))
            branches->setRepo(QString());
}

void GitHubView::chooseRepo(const QString& fullName)
{
    // Must be set before selectTab(), because a new BranchesTab takes its repository from
    // m_selected. If the branches tab is already on show, the cast succeeds and the tab is updated
    // in place.
    m_selected = fullName;
    if (auto* branches = qobject_cast<BranchesTab*>(currentTab()))
        branches->setRepo(fullName);
    else
        selectTab(QStringLiteral("branches"));
}

QWidget* GitHubView::createTab(const QString& key)
{
    const QString& t = token();
    if (key == u"branches") {
        auto* tab = new BranchesTab(m_ui, m_client, t, m_selected);
        connect(tab, &BranchesTab::browseRequested, this, [this] { selectTab(QStringLiteral("repos")); });
        // Keeps the page's copy in step when the repository is dropped inside the tab.
        connect(tab, &BranchesTab::repoCleared, this, [this] { m_selected.clear(); });
        return tab;
    }
    auto* tab = new ReposTab(m_ui, m_client, t);
    // filterChanged reports later edits alone, so text already in the box has to be applied by
    // hand. Qt drops the connection below when the tab is destroyed, so rebuilt tabs leave no
    // stale receivers behind.
    tab->setFilter(filterText());
    connect(this, &ProviderPage::filterChanged, tab, &ReposTab::setFilter);
    connect(tab, &ReposTab::repoChosen, this, &GitHubView::chooseRepo);
    return tab;
}

} // namespace corvane
