/*
 * Shows one project in full and keeps that view in step with four cached queries: the project
 * itself, its domains, its environment variables and its webhooks. The constructor takes the query
 * handles, builds the widgets once, and only then subscribes, because each query's answer leads to
 * a sync method that writes straight into those widgets. The project's answer fills the head, the
 * info chips and the latest deployments; the other three each fill one box. Boxes draw their
 * records through pools of reusable row widgets, so a new answer rewrites existing rows instead of
 * rebuilding the panel. A box without rows can show a placeholder text.
 */
#include "projectdetail.h"
#include "providers/kit/listtext.h"

#include "core/query/querycache.h"
#include "core/timetext.h"
#include "core/views/button.h"
#include "core/views/externallink.h"
#include "core/views/icons.h"
#include "core/views/theme.h"
#include "core/views/widgets.h"
#include "providers/vercel/deployments.h"
#include "providers/vercel/overview.h"
#include "providers/vercel/projects.h"
#include "providers/vercel/vercelqueries.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace corvane {

using namespace theme;

namespace projects {

namespace {
// Background and text colour that chips start with; the rows also use them for chips whose look
// does not depend on the record.
const QString kFaint = cssRgba(color::white, 0.04);
const QString kMuted = cssHex(color::outlineVariant);

// Chips that follow a list of texts, reused in place.
class ChipList final : public QWidget {
public:
    // The text size is fixed here for the whole list, as chips are made later, inside set().
    ChipList(qreal px, QWidget* parent) : QWidget(parent), m_px(px)
    {
        m_row = new QHBoxLayout(this);
        m_row->setContentsMargins(0, 0, 0, 0);
        m_row->setSpacing(4);
    }
    // One chip per (text, colour, background); a background "none" gives plain text.
    void set(const QList<std::array<QString, 3>>& chips)
    {
        // Chips are added only when this list needs more than any before it, and are not removed.
        // Going from three texts to one makes nothing new: chip 0 is rewritten, chips 1 and 2 are
        // hidden and wait for a longer list.
        while (m_chips.size() < chips.size()) {
            m_chips.append(makeChip(QString(), kMuted, kFaint, m_px));
            // Adding the chip to the row also gives it this widget as parent. That has to come
            // before the setVisible() below, since a widget shown without a parent opens as a
            // window of its own.
            m_row->addWidget(m_chips.last());
        }
        for (qsizetype i = 0; i < m_chips.size(); ++i) {
            m_chips[i]->setVisible(i < chips.size());
            // Only the chips in use are rewritten; reading chips[i] for a hidden one would run
            // past the end of the list.
            if (i < chips.size())
                setChip(m_chips[i], chips[i][0], chips[i][1], chips[i][2] == u"none" ? QStringLiteral("transparent") : chips[i][2]);
        }
    }

private:
    qreal m_px;
    QHBoxLayout* m_row;
    QList<QLabel*> m_chips;
};
} // namespace

// An icon, a label and a value (with an optional link) in a small rounded box.
class InfoChip final : public Panel {
public:
    // The value and the link start out empty; set() fills both and may be called again for each
    // new answer.
    InfoChip(const QString& icon, const QString& label, QWidget* parent) : Panel(parent)
    {
        setLook(withAlpha(color::card, 153), QColor::fromRgb(color::line), 8);
        auto* r = new QHBoxLayout(this);
        r->setContentsMargins(12, 6, 12, 6);
        r->setSpacing(6);
        r->addWidget(new IconWidget(icon, QColor::fromRgb(color::outline), 12, this));
        r->addWidget(makeLabel(label, 11, QFont::Normal, QColor::fromRgb(color::outline), this));
        m_value = makeLabel(QString(), 11, QFont::Normal, QColor::fromRgb(color::onSurface), this, true);
        r->addWidget(m_value);
        m_link = new ExternalLink(QStringLiteral("↗"), QUrl(), this, 11);
        r->addWidget(m_link);
    }
    void set(const QString& value, const QString& colour, const QString& link = {})
    {
        m_value->setText(value);
        setLabelColour(m_value, QColor(colour));
        // Without a link the arrow is hidden, so the chip is plain text. The address is still
        // overwritten, and an earlier project's link cannot linger behind the arrow.
        m_link->setVisible(!link.isEmpty());
        m_link->setUrl(QUrl(link));
    }

private:
    QLabel* m_value;
    ExternalLink* m_link;
};

// A titled box of rows with a text of its own while it has none (empty, loading or failed).
class ListBox final : public SectionPanel {
public:
    // Rows get a layout of their own ahead of the placeholder, so rows added later still land
    // above it. The stretch at the end takes up spare height and keeps the content at the top of
    // the box.
    ListBox(const QString& title, QWidget* parent) : SectionPanel(title, parent)
    {
        m_rows = new QVBoxLayout;
        m_rows->setContentsMargins(0, 4, 0, 4);
        m_rows->setSpacing(0);
        body()->addLayout(m_rows);
        m_placeholder = makeLabel(QString(), 11, QFont::Normal, QColor::fromRgb(color::outlineVariant), this);
        m_placeholder->setAlignment(Qt::AlignCenter);
        m_placeholder->setWordWrap(true);
        m_placeholder->setContentsMargins(6, 14, 6, 14);
        m_placeholder->hide();
        body()->addWidget(m_placeholder);
        body()->addStretch();
    }
    // Row pools add their widgets here rather than to body(), where they would end up below the
    // placeholder and the stretch.
    QVBoxLayout* rows() const { return m_rows; }
    // The text shown instead of rows; none hides it. A failure is drawn in red.
    void setPlaceholder(const QString& text, bool failure = false)
    {
        // The flag only picks the colour; whether the label shows depends on the text alone.
        // Passing a failure with an empty text therefore just hides it.
        m_placeholder->setText(text);
        m_placeholder->setVisible(!text.isEmpty());
        setLabelColour(m_placeholder, QColor::fromRgb(failure ? color::error : color::outlineVariant));
    }
    // Asks isHidden() rather than isVisible(), so the answer does not depend on whether the window
    // around the box is on screen.
    QString placeholder() const { return m_placeholder->isHidden() ? QString() : m_placeholder->text(); }

private:
    QVBoxLayout* m_rows;
    QLabel* m_placeholder;
};

// One deployment on one line: state dot, title, state badge and age. It holds no record, only the
// labels that set() rewrites, which is what lets a pool hand the same row to another deployment.
class LatestRow final : public QWidget {
public:
    explicit LatestRow(QWidget* parent) : QWidget(parent)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 8, 14, 8);
        row->setSpacing(8);
        m_dot = new DotWidget(6, this);
        row->addWidget(m_dot);
        m_title = makeLabel(QString(), 11, QFont::DemiBold, QColor::fromRgb(color::onSurface), this);
        // An explicit minimum overrides the one a label derives from its text, so a long title can
        // be squeezed instead of widening the whole panel.
        m_title->setMinimumWidth(10);
        row->addWidget(m_title, 1);
        m_badge = makeChip(QString(), kMuted, kFaint, 8);
        row->addWidget(m_badge);
        m_age = makeLabel(QString(), 9, QFont::Normal, QColor::fromRgb(color::outlineVariant), this, true);
        row->addWidget(m_age);
    }
    // The caller passes the present time, so the rows filled in one pass measure their ages from
    // the same instant.
    void set(const vercel::Deployment& d, qint64 now)
    {
        const QString colour = vercel::stateColour(d.readyState);
        m_dot->setColour(QColor(colour), false);
        // The title falls back in steps: the message from the deployment's metadata, then its
        // name, then the fixed word "Deploy".
        QString title = d.meta.message();
        if (title.isEmpty())
            title = d.name.isEmpty() ? QStringLiteral("Deploy") : d.name;
        m_title->setText(title);
        // The title takes the state's colour only for ERROR. The other branch must set the normal
        // colour again, because a reused row may still be red from the deployment it showed
        // before.
        setLabelColour(m_title, d.readyState == u"ERROR" ? QColor(colour) : QColor::fromRgb(color::onSurface));
        setChip(m_badge, d.readyState.toUpper(), colour, vercel::stateStyle(d.readyState).background);
        // Without a creation time there is nothing to subtract from, so a dash stands in for the
        // age.
        m_age->setText(d.createdAt.ms ? vercel::formatAgeShort(now - *d.createdAt.ms) : QStringLiteral("—"));
    }

