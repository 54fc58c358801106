/*
 * Shows one deployment unfolded: its head, a grid of fields, its commit, its aliases and two log
 * tabs. Three cached queries (deployment, build events, aliases) and one live runtime stream feed
 * it, and each has a sync method that redraws its part from the current state whenever it changes.
 * The constructor builds all widgets first, then connects the queries and runs each sync once for
 * data already in the cache. The deployment's answer also reaches the logs: it can supply a
 * missing project id to the stream, and a failed state sends the build log to its end. Changes
 * that may alter the layout emit heightChanged.
 */
#include "deploymentdetail.h"

#include "core/query/querycache.h"
#include "core/timetext.h"
#include "core/views/button.h"
#include "core/views/externallink.h"
#include "core/views/icons.h"
#include "core/views/theme.h"
#include "core/views/widgets.h"
#include "providers/vercel/deployments.h"
#include "providers/vercel/overview.h"
#include "providers/vercel/runtimelogs.h"
#include "providers/vercel/vercelqueries.h"
#include "providers/views/logview.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace corvane {

using namespace theme;

// One field of the detail: its label (with an icon) over its value, or over a link when the value is an address.
class FieldCell final : public Panel {
public:
    // Builds both the value label and the link; setField then shows one of the two. The cell
    // starts without content because the pool that makes it fills it afterwards.
    explicit FieldCell(QWidget* parent) : Panel(parent)
    {
        setLook(withAlpha(color::card, 153), QColor::fromRgb(color::line), 8);
        // Four to a line down to the narrowest window: a long value is cut, whole in its tooltip.
        setMinimumWidth(110);
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(14, 10, 14, 10);
        col->setSpacing(4);
        auto* top = new QHBoxLayout;
        top->setSpacing(5);
        m_icon = new IconWidget(QString(), QColor::fromRgb(color::outlineVariant), 10, this);
        top->addWidget(m_icon);
        m_label = makeElidedLabel(QString(), 9, QFont::DemiBold, QColor::fromRgb(color::outlineVariant), this);
        top->addWidget(m_label, 1);
        col->addLayout(top);
        m_value = makeElidedLabel(QString(), 12, QFont::DemiBold, QColor::fromRgb(color::outline), this, true);
        col->addWidget(m_value);
        m_link = new ExternalLink(QString(), QUrl(), this, 12);
        m_link->setFont(mono(12, QFont::DemiBold));
        m_link->setWordWrap(true);
        col->addWidget(m_link);
    }

    // Cells are reused for other fields, so everything is set on each call, visibility included;
    // otherwise a cell that once held a link would go on showing it for a plain value.
    void setField(const vercel::DetailField& f)
    {
        // Keeps the label as given, since the visible text is upper-cased; fieldLabels() reads
        // this property back.
        setProperty("fieldLabel", f.label);
        m_icon->setVisible(!f.icon.isEmpty());
        if (!f.icon.isEmpty())
            m_icon->setIcon(f.icon, QColor::fromRgb(color::outlineVariant));
        m_label->setText(f.label.toUpper());
        m_value->setVisible(f.link.isEmpty());
        m_link->setVisible(!f.link.isEmpty());
        m_value->setText(f.value);
        setLabelColour(m_value, QColor(f.colour));
        m_link->setText(f.value);
        m_link->setUrl(QUrl(f.link));
    }

private:
    IconWidget* m_icon;
    QLabel* m_label;
    QLabel* m_value;
    ExternalLink* m_link;
};

namespace {
// The address is left empty here and filled by syncHead once the deployment is known.
ExternalLink* headLink(const QString& text, const ChipLook& look, QWidget* parent)
{
    auto* link = new ExternalLink(text, QUrl(), parent, 11);
    styleChip(link, look);
    return link;
}
} // namespace

