/*
 * Builds the Vercel overview page once and then refreshes it in place from six cached queries. The
 * constructor opens the query handles, lets the build functions create the widgets, registers a
 * callback per query and then fills the page a first time. A sync function reads the current query
 * state and rewrites its own widgets, so it can run again at any time once the widgets exist. Rows
 * whose number varies come from widget pools, which are asked for a number of rows that are then
 * filled by set(). The deployments list feeds the figures, the recent rows and the per-project
 * cells, while the unfolded team's id decides which members are queried and where their block
 * sits.
 */
#include "overviewtab.h"
#include "providers/kit/listtext.h"

#include "core/appstore.h"
#include "core/query/querycache.h"
#include "core/timetext.h"
#include "ui/externallink.h"
#include "ui/icons.h"
#include "ui/list/sectionpanel.h"
#include "ui/theme.h"
#include "ui/widgets.h"
#include "providers/providererror.h"
#include "providers/vercel/deployments.h"
#include "providers/vercel/overview.h"
#include "providers/vercel/vercelqueries.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include "providers/vercel/key.h"

namespace corvane {

using namespace theme;
using vercel::Deployment;
using vercel::Team;
using vercel::TeamMember;

namespace {
const QString kDashboard = QStringLiteral("https://vercel.com/dashboard");
const QString kTokens = QStringLiteral("https://vercel.com/account/tokens");
constexpr QRgb kGreen = color::secondary;
constexpr QRgb kRed = color::error;
constexpr QRgb kLink = color::accentLight;

// The slug is appended as it is, so an empty one gives the bare site root.
QString teamUrl(const QString& slug) { return QStringLiteral("https://vercel.com/") + slug; }
// A team without a name goes by its slug.
QString teamName(const Team& t) { return t.name.isEmpty() ? t.slug : t.name; }

// Returns the box and hands out its parts for later updates. The label pointer is written without
// a check, so it must not be null; iconOut may be null when the icon will not change. Both parts
// belong to the box and live as long as it does.
Panel* pill(const QString& icon, const QString& text, QLabel** label, IconWidget** iconOut, QWidget* parent)
{
    auto* box = new Panel(parent);
    box->setLook(alpha(kGreen, 0.08), alpha(kGreen, 0.2), 6);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(8, 3, 10, 3);
    row->setSpacing(5);
    auto* i = new IconWidget(icon, QColor::fromRgb(kGreen), 12, box);
    row->addWidget(i);
    auto* l = makeLabel(text, 11, QFont::DemiBold, QColor::fromRgb(kGreen), box);
    row->addWidget(l);
    *label = l;
    if (iconOut)
        *iconOut = i;
    return box;
}
} // namespace

namespace overview {

// A row that reacts to clicks (the team rows), tinted under the pointer.
class ClickRow : public QWidget {
public:
    explicit ClickRow(QWidget* parent) : QWidget(parent)
    {
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the row when the pointer enters or leaves; without it the tint in
        // paintEvent() could appear late or stay behind.
        setAttribute(Qt::WA_Hover);
    }
    // May be left empty, in which case a click does nothing.
    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // Calling an empty std::function throws, hence the test beside the button check.
        if (e->button() == Qt::LeftButton && onClick)
            onClick();
    }
    void paintEvent(QPaintEvent*) override
    {
        // Child widgets paint after their parent, so the tint lies behind the labels.
        if (underMouse()) {
            QPainter p(this);
            p.fillRect(rect(), withAlpha(color::buttonBorder, 38));
        }
    }
};

// One of the five newest deployments, with the rule under it.
class RecentRow final : public QWidget {
public:
    // Lays out an empty row; the texts, colours and link come from set(). The rule belongs to the
    // row so that the last row shown can hide its own.
    explicit RecentRow(QWidget* parent) : QWidget(parent)
    {
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        auto* body = new QHBoxLayout;
        body->setContentsMargins(24, 12, 24, 12);
        body->setSpacing(12);
        m_dot = new DotWidget(8, this);
        // Aligned to the top so the dot stays beside the name instead of centring on both lines of
        // text.
        body->addWidget(m_dot, 0, Qt::AlignTop);
        auto* text = new QVBoxLayout;
        text->setSpacing(3);
        auto* top = new QHBoxLayout;
        top->setSpacing(8);
        m_name = makeLabel(QString(), 13, QFont::DemiBold, QColor::fromRgb(color::onSurface), this);
        top->addWidget(m_name);
        m_badge = new QLabel(this);
        top->addWidget(m_badge);
        top->addStretch();
        text->addLayout(top);
        m_line = makeLabel(QString(), 11, QFont::Normal, QColor::fromRgb(color::outline), this);
        text->addWidget(m_line);
        body->addLayout(text, 1);
        m_link = new ExternalLink(QStringLiteral("↗"), QUrl(), this, 13);
        body->addWidget(m_link);
        col->addLayout(body);
        m_rule = panelRule(this);
        col->addWidget(m_rule);
    }

