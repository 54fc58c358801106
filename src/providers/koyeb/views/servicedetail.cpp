/*
 * Builds the detail panel of one Koyeb service and keeps it in step with five cached queries: the
 * service, its deployments, instances, domains and log. The constructor takes the queries with
 * empty ids, lays out the sections and ties each query's changes to sync methods that copy its
 * state into the widgets. setService() stores the chosen service, points the queries at it and
 * runs the syncs at once. The log depends on another result: syncLogQuery() needs the deployment
 * list to pick a deployment, and only then can it ask for lines. Both m_service and the query
 * states feed the head, so it is redrawn from either side.
 */
#include "servicedetail.h"
#include "providers/kit/listtext.h"

#include "core/views/externallink.h"

#include "providers/providererror.h"

#include "providers/views/logview.h"

#include "core/query/querycache.h"
#include "core/views/button.h"
#include "core/views/widgets.h"
#include "koyebwidgets.h"
#include "providers/koyeb/overview.h"
#include "providers/koyeb/status.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include "providers/koyeb/key.h"

namespace corvane {

using namespace theme;
using namespace koyeb;

namespace koyebview {

// In pixels. With the 30 px rows passed by the sync methods, 7 rows take 210 and fit, while 8
// would take 240 and are cut to 220.
constexpr int kSideMax = 220;

// A side list is as tall as its rows, up to kSideMax, then scrolls.
void fitSide(QLabel* title, qsizetype rows, int rowHeight)
{
    // The search starts at the title's parent, which is one side panel, so the shared object name
    // finds that panel's own scroll area and not its neighbour's. Zero rows give a height of 0,
    // which leaves the room to the empty message.
    if (auto* scroll = title->parentWidget()->findChild<QScrollArea*>(QStringLiteral("sideList")))
        scroll->setFixedHeight(std::min<int>(kSideMax, int(rows) * rowHeight));
}

QLabel* muted(const QString& text, QWidget* parent, qreal px = 12)
{
    // The margins give the message some air where rows would otherwise stand; the text is usually
    // set later through a ListStateSwitch.
    auto* l = makeLabel(text, px, QFont::Normal, QColor::fromRgb(color::outline), parent);
    l->setContentsMargins(4, 6, 4, 6);
    return l;
}

// One deployment of the history.
class HistoryRow final : public QWidget {
public:
    // The labels start blank and get their text from set(), because the pool makes rows without
    // knowing which deployment they will show. The driver is handed to the status pill.
    HistoryRow(AnimationDriver& driver, QWidget* parent) : QWidget(parent)
    {
        setMinimumHeight(64);
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 6, 0, 6);
        col->setSpacing(3);
        auto* top = new QHBoxLayout;
        top->setSpacing(8);
        m_icon = new IconWidget(QStringLiteral("check"), QColor::fromRgb(color::secondary), 14, this);
        top->addWidget(m_icon);
        m_sha = makeLabel(QString(), 12, QFont::Bold, QColor::fromRgb(color::secondary), this, true);
        top->addWidget(m_sha, 1);
        m_duration = makeLabel(QString(), 11, QFont::Normal, QColor::fromRgb(color::outline), this, true);
        top->addWidget(m_duration);
        col->addLayout(top);
        m_message = makeLabel(QString(), 12, QFont::Normal, QColor::fromRgb(color::onSurfaceVariant), this);
        col->addWidget(m_message);
        auto* bottom = new QHBoxLayout;
        bottom->setSpacing(8);
        m_version = makeLabel(QString(), 11, QFont::Normal, QColor::fromRgb(color::outline), this, true);
        bottom->addWidget(m_version);
        m_badge = new KoyebStatusPill(driver, this);
        bottom->addWidget(m_badge);
        bottom->addStretch();
        col->addLayout(bottom);
    }
    // Writes each varying part of the row, fallbacks included, since a pooled row may have shown
    // another deployment before. A field skipped here would keep the old text.
    void set(const Deployment& d)
    {
        const bool failed = deploymentFailed(d.status);
        const QColor c = failed ? QColor::fromRgb(color::error) : QColor::fromRgb(color::secondary);
        const Git git = commitOf(d);
        m_icon->setIcon(failed ? QStringLiteral("circle-x") : QStringLiteral("circle-check"), c);
        // Without a commit sha the deployment's own id stands in, so the row can still be told
        // apart. Either is cut to 7 characters: "a1b2c3d4e5" shows as "a1b2c3d".
        m_sha->setText((git.sha.isEmpty() ? d.id : git.sha).left(7));
        setLabelColour(m_sha, c);
        m_duration->setText(durationText(d));
        m_message->setText(git.message.isEmpty() ? QStringLiteral("No commit message") : git.message);
        m_version->setText(QStringLiteral("v") + d.version);
        m_badge->setLook(deploymentLook(d.status), false);
    }
    // The row as one string: short sha or id, badge, message. Duration and version are left out.
    QString line() const { return m_sha->text() + QLatin1Char(' ') + m_badge->text() + QLatin1Char(' ') + m_message->text(); }

private:
    IconWidget* m_icon;
    QLabel* m_sha;
    QLabel* m_duration;
    QLabel* m_message;
    QLabel* m_version;
    KoyebStatusPill* m_badge;
};

// One domain of the side list: its name, a chip for how it came about and a chip for its status.
// Like HistoryRow it is built blank and refilled by set().
class DomainRow final : public QWidget {
public:
    explicit DomainRow(QWidget* parent) : QWidget(parent)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 4, 0, 4);
        row->setSpacing(6);
        m_name = makeLabel(QString(), 12, QFont::Normal, QColor::fromRgb(color::onSurface), this, true);
        row->addWidget(m_name, 1);
        m_kind = makeChip(QString(), QString(), QString(), 9);
        row->addWidget(m_kind);
        m_status = makeChip(QString(), QString(), QString(), 10);
        row->addWidget(m_status);
    }
    void set(const Domain& d)
    {
        m_name->setText(d.name);
        // Only the exact type AUTOASSIGNED reads as "auto"; any other value, an empty one too,
        // falls to "custom". Both branches set text and colours together, so a reused row keeps
        // nothing of its former chip.
        if (d.type == u"AUTOASSIGNED")
            setChip(m_kind, QStringLiteral("auto"), cssHex(color::secondary),
                    cssRgba(color::secondary, 0.08));
        else
            setChip(m_kind, QStringLiteral("custom"), cssHex(color::accentLight),
                    cssRgba(color::accentLight, 0.08));
        // A status other than ACTIVE is shown as received, in the warning colour, so a state this
        // code has no case for is still visible.
        if (d.status == u"ACTIVE")
            setChip(m_status, QStringLiteral("active"), cssHex(color::secondary),
                    cssRgba(color::secondary, 0.1));
        else
            setChip(m_status, d.status, cssHex(color::warning), cssRgba(color::warning, 0.1));
    }
    QString line() const { return m_name->text() + QLatin1Char(' ') + m_kind->text() + QLatin1Char(' ') + m_status->text(); }