DeploymentDetail::DeploymentDetail(UiContext& ui, VercelClient& client, const QString& token, const QString& uid,
                                   const QString& projectId, std::function<void()> close, QWidget* parent)
    : QWidget(parent)
    , m_ui(ui)
    , m_client(client)
    , m_token(token)
    , m_uid(uid)
    , m_projectId(projectId)
{
    setObjectName(QStringLiteral("deployment-detail"));
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    stylePanel(this, panel::unfoldedDetail());
    QueryCache& cache = ui.app.queries;
    // The handles are members because the sync methods read their state for as long as the detail
    // lives.
    m_deployment = cache.use(vercel::deploymentQuery(client, token, uid));
    m_events = cache.use(vercel::deploymentEventsQuery(client, token, uid));
    m_aliases = cache.use(vercel::deploymentAliasesQuery(client, token, uid));
    // The runtime log is a stream, opened with its tab and closed with this detail.
    m_stream = new vercel::RuntimeLogStream(client, ui.app.scheduler, this);
    connect(m_stream, &vercel::RuntimeLogStream::changed, this, &DeploymentDetail::syncRuntime);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 24, 24, 24);
    col->setSpacing(14);
    col->addLayout(buildHead(std::move(close)));
    m_error = makeLabel(QString(), 11, QFont::Normal, QColor::fromRgb(color::error), this);
    m_error->setWordWrap(true);
    col->addWidget(m_error);
    m_fieldsBox = new QWidget(this);
    auto* grid = new QGridLayout(m_fieldsBox);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(10);
    // The pool calls this when it needs another cell. The count is taken before the cell is added,
    // so it is the new cell's index: the fifth cell sees 4 and goes to row 1, column 0.
    m_fields = std::make_unique<WidgetPool<FieldCell>>([this, grid] {
        auto* cell = new FieldCell(m_fieldsBox);
        const int i = grid->count();
        grid->addWidget(cell, i / 4, i % 4);
        return cell;
    });
    col->addWidget(m_fieldsBox);
    col->addWidget(buildCommit());
    m_aliasRow = new QWidget(this);
    auto* aliases = new QHBoxLayout(m_aliasRow);
    aliases->setContentsMargins(0, 0, 0, 0);
    aliases->setSpacing(6);
    aliases->addWidget(makeLabel(QStringLiteral("ALIASES:"), 10, QFont::DemiBold, QColor::fromRgb(color::outlineVariant), m_aliasRow));
    aliases->addStretch();
    m_aliasChips = std::make_unique<WidgetPool<ExternalLink>>([this, aliases] {
        auto* chip = new ExternalLink(QString(), QUrl(), m_aliasRow, 11);
        chip->setFont(mono(11));
        styleChip(chip, {QColor::fromRgb(color::accentLight), alpha(color::accent, 0.08),
                         alpha(color::accent, 0.2), 4, 3, 8});
        // Inserts before the trailing stretch, which keeps the chips to the left in order. With
        // the caption and the stretch in place the count is 2, so the first chip goes to index 1,
        // the next to index 2.
        aliases->insertWidget(aliases->count() - 1, chip);
        return chip;
    });
    col->addWidget(m_aliasRow);
    col->addLayout(buildLogHeader());
    col->addWidget(buildLogBox());

    // Connected after all widgets exist, because the sync methods write to them without checking.
    onQueryChange(m_deployment.get(), this, [this] { syncDeployment(); });
    onQueryChange(m_aliases.get(), this, [this] { syncAliases(); });
    onQueryChange(m_events.get(), this, [this] { syncLogs(); });
    // The handlers above run on changes alone, so data that is already cached needs this first
    // pass; without it the tabs would also have no text.
    syncDeployment();
    syncAliases();
    syncLogs();
    syncRuntime();
}

// Defined here because FieldCell, the type held by the m_fields pool, is complete in this file and
// not in the header.
DeploymentDetail::~DeploymentDetail() = default;

QLayout* DeploymentDetail::buildHead(std::function<void()> close)
{
    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    auto* tile = new Panel(this);
    tile->setLook(withAlpha(color::card, 204), QColor::fromRgb(color::line), 8);
    tile->setFixedSize(36, 36);
    auto* tl = new QHBoxLayout(tile);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->addWidget(new IconWidget(QStringLiteral("git-branch"), QColor::fromRgb(color::accentLight), 16, tile), 0, Qt::AlignCenter);
    head->addWidget(tile);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    m_name = makeLabel(QString(), 15, QFont::Bold, QColor::fromRgb(color::onSurface), this);
    m_uidLabel = new CopyableId(this);
    names->addWidget(m_name);
    names->addWidget(m_uidLabel);
    head->addLayout(names, 1);
    m_preview = headLink(QStringLiteral("Preview"),
                         {QColor::fromRgb(color::accentLight), alpha(color::accent, 0.1),
                          alpha(color::accent, 0.25), 6, 5, 10},
                         this);
    m_inspector = headLink(QStringLiteral("Inspector ↗"),
                           {QColor::fromRgb(color::bodyText), alpha(color::white, 0.05),
                            QColor::fromRgb(color::buttonBorder), 6, 5, 10},
                           this);
    head->addWidget(m_preview);
    head->addWidget(m_inspector);
    auto* closeButton = new Button(QString(), buttonlook::closeIcon(), this);
    closeButton->setIconName(QStringLiteral("x"));
    closeButton->setAccessibleName(QStringLiteral("Cerrar"));
    // The callback is moved into the click handler, which owns it from then on. It may be empty,
    // and calling an empty std::function throws, hence the check.
    connect(closeButton, &QPushButton::clicked, this, [close = std::move(close)] {
        if (close)
            close();
    });
    head->addWidget(closeButton);
    return head;
}