    // Rewrites every part of the row, because a pooled row may have shown another deployment
    // before. The caller passes one time for all rows, so their ages are measured from the same
    // moment.
    void set(const Deployment& d, qint64 now, bool last)
    {
        // Colours by the state table: a canceled or initializing deployment is grey, not green.
        const QString colour = vercel::stateColour(d.readyState);
        const vercel::StateStyle style = vercel::stateStyle(d.readyState);
        m_dot->setColour(QColor(colour), true);
        m_name->setText(d.name);
        // Only a failed deployment colours its name. The other branch is needed too: it puts the
        // normal colour back when a row that showed an error is reused.
        setLabelColour(m_name, d.readyState == u"ERROR" ? QColor(colour) : QColor::fromRgb(color::onSurface));
        m_badge->setText(d.readyState.toUpper());
        m_badge->setFont(sans(9, QFont::Bold));
        styleChip(m_badge, chip::state(fromCss(colour), fromCss(style.background), 1, 6));
        // Without a state there is no text for the chip, so it is hidden rather than drawn as an
        // empty box.
        m_badge->setVisible(!d.readyState.isEmpty());
        // Joins ref, message and age: ref "main" and message "Update header" give "main — Update
        // header · " followed by the age. An empty message drops its dash as well, and a long one
        // is cut to 60 characters.
        QString second = d.meta.ref();
        if (!d.meta.message().isEmpty())
            second += QStringLiteral(" — ") + d.meta.message().left(60);
        second += QStringLiteral(" · ") + formatTimeAgo(d.createdAt, now);
        m_line->setText(second);
        // The record's url is used as a host without a scheme, so the scheme is put in front. With
        // an empty url that would leave a link to nowhere, which is why the link is hidden then.
        m_link->setVisible(!d.url.isEmpty());
        m_link->setUrl(QUrl(QStringLiteral("https://") + d.url));
        m_rule->setVisible(!last);
    }

private:
    DotWidget* m_dot;
    QLabel* m_name;
    QLabel* m_badge;
    QLabel* m_line;
    ExternalLink* m_link;
    QWidget* m_rule;
};

// One project's name over a bar and its count; the bar is drawn relative to the project with the
// most deployments.
class ProjectCell final : public QWidget {
public:
    explicit ProjectCell(QWidget* parent) : QWidget(parent)
    {
        // Four to a line down to the narrowest window; a long project name is cut, whole in its tooltip.
        setMinimumWidth(120);
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(20, 12, 20, 12);
        col->setSpacing(6);
        m_name = makeElidedLabel(QString(), 12, QFont::DemiBold, QColor::fromRgb(color::onSurface), this);
        col->addWidget(m_name);
        auto* barRow = new QHBoxLayout;
        m_bar = new ShareBar(6, this);
        barRow->addWidget(m_bar, 1);
        m_count = makeLabel(QString(), 11, QFont::Normal, QColor::fromRgb(color::outline), this, true);
        barRow->addWidget(m_count);
        col->addLayout(barRow);
    }
    // largest is a divisor and must not be zero; syncPerProject() passes the first project's
    // count.
    void set(const vercel::ProjectCount& pc, int largest)
    {
        m_name->setText(pc.name);
        // The share is a percentage of the largest count, raised to 8 so that a small project
        // still has a visible bar. With a largest count of 40, a count of 10 gives 25, while a
        // count of 1 gives 2.5 and is drawn as 8. The 100.0 also keeps the division from being an
        // integer one.
        m_bar->setShare(std::max(8.0, pc.count * 100.0 / largest), QColor::fromRgb(kGreen), QColor::fromRgb(color::success));
        m_count->setText(QString::number(pc.count));
    }

private:
    QLabel* m_name;
    ShareBar* m_bar;
    QLabel* m_count;
};

// An icon and an external link on one line, used both for the two fixed links and for the pooled
// team links.
class QuickLink final : public QWidget {
public:
    explicit QuickLink(QWidget* parent) : QWidget(parent)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        // A placeholder icon; set() replaces it together with the empty link.
        m_icon = new IconWidget(QStringLiteral("globe"), QColor::fromRgb(kLink), 13, this);
        row->addWidget(m_icon);
        m_link = new ExternalLink(QString(), QUrl(), this, 12);
        row->addWidget(m_link, 1);
    }
    void set(const QString& icon, const QString& text, const QString& url)
    {
        m_icon->setIcon(icon, QColor::fromRgb(kLink));
        m_link->setText(text);
        m_link->setUrl(QUrl(url));
    }
    QString text() const { return m_link->text(); }

private:
    IconWidget* m_icon;
    ExternalLink* m_link;
};

