/*
 * Shows one Render service in full: head, facts, recent deploys, the chosen deploy's log,
 * environment variables and custom domains. The constructor builds the widgets once, opens five
 * queries and then only refreshes texts and rows. A change in the service, deploys, variables or
 * domains runs sync() over the whole panel, while a change in the log runs syncLog() alone.
 * m_deployId links the two halves: it marks the selected row and decides which time window the log
 * query asks for. Rows come from pools or a model, so a refresh refills them in place.
 */
#include "servicedetail.h"
#include "providers/kit/listtext.h"

#include "providers/providererror.h"

#include "providers/views/logview.h"

#include "core/timetext.h"
#include "core/views/button.h"
#include "core/views/externallink.h"
#include "core/views/icons.h"
#include "core/views/list/listframe.h"
#include "core/views/list/rowlistview.h"
#include "core/views/theme.h"
#include "core/views/widgets.h"
#include "providers/render/overview.h"
#include "providers/render/services.h"
#include "renderwidgets.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include "providers/render/key.h"

namespace corvane {

using namespace theme;
using namespace rendercolour;
using render::Deploy;
using render::Service;

// ---- environment variables ------------------------------------------------------------------------------

void RenderEnvModel::toggle(const QString& key)
{
    // remove() reports whether the key was there, so one call both tests and hides; only a key
    // that was not revealed gets inserted.
    if (!m_revealed.remove(key))
        m_revealed.insert(key);
    repaint(); // variables sharing a key are shown together
}

QString RenderEnvModel::shownValue(int row) const
{
    // Looked up by key, not by row number, so a value stays revealed when its row moves.
    const render::EnvVar& v = at(row);
    return revealed(v.key) ? v.value : render::hiddenValue(v.value);
}

// Used by both paintRow() and hits(), which keeps the drawn eye and its click area together. For a
// row from x = 0 and 400 wide, right() is 399 and the eye starts at 361.
QRect RenderEnvDelegate::eyeRect(const QRect& row) { return QRect(row.right() - 14 - 24, row.center().y() - 12, 24, 24); }

void RenderEnvDelegate::paintRow(QPainter& painter, const RowPaint& paint, const QModelIndex& index) const
{
    // The cast is unchecked: this delegate must sit on a RenderEnvModel directly, with no proxy
    // model between.
    const auto* model = static_cast<const RenderEnvModel*>(index.model());
    const render::EnvVar& v = model->at(paint.item);
    QPainter* p = &painter;
    const QRect row = paint.rect;
    const qreal dpr = p->device()->devicePixelRatioF();
    p->fillRect(QRect(row.left(), row.bottom(), row.width(), 1), QColor::fromRgb(color::card));
    p->drawPixmap(QPointF(row.left() + 14, row.center().y() - 6), icons::pixmap(u"lock", QColor::fromRgb(color::outlineVariant), 12, dpr));
    p->setFont(mono(11));
    // In a 400 wide row half is 180, so the key gets x = 34 to 193. The value then starts at 203
    // and is 152 wide, stopping 6 px before the eye at 361.
    const int half = (row.width() - 40) / 2;
    p->setPen(QColor::fromRgb(color::onSurfaceVariant));
    const QRect keyRect(row.left() + 34, row.top(), half - 20, row.height());
    drawElided(*p, keyRect, Qt::AlignVCenter | Qt::AlignLeft, v.key);
    const QRect eye = eyeRect(row);
    const QRect valueRect(keyRect.right() + 10, row.top(), eye.left() - keyRect.right() - 16, row.height());
    p->setPen(QColor::fromRgb(color::outline));
    const QString shown = model->shownValue(paint.item);
    // Cut on the left, so a value too long for its column keeps its end in view.
    p->drawText(valueRect, Qt::AlignVCenter | Qt::AlignRight, p->fontMetrics().elidedText(shown, Qt::ElideLeft, valueRect.width()));
    const bool open = model->revealed(v.key);
    p->drawPixmap(QPointF(eye.left() + 5, eye.top() + 5), icons::pixmap(open ? u"eye-off" : u"eye", QColor::fromRgb(color::outline), 14, dpr));
}

QList<Hit> RenderEnvDelegate::hits(const QRect& row, const QModelIndex&) const { return {{eyeRect(row), 0}}; }

bool RenderEnvDelegate::press(const QModelIndex& index, int part)
{
    // index.model() hands out a const pointer, and toggling changes the model, hence the
    // const_cast.
    auto* env = const_cast<RenderEnvModel*>(static_cast<const RenderEnvModel*>(index.model()));
    const int item = env->itemAt(index);
    // Refuses a press on the row as a whole or on an index that maps to no item. The eye is part 0
    // in hits() and is the one part that toggles.
    if (part == kRow || item < 0)
        return false;
    env->toggle(env->at(item).key);
    return true;
}

// ---- rows -----------------------------------------------------------------------------------------------

namespace renderdetail {

// One line of the deploy list. It is built blank by the row pool and filled by set(), possibly
// many times with different deploys, so set() has to write everything that depends on the deploy.
class DeployRow final : public QWidget {
public:
    // `pick` is told the row's deploy when the row is clicked.
    DeployRow(QWidget* parent, std::function<void(const QString&)> pick) : QWidget(parent), m_pick(std::move(pick))
    {
        setCursor(Qt::PointingHandCursor);
        setToolTip(QStringLiteral("Ver el log de este deploy"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 8, 16, 8);
        row->setSpacing(10);
        m_icon = new IconWidget(QStringLiteral("check"), QColor::fromRgb(kGreen), 14, this);
        row->addWidget(m_icon, 0, Qt::AlignTop);
        auto* col = new QVBoxLayout;
        col->setSpacing(2);
        m_message = makeLabel(QString(), 12, QFont::Medium, QColor::fromRgb(color::onSurface), this);
        col->addWidget(m_message);
        m_line = makeLabel(QString(), 10, QFont::Normal, QColor::fromRgb(color::outlineVariant), this, true);
        col->addWidget(m_line);
        row->addLayout(col, 1);
        m_status = makeLabel(QString(), 10, QFont::Bold, QColor::fromRgb(kGreen), this, true);
        row->addWidget(m_status);
    }
    void set(const Deploy& d, qint64 now, bool selected)
    {
        m_id = d.id;
        // The tint goes into the palette on each call, but it is painted only while
        // autoFillBackground is on. Passing false is therefore enough to clear a selection left
        // from the row's earlier use.
        setAutoFillBackground(selected);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, alpha(kLink, 0.08));
        setPalette(pal);
        const bool failed = render::drawnFailed(d.status);
        const QColor c = QColor::fromRgb(failed ? kRed : kGreen);
        m_icon->setIcon(failed ? QStringLiteral("x") : QStringLiteral("check"), c);
        // The commit is optional and its message may be empty; both cases get the placeholder.
        m_message->setText(d.commit && !d.commit->message.isEmpty() ? d.commit->message : QStringLiteral("No message"));
        setLabelColour(m_message, failed ? c : QColor::fromRgb(color::onSurface));
        m_line->setText(render::shortRef(d) + QStringLiteral(" · ") + formatTimeAgo(d.createdAt, now) + QStringLiteral(" · ") +
                        render::durationText(d.createdAt, d.finishedAt));
        m_status->setText(d.status.toUpper());
        setLabelColour(m_status, c);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // Counts on release and only inside the row, so dragging off before letting go cancels the
        // pick. Calling an empty std::function would throw, hence the test of m_pick.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_pick)
            m_pick(m_id);
    }

private:
    std::function<void(const QString&)> m_pick;
    QString m_id;
    IconWidget* m_icon;
    QLabel* m_message;
    QLabel* m_line;
    QLabel* m_status;
};

// One custom domain as a link with a state chip. Like DeployRow, it is created empty and refilled
// through set().
class DomainRow final : public QWidget {
public:
    explicit DomainRow(QWidget* parent) : QWidget(parent)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 8, 14, 8);
        m_link = new ExternalLink(QString(), QUrl(), this, 12);
        m_link->setFont(mono(11));
        row->addWidget(m_link, 1);
        m_badge = makeChip(QString(), cssHex(color::secondary), QStringLiteral("transparent"), 10);
        m_badge->setParent(this);
        row->addWidget(m_badge);
        row->addWidget(new IconWidget(QStringLiteral("external-link"), QColor::fromRgb(color::outline), 12, this));
    }
    void set(const render::CustomDomain& d)
    {
        m_link->setText(d.domain);
        // The domain comes without a scheme, so one is added; without it QUrl would take the name
        // as a relative path.
        m_link->setUrl(QUrl(QStringLiteral("https://") + d.domain));
        const QRgb c = d.verified ? kGreen : kAmber;
        setChip(m_badge, d.verified ? QStringLiteral("verified") : QStringLiteral("pending"), QColor::fromRgb(c).name(),
                css(alpha(c, 0.1)));
    }

private:
    ExternalLink* m_link;
    QLabel* m_badge;
};

} // namespace renderdetail