// The box itself is kept in m_commit so that syncCommit can hide the whole block at once.
QWidget* DeploymentDetail::buildCommit()
{
    auto* box = new Panel(this);
    box->setLook(withAlpha(color::card, 153), QColor::fromRgb(color::line), 8);
    m_commit = box;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(14, 10, 14, 10);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(new IconWidget(QStringLiteral("git-branch"), QColor::fromRgb(color::outline), 14, box));
    m_commitMessage = makeLabel(QString(), 13, QFont::Normal, QColor::fromRgb(color::onSurface), box);
    // An explicit small minimum lets the layout squeeze a long message; without it the label would
    // ask for its full text width and widen the detail.
    m_commitMessage->setMinimumWidth(10);
    top->addWidget(m_commitMessage, 1);
    m_branchLink = new ExternalLink(QStringLiteral("⎇"), QUrl(), box, 13);
    top->addWidget(m_branchLink);
    col->addLayout(top);
    m_commitLine = makeLabel(QString(), 11, QFont::Normal, QColor::fromRgb(color::outlineVariant), box, true);
    col->addWidget(m_commitLine);
    return box;
}

// The tabs are created without text, which syncLogs and syncRuntime fill in with the counts. The
// build tab starts with the selected look and must agree with the page shown first in buildLogBox.
QLayout* DeploymentDetail::buildLogHeader()
{
    auto* logHead = new QHBoxLayout;
    logHead->setSpacing(6);
    m_buildTab = new Button(QString(), buttonlook::tab(true, 10, 4), this);
    m_runtimeTab = new Button(QString(), buttonlook::tab(false, 10, 4), this);
    connect(m_buildTab, &QPushButton::clicked, this, [this] { showRuntime(false); });
    connect(m_runtimeTab, &QPushButton::clicked, this, [this] { showRuntime(true); });
    logHead->addWidget(m_buildTab);
    logHead->addWidget(m_runtimeTab);
    logHead->addStretch();
    return logHead;
}

QWidget* DeploymentDetail::buildLogBox()
{
    auto* box = new Panel(this);
    box->setLook(QColor::fromRgb(color::inputBackground), QColor::fromRgb(color::line), 8);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(10, 8, 10, 8);
    m_logs = new QStackedWidget(box);
    m_buildLog = new LogPanel(m_logs);
    m_runtimeLog = new LogPanel(m_logs);
    for (LogPanel* panel : {m_buildLog, m_runtimeLog})
        panel->view()->setFixedHeight(320);
    // A stacked widget shows the first page added to it, so the build log must go in before the
    // runtime log.
    m_logs->addWidget(m_buildLog);
    m_logs->addWidget(m_runtimeLog);
    boxLayout->addWidget(m_logs);
    return box;
}