// The whole row is the click target of ClickRow. The row does not know what a click does:
// buildTeams() installs the handler when the pool creates the row.
class TeamRow final : public ClickRow {
public:
    explicit TeamRow(QWidget* parent) : ClickRow(parent)
    {
        auto* r = new QHBoxLayout(this);
        r->setContentsMargins(24, 12, 24, 12);
        r->setSpacing(10);
        m_avatar = new AvatarWidget(28, QColor::fromRgb(color::buttonBorder), QColor::fromRgb(color::outlineVariant),
                                    QColor::fromRgb(color::outline), 11, this);
        r->addWidget(m_avatar);
        m_name = makeLabel(QString(), 13, QFont::Medium, QColor::fromRgb(color::onSurface), this);
        r->addWidget(m_name);
        m_slug = makeLabel(QString(), 11, QFont::Normal, QColor::fromRgb(color::outline), this, true);
        r->addWidget(m_slug);
        r->addStretch();
        m_members = makeLabel(QString(), 10, QFont::Normal, QColor::fromRgb(color::outlineVariant), this);
        r->addWidget(m_members);
        m_link = new ExternalLink(QStringLiteral("↗"), QUrl(), this, 13);
        r->addWidget(m_link);
    }
    // Fills the row for one team and draws the fold marker. It does not unfold anything itself;
    // syncTeams() decides that and moves the member block.
    void set(const Team& t, bool expanded)
    {
        // Must follow the team shown, since the click handler reads it when the click comes.
        id = t.id;
        m_avatar->setLetter(teamName(t).left(1).toUpper());
        m_name->setText(teamName(t));
        m_slug->setText(t.slug);
        m_members->setText((expanded ? QStringLiteral("▼") : QStringLiteral("▶")) + QStringLiteral(" Members"));
        m_link->setUrl(QUrl(teamUrl(t.slug)));
    }
    // Public because the handler set in buildTeams() passes it to toggleTeam().
    QString id;

private:
    AvatarWidget* m_avatar;
    QLabel* m_name;
    QLabel* m_slug;
    QLabel* m_members;
    ExternalLink* m_link;
};

// One member of the unfolded team: avatar letter, name, mail address and a role chip.
class MemberLine final : public QWidget {
public:
    explicit MemberLine(QWidget* parent) : QWidget(parent)
    {
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(8, 6, 8, 6);
        line->setSpacing(8);
        m_avatar = new AvatarWidget(24, withAlpha(color::accentLight, 38), withAlpha(color::accentLight, 38),
                                    QColor::fromRgb(kLink), 10, this);
        line->addWidget(m_avatar);
        m_name = makeLabel(QString(), 12, QFont::Medium, QColor::fromRgb(color::onSurface), this);
        line->addWidget(m_name);
        line->addSpacing(6);
        m_email = makeLabel(QString(), 10, QFont::Normal, QColor::fromRgb(color::outlineVariant), this);
        line->addWidget(m_email);
        line->addStretch();
        m_role = new QLabel(this);
        m_role->setFont(sans(8, QFont::DemiBold));
        line->addWidget(m_role);
    }
    void set(const TeamMember& m)
    {
        // An absent name and an empty one both fall back to the username. The optional is
        // dereferenced only in the branch where it was found to hold a non-empty text.
        const QString shown = m.name.value_or(QString()).isEmpty() ? m.username : *m.name;
        m_avatar->setLetter(shown.left(1).toUpper());
        m_name->setText(shown);
        m_email->setText(m.email);
        // The badge brings its own text and its colours as CSS strings, so a reused line takes on
        // the new member's role completely.
        const vercel::RoleBadge role = vercel::roleBadge(m.role);
        m_role->setText(role.text.toUpper());
        styleChip(m_role, chip::state(fromCss(role.colour), fromCss(role.background), 2, 6));
    }

private:
    AvatarWidget* m_avatar;
    QLabel* m_name;
    QLabel* m_email;
    QLabel* m_role;
};

} // namespace overview

using namespace overview;

// The order matters: handles first, then widgets, then callbacks, then the first sync. The sync
// functions use the widget pointers and pools without checking them, so none may run before the
// build functions have finished.
VercelOverviewTab::VercelOverviewTab(UiContext& ui, VercelClient& client, const QString& token, QWidget* parent)
    : QWidget(parent)
    , m_ui(ui)
    , m_client(client)
    , m_token(token)
{
    QueryCache& cache = ui.app.queries;
    m_deployments = cache.use(vercel::deploymentsQuery(client, token));
    m_day = cache.use(vercel::dayDeploymentsQuery(client, token, ui.app.clock));
    m_projects = cache.use(vercel::projectsQuery(client, token));
    m_user = cache.use(vercel::userQuery(client, token));
    m_teams = cache.use(vercel::teamsQuery(client, token));
    m_members = cache.use(vercel::teamMembersQuery(client, token, QString())); // idle until a team unfolds

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(32, 24, 32, 24);
    page->setSpacing(20);
    // The callback refetches just those of the four handles() that are in error and leaves the
    // good answers alone. The panel is a child of this tab, so the captured pointer stays valid
    // for as long as the panel exists.
    m_error = new ProviderErrorPanel(vercel::providerInfo(), std::nullopt, [this] {
        for (QueryHandle* h : handles())
            if (h->state().isError())
                h->refetch();
    }, this);
    page->addWidget(m_error);
    page->addWidget(buildAccount());
    page->addLayout(buildStats());
    // Kept as a member because resizeEvent() turns it between a row and a column. Side by side,
    // the recent deployments get twice the stretch of the side column.
    m_columns = new QBoxLayout(QBoxLayout::LeftToRight);
    m_columns->setSpacing(16);
    m_columns->addWidget(buildRecent(), 2, Qt::AlignTop);
    m_columns->addLayout(buildSideColumn(), 1);
    page->addLayout(m_columns);
    page->addWidget(buildPerProject());
    page->addWidget(buildTeams());
    page->addStretch(1);

    // Each callback runs the sync functions that read its query. The account card also shows the
    // team badge and the team links, so a new teams answer runs syncAccount() besides syncTeams().
    onQueryChange(m_user.get(), this, [this] { syncAccount(); syncErrors(); });
    onQueryChange(m_teams.get(), this, [this] { syncAccount(); syncTeams(); syncErrors(); });
    onQueryChange(m_projects.get(), this, [this] { syncStats(); syncErrors(); });
    onQueryChange(m_deployments.get(), this, [this] { syncStats(); syncRecent(); syncPerProject(); syncErrors(); });
    // No syncErrors() here: a failed members read is reported inside the member block.
    onQueryChange(m_members.get(), this, [this] { syncMembers(); });
    // The day count only affects the figures and the caption, and its failure does not reach the
    // error panel, as handles() leaves it out.
    onQueryChange(m_day.get(), this, [this] { syncStats(); });
    // The selector narrows the watch to this provider's status. The value passed in is ignored
    // because syncConnection() reads the store itself, which lets the constructor call it as well.
    ui.app.store.watch(this, [](const AppState& s) { return s.serviceStatus.value(vercel::kKey); },
                       [this](ServiceStatus) { syncConnection(); });
    // The callbacks report later changes, so this pass gives each part its starting content, be it
    // a placeholder or an answer already in the cache. syncMembers() is not listed because
    // syncTeams() ends by calling it.
    syncAccount();
    syncConnection();
    syncStats();
    syncRecent();
    syncPerProject();
    syncTeams();
    syncErrors();
}

