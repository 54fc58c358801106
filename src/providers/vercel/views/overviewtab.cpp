#include "overviewtab.h"

#include "core/appstore.h"
#include "core/timetext.h"
#include "core/views/externallink.h"
#include "core/views/icons.h"
#include "core/views/theme.h"
#include "core/views/widgets.h"
#include "providers/vercel/overview.h"
#include "providers/vercel/vercelqueries.h"
#include "providers/views/providerwidgets.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace corvane {

using namespace theme;

namespace {
const QString kDashboard = QStringLiteral("https://vercel.com/dashboard");
const QString kTokens = QStringLiteral("https://vercel.com/account/tokens");
constexpr QRgb kGreen = 0xff4ae176;
constexpr QRgb kRed = 0xffffb4ab;
constexpr QRgb kAmber = 0xfff59e0b;
constexpr QRgb kLink = 0xffbdc2ff;

QString teamUrl(const QString& slug) { return QStringLiteral("https://vercel.com/") + slug; }

QWidget* pill(const QString& icon, const QString& text, QLabel** label, QWidget* parent)
{
    auto* box = new Panel(parent);
    box->setLook(alpha(kGreen, 0.08), alpha(kGreen, 0.2), 6);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(8, 3, 10, 3);
    row->setSpacing(5);
    row->addWidget(new IconWidget(icon, QColor::fromRgb(kGreen), 12, box));
    auto* l = makeLabel(text, 11, QFont::DemiBold, QColor::fromRgb(kGreen), box);
    row->addWidget(l);
    if (label)
        *label = l;
    return box;
}

// A row that reacts to clicks: for the team rows.
class ClickRow final : public QWidget {
public:
    explicit ClickRow(std::function<void()> onClick, QWidget* parent) : QWidget(parent), m_onClick(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton && m_onClick)
            m_onClick();
    }
    void paintEvent(QPaintEvent*) override
    {
        if (underMouse()) {
            QPainter p(this);
            p.fillRect(rect(), QColor(47, 53, 60, 38));
        }
    }

private:
    std::function<void()> m_onClick;
};
} // namespace