using renderdetail::DeployRow;
using renderdetail::DomainRow;

// ---- detail ---------------------------------------------------------------------------------------------

namespace {

QLabel* capsLabel(const QString& text, QWidget* parent)
{
    auto* l = makeLabel(text, 10, QFont::Bold, QColor::fromRgb(color::outline), parent);
    QFont f = l->font();
    // The capitals come from the font, so text() still returns the label as it was written.
    f.setCapitalization(QFont::AllUppercase);
    l->setFont(f);
    return l;
}

// Puts a small caption over a value widget. The value may arrive without a parent: the cell
// becomes its parent and so its owner.
QWidget* factCell(const QString& label, QWidget* value, QWidget* parent)
{
    auto* cell = new QWidget(parent);
    auto* col = new QVBoxLayout(cell);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    col->addWidget(capsLabel(label, cell));
    value->setParent(cell);
    col->addWidget(value);
    return cell;
}

} // namespace

RenderServiceDetail::RenderServiceDetail(UiContext& ui, RenderClient& client, const QString& token, const QString& serviceId,
                                         std::function<void()> close, QWidget* parent)
    : QWidget(parent)
    , m_ui(ui)
    , m_client(client)
    , m_token(token)
    , m_serviceId(serviceId)
    , m_close(std::move(close))
{
    // Widgets come first and queries second, because sync() writes to the widgets the build
    // methods create. The body is added to m_modes before the error box, making them pages 0 and
    // 1, the numbers sync() and errorShown() rely on.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_modes = new QStackedWidget(this);
    outer->addWidget(m_modes);
    auto* body = new Panel(m_modes);
    body->setLook(withAlpha(color::background, 153), Qt::transparent, 0);
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(24, 18, 24, 20);
    col->setSpacing(16);
    col->addWidget(buildHead());
    col->addWidget(buildFacts());
    col->addWidget(buildDeploys());
    col->addWidget(buildLogs());
    col->addWidget(buildLists());
    m_modes->addWidget(body);
    m_error = new RenderErrorBox(QStringLiteral("Failed to load service"), m_modes);
    m_modes->addWidget(m_error);

    QueryCache& q = ui.app.queries;
    m_service = q.use(render::serviceQuery(client, token, serviceId));
    m_deploys = q.use(render::deploysQuery(client, token, serviceId, 10));
    m_envVars = q.use(render::envVarsQuery(client, token, serviceId));
    m_domains = q.use(render::customDomainsQuery(client, token, serviceId));
    // Idle until a deploy (and the service's workspace) is known.
    m_logs = q.use(render::logsQuery(client, ui.app.clock, QString(), QString(), QString(), 0, 0));
    // These four share one refresh. The log has its own callback below, so new lines do not refill
    // the deploys, variables and domains or announce a new height.
    for (QueryHandle* h : {m_service.get(), m_deploys.get(), m_envVars.get(), m_domains.get()})
        onQueryChange(h, this, [this] { sync(); });
    onQueryChange(m_logs.get(), this, [this] { syncLog(); });
    // The callbacks report changes only, so the state the handles hold at this point is drawn by
    // hand.
    sync();
}