private:
    QLabel* m_name;
    QLabel* m_kind;
    QLabel* m_status;
};

// One instance of the side list: region on the left, status chip pushed to the right by the
// stretch.
class InstanceRow final : public QWidget {
public:
    explicit InstanceRow(QWidget* parent) : QWidget(parent)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 4, 0, 4);
        row->setSpacing(6);
        row->addWidget(new IconWidget(QStringLiteral("map-pin"), QColor::fromRgb(color::outline), 12, this));
        m_region = makeChip(QString(), cssHex(color::bodyText), cssHex(color::buttonBorder), 10, true);
        row->addWidget(m_region);
        row->addStretch();
        m_status = makeChip(QString(), QString(), QString(), 10);
        row->addWidget(m_status);
    }
    void set(const Instance& i)
    {
        m_region->setText(i.region.toUpper());
        // The colours are looked up with the status as received; upper case is applied only to the
        // text on the chip.
        const auto [colour, background] = instanceColours(i.status);
        setChip(m_status, i.status.toUpper(), colour, background);
    }

private:
    QLabel* m_region;
    QLabel* m_status;
};

} // namespace koyebview

using namespace koyebview;

KoyebServiceDetail::KoyebServiceDetail(UiContext& ui, KoyebClient& client, const QString& token, QWidget* parent)
    : QWidget(parent)
    , m_ui(ui)
    , m_client(client)
    , m_token(token)
{
    QueryCache& cache = ui.app.queries;
    // Idle until a service is chosen.
    m_detail = cache.use(serviceQuery(client, token, QString()));
    // These handles are made once and kept for the life of the panel. Choosing a service later
    // swaps their options through setOptions(), so the change callbacks connected below stay
    // valid.
    m_deployments = cache.use(serviceDeploymentsQuery(client, token, QString()));
    m_instances = cache.use(instancesQuery(client, token, QString()));
    m_domains = cache.use(domainsQuery(client, QString(), QString()));
    // No token, no deployment and a 0 to 0 range: the log stays idle until syncLogQuery() has a
    // deployment to ask for.
    m_logs = cache.use(logsQuery(client, ui.app.clock, QString(), QString(), m_logType, 0, 0));
    setAttribute(Qt::WA_StyledBackground);
    stylePanel(this, {alpha(color::background, 0.6)});
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 18, 24, 18);
    col->setSpacing(16);
    col->addLayout(buildHead());
    col->addWidget(buildCells());
    col->addWidget(buildHistory());
    col->addWidget(buildLogs());
    col->addWidget(buildLists());
    // The callbacks are connected after the build methods because the syncs write through label,
    // pool and panel pointers that those methods fill in.
    onQueryChange(m_detail.get(), this, [this] { syncHead(); });
    // The head is synced as well, since its INSTANCES cell is drawn from this query and not from
    // the service detail.
    onQueryChange(m_instances.get(), this, [this] { syncInstances(); syncHead(); });
    // A new list can change which deployment the log belongs to, so the log query is checked again
    // after the rows are redrawn.
    onQueryChange(m_deployments.get(), this, [this] {
        syncHistory();
        syncLogQuery();
    });
    onQueryChange(m_domains.get(), this, [this] { syncDomains(); });
    onQueryChange(m_logs.get(), this, [this] { syncLog(); });
}

