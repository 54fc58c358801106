/*
 * Fills the Resend overview page from five cached queries: the newest e-mails, today's totals, and
 * the lists of domains, API keys and audiences. The constructor takes the query handles, builds
 * the widgets, subscribes to the queries and then runs every sync method once. From then on data
 * flows one way, from a query's state through the sync methods into the widgets, and any query's
 * change also refreshes the error panel. Figures that have not been read appear as a dash, so they
 * cannot be taken for zero. The accessors at the end read back what the widgets currently show.
 */
#include "overviewtab.h"

#include "core/clock.h"
#include "core/timetext.h"
#include "ui/externallink.h"
#include "ui/list/rowpaint.h"
#include "ui/theme.h"
#include "ui/widgets.h"
#include "providers/kit/listtext.h"
#include "providers/providererror.h"
#include "providers/resend/figures.h"
#include "providers/resend/resendqueries.h"
#include "providers/views/errorpanel.h"
#include "ui/controls.h"
#include "rowlist.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include "providers/resend/key.h"

namespace corvane {

using namespace theme;
using namespace resend;

namespace {
constexpr QRgb kGreen = color::secondary;
constexpr QRgb kRed = color::error;

// The letter spacing is set on the finished label's own font, so the size and weight given to
// makeLabel() are kept and 1 px is added between letters.
QLabel* smallCaps(const QString& text, QWidget* parent)
{
    auto* l = makeLabel(text.toUpper(), 10, QFont::DemiBold, QColor::fromRgb(color::outline), parent);
    QFont f = l->font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    l->setFont(f);
    return l;
}

// The round badge of the header card: a white envelope on an indigo gradient.
class MailBadge final : public QWidget {
public:
    // The fixed square size is what makes the ellipse below a circle.
    explicit MailBadge(QWidget* parent) : QWidget(parent) { setFixedSize(40, 40); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme::diagonalGradient(rect(), QColor::fromRgb(color::accent), QColor::fromRgb(color::primaryDark)));
        p.drawEllipse(rect());
        // The tile's own background is transparent, so only the envelope is added on top of the
        // gradient.
        rowpaint::tile(p, rect(), 20, Qt::transparent, QStringLiteral("mail"), QColor::fromRgb(color::white),
                       18);
    }
};

void setBadge(QLabel* badge, const QString& text, QRgb colour)
{
    badge->setText(text);
    styleChip(badge, chip::tinted(QColor::fromRgb(colour), 0.08, 0.2, 6, 4, 10));
}
} // namespace

namespace resendoverview {

// One figure with its caption and icon. It shows a dash from the start, so a card that has not
// been set makes no claim about the day.
class StatCard final : public SectionPanel {
public:
    StatCard(const QString& label, const QString& icon, QWidget* parent) : SectionPanel(QString(), parent)
    {
        auto* box = new QVBoxLayout;
        box->setContentsMargins(24, 20, 24, 20);
        box->setSpacing(10);
        auto* top = new QHBoxLayout;
        top->addWidget(smallCaps(label, this));
        top->addStretch();
        m_icon = new IconWidget(icon, QColor::fromRgb(color::accentLight), 16, this);
        top->addWidget(m_icon);
        box->addLayout(top);
        m_value = makeLabel(QStringLiteral("—"), 28, QFont::DemiBold, QColor::fromRgb(color::onSurface), this);
        box->addWidget(m_value);
        body()->addLayout(box);
    }
    // The accent colours only the icon, at 70 % opacity; the number keeps its own colour, whatever
    // the figure means.
    void set(const QString& value, QRgb accent)
    {
        m_value->setText(value);
        m_icon->setIcon(m_icon->iconName(), alpha(accent, 0.7));
    }
    QString value() const { return m_value->text(); }

private:
    IconWidget* m_icon;
    QLabel* m_value;
};

// A name at the left and a note or chip at the right, with the rule under it.
class NameRow final : public QWidget {
public:
    explicit NameRow(QWidget* parent) : QWidget(parent)
    {
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        auto* row = new QHBoxLayout;
        row->setContentsMargins(24, 10, 24, 10);
        m_name = makeLabel(QString(), 13, QFont::Medium, QColor::fromRgb(color::onSurface), this);
        row->addWidget(m_name, 1);
        m_right = new QLabel(this);
        row->addWidget(m_right);
        col->addLayout(row);
        col->addWidget(panelRule(this));
    }
    // Sets font and style along with the text, so the right-hand label depends on nothing that was
    // shown in it before. API keys and audiences use this form, domains the chip below.
    void setNote(const QString& name, const QString& note)
    {
        m_name->setText(name);
        m_right->setText(note);
        m_right->setFont(sans(11));
        styleText(m_right, QColor::fromRgb(color::outlineVariant));
    }
    void setChip(const QString& name, const StatusStyle& s)
    {
        m_name->setText(name);
        m_right->setText(s.text.toUpper());
        m_right->setFont(sans(9, QFont::Bold));
        styleChip(m_right, chip::state(fromCss(s.colour), fromCss(s.background), 2, 8));
    }

private:
    QLabel* m_name;
    QLabel* m_right;
};

} // namespace resendoverview

