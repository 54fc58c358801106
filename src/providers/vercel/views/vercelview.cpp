/*
 * Builds the Vercel page on the shared provider frame. The page description made by vercelPage()
 * goes to the base constructor, and the frame is started once this class's members are set. Tabs
 * are made by key: each works with the same client and the current token, and the three with a
 * filter take its present text first and then follow its changes. The GitHub repository query
 * passes through the view to the projects tab.
 */
#include "vercelview.h"

#include "core/appstore.h"
#include "core/query/querycache.h"
#include "ui/button.h"
#include "ui/icons.h"
#include "ui/providerlogo.h"
#include "ui/theme.h"
#include "ui/widgets.h"
#include "deploymentstab.h"
#include "envvarstab.h"
#include "overviewtab.h"
#include "projectstab.h"
#include "providers/vercel/vercelqueries.h"
#include "ui/controls.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include "providers/vercel/key.h"

namespace corvane {

using namespace theme;

namespace {

// The Vercel mark: a black triangle on a white rounded tile.
class MarkTile final : public QWidget {
public:
    MarkTile(int side, qreal radius, qreal mark, QWidget* parent) : QWidget(parent), m_radius(radius), m_mark(mark)
    {
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgb(color::white));
        p.drawRoundedRect(rect(), m_radius, m_radius);
        // The centre is taken from a QRectF because an integer rectangle of side 48 would give 23
        // instead of 24. The triangle then sits a twentieth of its size lower: 1 px for a mark of
        // 20.
        paintTriangle(p, QRectF(rect()).center() + QPointF(0, m_mark * 0.05), m_mark,
                      QColor::fromRgb(color::black));
    }

private:
    qreal m_radius;
    qreal m_mark;
};

// The tab keys given here are the ones createTab() compares against, so both must change together.
PageSetup vercelPage()
{
    PageSetup setup;
    setup.provider = vercel::kKey;
    setup.name = QStringLiteral("Vercel");
    setup.notConfiguredHelp = QStringLiteral("Add your Vercel API token in Settings to monitor deployments and projects.");
    // Two sizes exist: a side of 48 or more gives the 48 px tile, anything smaller the 28 px one,
    // so a request for 32 yields 28.
    setup.mark = [](int side, QWidget* parent) -> QWidget* {
        return side >= 48 ? new MarkTile(48, 12, 20, parent) : new MarkTile(28, 6, 14, parent);
    };
    setup.tabs = {{QStringLiteral("overview"), QStringLiteral("Overview"), QStringLiteral("layout-dashboard")},
                 {QStringLiteral("deployments"), QStringLiteral("Deployments"), QStringLiteral("git-branch"), true},
                 {QStringLiteral("projects"), QStringLiteral("Projects"), QStringLiteral("folder-kanban")},
                 {QStringLiteral("env"), QStringLiteral("Env Vars"), QStringLiteral("key")}};
    return setup;
}

} // namespace

VercelView::VercelView(UiContext& ui, VercelClient& client, QWidget* parent, vercel::GitHubRepoQuery githubRepos)
    : ProviderPage(ui, vercelPage(), parent)
    , m_client(client)
    , m_githubRepos(std::move(githubRepos))
{
    // Called here and not from the base constructor, where virtual calls would not yet reach
    // createTab() and busyQuery() and m_client would still be unset.
    start();
}

std::optional<QueryOptions> VercelView::busyQuery(const QString& token)
{
    // The refresh icon turns while the newest-deployments list is being fetched.
    return vercel::deploymentsQuery(m_client, token);
}

QWidget* VercelView::createTab(const QString& key)
{
    const QString& t = token();
    if (key == u"deployments") {
        // Its own list scrolls, so thousands of rows never become one tall widget.
        auto* tab = new DeploymentsTab(m_ui, m_client, t);
        tab->setSearch(filterText());
        connect(this, &ProviderPage::filterChanged, tab, &DeploymentsTab::setSearch);
        return tab;
    }
    if (key == u"projects") {
        auto* tab = new ProjectsTab(m_ui, m_client, t, nullptr, m_githubRepos);
        // The signal reports later changes, so a tab built after the filter was typed needs the
        // present text handed over first.
        tab->setSearch(filterText());
        connect(this, &ProviderPage::filterChanged, tab, &ProjectsTab::setSearch);
        return tab;
    }
    if (key == u"env") {
        auto* tab = new EnvVarsTab(m_ui, m_client, t);
        tab->setSearch(filterText());
        connect(this, &ProviderPage::filterChanged, tab, &EnvVarsTab::setSearch);
        return tab;
    }
    // The overview has no test of its own: a key that matches none of the above ends here too.
    return new VercelOverviewTab(m_ui, m_client, t);
}

} // namespace corvane