// Defined here, where the row classes used by the widget pools are complete types.
KoyebServiceDetail::~KoyebServiceDetail() = default;

QLayout* KoyebServiceDetail::buildHead()
{
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* tile = new IconTile(40, 10, QStringLiteral("cpu"), 20, this);
    tile->setColours(withAlpha(color::koyebAccent, 26), withAlpha(color::koyebAccent, 26),
                     QColor::fromRgb(color::koyebAccent));
    row->addWidget(tile);
    auto* text = new QVBoxLayout;
    text->setSpacing(4);
    m_name = makeLabel(QString(), 15, QFont::Bold, QColor::fromRgb(color::onSurface), this);
    text->addWidget(m_name);
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    m_type = makeLabel(QString(), 10, QFont::DemiBold, QColor::fromRgb(color::outline), this);
    line->addWidget(m_type);
    m_pill = new KoyebStatusPill(m_ui.animations, this);
    line->addWidget(m_pill);
    m_version = makeChip(QString(), cssHex(color::bodyText), cssHex(color::buttonBorder), 10, true);
    line->addWidget(m_version);
    m_id = new CopyableId(this);
    line->addWidget(m_id);
    line->addStretch();
    text->addLayout(line);
    row->addLayout(text, 1);
    // Starts with an empty address; syncHead() fills it in and hides the link while the service
    // has no id.
    m_dashboard = new ExternalLink(QStringLiteral("Open in Koyeb ↗"), QUrl(), this, 12);
    m_dashboard->setToolTip(QStringLiteral("La página del servicio en el panel de Koyeb"));
    row->addWidget(m_dashboard, 0, Qt::AlignTop);
    auto* close = new Button(QString(), buttonlook::closeIcon(), this);
    close->setIconName(QStringLiteral("x"));
    close->setObjectName(QStringLiteral("detailClose"));
    connect(close, &QPushButton::clicked, this, &KoyebServiceDetail::closeRequested);
    row->addWidget(close, 0, Qt::AlignTop);
    return row;
}

QWidget* KoyebServiceDetail::buildCells()
{
    m_cellsBox = new QWidget(this);
    auto* row = new QHBoxLayout(m_cellsBox);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // The order of these labels fixes the indexes of m_cells: 0 port, 1 scaling, 2 regions, 3
    // instances. syncHead() writes by index, so the two must change together. The values are
    // appended, so this method must run once only.
    for (const char* label : {"PORT", "SCALING", "REGIONS", "INSTANCES"}) {
        auto* cell = new Panel(m_cellsBox);
        cell->setLook(withAlpha(color::card, 153), QColor::fromRgb(color::line), 10);
        auto* col = new QVBoxLayout(cell);
        col->setContentsMargins(14, 10, 14, 10);
        col->setSpacing(4);
        col->addWidget(makeLabel(QString::fromLatin1(label), 10, QFont::DemiBold, QColor::fromRgb(color::outline), cell));
        auto* value = makeLabel(QStringLiteral("—"), 14, QFont::DemiBold, QColor::fromRgb(color::onSurface), cell, true);
        col->addWidget(value);
        row->addWidget(cell, 1);
        m_cells << value;
    }
    return m_cellsBox;
}