// Defined here and not in the header because the unique_ptr members need complete types to delete,
// and the header only forward-declares the query handle and the row classes.
VercelOverviewTab::~VercelOverviewTab() = default;

// The queries whose failures the error panel reports and retries. The order is a priority, as
// syncErrors() shows the first failure it meets, so deployments come before projects, user and
// teams. The day and members queries are left out on purpose of that panel; adding one here would
// also make it retried there.
QList<QueryHandle*> VercelOverviewTab::handles() const
{
    return {m_deployments.get(), m_projects.get(), m_user.get(), m_teams.get()};
}

QWidget* VercelOverviewTab::buildAccount()
{
    auto* account = new SectionPanel(QString(), this);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(24, 18, 24, 18);
    row->setSpacing(14);
    m_avatar = new AvatarWidget(40, QColor::fromRgb(color::accent), QColor::fromRgb(color::primaryDark),
                                QColor::fromRgb(color::white), 16, account);
    row->addWidget(m_avatar);
    auto* who = new QVBoxLayout;
    who->setSpacing(3);
    m_name = makeLabel(QString(), 15, QFont::DemiBold, QColor::fromRgb(color::onSurface), account);
    who->addWidget(m_name);
    auto* mailRow = new QHBoxLayout;
    mailRow->setSpacing(6);
    mailRow->addWidget(new IconWidget(QStringLiteral("mail"), QColor::fromRgb(color::outline), 12, account));
    m_email = makeLabel(QString(), 12, QFont::Normal, QColor::fromRgb(color::outline), account);
    mailRow->addWidget(m_email);
    mailRow->addStretch();
    who->addLayout(mailRow);
    row->addLayout(who, 1);
    // No icon pointer is asked for, since the globe stays the same; the connection pill below
    // needs one because its icon follows the status.
    m_teamsBadge = pill(QStringLiteral("globe"), QString(), &m_teamsBadgeText, nullptr, account);
    row->addWidget(m_teamsBadge);
    // Says what the answers say: connected, checking, refused or unreachable.
    m_connection = pill(QStringLiteral("check"), QString(), &m_connectionText, &m_connectionIcon, account);
    row->addWidget(m_connection);
    account->body()->addLayout(row);
    return account;
}

// Creates the four cards in a fixed order. syncStats() fills them by index from
// vercel::statCards(), so reordering this table means reordering that result as well.
QLayout* VercelOverviewTab::buildStats()
{
    auto* stats = new QHBoxLayout;
    stats->setSpacing(16);
    const struct {
        const char* label;
        const char* icon;
        QRgb colour;
    } cards[] = {{"Total Projects", "folder-kanban", kLink}, {"Deployments Today", "git-branch", kGreen},
                 {"Avg Build Time", "chart-column", kLink}, {"Errors / Building", "circle-alert", color::outline}};
    for (const auto& c : cards) {
        auto* card = new SectionPanel(QString(), this);
        auto* col = new QVBoxLayout;
        col->setContentsMargins(24, 20, 24, 20);
        col->setSpacing(6);
        auto* top = new QHBoxLayout;
        // Four in a row at every width: a label or a note that does not fit is cut, whole in its tooltip.
        top->addWidget(makeElidedLabel(QString::fromUtf8(c.label).toUpper(), 10, QFont::DemiBold, QColor::fromRgb(color::outline), card), 1);
        auto* icon = new IconWidget(QString::fromLatin1(c.icon), alpha(c.colour, 0.7), 16, card);
        top->addWidget(icon);
        col->addLayout(top);
        // The dash stands until syncStats() writes the first value.
        auto* value = makeLabel(QStringLiteral("—"), 28, QFont::DemiBold, QColor::fromRgb(color::onSurface), card);
        col->addWidget(value);
        auto* line = makeElidedLabel(QString(), 11, QFont::Normal, QColor::fromRgb(color::outline), card);
        col->addWidget(line);
        card->body()->addLayout(col);
        stats->addWidget(card, 1);
        // Appended in card order, so index 0 is "Total Projects" and index 3 is "Errors /
        // Building" for both syncStats() and statValues().
        m_statValue << value;
        m_statLine << line;
        m_errorsIcon = icon; // the last card's icon turns red with errors
    }
    return stats;
}