using resendoverview::NameRow;
using resendoverview::StatCard;

// The widgets must all exist before the first sync call or subscription, because the sync methods
// use the labels, cards and row pools without checking them.
ResendOverviewTab::ResendOverviewTab(UiContext& ui, ResendClient& client, const QString& token, QWidget* parent)
    : QWidget(parent)
    , m_ui(ui)
{
    setObjectName(QStringLiteral("resend-overview"));
    QueryCache& q = ui.app.queries;
    m_emails = q.use(emailsQuery(client, token, kOverviewLimit));
    m_today = q.use(todayQuery(client, token, ui.app.clock));
    m_domains = q.use(domainsQuery(client, token));
    m_keys = q.use(apiKeysQuery(client, token));
    m_audiences = q.use(audiencesQuery(client, token));

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(32, 28, 32, 28);
    page->setSpacing(24);
    // A retry asks again only for the queries that are in error; the others keep their data and
    // cause no request.
    m_error = new ProviderErrorPanel(resend::providerInfo(), std::nullopt, [this] {
        for (QueryHandle* h : handles())
            if (h->state().isError())
                h->refetch();
    }, this);
    page->addWidget(m_error);
    page->addWidget(buildHeader());
    page->addWidget(buildBanner());
    page->addLayout(buildStats());
    page->addLayout(buildActivityAndLinks());
    page->addLayout(buildLists());
    page->addStretch();

    onQueryChange(m_emails.get(), this, [this] { syncActivity(); syncErrors(); });
    // Today's totals feed the header as well as the cards, since the badge and the bounce banner
    // are derived from them.
    onQueryChange(m_today.get(), this, [this] { syncStats(); syncHeader(); syncErrors(); });
    // The three lists share one handler: each has its rows in syncLists() and its count in the
    // header line.
    for (QueryHandle* h : {m_domains.get(), m_keys.get(), m_audiences.get()})
        onQueryChange(h, this, [this] { syncLists(); syncHeader(); syncErrors(); });
    // Draws what the queries hold at this moment, which may be nothing yet. In that case the cards
    // show dashes, and the badge and banner stay hidden.
    syncStats();
    syncActivity();
    syncLists();
    syncErrors();
    syncHeader();
}

// Stands after the definition of NameRow: destroying a unique_ptr needs the full type it points
// to, and the row pools are held that way.
ResendOverviewTab::~ResendOverviewTab() = default;

// The order is also a ranking: syncErrors() reports the first failure it meets here, so an e-mail
// error comes before one of the audiences.
QList<QueryHandle*> ResendOverviewTab::handles() const
{
    return {m_emails.get(), m_today.get(), m_domains.get(), m_keys.get(), m_audiences.get()};
}

// Lays out the badge, the title and the count line. The counts and the state badge are created
// empty; syncHeader() supplies their text and decides whether the badge is seen.
QWidget* ResendOverviewTab::buildHeader()
{
    auto* card = new SectionPanel(QString(), this);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(24, 20, 24, 20);
    row->setSpacing(14);
    row->addWidget(new MailBadge(card));
    auto* text = new QVBoxLayout;
    text->setSpacing(4);
    text->addWidget(makeLabel(QStringLiteral("Resend Overview"), 15, QFont::DemiBold, QColor::fromRgb(color::onSurface), card));
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    line->addWidget(new IconWidget(QStringLiteral("key"), QColor::fromRgb(color::outline), 12, card));
    m_counts = makeLabel(QString(), 12, QFont::Normal, QColor::fromRgb(color::outline), card);
    line->addWidget(m_counts);
    line->addStretch();
    text->addLayout(line);
    row->addLayout(text, 1);
    m_badge = new QLabel(card);
    m_badge->setFont(sans(11, QFont::DemiBold));
    row->addWidget(m_badge, 0, Qt::AlignVCenter);
    card->body()->addLayout(row);
    return card;
}