QWidget* KoyebServiceDetail::buildHistory()
{
    auto* box = new QWidget(this);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* head = new QHBoxLayout;
    head->setSpacing(6);
    head->addWidget(new IconWidget(QStringLiteral("clock"), QColor::fromRgb(color::outline), 14, box));
    head->addWidget(makeLabel(QStringLiteral("Deployment History"), 13, QFont::DemiBold, QColor::fromRgb(color::onSurface), box), 1);
    col->addLayout(head);
    m_historySkeleton = new SkeletonRows(m_ui.animations, 3, {0.2, 0.5}, 36, box);
    col->addWidget(m_historySkeleton);
    m_historyEmpty = muted(QString(), box);
    col->addWidget(m_historyEmpty);
    // The same label is passed twice, so one line of text serves both of those states. No fourth
    // widget is given: how many rows are on view is decided by the pool in syncHistory().
    m_historyStates = ListStateSwitch(m_historySkeleton, m_historyEmpty, m_historyEmpty, nullptr);
    auto* rows = new QVBoxLayout;
    rows->setSpacing(0);
    col->addLayout(rows);
    // The factory outlives this method, so the local pointers are captured by value; the layout
    // and the box live on in the panel's widget tree.
    m_history = std::make_unique<WidgetPool<HistoryRow>>([this, rows, box] {
        auto* r = new HistoryRow(m_ui.animations, box);
        rows->addWidget(r);
        return r;
    });
    return box;
}

