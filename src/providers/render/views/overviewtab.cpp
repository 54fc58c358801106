/*
 * Builds the summary page of a Render account: the owner, four figures, a breakdown by service
 * type and the latest deploys. The constructor lays out empty widgets once, then subscribes to the
 * services query, the owners query and the deploy watch. A change in one of them runs sync(),
 * which passes the services to the watch, derives a single render::Overview and hands it to the
 * four sync steps. The rows for types and deploys come from widget pools and are refilled on each
 * pass. A failed services query swaps the whole page for the error box, while missing owner data
 * only leads to placeholder texts.
 */
#include "overviewtab.h"

#include "core/timetext.h"
#include "core/views/externallink.h"
#include "core/views/theme.h"
#include "core/views/widgets.h"
#include "providers/kit/listtext.h"
#include "renderwidgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace corvane {

using namespace theme;
using namespace rendercolour;
using render::Deploy;
using render::Owner;
using render::Service;

namespace renderoverview {

// One line of the type breakdown: title and count above a bar. It is built empty, and the pool's
// users refill it through set() on each sync.
class TypeRow final : public QWidget {
public:
    explicit TypeRow(QWidget* parent) : QWidget(parent)
    {
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(20, 8, 20, 8);
        col->setSpacing(6);
        auto* top = new QHBoxLayout;
        m_label = makeLabel(QString(), 13, QFont::Medium, QColor::fromRgb(color::onSurface), this);
        top->addWidget(m_label, 1);
        m_count = makeLabel(QString(), 11, QFont::Normal, QColor::fromRgb(color::outline), this, true);
        top->addWidget(m_count);
        col->addLayout(top);
        m_bar = new ShareBar(6, this);
        col->addWidget(m_bar);
    }
    // With 3 of 12 services the text reads "3 · 25%" and the bar gets the same 25, since both use
    // one computed share.
    void set(const render::TypeCount& t, int total)
    {
        const int share = render::sharePercent(t.count, total);
        m_label->setText(render::typeTitle(t.type));
        m_count->setText(QString::number(t.count) + QStringLiteral(" · ") + QString::number(share) + QLatin1Char('%'));
        m_bar->setShare(share, QColor::fromRgb(color::success), QColor::fromRgb(kGreen));
    }

private:
    QLabel* m_label;
    QLabel* m_count;
    ShareBar* m_bar;
};

// One recent deploy: dot, service name, status chip and a line with message and age. Rows are
// reused for other deploys, so set() must write each varying part, including the colours that a
// failed deploy left behind.
class RecentRow final : public Panel {
public:
    explicit RecentRow(QWidget* parent) : Panel(parent)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(20, 10, 20, 10);
        row->setSpacing(12);
        m_dot = new DotWidget(8, this);
        row->addWidget(m_dot, 0, Qt::AlignTop);
        auto* text = new QVBoxLayout;
        text->setSpacing(3);
        auto* top = new QHBoxLayout;
        top->setSpacing(8);
        m_name = makeLabel(QString(), 13, QFont::DemiBold, QColor::fromRgb(color::onSurface), this);
        top->addWidget(m_name);
        m_badge = makeChip(QString(), cssHex(color::secondary), QStringLiteral("transparent"), 9);
        // The chip is made without a parent; this gives it to the row, which then owns it.
        m_badge->setParent(this);
        top->addWidget(m_badge);
        top->addStretch();
        text->addLayout(top);
        m_line = makeLabel(QString(), 11, QFont::Normal, QColor::fromRgb(color::outline), this);
        text->addWidget(m_line);
        row->addLayout(text, 1);
    }
    // The time is passed in so that all rows of one pass measure their age from the same moment.
    void set(const Deploy& d, const QList<Service>& services, qint64 now)
    {
        const bool failed = render::drawnFailed(d.status);
        // Only two colours occur here: red for what drawnFailed() accepts and green for every
        // other status. The dot, the chip and the background tint follow the same flag.
        const QColor c = QColor::fromRgb(failed ? kRed : kGreen);
        setLook(failed ? alpha(kRed, 0.03) : QColor(Qt::transparent), Qt::transparent, 0);
        m_dot->setColour(c, false);
        m_name->setText(render::serviceNameOf(d.serviceId, services, QStringLiteral("—")));
        setLabelColour(m_name, failed ? c : QColor::fromRgb(color::onSurface));
        setChip(m_badge, d.status.toUpper(), c.name(), css(alpha(failed ? kRed : kGreen, 0.1)));
        // The message is cut to 60 characters, so the age after it keeps its place on the line. A
        // missing commit and an empty message read the same.
        const QString message = d.commit && !d.commit->message.isEmpty() ? d.commit->message.left(60)
                                                                         : QStringLiteral("No commit message");
        m_line->setText(message + QStringLiteral(" · ") + formatTimeAgo(d.createdAt, now));
    }

private:
    DotWidget* m_dot;
    QLabel* m_name;
    QLabel* m_badge;
    QLabel* m_line;
};

} // namespace renderoverview