// Defaulted here, where DeployRow and DomainRow are complete types, for the sake of the pools that
// hold them.
RenderServiceDetail::~RenderServiceDetail() = default;

QWidget* RenderServiceDetail::buildHead()
{
    auto* head = new QWidget(this);
    auto* row = new QHBoxLayout(head);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_tile = new Panel(head);
    m_tile->setFixedSize(40, 40);
    auto* t = new QHBoxLayout(m_tile);
    t->setContentsMargins(0, 0, 0, 0);
    m_tileIcon = new IconWidget(QStringLiteral("cpu"), QColor::fromRgb(kGreen), 18, m_tile);
    t->addWidget(m_tileIcon, 0, Qt::AlignCenter);
    row->addWidget(m_tile);
    auto* text = new QVBoxLayout;
    text->setSpacing(4);
    m_name = makeLabel(QString(), 15, QFont::DemiBold, QColor::fromRgb(color::onSurface), head);
    text->addWidget(m_name);
    auto* badges = new QHBoxLayout;
    badges->setSpacing(6);
    m_type = capsLabel(QString(), head);
    badges->addWidget(m_type);
    m_plan = makeChip(QString(), QColor::fromRgb(kLink).name(), css(alpha(kLink, 0.1)), 10);
    m_plan->setParent(head);
    badges->addWidget(m_plan);
    m_branch = makeChip(QString(), QColor::fromRgb(kGreen).name(), css(alpha(kGreen, 0.08)), 10, true);
    m_branch->setParent(head);
    badges->addWidget(m_branch);
    m_id = new CopyableId(head);
    badges->addWidget(m_id);
    badges->addStretch();
    text->addLayout(badges);
    row->addLayout(text, 1);
    m_dashboard = new ExternalLink(QStringLiteral("Open in Render ↗"), QUrl(), head, 12);
    m_dashboard->setToolTip(QStringLiteral("La página del servicio en el panel de Render"));
    row->addWidget(m_dashboard, 0, Qt::AlignTop);
    auto* close = new Button(QString(), buttonlook::closeIcon(), head);
    close->setIconName(QStringLiteral("x"));
    connect(close, &QPushButton::clicked, this, [this] {
        // The panel does not close itself; it asks its owner through the callback, which may be
        // empty.
        if (m_close)
            m_close();
    });
    row->addWidget(close, 0, Qt::AlignTop);
    return head;
}