// Puts the skeleton, the empty note and the rows into one panel body; syncRecent() chooses which
// of them shows.
QWidget* VercelOverviewTab::buildRecent()
{
    auto* recent = new SectionPanel(QStringLiteral("Recent Deployments"), this);
    m_recentTotal = makeLabel(QString(), 10, QFont::Normal, QColor::fromRgb(color::outlineVariant), recent, true);
    recent->header()->addWidget(m_recentTotal);
    m_recentSkeleton = new SkeletonRows(m_ui.animations, 5, {0.6, 0.4}, 40, recent);
    recent->body()->addWidget(m_recentSkeleton);
    m_recentEmpty = makeLabel(QStringLiteral("No deployments yet — push to a linked branch to see it here"), 13, QFont::Normal,
                              QColor::fromRgb(color::outlineVariant), recent);
    m_recentEmpty->setAlignment(Qt::AlignCenter);
    m_recentEmpty->setWordWrap(true);
    m_recentEmpty->setContentsMargins(24, 28, 24, 28);
    recent->body()->addWidget(m_recentEmpty);
    auto* rows = new QVBoxLayout;
    rows->setSpacing(0);
    recent->body()->addLayout(rows);
    // The factory only creates and places a row; syncRecent() fills it. It captures the two local
    // pointers by value because it runs after this function has returned.
    m_recentRows = std::make_unique<WidgetPool<RecentRow>>([rows, recent] {
        auto* row = new RecentRow(recent);
        rows->addWidget(row);
        return row;
    });
    return recent;
}

QLayout* VercelOverviewTab::buildSideColumn()
{
    auto* right = new QVBoxLayout;
    right->setSpacing(16);
    auto* activity = new SectionPanel(QString(), this);
    auto* act = new QVBoxLayout;
    act->setContentsMargins(24, 20, 24, 20);
    act->setSpacing(12);
    act->addWidget(makeLabel(QStringLiteral("TODAY ACTIVITY"), 10, QFont::DemiBold, QColor::fromRgb(color::outline), activity));
    m_bars = new BarsWidget(32, 3, 2, activity);
    act->addWidget(m_bars);
    auto* hours = new QHBoxLayout;
    // Equal stretch spreads the labels evenly over the width below the bars.
    for (const QString& h : vercel::activityLabels()) {
        auto* l = makeLabel(h, 9, QFont::Normal, QColor::fromRgb(color::outlineVariant), activity);
        l->setAlignment(Qt::AlignCenter);
        hours->addWidget(l, 1);
    }
    act->addLayout(hours);
    m_caption = makeLabel(QString(), 11, QFont::Normal, QColor::fromRgb(color::outline), activity);
    act->addWidget(m_caption);
    activity->body()->addLayout(act);
    right->addWidget(activity);

    auto* links = new SectionPanel(QString(), this);
    auto* list = new QVBoxLayout;
    list->setContentsMargins(20, 16, 20, 16);
    list->setSpacing(8);
    list->addWidget(makeLabel(QStringLiteral("QUICK LINKS"), 10, QFont::DemiBold, QColor::fromRgb(color::outline), links));
    // These two links are set once and stay outside the pool, which is why quickLinks() adds their
    // texts by hand.
    auto* dashboard = new QuickLink(links);
    dashboard->set(QStringLiteral("external-link"), QStringLiteral("Vercel Dashboard"), kDashboard);
    auto* tokens = new QuickLink(links);
    tokens->set(QStringLiteral("external-link"), QStringLiteral("Account Tokens"), kTokens);
    list->addWidget(dashboard);
    list->addWidget(tokens);
    // Pooled links are appended to the same list after the fixed ones, so the team links come
    // below them.
    m_teamLinks = std::make_unique<WidgetPool<QuickLink>>([list, links] {
        auto* link = new QuickLink(links);
        list->addWidget(link);
        return link;
    });
    links->body()->addLayout(list);
    right->addWidget(links);
    right->addStretch();
    return right;
}

QWidget* VercelOverviewTab::buildPerProject()
{
    m_perProject = new SectionPanel(QStringLiteral("Deployments per Project"), this);
    m_perProject->header()->addWidget(new IconWidget(QStringLiteral("zap"), QColor::fromRgb(color::outlineVariant), 12, m_perProject));
    auto* grid = new QGridLayout;
    grid->setSpacing(0);
    for (int c = 0; c < 4; ++c)
        grid->setColumnStretch(c, 1); // a few projects keep their cell width instead of spreading over the row
    m_perProject->body()->addLayout(grid);
    m_projectCells = std::make_unique<WidgetPool<ProjectCell>>([this, grid] {
        auto* cell = new ProjectCell(m_perProject);
        // The count taken before adding is the new cell's position: with 5 cells present, the next
        // goes to row 1, column 1. This holds only while the grid contains nothing but cells added
        // here, one after another.
        const int i = grid->count();
        grid->addWidget(cell, i / 4, i % 4);
        return cell;
    });
    return m_perProject;
}