// Builds one side panel and hands its parts back through the pointer arguments, so domains and
// instances share a layout while each keeps its own members. The title stays blank here because
// its text holds a count that only the sync methods know.
QWidget* KoyebServiceDetail::buildSide(const QString& icon, QLabel** title, QWidget** skeleton, QLabel** empty, QVBoxLayout** rows)
{
    auto* panel = new Panel(this);
    panel->setLook(withAlpha(color::card, 153), QColor::fromRgb(color::line), 10);
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(14, 10, 14, 10);
    col->setSpacing(4);
    auto* head = new QHBoxLayout;
    head->addWidget(new IconWidget(icon, QColor::fromRgb(color::outline), 14, panel));
    *title = makeLabel(QString(), 12, QFont::DemiBold, QColor::fromRgb(color::onSurface), panel);
    head->addWidget(*title, 1);
    col->addLayout(head);
    *skeleton = new SkeletonRows(m_ui.animations, 2, {0.6, 0.2}, 28, panel);
    col->addWidget(*skeleton);
    *empty = muted(QString(), panel);
    col->addWidget(*empty);
    auto* scroll = new QScrollArea(panel);
    // fitSide() looks the scroll area up by this name; renaming it in one place only would leave
    // the height unadjusted.
    scroll->setObjectName(QStringLiteral("sideList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMaximumHeight(kSideMax);
    makeTransparent(scroll);
    // Made without a parent because setWidget() below gives it to the scroll area, which then owns
    // it.
    auto* list = new QWidget;
    *rows = new QVBoxLayout(list);
    (*rows)->setContentsMargins(0, 0, 0, 0);
    (*rows)->setSpacing(0);
    (*rows)->addStretch();
    scroll->setWidget(list);
    col->addWidget(scroll);
    return panel;
}

QWidget* KoyebServiceDetail::buildLists()
{
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    QVBoxLayout* domainRows = nullptr;
    QVBoxLayout* instanceRows = nullptr;
    row->addWidget(buildSide(QStringLiteral("globe"), &m_domainsTitle, &m_domainsSkeleton, &m_domainsEmpty, &domainRows), 1);
    row->addWidget(buildSide(QStringLiteral("server"), &m_instancesTitle, &m_instancesSkeleton, &m_instancesEmpty, &instanceRows), 1);
    m_domainsStates = ListStateSwitch(m_domainsSkeleton, m_domainsEmpty, m_domainsEmpty, nullptr);
    m_instancesStates = ListStateSwitch(m_instancesSkeleton, m_instancesEmpty, m_instancesEmpty, nullptr);
    // The layouts filled in by buildSide() are captured by value, as the locals are gone when the
    // pool asks for a row.
    m_domainRows = std::make_unique<WidgetPool<DomainRow>>([domainRows] {
        auto* r = new DomainRow(domainRows->parentWidget());
        // buildSide() ends the layout with a stretch, so a row goes in just before the last item.
        // The first row sees a count of 1 and lands at 0, the second sees 2 and lands at 1; the
        // stretch stays last and keeps the rows at the top.
        domainRows->insertWidget(domainRows->count() - 1, r);
        return r;
    });
    m_instanceRows = std::make_unique<WidgetPool<InstanceRow>>([instanceRows] {
        auto* r = new InstanceRow(instanceRows->parentWidget());
        instanceRows->insertWidget(instanceRows->count() - 1, r);
        return r;
    });
    return box;
}

QWidget* KoyebServiceDetail::buildLogs()
{
    auto* panel = new Panel(this);
    panel->setLook(withAlpha(color::card, 153), QColor::fromRgb(color::line), 10);
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(14, 10, 14, 12);
    col->setSpacing(8);
    auto* head = new QHBoxLayout;
    head->setSpacing(6);
    head->addWidget(new IconWidget(QStringLiteral("file-text"), QColor::fromRgb(color::outline), 14, panel));
    head->addWidget(makeLabel(QStringLiteral("Logs"), 13, QFont::DemiBold, QColor::fromRgb(color::onSurface), panel));
    // Build is drawn as the selected tab from the start, which has to agree with the initial
    // m_logType: showLog() restyles the tabs only when the type changes.
    m_buildTab = new Button(QStringLiteral("Build"), buttonlook::tab(true, 11, 4), panel);
    m_runtimeTab = new Button(QStringLiteral("Runtime"), buttonlook::tab(false, 11, 4), panel);
    connect(m_buildTab, &QPushButton::clicked, this, [this] { showLog(QStringLiteral("build")); });
    connect(m_runtimeTab, &QPushButton::clicked, this, [this] { showLog(QStringLiteral("runtime")); });
    head->addSpacing(8);
    head->addWidget(m_buildTab);
    head->addWidget(m_runtimeTab);
    head->addStretch();
    col->addLayout(head);
    m_log = new LogPanel(panel);
    m_log->view()->setFixedHeight(240);
    col->addWidget(m_log);
    return panel;
}

// Switches between the build and runtime log. A click on the tab already chosen returns early and
// does not restart the query.
void KoyebServiceDetail::showLog(const QString& type)
{
    if (type == m_logType)
        return;
    m_logType = type;
    m_buildTab->setLook(buttonlook::tab(type == u"build", 11, 4));
    m_runtimeTab->setLook(buttonlook::tab(type == u"runtime", 11, 4));
    // Moves the start of the runtime window to one hour (3,600,000 ms) before now, so coming back
    // to the tab does not reuse an old start.
    m_runtimeFrom = m_ui.app.clock.nowMs() - 3600000;
    // The deployment is normally the same for both tabs, and syncLogQuery() returns early on an
    // unchanged id. Forgetting the id makes it build the query again with the new type.
    m_logDeployment.clear();
    syncLogQuery();
}

// The active deployment's log: its build from when it was created, or its runtime output of the last hour; read
// again while it still grows.
void KoyebServiceDetail::syncLogQuery()
{
    const std::optional<Deployment> d = logDeployment(m_service.active_deployment_id, m_deployments->value<QList<Deployment>>());
    const QString id = d ? d->id : QString();
    // An unchanged deployment keeps its running query, so each refresh of the history does not
    // reset the log or its time range. The second test compares the query's enabled flag with
    // having an id: a deployment chosen while the query is still idle goes on and is tried again.
    if (id == m_logDeployment && m_logs->options().enabled == !id.isEmpty())
        return;
    m_logDeployment = id;
    // Without a creation time there is no start for the range, so the query is left idle, as it is
    // with no deployment. syncLog() still runs to put the matching message on the panel.
    if (!d || !d->created_at.ms) {
        m_logs->setOptions(logsQuery(m_client, m_ui.app.clock, QString(), QString(), m_logType, 0, 0));
        syncLog();
        return;
    }
    const bool runtime = m_logType == u"runtime";
    // Runtime starts at the later of the two times. A deployment created 5 hours ago is read from
    // the window's start, one created 10 minutes ago from its creation. A build is read from
    // creation, however long ago that was.
    const qint64 start = runtime ? std::max(*d->created_at.ms, m_runtimeFrom) : *d->created_at.ms;
    // The termination time wins when there is one; otherwise the time of success is used. With
    // neither, the build counts as not ended.
    const std::optional<qint64> ended = d->terminated_at.ms ? d->terminated_at.ms : d->succeeded_at.ms;
    // The condition groups as (runtime || !ended), so the end time is read only when it exists. A
    // finished build gets one extra minute: an end of 1,700,000 ms gives 1,760,000. In the other
    // cases 0 is passed, for no end.
    const qint64 end = runtime || !ended ? 0 : *ended + 60000;
    m_logs->setOptions(logsQuery(m_client, m_ui.app.clock, m_token, id, m_logType, start, end));
    syncLog();
}

void KoyebServiceDetail::syncLog()
{
    const QueryState& s = m_logs->state();
    const QList<logtext::LogRecord>& records = s.value<QList<logtext::LogRecord>>();
    const std::optional<Deployment> d = logDeployment(m_service.active_deployment_id, m_deployments->value<QList<Deployment>>());
    const bool failed = d && deployGroup(d->status) == DeployGroup::Failed;
    m_log->setLines(logtext::linesOf(records), failed);
    // When only part of the log was read, the note tells how many lines are on view and that there
    // are more; otherwise it is cleared.
    m_log->setLiveNote(s.isPartial() ? QStringLiteral("primeras ") + QString::number(records.size()) + QStringLiteral(" líneas · hay más")
                                     : QString());
    // The order of the tests matters. With no deployment the query is idle and has no records,
    // which would otherwise read as an empty log. An error takes over the panel only when there
    // are no records, so a failed refresh leaves the lines already read on view. The last branch
    // clears the message.
    if (!d)
        m_log->setState(QStringLiteral("Sin deployments: no hay log todavía"));
    else if (s.isLoading())
        m_log->setState(QStringLiteral("Cargando el log…"));
    else if (records.isEmpty() && s.error)
        m_log->setState(QStringLiteral("Error: ") + providerErrorMessage(koyeb::providerInfo(), s.error), true);
    else if (records.isEmpty())
        m_log->setState(m_logType == u"build" ? QStringLiteral("Este deployment no tiene log de build")
                                              : QStringLiteral("Sin líneas en la última hora"));
    else
        m_log->setState(QString());
}

void KoyebServiceDetail::setService(const Service& service)
{
    // Compared before m_service is overwritten below. The active deployment counts too, because
    // the instances query is built from it: a redeploy of the same service must repoint the
    // queries, while a mere change of name must not.
    const bool other = service.id != m_service.id || service.app_id != m_service.app_id ||
                       service.active_deployment_id != m_service.active_deployment_id;
    m_service = service;
    if (other) {
        m_detail->setOptions(serviceQuery(m_client, m_token, service.id));
        m_deployments->setOptions(serviceDeploymentsQuery(m_client, m_token, service.id));
        m_instances->setOptions(instancesQuery(m_client, m_token, service.id, service.active_deployment_id));
        // Without an app the query would ask for every domain of the organisation.
        m_domains->setOptions(domainsQuery(m_client, service.app_id.isEmpty() ? QString() : m_token, service.app_id));
    }
    // The runtime window restarts with the new target and stays put when the same service is
    // passed in again.
    if (other)
        m_runtimeFrom = m_ui.app.clock.nowMs() - 3600000;
    // Run even when the queries were left alone, as name and type come straight from m_service.
    // After a switch this also replaces the former service's rows and titles without waiting for a
    // query to report.
    syncHead();
    syncInstances();
    syncHistory();
    syncDomains();
    syncLogQuery();
}

// Draws the head from two sources: id, link, name and type from m_service, known at once, and
// status, version and cells from the loaded detail, hidden until it has data.
void KoyebServiceDetail::syncHead()
{
    m_id->setId(m_service.id);
    m_dashboard->setUrl(QUrl(dashboardUrl(m_service.id)));
    m_dashboard->setVisible(!m_service.id.isEmpty());
    const QueryState& state = m_detail->state();
    const bool loaded = state.hasData;
    const ServiceDetail& d = state.value<ServiceDetail>();
    m_name->setText(state.isLoading() ? QStringLiteral("Loading...") : m_service.name);
    m_type->setText(typeLabel(m_service.type).toUpper());
    m_pill->setVisible(loaded);
    if (loaded)
        m_pill->setLook(serviceLook(d.status));
    m_version->setVisible(loaded && !d.version.isEmpty());
    m_version->setText(QStringLiteral("v") + d.version);
    m_cellsBox->setVisible(loaded);
    // The cells are written even when nothing is loaded; m_cellsBox is hidden then, so those
    // values are not seen.
    m_cells[0]->setText(portText(d));
    m_cells[1]->setText(scalingText(d));
    // Regions "fra" and "was" become "FRA WAS"; an empty list shows a dash.
    m_cells[2]->setText(d.regions.isEmpty() ? QStringLiteral("—") : d.regions.join(QStringLiteral(" ")).toUpper());
    const QueryState& instances = m_instances->state();
    m_cells[3]->setText(instancesCell(instances.isLoading(), instances.value<QList<Instance>>()));
}

void KoyebServiceDetail::syncInstances()
{
    const QueryState& state = m_instances->state();
    const QList<Instance>& list = state.value<QList<Instance>>();
    // The partial flag goes along with the count, since a list read in part has a size that is not
    // the full total.
    m_instancesTitle->setText(QStringLiteral("Instances (") + listtext::total(list.size(), state.isPartial()) + QLatin1Char(')'));
    m_instancesStates.show(listState(state, list.size(), QStringLiteral("No instances")));
    // The 30 is the height reckoned for one row, so 3 instances give a 90 px list. It is a figure
    // apart from InstanceRow's layout and needs adjusting if the row grows.
    fitSide(m_instancesTitle, list.size(), 30);
    // The pool is set to the list's size first, so indexes 0 to size - 1 are valid in the loop
    // that fills the rows.
    const auto& rows = m_instanceRows->show(list.size());
    for (qsizetype i = 0; i < list.size(); ++i)
        rows[i]->set(list[i]);
}

// There is no fitSide() here: the history rows sit directly in the panel's layout, without a
// scroll area, and the section grows with them.
void KoyebServiceDetail::syncHistory()
{
    const QueryState& state = m_deployments->state();
    const QList<Deployment>& list = state.value<QList<Deployment>>();
    m_historyStates.show(listState(state, list.size(), QStringLiteral("No deployments")));
    const auto& rows = m_history->show(list.size());
    for (qsizetype i = 0; i < list.size(); ++i)
        rows[i]->set(list[i]);
}

// Follows the same steps as syncInstances(): title, state message, list height, then rows.
void KoyebServiceDetail::syncDomains()
{
    const QueryState& state = m_domains->state();
    const QList<Domain>& list = state.value<QList<Domain>>();
    m_domainsTitle->setText(QStringLiteral("Domains (") + listtext::total(list.size(), m_domains->state().isPartial()) + QLatin1Char(')'));
    m_domainsStates.show(listState(state, list.size(), QStringLiteral("No domains")));
    fitSide(m_domainsTitle, list.size(), 30);
    const auto& rows = m_domainRows->show(list.size());
    for (qsizetype i = 0; i < list.size(); ++i)
        rows[i]->set(list[i]);
}

QString KoyebServiceDetail::nameText() const { return m_name->text(); }
// isHidden() tells whether the pill itself was hidden, which syncHead() does until the detail has
// loaded. isVisible() would also be false whenever a parent is not on screen.
QString KoyebServiceDetail::statusText() const { return m_pill->isHidden() ? QString() : m_pill->text(); }

QStringList KoyebServiceDetail::cells() const
{
    // While the detail is not loaded the labels hold placeholders or values of no meaning, so an
    // empty list is returned. Otherwise the texts come in the order of buildCells().
    if (m_cellsBox->isHidden())
        return {};
    QStringList out;
    for (QLabel* l : m_cells)
        out << l->text();
    return out;
}

QStringList KoyebServiceDetail::historyLines() const
{
    QStringList out;
    // Bounded by the rows the pool reports as shown, so a row left over from a longer list is not
    // read.
    for (qsizetype i = 0; i < m_history->shown(); ++i)
        out << m_history->at(i)->line();
    return out;
}

QString KoyebServiceDetail::domainsTitle() const { return m_domainsTitle->text(); }
QString KoyebServiceDetail::instancesTitle() const { return m_instancesTitle->text(); }

QStringList KoyebServiceDetail::domainLines() const
{
    QStringList out;
    for (qsizetype i = 0; i < m_domainRows->shown(); ++i)
        out << m_domainRows->at(i)->line();
    return out;
}

} // namespace corvane