QWidget* RenderServiceDetail::buildFacts()
{
    m_facts = new QWidget(this);
    auto* row = new QHBoxLayout(m_facts);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    auto* url = new QWidget;
    auto* u = new QHBoxLayout(url);
    u->setContentsMargins(0, 0, 0, 0);
    u->setSpacing(6);
    u->addWidget(new IconWidget(QStringLiteral("globe"), QColor::fromRgb(kLink), 12, url));
    m_url = new ExternalLink(QString(), QUrl(), url, 12);
    u->addWidget(m_url);
    // Shares the cell with the link. Once a service is known, syncHead() shows one of the two,
    // depending on whether there is a host.
    m_urlNone = makeLabel(QStringLiteral("—"), 12, QFont::Normal, QColor::fromRgb(color::outline), url);
    u->addWidget(m_urlNone);
    u->addStretch();
    row->addWidget(factCell(QStringLiteral("URL"), url, m_facts), 2);
    // Made without a parent, since factCell() adopts it. The same goes for the two values below.
    m_autoDeploy = makeLabel(QString(), 12, QFont::Medium, QColor::fromRgb(color::outline));
    row->addWidget(factCell(QStringLiteral("Auto Deploy"), m_autoDeploy, m_facts), 1);
    m_instances = makeLabel(QString(), 12, QFont::Medium, QColor::fromRgb(color::onSurface));
    row->addWidget(factCell(QStringLiteral("Instances"), m_instances, m_facts), 1);
    m_health = makeLabel(QString(), 12, QFont::Normal, QColor::fromRgb(color::onSurfaceVariant), nullptr, true);
    row->addWidget(factCell(QStringLiteral("Health Check"), m_health, m_facts), 1);
    return m_facts;
}

