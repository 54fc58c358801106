#include "resendview.h"

#include "core/views/theme.h"
#include "core/views/widgets.h"
#include "emailstab.h"
#include "listtabs.h"
#include "overviewtab.h"
#include "providers/resend/resendqueries.h"

#include <QPainter>
#include <QPainterPath>
#include "providers/resend/key.h"

namespace corvane {

using namespace theme;

namespace {

// The header's mark: an envelope drawn in light strokes on a black tile.
class EnvelopeTile final : public QWidget {
public:
    explicit EnvelopeTile(QWidget* parent) : QWidget(parent) { setFixedSize(28, 28); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintPanel(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), QColor::fromRgb(color::black),
                   QColor::fromRgb(color::resendMarkBorder), 6);
        const QRectF env(7, 9, 14, 10);
        p.setPen(QPen(QColor::fromRgb(color::resendMark), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(env, 2, 2);
        QPainterPath v;
        v.moveTo(env.topLeft() + QPointF(0.5, 0.5));
        v.lineTo(env.center().x(), env.center().y());
        v.lineTo(env.topRight() + QPointF(-0.5, 0.5));
        p.drawPath(v);
    }
};

// The not-configured state's tile: a mail icon in indigo on the card colour.
QWidget* notConfiguredTile(QWidget* parent)
{
    auto* tile = new Panel(parent);
    tile->setLook(QColor::fromRgb(color::card), QColor::fromRgb(color::borderStrong), 12);
    tile->setFixedSize(48, 48);
    auto* icon = new IconWidget(QStringLiteral("mail"), QColor::fromRgb(color::resend), 20, tile);
    // An icon of 20 in a tile of 48 leaves 28, so an offset of 14 centres it.
    icon->setGeometry(14, 14, 20, 20);
    return tile;
}

PageSetup resendPage()
{
    PageSetup setup;
    setup.provider = resend::kKey;
    setup.name = QStringLiteral("Resend");
    setup.notConfiguredHelp = QStringLiteral("Add your Resend API key in Settings to monitor email activity.");
    setup.mark = [](int side, QWidget* parent) -> QWidget* {
        return side >= 48 ? notConfiguredTile(parent) : static_cast<QWidget*>(new EnvelopeTile(parent));
    };
    setup.tabs = {{QStringLiteral("overview"), QStringLiteral("Overview"), QStringLiteral("layout-dashboard")},
                 {QStringLiteral("emails"), QStringLiteral("Emails"), QStringLiteral("mail"), true},
                 {QStringLiteral("domains"), QStringLiteral("Domains"), QStringLiteral("globe"), true},
                 {QStringLiteral("apikeys"), QStringLiteral("API Keys"), QStringLiteral("key"), true},
                 {QStringLiteral("audiences"), QStringLiteral("Audiences"), QStringLiteral("users"), true}};
    return setup;
}

template <class Tab> Tab* searchable(ProviderPage* page, Tab* tab)
{
    // The signal reports only later changes, so a tab created while a filter is already typed has
    // to be given the current text first. With the tab as receiver, the connection ends when the
    // tab is destroyed.
    tab->setSearch(page->filterText());
    QObject::connect(page, &ProviderPage::filterChanged, tab, &Tab::setSearch);
    return tab;
}

} // namespace

ResendView::ResendView(UiContext& ui, ResendClient& client, QWidget* parent)
    : ProviderPage(ui, resendPage(), parent)
    , m_client(client)
{
    // Called here because the overrides of createTab() and busyQuery(), and the m_client they
    // read, are not in place while the base constructor runs.
    start();
}

std::optional<QueryOptions> ResendView::busyQuery(const QString& token)
{
    // The refresh icon turns while the shared newest-e-mails list is being fetched.
    return resend::emailsQuery(m_client, token);
}

QWidget* ResendView::createTab(const QString& key)
{
    const QString& t = token();
    if (key == u"emails")
        return searchable(this, new ResendEmailsTab(m_ui, m_client, t));
    if (key == u"domains")
        return searchable(this, new ResendDomainsTab(m_ui, m_client, t));
    if (key == u"apikeys")
        return searchable(this, new ResendApiKeysTab(m_ui, m_client, t));
    if (key == u"audiences")
        return searchable(this, new ResendAudiencesTab(m_ui, m_client, t));
    // The overview also answers a key that matches none of the above, so the result is never null.
    return new ResendOverviewTab(m_ui, m_client, t);
}

} // namespace corvane