using renderoverview::RecentRow;
using renderoverview::TypeRow;

namespace {

// The pointer leads into the list held by the query, so use it at once and do not keep it past the
// next change. It is null when there are no owners, which callers must test.
const Owner* firstOwner(const QueryHandle* owners)
{
    const QList<Owner>& list = owners->value<QList<Owner>>();
    return list.isEmpty() ? nullptr : &list.first();
}

// Returns the card and hands out its figure label through value, which must not be null. The label
// shows a dash until syncStats() writes to it.
Panel* statCard(const QString& label, const QString& icon, QRgb colour, QLabel** value, QWidget* parent)
{
    auto* card = new Panel(parent);
    // An alpha of 204 out of 255 makes the card 80 percent opaque.
    card->setLook(withAlpha(color::card, 204), QColor::fromRgb(color::line), 12);
    auto* row = new QHBoxLayout(card);
    // No margin on the left, top and bottom lets the coloured strip reach the card's edge; the
    // text column brings its own 14 above and below.
    row->setContentsMargins(0, 0, 16, 0);
    row->setSpacing(14);
    auto* edge = new QWidget(card);
    edge->setFixedWidth(3);
    styleFill(edge, QColor::fromRgb(colour));
    row->addWidget(edge);
    auto* col = new QVBoxLayout;
    col->setContentsMargins(0, 14, 0, 14);
    auto* head = new QHBoxLayout;
    QFont caps = sans(10, QFont::Bold);
    caps.setCapitalization(QFont::AllUppercase);
    auto* l = makeLabel(label, 10, QFont::Bold, QColor::fromRgb(color::outline), card);
    // makeLabel() takes no capitalisation, so its font is replaced by one of the same size and
    // weight that draws capitals. The label's text itself stays as given.
    l->setFont(caps);
    head->addWidget(l, 1);
    auto* i = new IconWidget(icon, alpha(colour, 0.6), 16, card);
    head->addWidget(i);
    col->addLayout(head);
    *value = makeLabel(QStringLiteral("—"), 28, QFont::Bold, QColor::fromRgb(colour), card);
    col->addWidget(*value);
    row->addLayout(col, 1);
    return card;
}

} // namespace

// The pages must exist before the queries are taken, because sync() writes to labels and row pools
// without testing them. The closing sync() shows what the queries already hold.
RenderOverviewTab::RenderOverviewTab(UiContext& ui, RenderClient& client, const QString& token, QWidget* parent)
    : QWidget(parent)
    , m_ui(ui)
    , m_client(client)
    , m_token(token)
    , m_watch(std::make_unique<render::DeployWatch>(client, ui.app.queries, token))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_modes = new QStackedWidget(this);
    outer->addWidget(m_modes);
    auto* content = new QWidget(m_modes);
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(24, 24, 24, 24);
    col->setSpacing(20);
    col->addWidget(buildAccount());
    col->addWidget(buildStats());
    col->addWidget(buildColumns());
    col->addWidget(buildRecent());
    col->addStretch();
    // The content is added first and becomes page 0, the error box page 1. sync() and errorShown()
    // rely on these numbers.
    m_modes->addWidget(content);
    m_error = new RenderErrorBox(QStringLiteral("Failed to load Render data"), m_modes);
    m_modes->addWidget(m_error);

    m_services = ui.app.queries.use(render::servicesQuery(client, token));
    m_owners = ui.app.queries.use(render::ownersQuery(client, token));
    onQueryChange(m_services.get(), this, [this] { sync(); });
    onQueryChange(m_owners.get(), this, [this] { sync(); });
    connect(m_watch.get(), &render::DeployWatch::changed, this, [this] { sync(); });
    sync();
}

