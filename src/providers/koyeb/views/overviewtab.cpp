/*
 * Shows an account's apps, services and regions from three cached queries. The constructor takes
 * the query handles, builds the widgets, then subscribes and runs both syncs once, so data already
 * in the cache appears without waiting for a change. A change in apps or services runs sync(),
 * which derives one koyeb::Overview for syncHead(), syncTypes() and syncApps() to read; a change
 * in regions runs syncRegions() alone. Repeated rows come from widget pools and are filled by
 * index. The text getters read back what the widgets hold, not the query data.
 */
#include "overviewtab.h"
#include "providers/kit/listtext.h"

#include "providers/providererror.h"
#include "providers/views/errorpanel.h"
#include "ui/controls.h"

#include "core/query/querycache.h"
#include "ui/externallink.h"
#include "ui/widgets.h"
#include "koyebwidgets.h"
#include "providers/koyeb/koyebqueries.h"

#include "ui/flowlayout.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include "providers/koyeb/key.h"

namespace corvane {

using namespace theme;
using namespace koyeb;

namespace koyebview {

// One service type: its label, count and share, and the bar.
class TypeRow final : public QWidget {
public:
    explicit TypeRow(QWidget* parent) : QWidget(parent)
    {
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(24, 6, 24, 6);
        col->setSpacing(6);
        auto* top = new QHBoxLayout;
        m_label = makeLabel(QString(), 13, QFont::Medium, QColor::fromRgb(color::onSurface), this);
        m_count = makeLabel(QString(), 12, QFont::Normal, QColor::fromRgb(color::outline), this, true);
        top->addWidget(m_label, 1);
        top->addWidget(m_count);
        col->addLayout(top);
        m_bar = new ShareBar(6, this);
        col->addWidget(m_bar);
    }
    // The text and the bar take the same percent, so they agree. A count of 2 with percent 67
    // reads "2 (67%)" and sets the bar's share to 67.
    void set(const TypeShare& t)
    {
        m_label->setText(t.label);
        m_count->setText(QString::number(t.count) + QStringLiteral(" (") + QString::number(t.percent) + QStringLiteral("%)"));
        m_bar->setShare(t.percent, QColor::fromRgb(color::koyeb), QColor::fromRgb(color::koyebDeep));
    }
    QString line() const { return m_label->text() + QLatin1Char(' ') + m_count->text(); }

private:
    QLabel* m_label;
    QLabel* m_count;
    ShareBar* m_bar;
};

// One app: its dot, name and counts.
class AppLine final : public QWidget {
public:
    explicit AppLine(QWidget* parent) : QWidget(parent)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(24, 10, 24, 10);
        row->setSpacing(10);
        m_dot = new DotWidget(8, this);
        row->addWidget(m_dot);
        m_name = makeLabel(QString(), 13, QFont::DemiBold, QColor::fromRgb(color::onSurface), this);
        row->addWidget(m_name, 1);
        m_line = makeLabel(QString(), 12, QFont::Normal, QColor::fromRgb(color::outline), this);
        row->addWidget(m_line);
    }
    // The dot shows the worst state first. An app with three healthy services and one degraded
    // gets the caution colour; with none degraded, one healthy service is enough for the healthy
    // colour, and with neither the dot takes the muted outline colour.
    void set(const App& app, const AppSummary& s)
    {
        m_name->setText(app.name);
        m_line->setText(appLine(s));
        if (s.degraded > 0)
            m_dot->setColour(QColor::fromRgb(color::caution), true);
        else
            m_dot->setColour(s.healthy > 0 ? QColor::fromRgb(color::secondary)
                                           : QColor::fromRgb(color::outlineVariant),
                             false);
    }
    QString text() const { return m_name->text() + QStringLiteral(": ") + m_line->text(); }

private:
    DotWidget* m_dot;
    QLabel* m_name;
    QLabel* m_line;
};

// One region: its id as a badge, its name, its status and scope.
class RegionCard final : public Panel {
public:
    explicit RegionCard(QWidget* parent) : Panel(parent)
    {
        // 153 is an alpha out of 255, about 60%, so what lies behind the card shows through.
        setLook(withAlpha(color::surfaceContainerLow, 153), QColor::fromRgb(color::line), 10);
        // The flow layout that holds the cards decides how many fit on a line, and this minimum is
        // what stops it from squeezing them narrower.
        setMinimumWidth(200);
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(14, 12, 14, 12);
        col->setSpacing(4);
        auto* top = new QHBoxLayout;
        top->setSpacing(8);
        m_id = makeChip(QString(), cssHex(color::bodyText), cssHex(color::buttonBorder), 10, true);
        top->addWidget(m_id);
        m_name = makeLabel(QString(), 13, QFont::Bold, QColor::fromRgb(color::onSurface), this);
        top->addWidget(m_name, 1);
        col->addLayout(top);
        m_line = makeLabel(QString(), 11, QFont::Normal, QColor::fromRgb(color::outline), this);
        col->addWidget(m_line);
    }
    void set(const Region& r)
    {
        m_id->setText(r.id.toUpper());
        // A region without a name shows its id here as well as in the badge, so the card is never
        // left with a blank title. The badge has the id in capitals, the title as it came.
        m_name->setText(r.name.isEmpty() ? r.id : r.name);
        QStringList parts;
        // Empty parts are dropped before the join, so no stray separator is left. Status
        // "AVAILABLE" with an empty scope gives "available", and two empty parts give a dash.
        for (const QString& p : {r.status, r.scope})
            if (!p.isEmpty())
                parts << p.toLower();
        m_line->setText(parts.isEmpty() ? QStringLiteral("—") : parts.join(QStringLiteral(" · ")));
    }
    QString name() const { return m_name->text(); }

private:
    QLabel* m_id;
    QLabel* m_name;
    QLabel* m_line;
};

} // namespace koyebview