VercelOverviewTab::VercelOverviewTab(UiContext& ui, VercelClient& client, const QString& token, QWidget* parent)
    : QWidget(parent)
    , m_ui(ui)
    , m_client(client)
    , m_token(token)
{
    QueryCache& cache = ui.app.queries;
    m_deployments = cache.use(vercel::deploymentsQuery(client, token));
    m_projects = cache.use(vercel::projectsQuery(client, token));
    m_user = cache.use(vercel::userQuery(client, token));
    m_teams = cache.use(vercel::teamsQuery(client, token));

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(32, 24, 32, 24);
    page->setSpacing(20);

    // Account card.
    auto* account = new SectionPanel(QString(), this);
    auto* accountRow = new QHBoxLayout;
    accountRow->setContentsMargins(24, 18, 24, 18);
    accountRow->setSpacing(14);
    m_avatar = new AvatarWidget(40, QColor::fromRgb(color::accent), QColor::fromRgb(color::primaryDark), Qt::white, 16, account);
    accountRow->addWidget(m_avatar);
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
    accountRow->addLayout(who, 1);
    m_teamsBadge = pill(QStringLiteral("globe"), QString(), &m_teamsBadgeText, account);
    accountRow->addWidget(m_teamsBadge);
    accountRow->addWidget(pill(QStringLiteral("check"), QStringLiteral("Connected"), nullptr, account));
    account->body()->addLayout(accountRow);
    page->addWidget(account);

    // Four figures.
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
        top->addWidget(makeLabel(QString::fromUtf8(c.label).toUpper(), 10, QFont::DemiBold, QColor::fromRgb(color::outline), card));
        top->addStretch();
        auto* icon = new IconWidget(QString::fromLatin1(c.icon), alpha(c.colour, 0.7), 16, card);
        top->addWidget(icon);
        col->addLayout(top);
        auto* value = makeLabel(QStringLiteral("—"), 28, QFont::DemiBold, QColor::fromRgb(color::onSurface), card);
        col->addWidget(value);
        auto* line = makeLabel(QString(), 11, QFont::Normal, QColor::fromRgb(color::outline), card);
        col->addWidget(line);
        card->body()->addLayout(col);
        stats->addWidget(card, 1);
        m_statValue << value;
        m_statLine << line;
        m_statIcon << icon;
    }
    page->addLayout(stats);

    // Recent deployments | today's activity and quick links.
    auto* columns = new QHBoxLayout;
    columns->setSpacing(16);
    auto* recent = new SectionPanel(QStringLiteral("Recent Deployments"), this);
    m_recentTotal = makeLabel(QString(), 10, QFont::Normal, QColor::fromRgb(color::outlineVariant), recent, true);
    recent->header()->addWidget(m_recentTotal);
    m_recentRows = new QVBoxLayout;
    m_recentRows->setSpacing(0);
    recent->body()->addLayout(m_recentRows);
    recent->body()->addStretch();
    columns->addWidget(recent, 2);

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
    for (const char* h : {"6h", "5h", "4h", "3h", "2h", "1h", "now"}) {
        auto* l = makeLabel(QString::fromLatin1(h), 9, QFont::Normal, QColor::fromRgb(color::outlineVariant), activity);
        l->setAlignment(Qt::AlignCenter);
        hours->addWidget(l, 1);
    }
    act->addLayout(hours);
    m_caption = makeLabel(QString(), 11, QFont::Normal, QColor::fromRgb(color::outline), activity);
    act->addWidget(m_caption);
    activity->body()->addLayout(act);
    right->addWidget(activity);

    auto* links = new SectionPanel(QString(), this);
    m_links = new QVBoxLayout;
    m_links->setContentsMargins(20, 16, 20, 16);
    m_links->setSpacing(8);
    links->body()->addLayout(m_links);
    right->addWidget(links);
    right->addStretch();
    columns->addLayout(right, 1);
    page->addLayout(columns);

    m_perProject = new SectionPanel(QStringLiteral("Deployments per Project"), this);
    m_perProject->header()->addWidget(new IconWidget(QStringLiteral("zap"), QColor::fromRgb(color::outlineVariant), 12, m_perProject));
    m_perProjectGrid = new QGridLayout;
    m_perProjectGrid->setSpacing(0);
    m_perProject->body()->addLayout(m_perProjectGrid);
    page->addWidget(m_perProject);

    m_teamsPanel = new SectionPanel(QStringLiteral("Teams"), this);
    m_teamRows = new QVBoxLayout;
    m_teamRows->setSpacing(0);
    m_teamsPanel->body()->addLayout(m_teamRows);
    page->addWidget(m_teamsPanel);
    page->addStretch();

    connect(m_user.get(), &QueryHandle::changed, this, &VercelOverviewTab::syncAccount);
    connect(m_teams.get(), &QueryHandle::changed, this, [this] {
        syncAccount();
        syncTeams();
    });
    connect(m_projects.get(), &QueryHandle::changed, this, &VercelOverviewTab::syncStats);
    connect(m_deployments.get(), &QueryHandle::changed, this, [this] {
        syncStats();
        syncDeployments();
    });
    syncAccount();
    syncStats();
    syncDeployments();
    syncTeams();
}

VercelOverviewTab::~VercelOverviewTab() = default;