private:
    DotWidget* m_dot;
    QLabel* m_title;
    QLabel* m_badge;
    QLabel* m_age;
};

// One domain on one line: name, an optional git branch, whether it is verified, and a link that
// opens it.
class DomainRow final : public QWidget {
public:
    explicit DomainRow(QWidget* parent) : QWidget(parent)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 6, 14, 6);
        row->setSpacing(6);
        m_name = makeLabel(QString(), 12, QFont::Normal, QColor::fromRgb(color::onSurfaceVariant), this, true);
        row->addWidget(m_name, 1);
        m_branch = makeChip(QString(), kMuted, kFaint, 8, true);
        row->addWidget(m_branch);
        m_state = makeChip(QString(), kMuted, kFaint, 8);
        row->addWidget(m_state);
        m_link = new ExternalLink(QStringLiteral("↗"), QUrl(), this, 11);
        row->addWidget(m_link);
    }
    void set(const vercel::Domain& d)
    {
        m_name->setText(d.name);
        // A branch that is absent and one that is present but empty are treated alike: the chip is
        // hidden, and value_or() below keeps the text valid in both cases.
        m_branch->setVisible(d.gitBranch.has_value() && !d.gitBranch->isEmpty());
        setChip(m_branch, d.gitBranch.value_or(QString()), kMuted, kFaint);
        if (d.verified)
            setChip(m_state, QStringLiteral("verified"), cssHex(color::secondary),
                    cssRgba(color::secondary, 0.1));
        else
            setChip(m_state, QStringLiteral("pending"), cssHex(color::warning), cssRgba(color::warning, 0.1));
        // The name is taken to be a bare host name, so the scheme is put in front to make it a
        // full address.
        m_link->setUrl(QUrl(QStringLiteral("https://") + d.name));
    }