RenderOverviewTab::~RenderOverviewTab() = default;

// The labels start empty, and syncAccount() fills them; this only fixes the layout and the colours
// of the avatar.
QWidget* RenderOverviewTab::buildAccount()
{
    auto* card = new Panel(this);
    card->setLook(withAlpha(color::card, 204), QColor::fromRgb(color::line), 16);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(20, 16, 20, 16);
    row->setSpacing(14);
    m_avatar = new AvatarWidget(40, QColor::fromRgb(color::success), QColor::fromRgb(color::renderDeep),
                                QColor::fromRgb(color::white), 16, card);
    row->addWidget(m_avatar);
    auto* text = new QVBoxLayout;
    text->setSpacing(3);
    m_name = makeLabel(QString(), 15, QFont::DemiBold, QColor::fromRgb(color::onSurface), card);
    text->addWidget(m_name);
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    line->addWidget(new IconWidget(QStringLiteral("cpu"), QColor::fromRgb(color::outline), 12, card));
    m_email = makeLabel(QString(), 12, QFont::Normal, QColor::fromRgb(color::outline), card);
    line->addWidget(m_email, 1);
    text->addLayout(line);
    row->addLayout(text, 1);
    m_badge =
        makeChip(QString(), cssHex(color::secondary), QStringLiteral("transparent"), 11, false, 8, 4, 10);
    m_badge->setParent(card);
    row->addWidget(m_badge);
    return card;
}

QWidget* RenderOverviewTab::buildStats()
{
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    const struct {
        const char* label;
        const char* icon;
        // The order of the cards is that of the values in syncStats(), which are matched by
        // position alone. A card added or moved here needs the same change there, and in the test
        // that leaves "Failed" out of the partial marking.
        QRgb colour;
    } cards[] = {{"Total Services", "server", color::onSurface},
                 {"Active", "check", kGreen},
                 {"Suspended", "pause", kAmber},
                 {"Failed", "x", kRed}};
    for (const auto& c : cards) {
        QLabel* value = nullptr;
        row->addWidget(statCard(QLatin1String(c.label), QLatin1String(c.icon), c.colour, &value, box), 1);
        m_stats.append(value);
    }
    return box;
}

QWidget* RenderOverviewTab::buildColumns()
{
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    auto* types = new SectionPanel(QStringLiteral("Service Type Breakdown"), box);
    types->header()->addWidget(new IconWidget(QStringLiteral("chart-column"), QColor::fromRgb(color::outlineVariant), 14, types));
    m_typesEmpty = makeLabel(QStringLiteral("No services configured"), 12, QFont::Normal, QColor::fromRgb(color::outline), types);
    m_typesEmpty->setContentsMargins(20, 16, 20, 16);
    types->body()->addWidget(m_typesEmpty);
    auto* typeBody = types->body();
    // The pool calls this when it needs a row it does not have yet, so it runs after the stretch
    // below was added. Inserting at count() - 1 keeps that stretch last: with the empty label and
    // the stretch in the body, the count is 2 and the first row goes to index 1, the next to index
    // 2.
    m_typeRows = std::make_unique<WidgetPool<TypeRow>>([types, typeBody] {
        auto* r = new TypeRow(types);
        typeBody->insertWidget(typeBody->count() - 1, r);
        return r;
    });
    types->body()->addStretch();
    // The weights 2 and 1 give the breakdown two thirds of the width and the side column one
    // third.
    row->addWidget(types, 2);

    auto* side = new QVBoxLayout;
    side->setSpacing(16);
    auto* workspace = new SectionPanel(QStringLiteral("Workspace"), box);
    auto* w = new QVBoxLayout;
    w->setContentsMargins(20, 12, 20, 14);
    w->setSpacing(6);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new IconWidget(QStringLiteral("cpu"), QColor::fromRgb(color::outline), 13, workspace));
    m_workspaceName = makeLabel(QString(), 13, QFont::DemiBold, QColor::fromRgb(color::onSurface), workspace);
    nameRow->addWidget(m_workspaceName, 1);
    w->addLayout(nameRow);
    m_workspaceEmail = makeLabel(QString(), 12, QFont::Normal, QColor::fromRgb(color::outline), workspace);
    w->addWidget(m_workspaceEmail);
    m_workspaceKind =
        makeChip(QString(), cssHex(color::secondary), QStringLiteral("transparent"), 10, false, 6, 2, 8);
    // As with the other chips, the parent is set afterwards so that the panel owns it.
    m_workspaceKind->setParent(workspace);
    w->addWidget(m_workspaceKind, 0, Qt::AlignLeft);
    workspace->body()->addLayout(w);
    side->addWidget(workspace);

    auto* links = new SectionPanel(QStringLiteral("Quick Links"), box);
    auto* l = new QVBoxLayout;
    l->setContentsMargins(20, 12, 20, 14);
    l->setSpacing(8);
    const struct {
        const char* text;
        const char* url;
    } items[] = {{"Render Dashboard", "https://dashboard.render.com"},
                 {"API Docs", "https://api-docs.render.com"},
                 {"Pricing", "https://render.com/pricing"}};
    // These links are fixed and depend on no query, so no sync step touches them.
    for (const auto& item : items) {
        auto* r = new QHBoxLayout;
        r->addWidget(new IconWidget(QStringLiteral("external-link"), QColor::fromRgb(kLink), 13, links));
        r->addWidget(new ExternalLink(QLatin1String(item.text), QUrl(QLatin1String(item.url)), links, 12), 1);
        l->addLayout(r);
    }
    links->body()->addLayout(l);
    side->addWidget(links);
    side->addStretch();
    row->addLayout(side, 1);
    return box;
}