// Runs on each change of the deployment query, including failures and refreshes, so it must cope
// with there being no data yet.
void DeploymentDetail::syncDeployment()
{
    const QueryState& s = m_deployment->state();
    const vercel::Deployment* d = dataIf<vercel::Deployment>(s.data);
    // Stands in for a deployment that has not arrived, so the calls below can take a reference;
    // the loaded flag passed beside it makes them hide their parts.
    const vercel::Deployment none;
    syncHead(s);
    syncFields(d ? *d : none, d != nullptr);
    syncCommit(d ? d->meta : none.meta, d != nullptr);
    // The list row may not have named the project; the deployment itself does.
    if (d && m_projectId.isEmpty() && !d->projectId.isEmpty()) {
        // Adopted once: an id that is already known is not replaced by a later answer.
        m_projectId = d->projectId;
        // The runtime tab was opened before the project was known, so the stream was started with
        // an empty id and is started again with the real one.
        if (m_logsStarted)
            m_stream->start(m_token, m_projectId, m_uid);
    }
    // Without data the deployment does not count as failed, so the log keeps its ordinary position
    // until the state is known.
    const bool failed = d && (d->readyState == u"ERROR" || d->readyState == u"CANCELED");
    // Acts on a change of state alone, so a refresh with the same result does not scroll the log
    // away from where the user is reading.
    if (failed != m_failed) {
        // Set before syncLogs(), which reads it. If the log came first, it was drawn with false;
        // when ERROR arrives, it is drawn again with true and then scrolled.
        m_failed = failed;
        syncLogs();
        // Known to have failed after its log arrived: the log goes to its end, where the cause is.
        if (failed)
            m_buildLog->view()->scrollToEnd();
    }
    emit heightChanged();
}

// The name falls back in steps: "Loading..." while the first read runs, then the deployment's
// name, then the word "Deployment" when the name is empty or the read failed with nothing held.
void DeploymentDetail::syncHead(const QueryState& s)
{
    const vercel::Deployment* d = dataIf<vercel::Deployment>(s.data);
    m_name->setText(s.isLoading() ? QStringLiteral("Loading...")
                    : d && !d->name.isEmpty() ? d->name
                                              : QStringLiteral("Deployment"));
    m_uidLabel->setId(d ? d->uid : QString());
    m_preview->setVisible(d != nullptr);
    m_inspector->setVisible(d != nullptr);
    if (d) {
        // The deployment's url is used as a bare host, so the scheme is added here; the
        // inspector's address below is used as it comes.
        m_preview->setUrl(QUrl(QStringLiteral("https://") + d->url));
        m_inspector->setUrl(QUrl(d->inspectorUrl));
    }
    // A failed read says so, over whatever is still shown.
    m_error->setVisible(s.error.has_value());
    m_error->setText(s.error ? QStringLiteral("Error: ") + s.error->message : QString());
}

void DeploymentDetail::syncFields(const vercel::Deployment& d, bool loaded)
{
    m_fieldsBox->setVisible(loaded);
    // Not loaded gives an empty list, so the pool shows no cells and fieldLabels() returns
    // nothing. The current time is passed in from the app's clock rather than read inside.
    const QList<vercel::DetailField> fields = loaded ? vercel::detailFields(d, m_ui.app.clock.nowMs()) : QList<vercel::DetailField>();
    const QList<FieldCell*>& cells = m_fields->show(fields.size());
    for (qsizetype i = 0; i < fields.size(); ++i)
        cells[i]->setField(fields[i]);
}

void DeploymentDetail::syncCommit(const vercel::CommitMeta& meta, bool loaded)
{
    // Without a commit message the whole box is hidden, even if a branch or repository is known.
    m_commit->setVisible(loaded && !meta.message().isEmpty());
    m_commitMessage->setText(meta.message());
    // A branch name alone is not enough: the link also needs an address that branchUrl could build
    // from the metadata.
    m_branchLink->setVisible(!meta.ref().isEmpty() && !vercel::branchUrl(meta).isEmpty());
    m_branchLink->setUrl(QUrl(vercel::branchUrl(meta)));
    // With branch "main" and repository "owner/repo" the line reads "main · owner/repo"; without a
    // repository it is the branch alone.
    QString line = meta.ref();
    if (!meta.repoPath().isEmpty())
        line += QStringLiteral(" · ") + meta.repoPath();
    m_commitLine->setText(line);
}

// With no aliases the row is hidden together with its caption. The arrow is added to the visible
// text alone; the address is made from the bare alias.
void DeploymentDetail::syncAliases()
{
    const QList<vercel::Alias>& aliases = m_aliases->value<QList<vercel::Alias>>();
    m_aliasRow->setVisible(!aliases.isEmpty());
    const QList<ExternalLink*>& chips = m_aliasChips->show(aliases.size());
    for (qsizetype i = 0; i < aliases.size(); ++i) {
        chips[i]->setText(aliases[i].alias + QStringLiteral(" ↗"));
        chips[i]->setUrl(QUrl(QStringLiteral("https://") + aliases[i].alias));
    }
    emit heightChanged();
}