private:
    QLabel* m_name;
    QLabel* m_branch;
    QLabel* m_state;
    ExternalLink* m_link;
};

// One environment variable on one line: key, value, type and the targets it applies to. The value
// is shown only on request, which the panel passes in with each set().
class EnvRow final : public QWidget {
public:
    explicit EnvRow(QWidget* parent) : QWidget(parent)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 6, 14, 6);
        row->setSpacing(6);
        m_key = makeLabel(QString(), 11, QFont::DemiBold, QColor::fromRgb(color::onSurface), this, true);
        row->addWidget(m_key);
        m_value = makeLabel(QString(), 10, QFont::Normal, QColor::fromRgb(color::outline), this);
        row->addWidget(m_value);
        m_type = makeChip(QString(), kMuted, kFaint, 7);
        row->addWidget(m_type);
        row->addStretch();
        m_targets = new ChipList(7, this);
        row->addWidget(m_targets);
    }
    void set(const vercel::EnvVar& e, bool reveal)
    {
        m_key->setText(e.key);
        m_value->setVisible(reveal);
        // The value is cut to 20 so that a long one cannot push the type and target chips out of
        // the row.
        m_value->setText(QStringLiteral("= ") + vercel::cutText(e.value, 20));
        setChip(m_type, vercel::envTypeShort(e.type).toUpper(), kMuted, kFaint);
        QList<std::array<QString, 3>> chips;
        // Each target becomes one (text, colour, background) triple for ChipList. Production has a
        // colour of its own and the other targets share a second one, so a variable that reaches
        // production stands out.
        for (const QString& t : e.target) {
            const bool production = t == u"production";
            chips.append({vercel::envTargetShort(t).toUpper(),
                          production ? cssHex(color::secondary) : cssHex(color::accentLight),
                          production ? cssRgba(color::secondary, 0.08) : cssRgba(color::accentLight, 0.08)});
        }
        m_targets->set(chips);
    }

private:
    QLabel* m_key;
    QLabel* m_value;
    QLabel* m_type;
    ChipList* m_targets;
};