QWidget* VercelOverviewTab::buildTeams()
{
    m_teamsPanel = new SectionPanel(QStringLiteral("Teams"), this);
    m_teamLayout = new QVBoxLayout;
    m_teamLayout->setSpacing(0);
    m_teamsPanel->body()->addLayout(m_teamLayout);
    m_teamRows = std::make_unique<WidgetPool<TeamRow>>([this] {
        auto* row = new TeamRow(m_teamsPanel);
        // Captures the row and not a team id. The row is reused for other teams, so the id has to
        // be read at the moment of the click.
        row->onClick = [this, row] { toggleTeam(row->id); };
        m_teamLayout->addWidget(row);
        return row;
    });
    // The members of the unfolded team, moved under its row.
    m_memberBlock = new Panel(m_teamsPanel);
    m_memberBlock->setLook(withAlpha(color::background, 102), Qt::transparent, 0);
    auto* b = new QVBoxLayout(m_memberBlock);
    b->setContentsMargins(24, 8, 24, 12);
    b->setSpacing(4);
    m_memberNote = makeLabel(QString(), 11, QFont::Normal, QColor::fromRgb(color::outlineVariant), m_memberBlock);
    m_memberNote->setWordWrap(true);
    b->addWidget(m_memberNote);
    m_memberLines = std::make_unique<WidgetPool<MemberLine>>([this, b] {
        auto* line = new MemberLine(m_memberBlock);
        b->addWidget(line);
        return line;
    });
    // No team is unfolded at the start.
    m_memberBlock->hide();
    return m_teamsPanel;
}

// Fills the account card from the user query, and the team badge and team links from the teams
// query. It runs for a change in either, so both halves must cope with the other answer not being
// there yet.
void VercelOverviewTab::syncAccount()
{
    const QueryState& u = m_user->state();
    const vercel::User& user = u.value<vercel::User>();
    const QString name = user.name.value_or(QString());
    const QString username = user.username.value_or(QString());
    const QString email = user.email.value_or(QString());
    // Only a running first read shows the loading texts. After a read that brought no usable
    // fields the other branch applies, giving "?", "Unknown" and "No email".
    if (u.isLoading()) {
        m_avatar->setLetter(QStringLiteral("?"));
        m_name->setText(QStringLiteral("Loading..."));
        m_email->setText(QStringLiteral("—"));
    } else {
        // The letter comes from the name, else the mail address; the text below goes from name to
        // username to "Unknown".
        const QString source = !name.isEmpty() ? name : email;
        m_avatar->setLetter(source.isEmpty() ? QStringLiteral("?") : source.left(1).toUpper());
        m_name->setText(!name.isEmpty() ? name : !username.isEmpty() ? username : QStringLiteral("Unknown"));
        m_email->setText(email.isEmpty() ? QStringLiteral("No email") : email);
    }
    const QList<Team>& teams = m_teams->value<QList<Team>>();
    // Hidden until the teams have been read, and also when the answer is an empty list.
    m_teamsBadge->setVisible(m_teams->state().hasData && !teams.isEmpty());
    m_teamsBadgeText->setText(vercel::teamsBadgeText(int(teams.size())));

    // Quick links follow the teams.
    const QList<QuickLink*>& links = m_teamLinks->show(teams.size());
    for (qsizetype i = 0; i < teams.size(); ++i)
        links[i]->set(QStringLiteral("globe"), QStringLiteral("Team: ") + teamName(teams[i]), teamUrl(teams[i].slug));
}

// Maps the service status to three looks: green check when it is Ok, red alert when isTrouble()
// says so, grey clock for anything else. Box, icon and text share one colour and must be changed
// together.
void VercelOverviewTab::syncConnection()
{
    const ServiceStatus status = m_ui.app.store.state().serviceStatus.value(vercel::kKey);
    const bool ok = status == ServiceStatus::Ok;
    const QColor colour = ok ? QColor::fromRgb(kGreen) : isTrouble(status) ? QColor::fromRgb(kRed) : QColor::fromRgb(color::outline);
    m_connection->setLook(alpha(colour.rgb(), 0.08), alpha(colour.rgb(), 0.2), 6);
    m_connectionIcon->setIcon(ok ? QStringLiteral("check") : isTrouble(status) ? QStringLiteral("circle-alert") : QStringLiteral("clock"),
                              colour);
    m_connectionText->setText(serviceStatusLabel(status));
    setLabelColour(m_connectionText, colour);
}

// One panel for the tab's failed reads, over the data still shown, with when that data was last read.
void VercelOverviewTab::syncErrors()
{
    // The loop keeps the first failure in handles() order and ignores later ones, so a single
    // message is shown at a time.
    std::optional<Error> failure;
    for (QueryHandle* h : handles())
        if (!failure && h->state().error)
            failure = h->state().error;
    // Comes before the early return, so that the panel disappears once no handle reports an error.
    m_error->setVisible(failure.has_value());
    if (!failure)
        return;
    m_error->setFailure(failure);
    const QueryState& d = m_deployments->state();
    // The note gives the age of the deployments list, whichever read failed. Without deployments
    // it is cleared, so no old note remains.
    m_error->setNote(d.hasData ? staleNote(d.dataUpdatedAt, m_ui.app.clock.nowMs()) : QString());
}