using namespace koyebview;

// The order matters. The build functions create the widgets that the syncs write to, so both syncs
// come after all of them, and the query handles come first because the syncs read them. The tab
// keeps a reference to the UiContext, which must therefore outlive it.
KoyebOverviewTab::KoyebOverviewTab(UiContext& ui, KoyebClient& client, const QString& token, QWidget* parent)
    : QWidget(parent)
    , m_ui(ui)
{
    QueryCache& cache = ui.app.queries;
    m_apps = cache.use(appsQuery(client, token));
    m_services = cache.use(servicesQuery(client, token));
    m_regions = cache.use(regionsQuery(client, token));

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(32, 24, 32, 24);
    page->setSpacing(20);
    m_error = new ProviderErrorPanel(koyeb::providerInfo(), std::nullopt, [this] {
        // Retry repeats the two reads whose failures sync() reports in this panel. Regions are
        // left out here because a failed regions read is not reported there either.
        m_apps->refetch();
        m_services->refetch();
    }, this);
    page->addWidget(m_error);
    page->addWidget(buildHead());
    page->addLayout(buildStats());
    auto* columns = new QHBoxLayout;
    columns->setSpacing(16);
    columns->addWidget(buildTypes(), 1, Qt::AlignTop);
    columns->addWidget(buildLinks(), 1, Qt::AlignTop);
    page->addLayout(columns);
    page->addWidget(buildApps());
    page->addWidget(buildRegions());
    page->addStretch(1);

    // Apps and services share one handler because the figures are derived from both. Either may
    // answer first, and sync() copes with the other one still loading.
    onQueryChange(m_apps.get(), this, [this] { sync(); });
    onQueryChange(m_services.get(), this, [this] { sync(); });
    onQueryChange(m_regions.get(), this, [this] { syncRegions(); });
    sync();
    syncRegions();
}

// Defined here and not in the header, where QueryHandle and the row classes are just forward
// declared. The unique_ptr members need the complete types to delete them.
KoyebOverviewTab::~KoyebOverviewTab() = default;

QWidget* KoyebOverviewTab::buildHead()
{
    auto* head = new SectionPanel(QString(), this);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(24, 18, 24, 18);
    row->setSpacing(14);
    auto* avatar = new IconTile(40, 20, QStringLiteral("cpu"), 20, head);
    avatar->setColours(QColor::fromRgb(color::koyeb), QColor::fromRgb(color::koyebDeep),
                       QColor::fromRgb(color::white));
    row->addWidget(avatar);
    auto* text = new QVBoxLayout;
    text->setSpacing(3);
    text->addWidget(makeLabel(QStringLiteral("Koyeb Overview"), 16, QFont::DemiBold, QColor::fromRgb(color::onSurface), head));
    // A placeholder until syncHead() writes the real line; it is the same text that syncHead()
    // uses while loading.
    m_headLine = makeLabel(QStringLiteral("..."), 12, QFont::Normal, QColor::fromRgb(color::outline), head);
    text->addWidget(m_headLine);
    row->addLayout(text, 1);
    m_badge =
        makeChip(QString(), cssHex(color::secondary), cssRgba(color::secondary, 0.1), 11, false, 8, 3, 10);
    row->addWidget(m_badge);
    head->body()->addLayout(row);
    return head;
}