// One webhook on one line: its address and the events it listens to. The dot's colour is set once
// here, as nothing in set() depends on a state.
class HookRow final : public QWidget {
public:
    explicit HookRow(QWidget* parent) : QWidget(parent)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 8, 14, 8);
        row->setSpacing(6);
        auto* dot = new DotWidget(6, this);
        dot->setColour(QColor::fromRgb(color::secondary), false);
        row->addWidget(dot);
        // The address gives way to the event chips; cut, it is whole in its tooltip.
        m_url = makeElidedLabel(QString(), 11, QFont::Normal, QColor::fromRgb(color::onSurfaceVariant), this, true);
        // The address may be shortened, but not below this width, however many event chips stand
        // beside it.
        m_url->setMinimumWidth(120);
        row->addWidget(m_url, 1);
        m_events = new ChipList(7, this);
        row->addWidget(m_events);
    }
    void set(const vercel::Webhook& h)
    {
        m_url->setText(h.url);
        QList<std::array<QString, 3>> chips;
        // A text that begins with a plus sign gets "none" as its background, which ChipList::set()
        // turns into transparent, so it reads as plain text next to the real chips.
        for (const QString& c : vercel::webhookChips(h.events))
            chips.append({c, kMuted, c.startsWith(u'+') ? QStringLiteral("none") : kFaint});
        m_events->set(chips);
    }

private:
    QLabel* m_url;
    ChipList* m_events;
};

} // namespace projects

using namespace projects;

namespace {
// Makes a pool whose new rows are children of the given box and go to the end of its row layout.
// Widget order thus follows creation order, which is why rows[i] in the sync methods can stand for
// the i-th record. The box is captured as a bare pointer and must exist whenever the pool makes a
// row.
template <class Row> std::unique_ptr<WidgetPool<Row>> rowsOf(ListBox* box)
{
    return std::make_unique<WidgetPool<Row>>([box] {
        auto* row = new Row(box);
        box->rows()->addWidget(row);
        return row;
    });
}
} // namespace

ProjectDetail::ProjectDetail(UiContext& ui, VercelClient& client, const QString& token, const QString& id,
                             std::function<void()> close, QWidget* parent)
    : QWidget(parent)
    , m_ui(ui)
    , m_id(id)
{
    setObjectName(QStringLiteral("project-detail"));
    // A plain QWidget subclass does not paint a style sheet background unless this attribute is
    // set.
    setAttribute(Qt::WA_StyledBackground);
    stylePanel(this, panel::unfoldedCard());
    QueryCache& cache = ui.app.queries;
    // The handles are held for the life of the panel. The token and the client go into the query
    // descriptions only; the panel itself keeps just the id.
    m_project = cache.use(vercel::projectQuery(client, token, id));
    m_domains = cache.use(vercel::projectDomainsQuery(client, token, id));
    m_env = cache.use(vercel::projectEnvQuery(client, token, id));
    m_hooks = cache.use(vercel::projectWebhooksQuery(client, token, id));

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(32, 24, 32, 24);
    col->setSpacing(20);
    col->addLayout(buildHead(std::move(close)));
    m_error = makeLabel(QString(), 11, QFont::Normal, QColor::fromRgb(color::error), this);
    m_error->setWordWrap(true);
    col->addWidget(m_error);
    col->addLayout(buildInfo());
    m_latest = new ListBox(QStringLiteral("Latest Deployments"), this);
    m_latestRows = rowsOf<LatestRow>(m_latest);
    col->addWidget(m_latest);
    col->addLayout(buildPair());
    m_hookBox = new ListBox(QStringLiteral("Webhooks (0)"), this);
    m_hookRows = rowsOf<HookRow>(m_hookBox);
    col->addWidget(m_hookBox);

    // Subscribing comes after the last widget is made, since the sync methods use the labels,
    // boxes and pools without testing them for null.
    onQueryChange(m_project.get(), this, [this] { syncProject(); });
    onQueryChange(m_domains.get(), this, [this] { syncDomains(); });
    onQueryChange(m_env.get(), this, [this] { syncEnv(); });
    onQueryChange(m_hooks.get(), this, [this] { syncHooks(); });
    // A first pass by hand draws whatever the queries hold now, be it loading, cached data or an
    // error, without waiting for a change.
    syncProject();
    syncDomains();
    syncEnv();
    syncHooks();
}