// Recomputes all figures from three queries on each call: deployments, projects and the day count.
// It may run when any of them is still missing, so each is checked through its own hasData.
void VercelOverviewTab::syncStats()
{
    const QueryState& d = m_deployments->state();
    const QList<Deployment>& list = d.value<QList<Deployment>>();
    const qint64 now = m_ui.app.clock.nowMs();
    const vercel::OverviewFigures f = vercel::overviewFigures(list, now, localMidnight(now));
    // A figure is "—" until its list has been read: while it loads, and also when reading it failed.
    const QueryState& p = m_projects->state();
    // An empty optional means "not read yet", which differs from a tally of zero projects. The
    // partial flag is passed on so the tally knows when the list is incomplete.
    const std::optional<vercel::ProjectTally> projects =
        p.hasData ? std::optional(vercel::tallyProjects(p.value<QList<vercel::Project>>(), p.isPartial())) : std::nullopt;
    // The first entry is taken as the latest deployment. The emptiness test has to come first
    // because first() needs a non-empty list.
    const QString latestAge = list.isEmpty() ? QString() : formatTimeAgo(list.first().createdAt, now);
    // One figure, one definition: the count the dashboard shows too.
    const QueryState& day = m_day->state();
    // Either source is enough for a count. The day answer goes in as an optional, so the function
    // can tell a missing answer from a count of zero; with neither source a default Count is used.
    const Count today = d.hasData || day.hasData
                            ? vercel::deploymentsToday(list, localMidnight(now), d.isPartial(),
                                                       day.hasData ? std::optional(day.value<vercel::DayDeployments>()) : std::nullopt)
                            : Count{};
    const auto cards = vercel::statCards(f, projects, today, !d.hasData, latestAge);
    // The result may not hold more cards than buildStats() created, since the labels are looked up
    // by the same index.
    for (std::size_t i = 0; i < cards.size(); ++i) {
        m_statValue[int(i)]->setText(cards[i].value);
        m_statLine[int(i)]->setText(cards[i].line);
    }
    // Set on every run, so the icon also returns to grey when the errors are gone.
    m_errorsIcon->setIcon(QStringLiteral("circle-alert"), alpha(f.errors > 0 ? kRed : color::outline, 0.7));
    m_bars->setBars(QList<int>(f.activityHeights.begin(), f.activityHeights.end()), {QColor::fromRgb(kGreen)});
    // Only the tips of the series are used here; the bar heights were already scaled in the
    // figures and set above.
    m_bars->setTips(barSeries(QList<int>(f.activity.begin(), f.activity.end()), vercel::activityLabels(),
                              QStringLiteral("deploy"), QStringLiteral("deploys")).tips);
    // The bars count the newest page's deployments of today; the caption counts today, as the card beside it.
    m_caption->setText(vercel::todayCaption(today));
}

QString VercelOverviewTab::activityCaptionText() const { return m_caption->text(); }

void VercelOverviewTab::syncRecent()
{
    const QueryState& d = m_deployments->state();
    const QList<Deployment>& list = d.value<QList<Deployment>>();
    const qint64 now = m_ui.app.clock.nowMs();
    // A partial list is worded by listtext, so that the number is not given as the total; a
    // complete list of 12 reads "12 total".
    m_recentTotal->setText(d.isPartial() ? listtext::count(list.size(), list.size(), true)
                                         : QString::number(list.size()) + QStringLiteral(" total"));
    // While loading, only the skeleton shows. An empty answer shows the note, and a failed first
    // read shows neither of the two.
    m_recentSkeleton->setVisible(d.isLoading());
    m_recentEmpty->setVisible(d.hasData && list.isEmpty()); // a failed read is shown above, not as "no deployments"
    // At most five rows, and none during loading. The template argument is spelled out because 5
    // is an int and size() a qsizetype. With 3 deployments the row at index 2 is the last and
    // drops its rule.
    const qsizetype shown = d.isLoading() ? 0 : std::min<qsizetype>(5, list.size());
    const QList<RecentRow*>& rows = m_recentRows->show(shown);
    for (qsizetype i = 0; i < shown; ++i)
        rows[i]->set(list.at(i), now, i + 1 == shown);
}

// Works out the figures itself instead of sharing them with syncStats(), so the two can run in any
// order.
void VercelOverviewTab::syncPerProject()
{
    const QList<Deployment>& list = m_deployments->value<QList<Deployment>>();
    const qint64 now = m_ui.app.clock.nowMs();
    const vercel::OverviewFigures f = vercel::overviewFigures(list, now, localMidnight(now));
    m_perProject->setVisible(!list.isEmpty());
    // Takes the first project's count as the largest, so it relies on perProject being ordered by
    // falling count. The 1 is a stand-by for an empty list, for which no cell is filled.
    const int largest = f.perProject.isEmpty() ? 1 : f.perProject.first().count;
    const QList<ProjectCell*>& cells = m_projectCells->show(f.perProject.size());
    for (qsizetype i = 0; i < f.perProject.size(); ++i)
        cells[i]->set(f.perProject[i], largest);
}