QLayout* KoyebOverviewTab::buildStats()
{
    auto* stats = new QHBoxLayout;
    stats->setSpacing(16);
    // The order of the cards is a contract with syncHead(), which fills m_statValue by index:
    // apps, healthy, degraded, stopped. A card that is moved or added here needs the same change
    // in the values there.
    const struct {
        const char* label;
        const char* icon;
        QRgb colour;
        bool edge;
    } cards[] = {{"Total Apps", "globe", color::onSurface, false},
                 {"Healthy", "check", color::secondary, true},
                 {"Degraded/Unhealthy", "triangle-alert", color::caution, true},
                 {"Stopped", "x", color::outline, false}};
    for (const auto& c : cards) {
        auto* card = new Panel(this);
        card->setLook(withAlpha(color::card, 179), QColor::fromRgb(color::line), 14);
        auto* outer = new QHBoxLayout(card);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setSpacing(0);
        auto* edge = new QWidget(card);
        // The strip takes its 3 px on all four cards, coloured or not, so the text starts at the
        // same distance from the left edge in each. An invalid QColor stands for no accent.
        edge->setFixedWidth(3);
        styleFill(edge, c.edge ? QColor::fromRgb(c.colour) : QColor());
        outer->addWidget(edge);
        auto* col = new QVBoxLayout;
        col->setContentsMargins(20, 16, 20, 16);
        col->setSpacing(6);
        auto* top = new QHBoxLayout;
        top->addWidget(makeLabel(QString::fromUtf8(c.label).toUpper(), 10, QFont::DemiBold, QColor::fromRgb(color::outline), card));
        top->addStretch();
        top->addWidget(new IconWidget(QString::fromLatin1(c.icon), alpha(c.colour, 0.5), 16, card));
        col->addLayout(top);
        auto* value = makeLabel(QStringLiteral("—"), 26, QFont::DemiBold, QColor::fromRgb(c.colour), card);
        col->addWidget(value);
        outer->addLayout(col, 1);
        stats->addWidget(card, 1);
        m_statValue << value;
    }
    return stats;
}

QWidget* KoyebOverviewTab::buildTypes()
{
    auto* panel = new SectionPanel(QStringLiteral("Service Types"), this);
    panel->header()->insertWidget(0, new IconWidget(QStringLiteral("layers"), QColor::fromRgb(color::outline), 14, panel));
    m_typesEmpty = makeLabel(QStringLiteral("No services"), 13, QFont::Normal, QColor::fromRgb(color::outlineVariant), panel);
    m_typesEmpty->setContentsMargins(24, 16, 24, 16);
    panel->body()->addWidget(m_typesEmpty);
    auto* rows = new QVBoxLayout;
    rows->setContentsMargins(0, 8, 0, 12);
    rows->setSpacing(4);
    panel->body()->addLayout(rows);
    // The factory runs later, when the pool needs another row, so it captures the layout and panel
    // pointers by value. Both belong to the panel's widget tree, and the new row gets the panel as
    // its parent, so Qt deletes it with the panel.
    m_typeRows = std::make_unique<WidgetPool<TypeRow>>([rows, panel] {
        auto* r = new TypeRow(panel);
        rows->addWidget(r);
        return r;
    });
    return panel;
}

QWidget* KoyebOverviewTab::buildLinks()
{
    auto* panel = new SectionPanel(QStringLiteral("Quick Links"), this);
    auto* col = new QVBoxLayout;
    col->setContentsMargins(24, 12, 24, 16);
    col->setSpacing(10);
    const std::pair<const char*, const char*> links[] = {{"Koyeb Dashboard", "https://app.koyeb.com/"},
                                                         {"API Settings", "https://app.koyeb.com/user/settings/api"},
                                                         {"Docs", "https://www.koyeb.com/docs"}};
    for (const auto& [label, url] : links) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(
            new IconWidget(QStringLiteral("external-link"), QColor::fromRgb(color::accentLight), 14, panel));
        // The labels and addresses are read as Latin-1, so text outside that range would come out
        // garbled.
        row->addWidget(new ExternalLink(QString::fromLatin1(label), QUrl(QString::fromLatin1(url)), panel), 1);
        col->addLayout(row);
    }
    panel->body()->addLayout(col);
    return panel;
}