// Defined here because the header only forward-declares the query handle and the row types, and a
// unique_ptr needs the complete type where it is destroyed.
ProjectDetail::~ProjectDetail() = default;

// Builds the icon tile, the name with its framework and Node chips, and the close button. The
// labels start empty and are filled by syncHead().
QLayout* ProjectDetail::buildHead(std::function<void()> close)
{
    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    auto* tile =
        new AvatarWidget(40, QColor::fromRgb(color::buttonBorder), QColor::fromRgb(color::outlineVariant),
                         QColor::fromRgb(color::white), 1, this);
    auto* tileIcon = new IconWidget(QStringLiteral("folder-kanban"), QColor::fromRgb(color::accentLight), 18, tile);
    // The icon is placed by hand, without a layout: an 18 px icon in a 40 px tile leaves (40 - 18)
    // / 2 = 11 px on each side. Changing either size means changing this offset.
    tileIcon->move(11, 11);
    head->addWidget(tile);
    auto* names = new QVBoxLayout;
    names->setSpacing(4);
    m_name = makeLabel(QString(), 17, QFont::Bold, QColor::fromRgb(color::onSurface), this);
    names->addWidget(m_name);
    auto* chips = new QHBoxLayout;
    chips->setSpacing(6);
    m_framework = makeChip(QString(), kMuted, cssRgba(color::white, 0.05), 10);
    chips->addWidget(m_framework);
    m_node = makeChip(QString(), kMuted, kFaint, 9, true);
    chips->addWidget(m_node);
    chips->addStretch();
    names->addLayout(chips);
    head->addLayout(names, 1);
    auto* closeButton = new Button(QString(), buttonlook::closeIcon(), this);
    closeButton->setIconName(QStringLiteral("x"));
    // The button carries an icon and no text, so assistive technology needs a name to read out.
    closeButton->setAccessibleName(QStringLiteral("Cerrar"));
    // The callback is moved into the handler and may be empty. It can lead the owner to drop this
    // panel while the click is still being handled, so the owner has to put off the actual
    // deletion, as ProjectsTab does with deleteLater().
    connect(closeButton, &QPushButton::clicked, this, [close = std::move(close)] {
        if (close)
            close();
    });
    head->addWidget(closeButton, 0, Qt::AlignTop);
    return head;
}

// Creates the three chips side by side; which of them are seen is settled by syncInfo() on each
// answer. The closing stretch keeps them at their natural width on the left.
QLayout* ProjectDetail::buildInfo()
{
    auto* info = new QHBoxLayout;
    info->setSpacing(10);
    m_source = new InfoChip(QStringLiteral("folder-kanban"), QStringLiteral("Source:"), this);
    m_production = new InfoChip(QStringLiteral("globe"), QStringLiteral("Production:"), this);
    m_updated = new InfoChip(QStringLiteral("clock"), QStringLiteral("Updated:"), this);
    info->addWidget(m_source);
    info->addWidget(m_production);
    info->addWidget(m_updated);
    info->addStretch();
    return info;
}

QLayout* ProjectDetail::buildPair()
{
    auto* pair = new QHBoxLayout;
    pair->setSpacing(16);
    m_domainBox = new ListBox(QStringLiteral("Domains (0)"), this);
    m_domainRows = rowsOf<DomainRow>(m_domainBox);
    // Aligned to the top so that the shorter of the two boxes keeps its own height instead of
    // stretching to match its neighbour.
    pair->addWidget(m_domainBox, 1, Qt::AlignTop);
    m_envBox = new ListBox(QStringLiteral("Env Vars (0)"), this);
    ButtonLook reveal = buttonlook::ghost(QColor::fromRgb(color::accentLight), QColor::fromRgb(color::onSurface));
    reveal.fontPx = 9;
    reveal.weight = QFont::DemiBold;
    m_revealButton = new Button(QString(), reveal, m_envBox);
    // The button only flips the flag through setReveal(); its caption is written in syncEnv(), so
    // button and rows change together.
    connect(m_revealButton, &QPushButton::clicked, this, [this] { setReveal(!m_reveal); });
    m_envBox->header()->addWidget(m_revealButton);
    m_envRows = rowsOf<EnvRow>(m_envBox);
    pair->addWidget(m_envBox, 1, Qt::AlignTop);
    return pair;
}