// Unfolds the given team, or folds it when it is already open; since one id is stored, opening a
// team closes the other. teamId may refer to the clicked row's own id, which syncTeams() rewrites,
// so it is copied before that call.
void VercelOverviewTab::toggleTeam(const QString& teamId)
{
    m_expandedTeam = m_expandedTeam == teamId ? std::nullopt : std::optional<QString>(teamId);
    // Has to precede syncTeams(), which ends in syncMembers() and should read the state for the
    // new team. Folding passes an empty id, which leaves the query idle.
    m_members->setOptions(vercel::teamMembersQuery(m_client, m_token, m_expandedTeam.value_or(QString())));
    syncTeams();
}

void VercelOverviewTab::syncTeams()
{
    // Kept while the teams query has data, also when a later read failed (the failure shows above).
    const QList<Team>& teams = m_teams->value<QList<Team>>();
    m_teamsPanel->setVisible(m_teams->state().hasData && !teams.isEmpty());
    const QList<TeamRow*>& rows = m_teamRows->show(teams.size());
    // Stays -1 when no team is unfolded, and also when the unfolded team is no longer in the list;
    // the block is hidden in both cases.
    int expandedAt = -1;
    for (qsizetype i = 0; i < teams.size(); ++i) {
        const bool expanded = m_expandedTeam == teams[i].id;
        rows[i]->set(teams[i], expanded);
        if (expanded)
            expandedAt = int(i);
    }
    // The block leaves the layout before the row's index is taken, so its old place cannot shift
    // the result. Say it sat below the first of three rows and the third is unfolded: without the
    // block that row has index 2, and the block goes in at 3. Removing a widget that is not in the
    // layout does nothing.
    m_teamLayout->removeWidget(m_memberBlock);
    if (expandedAt >= 0)
        m_teamLayout->insertWidget(m_teamLayout->indexOf(rows[expandedAt]) + 1, m_memberBlock);
    m_memberBlock->setVisible(expandedAt >= 0);
    // The members must be redrawn too, as a different team may be unfolded now.
    syncMembers();
}

// Fills the member block from the members query. It does not look at which team is unfolded and
// runs harmlessly while the block is hidden.
void VercelOverviewTab::syncMembers()
{
    const QueryState& s = m_members->state();
    const QList<TeamMember>& members = s.value<QList<TeamMember>>();
    // A refused list (404, 405) is an error, not "no members".
    const bool failed = s.error && !s.hasData;
    // The note stands in for the lines, so it shows only when there are none. Members that were
    // already read stay visible after a later failure, because failed also requires that no data
    // is held.
    m_memberNote->setVisible(members.isEmpty());
    m_memberNote->setText(failed ? QStringLiteral("Error: ") + s.error->message : QStringLiteral("No members or loading..."));
    // Set in both cases, since the same label is used for the error and for the plain note.
    setLabelColour(m_memberNote, QColor::fromRgb(failed ? color::error : color::outlineVariant));
    const QList<MemberLine*>& lines = m_memberLines->show(members.size());
    for (qsizetype i = 0; i < members.size(); ++i)
        lines[i]->set(members[i]);
}

QStringList VercelOverviewTab::statValues() const
{
    QStringList out;
    for (QLabel* l : m_statValue)
        out << l->text();
    return out;
}

QString VercelOverviewTab::connectionText() const { return m_connectionText->text(); }
// isHidden() looks at the panel's own flag. isVisible() would also be false whenever the tab or
// its window is not on screen.
bool VercelOverviewTab::teamsShown() const { return !m_teamsPanel->isHidden(); }

// The two fixed texts must match those given in buildSideColumn(). For the teams only the links
// currently shown count, as the pool may hold more.
QStringList VercelOverviewTab::quickLinks() const
{
    QStringList out{QStringLiteral("Vercel Dashboard"), QStringLiteral("Account Tokens")};
    for (qsizetype i = 0; i < m_teamLinks->shown(); ++i)
        out << m_teamLinks->at(i)->text();
    return out;
}

QString VercelOverviewTab::firstTeam() const
{
    const QList<Team>& teams = m_teams->value<QList<Team>>();
    return teams.isEmpty() ? QString() : teams.first().id;
}

// Side by side while both columns fit, else the side column under the recent deployments: never sideways.
void VercelOverviewTab::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    const QMargins m = layout()->contentsMargins();
    // Adds up what both columns need side by side. Margins of 32 + 32 and a spacing of 16 make 80;
    // minimum widths of 500 and 300 bring it to 880, so a room of 860 stacks them. The items are
    // measured one by one because the minimum width of m_columns itself depends on its present
    // direction.
    int needed = m.left() + m.right() + m_columns->spacing();
    for (int i = 0; i < m_columns->count(); ++i)
        needed += m_columns->itemAt(i)->minimumSize().width();
    // The room is the page's (the scroll area's), not this tab's own width, which is at least what it asks for.
    const int room = parentWidget() ? std::min(width(), parentWidget()->width()) : width();
    const auto direction = room < needed ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    // Touches the layout only on a real change, so an ordinary resize leaves it alone; an exact
    // fit counts as side by side.
    if (m_columns->direction() != direction)
        m_columns->setDirection(direction);
}

} // namespace corvane