QWidget* RenderOverviewTab::buildRecent()
{
    auto* panel = new SectionPanel(QStringLiteral("Recent Deployments"), this);
    panel->header()->addStretch();
    m_recentTotal = makeLabel(QString(), 11, QFont::Normal, QColor::fromRgb(color::outline), panel, true);
    panel->header()->addWidget(m_recentTotal);
    m_recentEmpty = makeLabel(QStringLiteral("No recent deployments"), 12, QFont::Normal, QColor::fromRgb(color::outline), panel);
    m_recentEmpty->setContentsMargins(20, 16, 20, 16);
    panel->body()->addWidget(m_recentEmpty);
    auto* body = panel->body();
    // Rows are simply appended here, as this body gets no stretch that would have to stay last.
    m_recentRows = std::make_unique<WidgetPool<RecentRow>>([panel, body] {
        auto* r = new RecentRow(panel);
        body->addWidget(r);
        return r;
    });
    return panel;
}

void RenderOverviewTab::sync()
{
    const QueryState& s = m_services->state();
    const QList<Service>& services = s.value<QList<Service>>();
    // The watch must know the current services before its deploys are read below, or the overview
    // would mix new services with the deploys of the old list.
    m_watch->setServices(services);
    // The error page replaces the content even if earlier services are still held, and gives way
    // to it again as soon as a new attempt is running.
    m_modes->setCurrentIndex(s.isError() && !s.isFetching ? 1 : 0);
    m_error->setFailure(s.error);
    const QList<Deploy> deploys = m_watch->deploys();
    // The failed figure rests on the newest deploy of each service as the watch reports it, so it
    // counts services and not every failed deploy in the list.
    const render::Overview o = render::deriveOverview(services, deploys, render::failedServices(m_watch->newestByService()));
    syncAccount(o);
    syncStats(o);
    syncTypes(o);
    // The number of deploys is passed separately, because the overview only carries the ones
    // chosen as recent.
    syncRecent(o, deploys.size());
}