// The pointer is null while there is no project data, and the helpers accept that. It refers to
// data held by the query's state and is used only during this call, not kept.
void ProjectDetail::syncProject()
{
    const QueryState& s = m_project->state();
    const vercel::Project* p = dataIf<vercel::Project>(s.data);
    syncHead(s, p);
    syncInfo(p);
    syncLatest(p);
}

void ProjectDetail::syncHead(const QueryState& s, const vercel::Project* p)
{
    // Loading wins over a name, and a missing or empty name gives "Project". After a first read
    // that failed, the head therefore says "Project" with the error below it.
    m_name->setText(s.isLoading() ? QStringLiteral("Loading...") : p && !p->name.isEmpty() ? p->name : QStringLiteral("Project"));
    const QString framework = p ? p->framework.value_or(QString()) : QString();
    m_framework->setVisible(!framework.isEmpty());
    setChip(m_framework, framework, vercel::frameworkColour(framework), cssRgba(color::white, 0.05));
    const QString node = p ? p->nodeVersion.value_or(QString()) : QString();
    m_node->setVisible(!node.isEmpty());
    setChip(m_node, QStringLiteral("Node ") + node, kMuted, kFaint);
    // The error shows whether or not there is data. When a later read fails but earlier data is
    // kept, the panel goes on showing the project with the error above it.
    m_error->setVisible(s.error.has_value());
    m_error->setText(s.error ? QStringLiteral("Error: ") + s.error->message : QString());
}

// Settles the visibility of the chips first and then fills those that have data, so that returning
// early for a missing project leaves all three hidden.
void ProjectDetail::syncInfo(const vercel::Project* p)
{
    m_source->setVisible(p && p->link && !vercel::sourceText(*p->link).isEmpty());
    // Hidden up front and shown again only if there is a production text, so a value from an
    // earlier answer does not stay on screen.
    m_production->setVisible(false);
    m_updated->setVisible(p != nullptr);
    if (!p)
        return;
    if (p->link)
        m_source->set(vercel::sourceText(*p->link), cssHex(color::onSurface), vercel::sourceUrl(*p->link));
    if (const auto production = vercel::productionChip(p->targets)) {
        m_production->setVisible(true);
        m_production->set(*production, cssHex(color::secondary));
    }
    const qint64 now = m_ui.app.clock.nowMs();
    // The time runs from the project's last update to now and is worked out only when this method
    // runs; a missing time gives a dash.
    m_updated->set((p->updatedAt.ms ? vercel::formatAgeShort(now - *p->updatedAt.ms) : QStringLiteral("—")) +
                       QStringLiteral(" ago"),
                   cssHex(color::bodyText));
}

// This box has no placeholder: with no deployments, or no project yet, it disappears as a whole.
void ProjectDetail::syncLatest(const vercel::Project* p)
{
    const QList<vercel::Deployment> latest = p ? p->latestDeployments : QList<vercel::Deployment>();
    m_latest->setVisible(!latest.isEmpty());
    const qint64 now = m_ui.app.clock.nowMs();
    // Asking the pool for the exact count, even zero, keeps rows of an earlier, longer list from
    // staying visible. The list returned is indexed in step with the records.
    const QList<LatestRow*>& rows = m_latestRows->show(latest.size());
    for (qsizetype i = 0; i < latest.size(); ++i)
        rows[i]->set(latest[i], now);
}

namespace {
// What a box says while it holds no rows: loading, the failure (a refused read is not an empty list), or `empty`.
QString placeholderFor(const QueryState& s, const QString& empty)
{
    if (s.isLoading())
        return QStringLiteral("Cargando...");
    // An error counts here only when there is no data at all. If an earlier read did return an
    // empty list and the next one failed, the box keeps the `empty` text.
    if (s.error && !s.hasData)
        return QStringLiteral("Error: ") + s.error->message;
    return empty;
}
} // namespace