QWidget* RenderServiceDetail::buildDeploys()
{
    auto* panel = new SectionPanel(QStringLiteral("Recent Deployments"), this);
    panel->header()->insertWidget(0, new IconWidget(QStringLiteral("activity"), QColor::fromRgb(color::outline), 13, panel));
    m_deploySkeleton = new SkeletonRows(m_ui.animations, 3, {0.6, 0.3}, 36, panel);
    panel->body()->addWidget(m_deploySkeleton);
    m_deployEmpty = makeLabel(QString(), 12, QFont::Normal, QColor::fromRgb(color::outline), panel);
    m_deployEmpty->setContentsMargins(16, 12, 16, 12);
    panel->body()->addWidget(m_deployEmpty);
    // One label fills two of the slots. The last is null because the deploys are separate widgets
    // in the panel body, with no list view to switch.
    m_deployStates = ListStateSwitch(m_deploySkeleton, m_deployEmpty, m_deployEmpty, nullptr);
    auto* body = panel->body();
    // The pool calls this when it needs one more row. Each row is appended to the body, so rows
    // stay in the order they were made and row i can show deploy i.
    m_deployRows = std::make_unique<WidgetPool<DeployRow>>([this, panel, body] {
        auto* r = new DeployRow(panel, [this](const QString& id) { selectDeploy(id); });
        body->addWidget(r);
        return r;
    });
    return panel;
}

QWidget* RenderServiceDetail::buildLogs()
{
    m_logSection = new SectionPanel(QStringLiteral("Logs"), this);
    m_logSection->header()->insertWidget(0, new IconWidget(QStringLiteral("file-text"), QColor::fromRgb(color::outline), 13, m_logSection));
    m_log = new LogPanel(m_logSection);
    // Fixed, so a long log does not change the height of the detail panel.
    m_log->view()->setFixedHeight(260);
    auto* inner = new QWidget(m_logSection);
    auto* l = new QVBoxLayout(inner);
    l->setContentsMargins(14, 8, 14, 12);
    l->addWidget(m_log);
    m_logSection->body()->addWidget(inner);
    return m_logSection;
}

void RenderServiceDetail::selectDeploy(const QString& deployId)
{
    // Picking the selected deploy again does nothing: it neither clears the choice nor touches the
    // log query.
    if (deployId == m_deployId)
        return;
    // Copied before syncDeploys() runs. The argument can refer to the clicked row's own m_id,
    // which set() writes again during that refresh.
    m_deployId = deployId;
    syncDeploys();
    syncLogQuery();
}

QString RenderServiceDetail::logTitle() const { return m_logSection->title(); }

// The chosen deploy's window, a minute either side: its build and what the service printed while it ran.
void RenderServiceDetail::syncLogQuery()
{
    const QList<Deploy>& list = m_deploys->value<QList<Deploy>>();
    const auto found = std::find_if(list.cbegin(), list.cend(), [this](const Deploy& d) { return d.id == m_deployId; });
    const QueryState& s = m_service->state();
    const QString ownerId = s.hasData ? s.value<Service>().ownerId : QString();
    // Without a matching deploy or a creation time there is no window to ask for. The query goes
    // back to its empty form, and syncLog() runs at once so the title and text stop describing the
    // earlier choice.
    if (found == list.cend() || !found->createdAt.ms) {
        m_logs->setOptions(render::logsQuery(m_client, m_ui.app.clock, QString(), QString(), QString(), 0, 0));
        syncLog();
        return;
    }
    // Times are in milliseconds. A deploy created at 10:00:00 and finished at 10:03:00 asks for
    // 09:59:00 to 10:04:00; one that has not finished passes 0 as its end.
    const qint64 start = *found->createdAt.ms - 60000;
    const qint64 end = found->finishedAt.ms ? *found->finishedAt.ms + 60000 : 0;
    m_logs->setOptions(render::logsQuery(m_client, m_ui.app.clock, m_token, ownerId, m_serviceId, start, end));
    // Run directly as well as from the query's callback, so the title changes with the selection
    // and does not wait for an answer.
    syncLog();
}