void RenderOverviewTab::syncAccount(const render::Overview& o)
{
    const QueryState& s = m_owners->state();
    const Owner* owner = firstOwner(m_owners.get());
    const bool loading = s.isLoading();
    // A question mark while loading, then the first letter of the owner's name in upper case, so
    // "acme" gives "A". Without an owner or a name it is "R".
    m_avatar->setLetter(loading ? QStringLiteral("?")
                        : owner && !owner->name.isEmpty() ? owner->name.left(1).toUpper()
                                                          : QStringLiteral("R"));
    m_name->setText(loading ? QStringLiteral("Loading...")
                    : owner && !owner->name.isEmpty() ? owner->name
                                                      : QStringLiteral("Render Account"));
    m_email->setText(owner ? owner->email + QStringLiteral(" · ") + (owner->isTeam() ? QStringLiteral("Team") : QStringLiteral("Personal"))
                           : QStringLiteral("—"));
    // A failure takes precedence: with 5 active services and 1 failed, the badge reads "1 Failed"
    // and the active count is not shown. The paddings and radius repeat those used when the chip
    // was made, so its shape stays the same.
    if (o.failed > 0)
        setChip(m_badge, QString::number(o.failed) + QStringLiteral(" Failed"), QColor::fromRgb(kRed).name(),
                css(alpha(kRed, 0.08)), 8, 4, 10);
    else
        setChip(m_badge, QString::number(o.active) + QStringLiteral(" Active"), QColor::fromRgb(kGreen).name(),
                css(alpha(kGreen, 0.08)), 8, 4, 10);
    m_workspaceName->setText(owner && !owner->name.isEmpty() ? owner->name : QStringLiteral("—"));
    m_workspaceEmail->setText(owner && !owner->email.isEmpty() ? owner->email : QStringLiteral("—"));
    // Without an owner this is false, so the chip reads "Personal" even while the owners are
    // loading.
    const bool team = owner && owner->isTeam();
    setChip(m_workspaceKind, team ? QStringLiteral("Team") : QStringLiteral("Personal"), QColor::fromRgb(team ? kIndigo : kGreen).name(),
            css(alpha(team ? kIndigo : kGreen, team ? 0.12 : 0.1)), 6, 2, 8);
}

void RenderOverviewTab::syncStats(const render::Overview& o)
{
    const bool loading = m_services->state().isLoading();
    // Counted over a part of the services, a figure is a lower bound and says so (failed comes from the deploys).
    const bool more = m_services->state().isPartial();
    // Same order as the cards in buildStats(), which filled m_stats with four labels.
    const int values[] = {o.total, o.active, o.suspended, o.failed};
    // While loading, an empty Count is passed, so that a zero is not mistaken for a result. The
    // first three figures carry the partial mark: 100 services from an incomplete list become
    // Count{100, true}, whereas the failed figure never gets it.
    for (int i = 0; i < 4; ++i)
        m_stats[i]->setText(listtext::figure(loading ? Count{} : Count{values[i], more && i < 3}));
}

void RenderOverviewTab::syncTypes(const render::Overview& o)
{
    // The pool is asked for exactly as many rows as there are types, so the loop can use the same
    // index for both lists.
    const auto& rows = m_typeRows->show(o.types.size());
    for (qsizetype i = 0; i < o.types.size(); ++i)
        rows[i]->set(o.types[i], o.total);
    // The text waits for the end of loading; otherwise it would claim there are no services before
    // the answer is in.
    m_typesEmpty->setVisible(o.types.isEmpty() && !m_services->state().isLoading());
}

void RenderOverviewTab::syncRecent(const render::Overview& o, qsizetype fetched)
{
    // This is the number of deploys the watch holds, which can be larger than the number of rows
    // below it.
    m_recentTotal->setText(QString::number(fetched) + QStringLiteral(" total"));
    const QList<Service>& services = m_services->value<QList<Service>>();
    // Read once for the whole list, so two deploys of the same age cannot show different texts.
    const qint64 now = m_ui.app.clock.nowMs();
    const auto& rows = m_recentRows->show(o.recent.size());
    for (qsizetype i = 0; i < o.recent.size(); ++i)
        rows[i]->set(o.recent[i], services, now);
    // Tied to the services query, whose result the watch works from: no claim of missing deploys
    // is made while it is loading.
    m_recentEmpty->setVisible(o.recent.isEmpty() && !m_services->state().isLoading());
}

// The texts as displayed, in card order: total, active, suspended, failed.
QStringList RenderOverviewTab::statValues() const
{
    QStringList out;
    for (QLabel* l : m_stats)
        out.append(l->text());
    return out;
}

QString RenderOverviewTab::badgeText() const { return m_badge->text(); }
QString RenderOverviewTab::accountName() const { return m_name->text(); }
// Asks for the page number and not for visibility, so it also answers correctly while the tab is
// not on screen.
bool RenderOverviewTab::errorShown() const { return m_modes->currentIndex() == 1; }

} // namespace corvane
