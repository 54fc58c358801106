/*
 * Describes the Render page to the shared provider frame and builds the widget behind each tab.
 * renderPage() supplies the name, help text, mark and tab list, and createTab() matches the keys
 * of that list. The services and deployments tabs follow the page's filter text, while the
 * overview does not. The client and the page's token go to each tab and to the services query that
 * serves as the busy query.
 */
#include "renderview.h"

#include "core/views/theme.h"
#include "core/views/widgets.h"
#include "deploystab.h"
#include "overviewtab.h"
#include "providers/render/renderqueries.h"
#include "servicestab.h"

#include <QHBoxLayout>
#include "providers/render/key.h"

namespace corvane {

using namespace theme;

namespace {

PageSetup renderPage()
{
    PageSetup setup;
    setup.provider = render::kKey;
    setup.name = QStringLiteral("Render");
    setup.notConfiguredHelp = QStringLiteral("Add your Render API key in Settings to monitor services and deployments.");
    setup.mark = [](int side, QWidget* parent) -> QWidget* {
        // Two sizes only: a side of 48 or more gives a 48 px tile with a 22 px icon, while 47
        // gives 28 and 15.
        const int s = side >= 48 ? 48 : 28;
        auto* tile = new Panel(parent);
        tile->setFixedSize(s, s);
        tile->setLook(alpha(color::secondary, 0.15), Qt::transparent, s >= 48 ? 12 : 7);
        auto* l = new QHBoxLayout(tile);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(new IconWidget(QStringLiteral("globe"), QColor::fromRgb(color::secondary), s >= 48 ? 22 : 15, tile),
                     0, Qt::AlignCenter);
        return tile;
    };
    // createTab() compares against these keys, so renaming one here means renaming it there.
    setup.tabs = {{QStringLiteral("overview"), QStringLiteral("Overview"), QStringLiteral("layout-dashboard")},
                 {QStringLiteral("services"), QStringLiteral("Services"), QStringLiteral("server"), true},
                 {QStringLiteral("deployments"), QStringLiteral("Deployments"), QStringLiteral("chart-column"), true}};
    return setup;
}

} // namespace

RenderView::RenderView(UiContext& ui, RenderClient& client, QWidget* parent)
    : ProviderPage(ui, renderPage(), parent)
    , m_client(client)
{
    // Called in the body, once m_client is bound and the overrides below are in effect; a virtual
    // call from the base constructor would not reach them.
    start();
}

std::optional<QueryOptions> RenderView::busyQuery(const QString& token) { return render::servicesQuery(m_client, token); }

QWidget* RenderView::createTab(const QString& key)
{
    const QString& t = token();
    if (key == u"services") {
        auto* tab = new RenderServicesTab(m_ui, m_client, t);
        // The signal reports later changes only, so a tab created while a filter is set needs the
        // current text first.
        tab->setSearch(filterText());
        connect(this, &ProviderPage::filterChanged, tab, &RenderServicesTab::setSearch);
        return tab;
    }
    if (key == u"deployments") {
        auto* tab = new RenderDeploysTab(m_ui, m_client, t);
        tab->setSearch(filterText());
        connect(this, &ProviderPage::filterChanged, tab, &RenderDeploysTab::setSearch);
        return tab;
    }
    // Fallback for a key not matched above, "overview" among them.
    return new RenderOverviewTab(m_ui, m_client, t);
}

} // namespace corvane