// Starts the stream once per detail. The flag is set even if the project id is still empty, which
// tells syncDeployment to start the stream again when the id arrives.
void DeploymentDetail::startRuntimeLogs()
{
    if (m_logsStarted)
        return;
    m_logsStarted = true;
    m_stream->start(m_token, m_projectId, m_uid);
}

// The stream starts when the runtime tab is first opened, so a detail that stays on the build log
// does not open one. Going back to the build tab does not stop it, and lines go on arriving behind
// it. m_runtime also decides which panel logPlaceholder() reads.
void DeploymentDetail::showRuntime(bool runtime)
{
    m_runtime = runtime;
    if (runtime)
        startRuntimeLogs();
    m_buildTab->setLook(buttonlook::tab(!runtime, 10, 4));
    m_runtimeTab->setLook(buttonlook::tab(runtime, 10, 4));
    m_logs->setCurrentWidget(runtime ? m_runtimeLog : m_buildLog);
    emit heightChanged();
}

// Called for new events and also by syncDeployment when the failed state changes, since that state
// decides whether the log opens at its end.
void DeploymentDetail::syncLogs()
{
    const QueryState& s = m_events->state();
    const QList<vercel::BuildEvent>& events = s.value<QList<vercel::BuildEvent>>();
    m_buildTab->setText(QStringLiteral("BUILD LOGS (") + QString::number(events.size()) + QStringLiteral(")"));
    // A failed build's cause is in its last lines: its log opens there.
    m_buildLog->setLines(vercel::buildLines(events), m_failed);
    // The order matters: loading comes first, and an error is shown only if there are no events.
    // When a refresh fails with lines already held, the lines stay and the panel shows no message.
    if (s.isLoading())
        m_buildLog->setState(QStringLiteral("Cargando el log…"));
    else if (events.isEmpty() && s.error)
        m_buildLog->setState(QStringLiteral("Error: ") + s.error->message, true); // a failed read is no empty log
    else if (events.isEmpty())
        m_buildLog->setState(QStringLiteral("No build logs available"));
    else
        m_buildLog->setState(QString());
    emit heightChanged();
}

// Runs on each change of the stream. Entries take precedence over the stream's state, so lines
// received before a failure stay readable; the failure or connecting message appears only while
// there are none.
void DeploymentDetail::syncRuntime()
{
    using State = vercel::RuntimeLogStream::State;
    const QList<vercel::RuntimeLog>& entries = m_stream->entries();
    m_runtimeTab->setText(QStringLiteral("RUNTIME LOGS (") + QString::number(entries.size()) + QStringLiteral(")"));
    m_runtimeLog->setLines(vercel::runtimeLines(entries));
    const State state = m_stream->state();
    // Set on each pass, so the live note disappears as soon as the stream leaves the Live state,
    // even with lines still shown.
    m_runtimeLog->setLiveNote(state == State::Live ? QStringLiteral("● en vivo") : QString());
    if (!entries.isEmpty())
        m_runtimeLog->setState(QString());
    else if (state == State::Failed)
        m_runtimeLog->setState(QStringLiteral("Error: ") + m_stream->failure(), true);
    else if (state == State::Connecting)
        m_runtimeLog->setState(QStringLiteral("Conectando con el log en vivo…"));
    else
        m_runtimeLog->setState(QStringLiteral("No runtime logs yet: lines appear here as the deployment writes them"));
}

QString DeploymentDetail::buildTabLabel() const { return m_buildTab->text(); }
QString DeploymentDetail::runtimeTabLabel() const { return m_runtimeTab->text(); }
// Reads the panel of the selected tab; the text is empty when that panel has lines.
QString DeploymentDetail::logPlaceholder() const { return (m_runtime ? m_runtimeLog : m_buildLog)->stateText(); }
QString DeploymentDetail::nameText() const { return m_name->text(); }
// isHidden() tells whether the label itself was hidden, while isVisible() would also be false
// whenever the detail or its window is not on screen.
QString DeploymentDetail::errorText() const { return m_error->isHidden() ? QString() : m_error->text(); }

QStringList DeploymentDetail::fieldLabels() const
{
    QStringList out;
    // Goes up to shown(), not the number of cells made, because the pool may keep spare cells that
    // still carry labels from earlier fields.
    for (qsizetype i = 0; i < m_fields->shown(); ++i)
        out << m_fields->at(i)->property("fieldLabel").toString();
    return out;
}

} // namespace corvane