QWidget* KoyebOverviewTab::buildApps()
{
    auto* panel = new SectionPanel(QStringLiteral("Apps"), this);
    panel->header()->insertWidget(0, new IconWidget(QStringLiteral("globe"), QColor::fromRgb(color::outline), 14, panel));
    m_appsEmpty = makeLabel(QStringLiteral("No apps created yet"), 13, QFont::Normal, QColor::fromRgb(color::outlineVariant), panel);
    m_appsEmpty->setContentsMargins(24, 16, 24, 16);
    panel->body()->addWidget(m_appsEmpty);
    auto* rows = new QVBoxLayout;
    rows->setSpacing(0);
    panel->body()->addLayout(rows);
    // The rows are added in the order the pool creates them, which is why syncApps() can match row
    // i with app i.
    m_appLines = std::make_unique<WidgetPool<AppLine>>([rows, panel] {
        auto* r = new AppLine(panel);
        rows->addWidget(r);
        return r;
    });
    return panel;
}

// This panel has its own loading rows and empty text because its query runs apart from the other
// two. Regions can still be loading while the apps are already shown, and the other way round.
QWidget* KoyebOverviewTab::buildRegions()
{
    m_regionsPanel = new SectionPanel(QStringLiteral("Regions (0)"), this);
    m_regionsPanel->header()->insertWidget(0, new IconWidget(QStringLiteral("globe"), QColor::fromRgb(color::outline), 14, m_regionsPanel));
    m_regionsSkeleton = new SkeletonRows(m_ui.animations, 4, {0.3, 0.5}, 36, m_regionsPanel);
    m_regionsPanel->body()->addWidget(m_regionsSkeleton);
    m_regionsEmpty = makeLabel(QStringLiteral("No regions available"), 13, QFont::Normal, QColor::fromRgb(color::outlineVariant), m_regionsPanel);
    m_regionsEmpty->setContentsMargins(24, 16, 24, 16);
    m_regionsPanel->body()->addWidget(m_regionsEmpty);
    auto* holder = new QWidget(m_regionsPanel);
    // As many cards (at least 200 wide) on a line as the width holds.
    m_regionGrid = new FlowLayout(holder, 12);
    m_regionGrid->setContentsMargins(24, 12, 24, 16);
    m_regionsPanel->body()->addWidget(holder);
    // The cards are children of the holder, not of the panel, because the flow layout is installed
    // on the holder and places that widget's children.
    m_regionCards = std::make_unique<WidgetPool<RegionCard>>([this, holder] {
        auto* card = new RegionCard(holder);
        m_regionGrid->addWidget(card);
        return card;
    });
    return m_regionsPanel;
}

// Runs on every change of the apps or services query. m_overview has to be replaced before the
// three partial syncs, since they read it and would otherwise paint the previous answer.
void KoyebOverviewTab::sync()
{
    const QueryState& apps = m_apps->state();
    const QueryState& services = m_services->state();
    // Takes the first failure of the two in the order given, so when both reads fail the apps
    // failure is the one passed to the panel.
    const QueryFailure failure = firstFailure({&apps, &services});
    m_error->show(failure, m_ui.app.clock.nowMs());
    // A read that failed with nothing before it shows as unknown, never as an empty account.
    const bool loading = apps.isLoading() || services.isLoading() || failure.withoutData();
    // Derived afresh from the two lists on each run, so no count is carried over from an earlier
    // answer.
    m_overview = deriveOverview(apps.value<QList<App>>(), services.value<QList<Service>>());
    syncHead(loading);
    syncTypes();
    syncApps(loading);
}