void VercelOverviewTab::syncAccount()
{
    const QueryState& u = m_user->state();
    const QJsonObject user = u.data.toObject();
    const QString name = user.value(QStringLiteral("name")).toString();
    const QString username = user.value(QStringLiteral("username")).toString();
    const QString email = user.value(QStringLiteral("email")).toString();
    if (u.isLoading()) {
        m_avatar->setLetter(QStringLiteral("?"));
        m_name->setText(QStringLiteral("Loading..."));
        m_email->setText(QStringLiteral("—"));
    } else {
        const QString source = !name.isEmpty() ? name : email;
        m_avatar->setLetter(source.isEmpty() ? QStringLiteral("?") : source.left(1).toUpper());
        m_name->setText(!name.isEmpty() ? name : !username.isEmpty() ? username : QStringLiteral("Unknown"));
        m_email->setText(email.isEmpty() ? QStringLiteral("No email") : email);
    }
    const QJsonArray teams = m_teams->state().data.toArray();
    const bool showTeams = m_teams->state().isSuccess() && !teams.isEmpty();
    m_teamsBadge->setVisible(showTeams);
    m_teamsBadgeText->setText(vercel::teamsBadgeText(int(teams.size())));

    // Quick links follow the teams.
    clearLayout(m_links);
    m_links->addWidget(makeLabel(QStringLiteral("QUICK LINKS"), 10, QFont::DemiBold, QColor::fromRgb(color::outline)));
    auto addLink = [this](const QString& icon, const QString& text, const QString& url) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(new IconWidget(icon, QColor::fromRgb(kLink), 13));
        row->addWidget(new ExternalLink(text, QUrl(url), nullptr, 12), 1);
        m_links->addLayout(row);
    };
    addLink(QStringLiteral("external-link"), QStringLiteral("Vercel Dashboard"), kDashboard);
    addLink(QStringLiteral("external-link"), QStringLiteral("Account Tokens"), kTokens);
    for (const QJsonValue& t : teams)
        addLink(QStringLiteral("globe"), QStringLiteral("Team: ") + t.toObject().value(QStringLiteral("name")).toString(),
                teamUrl(t.toObject().value(QStringLiteral("slug")).toString()));
}

void VercelOverviewTab::syncStats()
{
    const QueryState& d = m_deployments->state();
    const QJsonArray list = d.data.toArray();
    const qint64 now = m_ui.app.clock.nowMs();
    const vercel::OverviewFigures f = vercel::overviewFigures(list, now, localMidnight(now));

    const QueryState& p = m_projects->state();
    const std::optional<int> projects = p.isLoading() ? std::nullopt : std::optional<int>(int(p.data.toArray().size()));
    const QString latestAge = list.isEmpty() ? QString() : formatTimeAgo(list.first().toObject().value(QStringLiteral("createdAt")), now);
    const auto cards = vercel::statCards(f, projects, d.isLoading(), latestAge);
    for (std::size_t i = 0; i < cards.size(); ++i) {
        m_statValue[int(i)]->setText(cards[i].value);
        m_statLine[int(i)]->setText(cards[i].line);
    }
    static_cast<IconWidget*>(m_statIcon[3])->setIcon(QStringLiteral("circle-alert"), alpha(f.errors > 0 ? kRed : color::outline, 0.7));

    QList<int> heights(f.activityHeights.begin(), f.activityHeights.end());
    m_bars->setBars(heights, {QColor::fromRgb(kGreen)});
    m_caption->setText(vercel::activityCaption(f.today));

    clearLayout(m_perProjectGrid);
    m_perProject->setVisible(!list.isEmpty());
    const int largest = f.perProject.isEmpty() ? 1 : f.perProject.first().count;
    for (int i = 0; i < f.perProject.size(); ++i) {
        const vercel::ProjectCount& pc = f.perProject[i];
        auto* cell = new QWidget;
        cell->setMinimumWidth(180);
        auto* col = new QVBoxLayout(cell);
        col->setContentsMargins(20, 12, 20, 12);
        col->setSpacing(6);
        auto* name = makeLabel(pc.name, 12, QFont::DemiBold, QColor::fromRgb(color::onSurface), cell);
        col->addWidget(name);
        auto* barRow = new QHBoxLayout;
        auto* bar = new ShareBar(6, cell);
        bar->setShare(std::max(8.0, pc.count * 100.0 / largest), QColor::fromRgb(kGreen), QColor::fromRgb(color::success));
        barRow->addWidget(bar, 1);
        barRow->addWidget(makeLabel(QString::number(pc.count), 11, QFont::Normal, QColor::fromRgb(color::outline), cell, true));
        col->addLayout(barRow);
        m_perProjectGrid->addWidget(cell, i / 4, i % 4);
    }
}