void RenderServiceDetail::syncLog()
{
    // Reads the log query and the deploy list together: the lines come from the first, the title
    // and the failed state from the second. It changes no query, so the log callback can call it
    // without starting another round.
    const QueryState& s = m_logs->state();
    const QList<logtext::LogRecord>& records = s.value<QList<logtext::LogRecord>>();
    const QList<Deploy>& list = m_deploys->value<QList<Deploy>>();
    const auto found = std::find_if(list.cbegin(), list.cend(), [this](const Deploy& d) { return d.id == m_deployId; });
    m_logSection->setTitle(found == list.cend() ? QStringLiteral("Logs")
                                                : QStringLiteral("Logs · ") + render::shortRef(*found) + QStringLiteral(" · ") +
                                                      found->status);
    // A failed deploy's cause is in its last lines: its log opens there.
    m_log->setLines(logtext::linesOf(records), found != list.cend() && render::drawnFailed(found->status));
    // A partial answer holds only the first lines, and the note gives their number; a complete one
    // clears the note.
    m_log->setLiveNote(s.isPartial() ? QStringLiteral("primeras ") + QString::number(records.size()) + QStringLiteral(" líneas · hay más")
                                     : QString());
    // The order matters. Having no deploy chosen comes before the query's state, since the idle
    // query has nothing to say then. An error is shown only when there are no lines, so lines
    // already held stay readable after a failed refresh. The last branch clears the message and
    // leaves the log in view.
    if (m_deployId.isEmpty())
        m_log->setState(QStringLiteral("Elige un deploy para ver su log"));
    else if (s.isLoading() || (!m_logs->options().enabled && records.isEmpty()))
        m_log->setState(QStringLiteral("Cargando el log…"));
    else if (records.isEmpty() && s.error)
        m_log->setState(QStringLiteral("Error: ") + providerErrorMessage(render::providerInfo(), s.error), true);
    else if (records.isEmpty())
        m_log->setState(QStringLiteral("Render no guarda líneas de log para este deploy"));
    else
        m_log->setState(QString());
}

QWidget* RenderServiceDetail::buildLists()
{
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    m_envPanel = new SectionPanel(QStringLiteral("Env Vars (0)"), box);
    m_envPanel->header()->insertWidget(0, new IconWidget(QStringLiteral("lock"), QColor::fromRgb(color::outline), 13, m_envPanel));
    auto* envSkeleton = new SkeletonRows(m_ui.animations, 3, {0.4, 0.3}, 32, m_envPanel);
    m_envPanel->body()->addWidget(envSkeleton);
    auto* envEmpty = makeLabel(QString(), 12, QFont::Normal, QColor::fromRgb(color::outline), m_envPanel);
    envEmpty->setContentsMargins(16, 12, 16, 12);
    m_envPanel->body()->addWidget(envEmpty);
    // A child of the detail, not of the view, as setVariables() and the delegate's press() both
    // work on it for as long as the panel lives.
    m_env = new RenderEnvModel(this);
    m_envView = makeRowList(m_env, new RenderEnvDelegate(this), m_envPanel);
    // Same arrangement as the deploys, except that here a real list view fills the last slot.
    m_envStates = ListStateSwitch(envSkeleton, envEmpty, envEmpty, m_envView);
    m_envPanel->body()->addWidget(m_envView);
    row->addWidget(m_envPanel, 1, Qt::AlignTop);

    m_domainPanel = new SectionPanel(QStringLiteral("Custom Domains (0)"), box);
    m_domainPanel->header()->insertWidget(0, new IconWidget(QStringLiteral("globe"), QColor::fromRgb(color::outline), 13, m_domainPanel));
    m_domainSkeleton = new SkeletonRows(m_ui.animations, 2, {0.5, 0.2}, 32, m_domainPanel);
    m_domainPanel->body()->addWidget(m_domainSkeleton);
    m_domainEmpty = makeLabel(QStringLiteral("No custom domains"), 12, QFont::Normal, QColor::fromRgb(color::outline), m_domainPanel);
    m_domainEmpty->setContentsMargins(16, 12, 16, 12);
    m_domainPanel->body()->addWidget(m_domainEmpty);
    auto* scroll = new QScrollArea(m_domainPanel);
    // Lets the inner widget follow the width of the scroll area; the height cap below then makes a
    // long list scroll. 220 is also the cap syncLists() puts on the variables.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMaximumHeight(220);
    makeTransparent(scroll);
    // No parent is needed, because setWidget() below takes ownership.
    auto* inner = new QWidget;
    auto* list = new QVBoxLayout(inner);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    scroll->setWidget(inner);
    m_domainRows = std::make_unique<WidgetPool<DomainRow>>([inner, list] {
        auto* r = new DomainRow(inner);
        list->addWidget(r);
        return r;
    });
    m_domainPanel->body()->addWidget(scroll);
    row->addWidget(m_domainPanel, 1, Qt::AlignTop);
    return box;
}