void KoyebOverviewTab::syncHead(bool loading)
{
    // The total, healthy, degraded and stopped figures come from the services. The number of apps
    // is the size of the apps list, which is why the two kinds of figure carry separate partial
    // flags.
    const ServiceCounts& c = m_overview.counts;
    const qsizetype apps = m_apps->value<QList<App>>().size();
    // Counted over a part of the apps or services, a figure is a lower bound and says so.
    const bool moreApps = m_apps->state().isPartial(), moreServices = m_services->state().isPartial();
    m_headLine->setText(loading ? QStringLiteral("...") : koyeb::headLine(apps, c.total, moreApps, moreServices));
    const HeadBadge badge = headBadge(c);
    const QColor tint(badge.colour);
    m_badge->setText(badge.text);
    // The chip is restyled on each run because its tint follows the counts. The last three values
    // repeat the padding and radius given in buildHead(), so that the badge keeps its shape.
    styleChip(m_badge, chip::tinted(tint, 0.1, 0.2, 8, 3, 10));
    // Same order as the cards in buildStats(). The first figure is marked with the apps' partial
    // flag and the other three with the services' flag: if the services alone were read in part,
    // "Total Apps" stays an exact figure. While loading, an empty Count is passed, so a zero is
    // not shown as if it were known.
    const int values[] = {int(apps), c.healthy, c.degraded, c.stopped};
    for (int i = 0; i < 4; ++i)
        m_statValue[i]->setText(listtext::figure(loading ? Count{} : Count{values[i], i == 0 ? moreApps : moreServices}));
}

void KoyebOverviewTab::syncTypes()
{
    m_typesEmpty->setVisible(m_overview.types.isEmpty());
    // The pool is asked for as many rows as there are types, and the loop then rewrites all of
    // them. Rows are reused, so one may still hold the text of another type until set() runs.
    const auto& rows = m_typeRows->show(m_overview.types.size());
    for (qsizetype i = 0; i < m_overview.types.size(); ++i)
        rows[i]->set(m_overview.types[i]);
}

void KoyebOverviewTab::syncApps(bool loading)
{
    const QList<App>& apps = m_apps->value<QList<App>>();
    // An empty list means "no apps" only once both reads have settled with data; while loading is
    // true the text stays hidden.
    m_appsEmpty->setVisible(apps.isEmpty() && !loading);
    const auto& rows = m_appLines->show(apps.size());
    // Summaries are matched to apps by position, so deriveOverview() has to keep the order of the
    // apps list. value(i) gives a default summary where there is none at i, while the index
    // operator would need the entry to exist.
    for (qsizetype i = 0; i < apps.size(); ++i)
        rows[i]->set(apps[i], m_overview.apps.value(i));
}

// Reads nothing but the regions query, so it does not depend on sync() having run.
void KoyebOverviewTab::syncRegions()
{
    const QueryState& state = m_regions->state();
    const QList<Region>& regions = state.value<QList<Region>>();
    m_regionsPanel->setTitle(QStringLiteral("Regions (") + listtext::total(regions.size(), state.isPartial()) + QLatin1Char(')'));
    m_regionsSkeleton->setVisible(state.isLoading());
    // All three conditions are needed. Without the loading check the text would stand beside the
    // skeleton rows, and without the error check a failed read would claim that there are no
    // regions.
    m_regionsEmpty->setVisible(!state.isLoading() && !state.error && regions.isEmpty());
    const auto& cards = m_regionCards->show(regions.size());
    for (qsizetype i = 0; i < regions.size(); ++i)
        cards[i]->set(regions[i]);
}

QString KoyebOverviewTab::headLine() const { return m_headLine->text(); }
// isHidden() asks whether the panel itself was hidden, whereas isVisible() would also be false
// while the tab is not on screen. The answer is therefore the same before the tab is first shown.
QString KoyebOverviewTab::failureText() const { return m_error->isHidden() ? QString() : m_error->message(); }
QString KoyebOverviewTab::badgeText() const { return m_badge->text(); }

// The texts come in card order, as buildStats() appended the labels.
QStringList KoyebOverviewTab::statValues() const
{
    QStringList out;
    for (QLabel* l : m_statValue)
        out << l->text();
    return out;
}

QStringList KoyebOverviewTab::typeLines() const
{
    QStringList out;
    // Bounded by shown() and not by m_overview.types, so the result follows the rows that the pool
    // has in use.
    for (qsizetype i = 0; i < m_typeRows->shown(); ++i)
        out << m_typeRows->at(i)->line();
    return out;
}

QStringList KoyebOverviewTab::appLines() const
{
    QStringList out;
    for (qsizetype i = 0; i < m_appLines->shown(); ++i)
        out << m_appLines->at(i)->text();
    return out;
}

QStringList KoyebOverviewTab::regionNames() const
{
    QStringList out;
    for (qsizetype i = 0; i < m_regionCards->shown(); ++i)
        out << m_regionCards->at(i)->name();
    return out;
}

QString KoyebOverviewTab::regionsTitle() const { return m_regionsPanel->title(); }

} // namespace corvane
