/*
 * Sets up the Koyeb page: its name, mark and tabs, a "Create App" button in the header, and the
 * widget behind each tab. koyebPage() describes the page to ProviderPage, and createTab() later
 * turns a tab key from that description into a widget, so the two must agree on the keys. The tabs
 * share the page's client and token.
 */
#include "koyebview.h"

#include "appstab.h"
#include "core/views/button.h"
#include "core/views/icons.h"
#include "core/views/theme.h"
#include "deploymentstab.h"
#include "koyebwidgets.h"
#include "overviewtab.h"
#include "providers/koyeb/koyebqueries.h"
#include "secretstab.h"

#include <QHBoxLayout>
#include <QPainter>
#include "providers/koyeb/key.h"

namespace corvane {

using namespace theme;

namespace {

// The Koyeb tile: a white globe on orange, or three stacked layers outlined in orange on the dark tile.
class MarkTile final : public QWidget {
public:
    MarkTile(int side, bool large, QWidget* parent) : QWidget(parent), m_large(large) { setFixedSize(side, side); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half pixel inset centres the 1 px border on whole pixels and keeps it within the
        // widget.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (m_large) {
            p.setPen(QPen(QColor::fromRgb(color::borderStrong), 1));
            p.setBrush(QColor::fromRgb(color::card));
            p.drawRoundedRect(r, 12, 12);
            // The icon offsets are fixed for the two sizes used: 12 + 24 + 12 = 48 here, and 6 +
            // 16 + 6 = 28 for the small tile.
            p.drawPixmap(
                12, 12,
                icons::pixmap(u"layers", QColor::fromRgb(color::koyebAccent), 24, devicePixelRatioF()));
            return;
        }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgb(color::koyebAccent));
        p.drawRoundedRect(r, 6, 6);
        p.drawPixmap(6, 6, icons::pixmap(u"globe", QColor::fromRgb(color::white), 16, devicePixelRatioF()));
    }

private:
    bool m_large;
};

PageSetup koyebPage()
{
    PageSetup setup;
    setup.provider = koyeb::kKey;
    setup.name = QStringLiteral("Koyeb");
    setup.notConfiguredHelp = QStringLiteral("Add your Koyeb API token in Settings to monitor apps and services.");
    // Any requested side is mapped to one of the two sizes the painting fits: 64 gives the large
    // 48 px tile, 32 the small 28 px one.
    setup.mark = [](int side, QWidget* parent) -> QWidget* { return new MarkTile(side >= 48 ? 48 : 28, side >= 48, parent); };
    setup.tabs = {{QStringLiteral("overview"), QStringLiteral("Overview"), QStringLiteral("layout-dashboard")},
                 {QStringLiteral("apps"), QStringLiteral("Apps"), QStringLiteral("globe")},
                 {QStringLiteral("deployments"), QStringLiteral("Deployments"), QStringLiteral("chart-column"), true},
                 {QStringLiteral("secrets"), QStringLiteral("Secrets"), QStringLiteral("key")}};
    return setup;
}

} // namespace

// start() is called here and not left to the base constructor, where virtual calls would not reach
// the overrides below and m_client would not be set yet.
KoyebView::KoyebView(UiContext& ui, KoyebClient& client, QWidget* parent)
    : ProviderPage(ui, koyebPage(), parent)
    , m_client(client)
{
    buildCreateButton();
    start();
}

void KoyebView::buildCreateButton()
{
    // Without a header area there is nowhere to put the button, so none is made.
    if (!headerExtras())
        return;
    ButtonLook look = buttonlook::tinted(color::koyebAccent, 0.1, 0.3);
    look.padY = 6;
    look.fontPx = 12;
    auto* create = new Button(QStringLiteral("Create App"), look, this);
    create->setIconName(QStringLiteral("plus"));
    create->setObjectName(QStringLiteral("koyebCreateApp"));
    // Opens the same dialog as the Apps tab's "New App".
    connect(create, &QPushButton::clicked, this, [this] {
        // The tab must be switched first, since the dialog belongs to the page that is then
        // current. If that page is not the Apps tab, the cast gives null and nothing opens.
        selectTab(QStringLiteral("apps"));
        if (auto* apps = qobject_cast<KoyebAppsTab*>(currentPage()))
            apps->openDialog();
    });
    headerExtras()->addWidget(create);
}

// The same services query the Deployments tab uses to find service names.
std::optional<QueryOptions> KoyebView::busyQuery(const QString& token) { return koyeb::servicesQuery(m_client, token); }

QWidget* KoyebView::createTab(const QString& key)
{
    const QString& t = token();
    if (key == u"apps")
        return new KoyebAppsTab(m_ui, m_client, t);
    if (key == u"deployments") {
        auto* tab = new KoyebDeploymentsTab(m_ui, m_client, t);
        // The signal reports only later changes, so text already in the filter is passed on by
        // hand first.
        tab->setSearch(filterText());
        connect(this, &ProviderPage::filterChanged, tab, &KoyebDeploymentsTab::setSearch);
        return tab;
    }
    if (key == u"secrets")
        return new KoyebSecretsTab(m_ui, m_client, t);
    // Serves "overview" and also any key not matched above, so a tab added to koyebPage() without
    // a branch here would show the overview.
    return new KoyebOverviewTab(m_ui, m_client, t);
}

} // namespace corvane