QWidget* ResendOverviewTab::buildBanner()
{
    m_banner = new Panel(this);
    m_banner->setLook(alpha(kRed, 0.08), alpha(kRed, 0.2), 8);
    auto* row = new QHBoxLayout(m_banner);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(10);
    row->addWidget(new IconWidget(QStringLiteral("circle-alert"), QColor::fromRgb(kRed), 15, m_banner));
    m_bannerText = makeLabel(QString(), 13, QFont::Normal, QColor::fromRgb(kRed), m_banner);
    // Needed for the bold tags that syncHeader() writes around the rate. Anything put into this
    // label is read as markup.
    m_bannerText->setTextFormat(Qt::RichText);
    row->addWidget(m_bannerText, 1);
    // Hidden until syncHeader() finds a bounce warning in totals that were really read.
    m_banner->hide();
    return m_banner;
}

// The order of the cards is a contract: syncStats() addresses them as m_stats[0] to m_stats[3],
// and statValues() returns them in the same order.
QLayout* ResendOverviewTab::buildStats()
{
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    const QList<QPair<QString, QString>> cards{{QStringLiteral("Sent Today"), QStringLiteral("trending-up")},
                                               {QStringLiteral("Delivered"), QStringLiteral("mail")},
                                               {QStringLiteral("Opened"), QStringLiteral("zap")},
                                               {QStringLiteral("Bounced"), QStringLiteral("circle-alert")}};
    for (const auto& [label, icon] : cards) {
        auto* card = new StatCard(label, icon, this);
        m_stats.append(card);
        row->addWidget(card, 1);
    }
    return row;
}

// Two panels of equal width: the activity bars with their captions, and the links. The bars are
// empty until syncActivity() sets them.
QLayout* ResendOverviewTab::buildActivityAndLinks()
{
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    auto* activity = new SectionPanel(QString(), this);
    auto* a = new QVBoxLayout;
    a->setContentsMargins(24, 20, 24, 20);
    a->setSpacing(12);
    // The bars cover the newest e-mails, the oldest of them lumped into "6h+": the title says that, not "6 hours".
    a->addWidget(smallCaps(QStringLiteral("Activity (newest emails, by hour)"), activity));
    m_bars = new BarsWidget(40, 3, 3, activity);
    a->addWidget(m_bars);
    auto* labels = new QHBoxLayout;
    // The captions come from the same activityLabels() that syncActivity() uses for the tips, so
    // both name an hour alike. Equal stretch shares the width evenly among them.
    for (const QString& text : activityLabels()) {
        auto* label = makeLabel(text, 9, QFont::Normal, QColor::fromRgb(color::outlineVariant), activity);
        label->setAlignment(Qt::AlignCenter);
        labels->addWidget(label, 1);
    }
    a->addLayout(labels);
    activity->body()->addLayout(a);
    row->addWidget(activity, 1);

    auto* links = new SectionPanel(QString(), this);
    auto* l = new QVBoxLayout;
    l->setContentsMargins(24, 20, 24, 20);
    l->setSpacing(8);
    l->addWidget(smallCaps(QStringLiteral("Quick Links"), links));
    const QList<QPair<QString, QString>> targets{{QStringLiteral("Resend Dashboard"), QStringLiteral("https://resend.com/overview")},
                                                 {QStringLiteral("API Keys"), QStringLiteral("https://resend.com/api-keys")},
                                                 {QStringLiteral("Domains"), QStringLiteral("https://resend.com/domains")},
                                                 {QStringLiteral("Audiences"), QStringLiteral("https://resend.com/audience")},
                                                 {QStringLiteral("Docs"), QStringLiteral("https://resend.com/docs")}};
    for (const auto& [text, url] : targets) {
        auto* link = new ExternalLink(QStringLiteral("↗ ") + text, QUrl(url), links, 12);
        styleText(link, QColor::fromRgb(color::accentLight));
        l->addWidget(link);
    }
    links->body()->addLayout(l);
    row->addWidget(links, 1);
    return row;
}