void RenderServiceDetail::sync()
{
    const QueryState& s = m_service->state();
    // The error page needs a failed query that is not fetching, so a retry brings the body back
    // while it runs.
    m_modes->setCurrentIndex(s.isError() && !s.isFetching ? 1 : 0);
    // Set even without an error. The text then reads "Unknown error", but the box is on the hidden
    // page.
    m_error->setFailure(s.error);
    syncHead();
    syncDeploys();
    syncLists();
    // After the three refreshes, since the number of rows and the visible parts decide the size;
    // the signal goes out once that size is settled.
    adjustSize();
    emit heightChanged();
}

void RenderServiceDetail::syncHead()
{
    const QueryState& s = m_service->state();
    // Null until the query has data. It points into the query's state, so it is used within this
    // call and not kept.
    const Service* svc = s.hasData ? &s.value<Service>() : nullptr;
    const QString type = svc ? svc->type : QString();
    // Green for a web service, the link colour for a static site, amber for the rest, including
    // the empty type used before the service is known.
    const QRgb c = type == u"web_service" ? kGreen : type == u"static_site" ? kLink : kAmber;
    m_tile->setLook(alpha(c, 0.1), Qt::transparent, 10);
    m_tileIcon->setIcon(QStringLiteral("cpu"), QColor::fromRgb(c));
    // Loading wins over a name; "Service" covers both a missing service and an empty name.
    m_name->setText(s.isLoading() ? QStringLiteral("Loading...") : svc && !svc->name.isEmpty() ? svc->name : QStringLiteral("Service"));
    m_type->setText(type.isEmpty() ? QStringLiteral("—") : render::typeLabel(type));
    const QString plan = svc ? svc->serviceDetails.plan : QString();
    m_plan->setText(render::planLabel(plan));
    m_plan->setVisible(!plan.isEmpty());
    const QString branch = svc ? svc->branchName() : QString();
    m_branch->setText(branch);
    m_branch->setVisible(!branch.isEmpty());
    m_facts->setVisible(svc != nullptr);
    m_id->setId(svc ? svc->id : QString());
    const QUrl dashboard(svc ? svc->dashboardUrl : QString());
    m_dashboard->setUrl(dashboard);
    // Shown only for an https address with a host. An empty dashboard address has neither, so the
    // link is hidden until the service is known.
    m_dashboard->setVisible(dashboard.scheme() == u"https" && !dashboard.host().isEmpty());
    // The fact cells can keep their old text here, because m_facts was hidden above.
    if (!svc)
        return;
    const QString host = render::hostOf(svc->serviceDetails.url);
    m_url->setText(host);
    // Rebuilt from the host alone, so the link opens the root of the site. With no host this
    // address is useless, but the link is then hidden and the dash takes its place.
    m_url->setUrl(QUrl(QStringLiteral("https://") + host));
    m_url->setVisible(!host.isEmpty());
    m_urlNone->setVisible(host.isEmpty());
    m_autoDeploy->setText(svc->autoDeploy.isEmpty() ? QStringLiteral("—") : svc->autoDeploy);
    setLabelColour(m_autoDeploy, QColor::fromRgb(svc->autoDeploy == u"yes" ? kGreen : color::outline));
    // Zero or less is drawn as a dash, not as a number.
    m_instances->setText(svc->instances() > 0 ? QString::number(svc->instances()) : QStringLiteral("—"));
    m_health->setText(svc->healthCheck().isEmpty() ? QStringLiteral("—") : svc->healthCheck());
}