// Rewrites title, placeholder and rows together from one state, so that the count in the title
// matches the rows beneath.
void ProjectDetail::syncDomains()
{
    const QueryState& s = m_domains->state();
    const QList<vercel::Domain>& domains = s.value<QList<vercel::Domain>>();
    // The total is told whether the list is partial, since the number of domains read so far may
    // then not be the full number.
    m_domainBox->setTitle(QStringLiteral("Domains (") + listtext::total(domains.size(), m_domains->state().isPartial()) + QStringLiteral(")"));
    const QString text = domains.isEmpty() ? placeholderFor(s, QStringLiteral("No custom domains")) : QString();
    // The failure colour is chosen by the "Error: " prefix that placeholderFor() writes. The two
    // strings must stay the same, or failures would be drawn like an ordinary empty text.
    m_domainBox->setPlaceholder(text, text.startsWith(u"Error: "));
    const QList<DomainRow*>& rows = m_domainRows->show(domains.size());
    for (qsizetype i = 0; i < domains.size(); ++i)
        rows[i]->set(domains[i]);
}

// Nothing is fetched: the rows are redrawn from the data already held. The flag belongs to the
// panel, so a later answer keeps the present choice.
void ProjectDetail::setReveal(bool reveal)
{
    m_reveal = reveal;
    syncEnv();
}

void ProjectDetail::syncEnv()
{
    const QueryState& s = m_env->state();
    const QList<vercel::EnvVar>& vars = s.value<QList<vercel::EnvVar>>();
    m_envBox->setTitle(QStringLiteral("Env Vars (") + QString::number(vars.size()) + QStringLiteral(")"));
    // With no variables there is nothing to reveal, so the button goes away while the placeholder
    // stands in for the rows.
    m_revealButton->setVisible(!vars.isEmpty());
    // The caption names what the next press will do, not the present state.
    m_revealButton->setText(m_reveal ? QStringLiteral("HIDE") : QStringLiteral("REVEAL"));
    const QString text = vars.isEmpty() ? placeholderFor(s, QStringLiteral("No env vars")) : QString();
    m_envBox->setPlaceholder(text, text.startsWith(u"Error: "));
    const QList<EnvRow*>& rows = m_envRows->show(vars.size());
    for (qsizetype i = 0; i < vars.size(); ++i)
        rows[i]->set(vars[i], m_reveal);
}

// Unlike the domain and variable boxes, this one stays out of sight while loading and when there
// are no webhooks. It appears for rows, or for a read that failed with no data to fall back on.
void ProjectDetail::syncHooks()
{
    const QueryState& s = m_hooks->state();
    const QList<vercel::Webhook>& hooks = s.value<QList<vercel::Webhook>>();
    const bool failed = s.error && !s.hasData;
    m_hookBox->setVisible(!hooks.isEmpty() || failed);
    m_hookBox->setTitle(QStringLiteral("Webhooks (") + QString::number(hooks.size()) + QStringLiteral(")"));
    // The failure flag can be true in both cases: without a failure the text is empty and the
    // label is hidden, so its colour does not matter.
    m_hookBox->setPlaceholder(failed ? QStringLiteral("Error: ") + s.error->message : QString(), true);
    const QList<HookRow*>& rows = m_hookRows->show(hooks.size());
    for (qsizetype i = 0; i < hooks.size(); ++i)
        rows[i]->set(hooks[i]);
}

QString ProjectDetail::nameText() const { return m_name->text(); }
QString ProjectDetail::errorText() const { return m_error->isHidden() ? QString() : m_error->text(); }

// Titles come in the order the boxes stand on the panel, top to bottom and left before right. A
// box that has been hidden, such as webhooks with no entries, is left out.
QStringList ProjectDetail::boxTitles() const
{
    QStringList out;
    for (ListBox* b : {m_latest, m_domainBox, m_envBox, m_hookBox})
        if (!b->isHidden())
            out << b->title();
    return out;
}

// A box contributes only if it is shown and its placeholder is too, so one that has rows adds
// nothing.
QStringList ProjectDetail::placeholders() const
{
    QStringList out;
    for (ListBox* b : {m_latest, m_domainBox, m_envBox, m_hookBox})
        if (!b->isHidden() && !b->placeholder().isEmpty())
            out << b->placeholder();
    return out;
}

} // namespace corvane