QLayout* ResendOverviewTab::buildLists()
{
    auto* col = new QVBoxLayout;
    col->setSpacing(16);
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    // Builds one titled panel with its empty text and its row pool. The label and the pool are
    // passed back through the parameters, because the sync methods need them later as members.
    auto panel = [this](const QString& title, QLabel** empty, const QString& emptyText,
                        std::unique_ptr<WidgetPool<NameRow>>& pool) {
        auto* p = new SectionPanel(title, this);
        *empty = makeLabel(emptyText, 13, QFont::Normal, QColor::fromRgb(color::outlineVariant), p);
        (*empty)->setAlignment(Qt::AlignCenter);
        (*empty)->setContentsMargins(24, 24, 24, 24);
        p->body()->addWidget(*empty);
        // The pool calls this when it needs a new row. The row goes into the panel's body after
        // the empty text, which was added first.
        pool = std::make_unique<WidgetPool<NameRow>>([p] {
            auto* r = new NameRow(p);
            p->body()->addWidget(r);
            return r;
        });
        return p;
    };
    // Aligned to the top, each panel keeps its own height, so a short list is not stretched to
    // match a long one beside it.
    row->addWidget(panel(QStringLiteral("Domains"), &m_domainsEmpty, QStringLiteral("No domains configured"), m_domainRows), 1, Qt::AlignTop);
    row->addWidget(panel(QStringLiteral("API Keys"), &m_keysEmpty, QStringLiteral("No API keys found"), m_keyRows), 1, Qt::AlignTop);
    col->addLayout(row);
    // Audiences have no empty text, as the whole panel disappears instead. The helper still makes
    // a label, so a local takes it and it is hidden for good; the panel remains its owner.
    QLabel* unused = nullptr;
    m_audiencesPanel = panel(QStringLiteral("Audiences"), &unused, QString(), m_audienceRows);
    unused->hide();
    col->addWidget(m_audiencesPanel);
    return col;
}

void ResendOverviewTab::syncHeader()
{
    // A list not read yet is "—", never "0 API keys"; a part says so.
    const auto size = [](QueryHandle* h, auto list) -> Count {
        // The second argument only carries the list's type, as its contents are not read. No data
        // gives an empty Count, which is different from a count of 0; a part of 100 keys gives
        // {100, true}.
        if (!h->state().hasData)
            return {};
        return {h->state().value<decltype(list)>().size(), h->state().isPartial()};
    };
    m_counts->setText(countsLine(size(m_keys.get(), QList<ApiKey>()), size(m_domains.get(), QList<Domain>()),
                                 size(m_audiences.get(), QList<Audience>())));
    const QList<QueryHandle*> all = handles();
    // One error among the five queries is enough, even if that query still holds older data.
    const bool failed = std::any_of(all.begin(), all.end(), [](QueryHandle* h) { return h->state().error.has_value(); });
    const QueryState& t = m_today->state();
    // Computed even when nothing has been read; the visibility of the badge and the banner depends
    // on hasData, so such figures are not shown.
    const Figures f = figuresOf(t.value<TodayTotals>());
    // A page that cannot read its data says so in the error panel, never "Operational".
    m_badge->setVisible(t.hasData && (!failed || f.bounceWarning));
    // With the totals read, a failed query hides "Operational" but not a bounce warning, which
    // still holds for the data at hand. The text is set even while the badge is hidden, so
    // badgeText() has to check the visibility.
    if (f.bounceWarning)
        setBadge(m_badge, oneDecimal(f.bounceRate) + QStringLiteral("% bounce"), kRed);
    else
        setBadge(m_badge, QStringLiteral("Operational"), kGreen);
    // The banner ignores failures of the other queries. Whether to warn is decided in figuresOf();
    // the 4% in the sentence is fixed wording and takes no part in that decision.
    m_banner->setVisible(t.hasData && f.bounceWarning);
    m_bannerText->setText(QStringLiteral("Bounce rate: <b>") + oneDecimal(f.bounceRate) + QStringLiteral("%</b> — Resend limit: 4%"));
}

// All four figures come from one set of totals, so a single capped flag marks them all as
// incomplete together.
void ResendOverviewTab::syncStats()
{
    const QueryState& t = m_today->state();
    const Figures f = figuresOf(t.value<TodayTotals>());
    const TodayTotals& totals = t.value<TodayTotals>();
    // Unknown figures stay "—": a failed read is not a quiet day. A count that stopped at its bound says so.
    auto shown = [&](qint64 v) { return listtext::figure(t.hasData ? Count{v, totals.capped} : Count{}); };
    m_stats[0]->set(shown(f.sent), color::accentLight);
    m_stats[1]->set(shown(f.delivered), kGreen);
    m_stats[2]->set(shown(f.opened), color::accentLight);
    // The icon turns red from the first bounce on, independent of the bounce rate that triggers
    // the banner: 1 bounce is red, 0 is the muted outline colour.
    m_stats[3]->set(shown(f.bounced), f.bounced > 0 ? kRed : color::outline);
}