void RenderServiceDetail::syncDeploys()
{
    const QueryState& s = m_deploys->state();
    const QList<Deploy>& list = s.value<QList<Deploy>>();
    m_deployStates.show(listState(s, list.size(), QStringLiteral("No deployments")));
    const qint64 now = m_ui.app.clock.nowMs();
    // The newest deploy's log until another is picked.
    if ((m_deployId.isEmpty() || std::none_of(list.cbegin(), list.cend(), [this](const Deploy& d) { return d.id == m_deployId; })) &&
        !list.isEmpty()) {
        // Also reached when the chosen deploy has dropped out of the list. It comes before the
        // rows are filled, so the highlight lands on the new choice. An empty list leaves
        // m_deployId as it was.
        m_deployId = list.first().id;
        // Ends in syncLog(), which does not come back here, so the two methods cannot call each
        // other in a loop.
        syncLogQuery();
    }
    // Asks the pool for as many rows as there are deploys, which is what makes rows[i] valid in
    // the loop.
    const auto& rows = m_deployRows->show(list.size());
    for (qsizetype i = 0; i < list.size(); ++i)
        rows[i]->set(list[i], now, list[i].id == m_deployId);
}

void RenderServiceDetail::syncLists()
{
    const QueryState& e = m_envVars->state();
    const QList<render::EnvVar>& vars = e.value<QList<render::EnvVar>>();
    m_env->setVariables(vars);
    // The partial flag goes along with the count, since the variables held may not be the full
    // set.
    m_envPanel->setTitle(QStringLiteral("Env Vars (") + listtext::total(vars.size(), e.isPartial()) + QLatin1Char(')'));
    m_envStates.show(listState(e, vars.size(), QStringLiteral("No env vars")));
    // Allows 36 px a variable plus 2, up to 220: three variables give 110, six give 218, and seven
    // would need 254 and are held at 220, where the view scrolls.
    m_envView->setFixedHeight(int(std::min<qsizetype>(220, vars.size() * 36 + 2)));

    const QueryState& d = m_domains->state();
    const QList<render::CustomDomain>& domains = d.value<QList<render::CustomDomain>>();
    m_domainPanel->setTitle(QStringLiteral("Custom Domains (") + listtext::total(domains.size(), d.isPartial()) + QLatin1Char(')'));
    m_domainSkeleton->setVisible(d.isLoading());
    m_domainEmpty->setVisible(!d.isLoading() && domains.isEmpty());
    const auto& rows = m_domainRows->show(domains.size());
    for (qsizetype i = 0; i < domains.size(); ++i)
        rows[i]->set(domains[i]);
}

QString RenderServiceDetail::nameText() const { return m_name->text(); }
QString RenderServiceDetail::envTitle() const { return m_envPanel->title(); }
// Page 1 of m_modes is the error box, as added in the constructor.
bool RenderServiceDetail::errorShown() const { return m_modes->currentIndex() == 1; }

QStringList RenderServiceDetail::facts() const
{
    // isHidden() tells what was set on the link itself. isVisible() would also be false while the
    // panel is not on screen, and the address would then read as a dash.
    return {!m_url->isHidden() ? m_url->text() : QStringLiteral("—"), m_autoDeploy->text(), m_instances->text(), m_health->text()};
}

} // namespace corvane