void VercelOverviewTab::syncDeployments()
{
    const QueryState& d = m_deployments->state();
    const QJsonArray list = d.data.toArray();
    const qint64 now = m_ui.app.clock.nowMs();
    clearLayout(m_recentRows);
    m_recentTotal->setText(QString::number(list.size()) + QStringLiteral(" total"));
    if (d.isLoading()) {
        m_recentRows->addWidget(new SkeletonRows(m_ui.animations, 5, {0.6, 0.4}, 40));
        return;
    }
    if (list.isEmpty()) {
        auto* empty = makeLabel(QStringLiteral("No deployments yet — push to a linked branch to see it here"), 13, QFont::Normal,
                                QColor::fromRgb(color::outlineVariant));
        empty->setAlignment(Qt::AlignCenter);
        empty->setContentsMargins(24, 28, 24, 28);
        m_recentRows->addWidget(empty);
        return;
    }
    for (qsizetype i = 0; i < std::min<qsizetype>(5, list.size()); ++i) {
        const QJsonObject dep = list.at(i).toObject();
        const QString state = dep.value(QStringLiteral("readyState")).toString();
        const QColor colour(vercel::stateColour(state));
        auto* row = new QWidget;
        auto* r = new QHBoxLayout(row);
        r->setContentsMargins(24, 12, 24, 12);
        r->setSpacing(12);
        auto* dot = new DotWidget(8, row);
        dot->setColour(colour, true);
        r->addWidget(dot, 0, Qt::AlignTop);
        auto* text = new QVBoxLayout;
        text->setSpacing(3);
        auto* top = new QHBoxLayout;
        top->setSpacing(8);
        auto* name = makeLabel(dep.value(QStringLiteral("name")).toString(), 13, QFont::DemiBold,
                               state == u"ERROR" ? colour : QColor::fromRgb(color::onSurface), row);
        top->addWidget(name);
        auto* badge = new BadgeWidget(row);
        badge->set(state == u"ERROR" ? Tone::Error : state == u"BUILDING" ? Tone::Warning : Tone::Ok, state.toUpper());
        top->addWidget(badge);
        top->addStretch();
        text->addLayout(top);
        const QJsonObject meta = dep.value(QStringLiteral("meta")).toObject();
        QString second;
        const QString branch = meta.value(QStringLiteral("githubCommitRef")).toString();
        const QString message = meta.value(QStringLiteral("githubCommitMessage")).toString();
        if (!branch.isEmpty())
            second += branch;
        if (!message.isEmpty())
            second += QStringLiteral(" — ") + message.left(60);
        second += QStringLiteral(" · ") + formatTimeAgo(dep.value(QStringLiteral("createdAt")), now);
        text->addWidget(makeLabel(second, 11, QFont::Normal, QColor::fromRgb(color::outline), row));
        r->addLayout(text, 1);
        const QString host = dep.value(QStringLiteral("url")).toString();
        if (!host.isEmpty())
            r->addWidget(new ExternalLink(QStringLiteral("↗"), QUrl(QStringLiteral("https://") + host), row, 13));
        m_recentRows->addWidget(row);
        if (i + 1 < std::min<qsizetype>(5, list.size()))
            m_recentRows->addWidget(panelRule(nullptr));
    }
}

void VercelOverviewTab::toggleTeam(const QString& teamId)
{
    m_expandedTeam = m_expandedTeam == teamId ? std::nullopt : std::optional<QString>(teamId);
    if (m_expandedTeam) {
        m_members = m_ui.app.queries.use(vercel::teamMembersQuery(m_client, m_token, *m_expandedTeam));
        connect(m_members.get(), &QueryHandle::changed, this, &VercelOverviewTab::syncTeams);
    } else {
        m_members.reset();
    }
    syncTeams();
}