// Sorts the e-mails into bars relative to the current time. The bars are fixed between two calls,
// and the next call moves older e-mails along even if the list is the same.
void ResendOverviewTab::syncActivity()
{
    const auto counts = activityCounts(m_emails->value<QList<Email>>(), m_ui.app.clock.nowMs());
    QList<QColor> colours;
    for (const QString& c : activityColours())
        colours.append(fromCss(c));
    m_bars->setBars(activityHeights(counts), colours);
    // Only the tips are taken from this series; the heights were set just above from the same
    // counts.
    m_bars->setTips(barSeries(QList<int>(counts.begin(), counts.end()), activityLabels(), QStringLiteral("email"),
                              QStringLiteral("emails")).tips);
}

// Each list goes through the same steps: ask the pool for as many rows as there are records, then
// write every row. Rows may be reused, so skipping one could leave a former record's text in it.
void ResendOverviewTab::syncLists()
{
    const auto& domains = m_domains->value<QList<Domain>>();
    const QList<NameRow*>& dRows = m_domainRows->show(domains.size());
    for (qsizetype i = 0; i < domains.size(); ++i)
        dRows[i]->setChip(domains[i].name, domainStatus(domains[i].status));
    // The empty text needs a finished read as well as an empty list. Before the first answer the
    // panel shows neither rows nor a claim that there are no domains.
    m_domainsEmpty->setVisible(domains.isEmpty() && m_domains->state().hasData);

    const auto& keys = m_keys->value<QList<ApiKey>>();
    const QList<NameRow*>& kRows = m_keyRows->show(keys.size());
    for (qsizetype i = 0; i < keys.size(); ++i)
        kRows[i]->setNote(keys[i].name, localDate(keys[i].created_at));
    m_keysEmpty->setVisible(keys.isEmpty() && m_keys->state().hasData);

    const auto& audiences = m_audiences->value<QList<Audience>>();
    const QList<NameRow*>& aRows = m_audienceRows->show(audiences.size());
    // A known count of 0 reads "0 members"; a count that was not delivered is a dash.
    for (qsizetype i = 0; i < audiences.size(); ++i)
        aRows[i]->setNote(audiences[i].name, audiences[i].member_count
                                                  ? QString::number(*audiences[i].member_count) + QStringLiteral(" members")
                                                  : QStringLiteral("—"));
    // Unlike the other two panels, this one is absent both before the first read and when there
    // are no audiences.
    m_audiencesPanel->setVisible(!audiences.isEmpty());
}

// Only one failure is shown at a time. If domains and API keys both fail, the domains' error
// appears, because handles() lists them first; once it is gone, the next call shows the keys'
// error.
void ResendOverviewTab::syncErrors()
{
    std::optional<Error> failure;
    qint64 lastGood = 0;
    for (QueryHandle* h : handles()) {
        if (!failure && h->state().error) {
            failure = h->state().error;
            // The time belongs to the failing query itself, not to the newest data on the page. 0
            // stands for a query that never delivered anything.
            lastGood = h->state().hasData ? h->state().dataUpdatedAt : 0;
        }
    }
    m_error->setVisible(failure.has_value());
    if (failure) {
        m_error->setFailure(failure);
        m_error->setNote(staleNote(lastGood, m_ui.app.clock.nowMs()));
    }
}

QStringList ResendOverviewTab::statValues() const
{
    QStringList out;
    for (const StatCard* c : m_stats)
        out.append(c->value());
    return out;
}

// isVisibleTo() tells whether the badge would show if the tab did, so the answer is also right
// while the tab itself is hidden. A hidden badge gives an empty text, although its label still
// holds one.
QString ResendOverviewTab::badgeText() const { return m_badge->isVisibleTo(this) ? m_badge->text() : QString(); }

QString ResendOverviewTab::countsText() const { return m_counts->text(); }

bool ResendOverviewTab::bannerShown() const { return m_banner->isVisibleTo(this); }

QString ResendOverviewTab::bannerText() const { return m_bannerText->text(); }

QList<int> ResendOverviewTab::barHeights() const { return m_bars->percents(); }

bool ResendOverviewTab::audiencesShown() const { return m_audiencesPanel->isVisibleTo(this); }

} // namespace corvane