void VercelOverviewTab::syncTeams()
{
    const QJsonArray teams = m_teams->state().data.toArray();
    m_teamsPanel->setVisible(m_teams->state().isSuccess() && !teams.isEmpty());
    clearLayout(m_teamRows);
    for (const QJsonValue& v : teams) {
        const QJsonObject team = v.toObject();
        const QString id = team.value(QStringLiteral("id")).toString();
        const QString name = team.value(QStringLiteral("name")).toString();
        const QString slug = team.value(QStringLiteral("slug")).toString();
        const bool expanded = m_expandedTeam == id;
        auto* row = new ClickRow([this, id] { toggleTeam(id); }, nullptr);
        auto* r = new QHBoxLayout(row);
        r->setContentsMargins(24, 12, 24, 12);
        r->setSpacing(10);
        auto* avatar = new AvatarWidget(28, QColor::fromRgb(color::buttonBorder), QColor::fromRgb(color::outlineVariant),
                                        QColor::fromRgb(color::outline), 11, row);
        avatar->setLetter(name.left(1).toUpper());
        r->addWidget(avatar);
        r->addWidget(makeLabel(name, 13, QFont::Medium, QColor::fromRgb(color::onSurface), row));
        r->addWidget(makeLabel(slug, 11, QFont::Normal, QColor::fromRgb(color::outline), row, true));
        r->addStretch();
        r->addWidget(makeLabel((expanded ? QStringLiteral("▼") : QStringLiteral("▶")) + QStringLiteral(" Members"), 10,
                               QFont::Normal, QColor::fromRgb(color::outlineVariant), row));
        r->addWidget(new ExternalLink(QStringLiteral("↗"), QUrl(teamUrl(slug)), row, 13));
        m_teamRows->addWidget(row);
        if (expanded) {
            auto* block = new Panel;
            block->setLook(QColor(14, 20, 26, 102), Qt::transparent, 0);
            auto* b = new QVBoxLayout(block);
            b->setContentsMargins(24, 8, 24, 12);
            b->setSpacing(4);
            const QJsonArray members = m_members ? m_members->state().data.toArray() : QJsonArray();
            if (members.isEmpty())
                b->addWidget(makeLabel(QStringLiteral("No members or loading..."), 11, QFont::Normal, QColor::fromRgb(color::outlineVariant), block));
            for (const QJsonValue& mv : members) {
                const QJsonObject m = mv.toObject();
                const QString mname = m.value(QStringLiteral("name")).toString();
                const QString shown = mname.isEmpty() ? m.value(QStringLiteral("username")).toString() : mname;
                auto* line = new QHBoxLayout;
                line->setContentsMargins(8, 6, 8, 6);
                line->setSpacing(8);
                auto* ma = new AvatarWidget(24, QColor(189, 194, 255, 38), QColor(189, 194, 255, 38), QColor::fromRgb(kLink), 10, block);
                ma->setLetter(shown.left(1).toUpper());
                line->addWidget(ma);
                line->addWidget(makeLabel(shown, 12, QFont::Medium, QColor::fromRgb(color::onSurface), block));
                line->addSpacing(6);
                line->addWidget(makeLabel(m.value(QStringLiteral("email")).toString(), 10, QFont::Normal,
                                          QColor::fromRgb(color::outlineVariant), block));
                line->addStretch();
                const vercel::RoleBadge role = vercel::roleBadge(m.value(QStringLiteral("role")).toString());
                line->addWidget(makeChip(role.text.toUpper(), role.colour, role.background, 8, false, 4, 2, 6));
                b->addLayout(line);
            }
            m_teamRows->addWidget(block);
        }
        m_teamRows->addWidget(panelRule(nullptr));
    }
}

QStringList VercelOverviewTab::statValues() const
{
    QStringList out;
    for (QLabel* l : m_statValue)
        out << l->text();
    return out;
}

} // namespace corvane
