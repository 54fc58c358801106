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
#include "providers/vercel/vercelqueries.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

namespace corvane {

using namespace theme;

QList<LogLine> logLines(const QList<vercel::BuildEvent>& events)
{
    QList<LogLine> out;
    out.reserve(events.size());
    for (const vercel::BuildEvent& e : events)
        out.append({e.text, e.type, QString(), 0});
    return out;
}

QList<LogLine> logLines(const QList<vercel::RuntimeLog>& entries)
{
    QList<LogLine> out;
    out.reserve(entries.size());
    for (const vercel::RuntimeLog& e : entries) {
        const QString time = e.timestamp.ms ? QDateTime::fromMSecsSinceEpoch(*e.timestamp.ms).time().toString(QStringLiteral("HH:mm:ss"))
                                             : QStringLiteral("—");
        out.append({e.message, e.type, time, e.statusCode.value_or(0)});
    }
    return out;
}

void LogModel::setLines(const QList<LogLine>& lines)
{
    if (lines == m_lines)
        return;
    const qsizetype held = m_lines.size();
    if (lines.size() > held && std::equal(m_lines.cbegin(), m_lines.cend(), lines.cbegin())) {
        beginInsertRows({}, int(held), int(lines.size()) - 1);
        m_lines = lines;
        endInsertRows();
        return;
    }
    beginResetModel();
    m_lines = lines;
    endResetModel();
}

QVariant LogModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_lines.at(index.row()).text;
    return {};
}

namespace {
constexpr int kLogPadX = 12;
constexpr int kLogPadY = 4;
} // namespace

LogDelegate::LogDelegate(QListView* view) : QStyledItemDelegate(view), m_view(view) {}

QSize LogDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const auto* model = static_cast<const LogModel*>(index.model());
    const QFontMetrics fm(mono(11));
    const bool build = model->kind() == LogModel::Build;
    const int prefix = build ? 14 : fm.horizontalAdvance(QStringLiteral("00:00:00  ")) + 40;
    const int width = std::max(100, m_view->viewport()->width() - 2 * kLogPadX - prefix);
    const QRect r = fm.boundingRect(QRect(0, 0, width, 100000), Qt::TextWrapAnywhere, model->line(index.row()).text);
    return {width, r.height() + 2 * kLogPadY + (build ? 0 : 4)};
}

void LogDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = static_cast<const LogModel*>(index.model());
    const LogLine& line = model->line(index.row());
    const QRect r = option.rect;
    p->save();
    if (option.state & QStyle::State_MouseOver)
        p->fillRect(r, QColor(255, 255, 255, 5));
    p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), QColor(69, 70, 77, 26));
    p->setFont(mono(11));
    const QFontMetrics fm(p->font());
    QRect text = r.adjusted(kLogPadX, kLogPadY, -kLogPadX, -kLogPadY);
    if (model->kind() == LogModel::Build) {
        const vercel::LineColours c = vercel::buildEventColours(line.type);
        paintGlowDot(*p, QPointF(text.left() + 3, text.top() + fm.height() / 2.0), 6, QColor(c.dot), 0);
        text.setLeft(text.left() + 14);
        p->setPen(QColor(c.text));
        p->drawText(text, Qt::TextWrapAnywhere, line.text);
    } else {
        p->setPen(QColor::fromRgb(color::outlineVariant));
        p->drawText(text, Qt::AlignLeft | Qt::AlignTop, line.time);
        int x = fm.horizontalAdvance(QStringLiteral("00:00:00  "));
        const QString codeColour = vercel::runtimeStatusColour(line.statusCode);
        if (!codeColour.isEmpty()) {
            p->setPen(QColor(codeColour));
            p->setFont(mono(10));
            p->drawText(text.adjusted(x, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, QString::number(line.statusCode));
            p->setFont(mono(11));
        }
        x += 40;
        p->setPen(QColor(vercel::runtimeTypeColour(line.type)));
        p->drawText(text.adjusted(x, 0, 0, 0), Qt::TextWrapAnywhere, line.text);
    }
    p->restore();
}

// One field of the detail: its label (with an icon) over its value, or over a link when the value is an address.
class FieldCell final : public Panel {
public:
    explicit FieldCell(QWidget* parent) : Panel(parent)
    {
        setLook(QColor(26, 32, 38, 153), QColor::fromRgb(color::line), 8);
        setMinimumWidth(200);
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(14, 10, 14, 10);
        col->setSpacing(4);
        auto* top = new QHBoxLayout;
        top->setSpacing(5);
        m_icon = new IconWidget(QString(), QColor::fromRgb(color::outlineVariant), 10, this);
        top->addWidget(m_icon);
        m_label = makeLabel(QString(), 9, QFont::DemiBold, QColor::fromRgb(color::outlineVariant), this);
        top->addWidget(m_label);
        top->addStretch();
        col->addLayout(top);
        m_value = makeLabel(QString(), 12, QFont::DemiBold, QColor::fromRgb(color::outline), this, true);
        col->addWidget(m_value);
        m_link = new ExternalLink(QString(), QUrl(), this, 12);
        m_link->setFont(mono(12, QFont::DemiBold));
        m_link->setWordWrap(true);
        col->addWidget(m_link);
    }

    void setField(const vercel::DetailField& f)
    {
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
ExternalLink* headLink(const QString& text, const QString& style, QWidget* parent)
{
    auto* link = new ExternalLink(text, QUrl(), parent, 11);
    link->setStyleSheet(style);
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
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#deployment-detail { background: rgba(22,28,34,0.4); border-bottom: 1px solid #242b31; }"));
    QueryCache& cache = ui.app.queries;
    m_deployment = cache.use(vercel::deploymentQuery(client, token, uid));
    m_events = cache.use(vercel::deploymentEventsQuery(client, token, uid));
    m_aliases = cache.use(vercel::deploymentAliasesQuery(client, token, uid));
    // The runtime log has no identifier, and so stays idle, until its tab is opened.
    m_logs = cache.use(vercel::deploymentLogsQuery(client, token, QString(), QString()));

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
        chip->setStyleSheet(QStringLiteral("color: #bdc2ff; background: rgba(129,140,248,0.08); border: 1px solid rgba(129,140,248,0.2);"
                                           " border-radius: 4px; padding: 3px 8px;"));
        aliases->insertWidget(aliases->count() - 1, chip);
        return chip;
    });
    col->addWidget(m_aliasRow);
    col->addLayout(buildLogHeader());
    col->addWidget(buildLogBox());

    onQueryChange(m_deployment.get(), this, [this] { syncDeployment(); });
    onQueryChange(m_aliases.get(), this, [this] { syncAliases(); });
    onQueryChange(m_events.get(), this, [this] { syncLogs(); });
    onQueryChange(m_logs.get(), this, [this] { syncLogs(); });
    syncDeployment();
    syncAliases();
    syncLogs();
}

DeploymentDetail::~DeploymentDetail() = default;

QLayout* DeploymentDetail::buildHead(std::function<void()> close)
{
    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    auto* tile = new Panel(this);
    tile->setLook(QColor(26, 32, 38, 204), QColor::fromRgb(color::line), 8);
    tile->setFixedSize(36, 36);
    auto* tl = new QHBoxLayout(tile);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->addWidget(new IconWidget(QStringLiteral("git-branch"), QColor::fromRgb(color::accentLight), 16, tile), 0, Qt::AlignCenter);
    head->addWidget(tile);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    m_name = makeLabel(QString(), 15, QFont::Bold, QColor::fromRgb(color::onSurface), this);
    m_uidLabel = makeLabel(QString(), 11, QFont::Normal, QColor::fromRgb(color::outlineVariant), this, true);
    names->addWidget(m_name);
    names->addWidget(m_uidLabel);
    head->addLayout(names, 1);
    m_preview = headLink(QStringLiteral("Preview"),
                         QStringLiteral("color: #bdc2ff; background: rgba(129,140,248,0.1); border: 1px solid rgba(129,140,248,0.25);"
                                        " border-radius: 6px; padding: 5px 10px;"), this);
    m_inspector = headLink(QStringLiteral("Inspector ↗"),
                           QStringLiteral("color: #c6c6cd; background: rgba(255,255,255,0.05); border: 1px solid #2f353c;"
                                          " border-radius: 6px; padding: 5px 10px;"), this);
    head->addWidget(m_preview);
    head->addWidget(m_inspector);
    auto* closeButton = new Button(QString(), buttonlook::closeIcon(), this);
    closeButton->setIconName(QStringLiteral("x"));
    closeButton->setAccessibleName(QStringLiteral("Cerrar"));
    connect(closeButton, &QPushButton::clicked, this, [close = std::move(close)] {
        if (close)
            close();
    });
    head->addWidget(closeButton);
    return head;
}

QWidget* DeploymentDetail::buildCommit()
{
    auto* box = new Panel(this);
    box->setLook(QColor(26, 32, 38, 153), QColor::fromRgb(color::line), 8);
    m_commit = box;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(14, 10, 14, 10);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(new IconWidget(QStringLiteral("git-branch"), QColor::fromRgb(color::outline), 14, box));
    m_commitMessage = makeLabel(QString(), 13, QFont::Normal, QColor::fromRgb(color::onSurface), box);
    m_commitMessage->setMinimumWidth(10);
    top->addWidget(m_commitMessage, 1);
    m_branchLink = new ExternalLink(QStringLiteral("⎇"), QUrl(), box, 13);
    top->addWidget(m_branchLink);
    col->addLayout(top);
    m_commitLine = makeLabel(QString(), 11, QFont::Normal, QColor::fromRgb(color::outlineVariant), box, true);
    col->addWidget(m_commitLine);
    return box;
}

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
    m_filterBox = new QLineEdit(this);
    m_filterBox->setPlaceholderText(QStringLiteral("Filter logs..."));
    m_filterBox->setFixedWidth(120);
    m_filterBox->setFont(mono(11));
    m_filterBox->setStyleSheet(QStringLiteral("QLineEdit { background: rgba(36,43,49,0.5); border: 1px solid #2f353c; padding: 4px 8px; border-radius: 6px; }"));
    connect(m_filterBox, &QLineEdit::textChanged, this, &DeploymentDetail::setLogFilter);
    logHead->addWidget(m_filterBox);
    return logHead;
}

QWidget* DeploymentDetail::buildLogBox()
{
    auto* box = new Panel(this);
    box->setLook(QColor::fromRgb(color::inputBackground), QColor::fromRgb(color::line), 8);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(1, 1, 1, 1);
    m_buildModel = new LogModel(LogModel::Build, this);
    m_runtimeModel = new LogModel(LogModel::Runtime, this);
    m_logView = new QListView(box);
    m_logView->setItemDelegate(new LogDelegate(m_logView));
    m_logView->setModel(m_buildModel);
    m_logView->setFrameShape(QFrame::NoFrame);
    m_logView->setMouseTracking(true);
    m_logView->setSelectionMode(QAbstractItemView::NoSelection);
    m_logView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_logView->setLayoutMode(QListView::Batched); // long logs lay out in steps, never all at once
    m_logView->setBatchSize(200);
    m_logView->setResizeMode(QListView::Adjust);
    m_logView->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_logView->setFixedHeight(320);
    m_logEmpty = makeLabel(QString(), 12, QFont::Normal, QColor::fromRgb(color::outlineVariant), box);
    m_logEmpty->setAlignment(Qt::AlignCenter);
    m_logEmpty->setWordWrap(true);
    m_logEmpty->setContentsMargins(12, 24, 12, 24);
    boxLayout->addWidget(m_logView);
    boxLayout->addWidget(m_logEmpty);
    m_buildSkeleton = new SkeletonRows(m_ui.animations, 10, {0.65}, 22, box);
    m_runtimeSkeleton = new SkeletonRows(m_ui.animations, 5, {0.7, 0.4}, 28, box);
    boxLayout->addWidget(m_buildSkeleton);
    boxLayout->addWidget(m_runtimeSkeleton);
    return box;
}

void DeploymentDetail::syncDeployment()
{
    const QueryState& s = m_deployment->state();
    const vercel::Deployment* d = dataIf<vercel::Deployment>(s.data);
    const vercel::Deployment none;
    syncHead(s);
    syncFields(d ? *d : none, d != nullptr);
    syncCommit(d ? d->meta : none.meta, d != nullptr);
    // The list row may not have named the project; the deployment itself does.
    if (d && m_projectId.isEmpty() && !d->projectId.isEmpty()) {
        m_projectId = d->projectId;
        if (m_logsStarted)
            m_logs->setOptions(vercel::deploymentLogsQuery(m_client, m_token, m_projectId, m_uid));
    }
    emit heightChanged();
}

void DeploymentDetail::syncHead(const QueryState& s)
{
    const vercel::Deployment* d = dataIf<vercel::Deployment>(s.data);
    m_name->setText(s.isLoading() ? QStringLiteral("Loading...")
                    : d && !d->name.isEmpty() ? d->name
                                              : QStringLiteral("Deployment"));
    m_uidLabel->setText(d && !d->uid.isEmpty() ? d->uid : QStringLiteral("—"));
    m_preview->setVisible(d != nullptr);
    m_inspector->setVisible(d != nullptr);
    if (d) {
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
    const QList<vercel::DetailField> fields = loaded ? vercel::detailFields(d, m_ui.app.clock.nowMs()) : QList<vercel::DetailField>();
    const QList<FieldCell*>& cells = m_fields->show(fields.size());
    for (qsizetype i = 0; i < fields.size(); ++i)
        cells[i]->setField(fields[i]);
}

void DeploymentDetail::syncCommit(const vercel::CommitMeta& meta, bool loaded)
{
    m_commit->setVisible(loaded && !meta.githubCommitMessage.isEmpty());
    m_commitMessage->setText(meta.githubCommitMessage);
    m_branchLink->setVisible(!meta.githubCommitRef.isEmpty());
    m_branchLink->setUrl(QUrl(vercel::branchUrl(meta)));
    QString line = meta.githubCommitRef;
    if (!meta.githubCommitOrg.isEmpty() && !meta.githubCommitRepo.isEmpty())
        line += QStringLiteral(" · ") + meta.githubCommitOrg + QLatin1Char('/') + meta.githubCommitRepo;
    m_commitLine->setText(line);
}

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

void DeploymentDetail::startRuntimeLogs()
{
    if (m_logsStarted)
        return;
    m_logsStarted = true;
    m_logs->setOptions(vercel::deploymentLogsQuery(m_client, m_token, m_projectId, m_uid));
}

void DeploymentDetail::showRuntime(bool runtime)
{
    m_runtime = runtime;
    if (runtime)
        startRuntimeLogs();
    m_buildTab->setLook(buttonlook::tab(!runtime, 10, 4));
    m_runtimeTab->setLook(buttonlook::tab(runtime, 10, 4));
    m_filterBox->setVisible(!runtime);
    m_logView->setModel(runtime ? static_cast<QAbstractItemModel*>(m_runtimeModel) : m_buildModel);
    syncLogs();
}

void DeploymentDetail::setLogFilter(const QString& text)
{
    m_filter = text;
    if (m_filterBox->text() != text)
        m_filterBox->setText(text);
    syncLogs();
}

void DeploymentDetail::syncLogs()
{
    const QList<vercel::BuildEvent>& events = m_events->value<QList<vercel::BuildEvent>>();
    const QList<vercel::RuntimeLog>& logs = m_logs->value<QList<vercel::RuntimeLog>>();
    m_buildTab->setText(QStringLiteral("BUILD LOGS (") + QString::number(events.size()) + QStringLiteral(")"));
    m_runtimeTab->setText(QStringLiteral("RUNTIME LOGS (") + QString::number(logs.size()) + QStringLiteral(")"));
    const QList<vercel::BuildEvent> shownEvents = vercel::filterBuildEvents(events, m_filter);
    m_buildModel->setLines(logLines(shownEvents));
    m_runtimeModel->setLines(logLines(logs));

    const QueryState& s = m_runtime ? m_logs->state() : m_events->state();
    const bool empty = m_runtime ? logs.isEmpty() : shownEvents.isEmpty();
    QString text;
    if (empty && s.error && !s.hasData)
        text = QStringLiteral("Error: ") + s.error->message; // a refused or failed read is no empty log
    else if (empty && m_runtime)
        text = QStringLiteral("No runtime logs available");
    else if (empty)
        text = m_filter.isEmpty() ? QStringLiteral("No build logs available") : QStringLiteral("No logs match your filter");
    const bool loading = s.isLoading();
    if (loading)
        text.clear();
    m_buildSkeleton->setVisible(loading && !m_runtime);
    m_runtimeSkeleton->setVisible(loading && m_runtime);
    m_logEmpty->setText(text);
    setLabelColour(m_logEmpty, QColor::fromRgb(text.startsWith(u"Error: ") ? color::error : color::outlineVariant));
    m_logEmpty->setVisible(!text.isEmpty());
    m_logView->setVisible(text.isEmpty() && !loading);
    emit heightChanged();
}

QString DeploymentDetail::buildTabLabel() const { return m_buildTab->text(); }
QString DeploymentDetail::runtimeTabLabel() const { return m_runtimeTab->text(); }
QString DeploymentDetail::logPlaceholder() const { return m_logEmpty->isHidden() ? QString() : m_logEmpty->text(); }
QString DeploymentDetail::nameText() const { return m_name->text(); }
QString DeploymentDetail::errorText() const { return m_error->isHidden() ? QString() : m_error->text(); }

QStringList DeploymentDetail::fieldLabels() const
{
    QStringList out;
    for (qsizetype i = 0; i < m_fields->shown(); ++i)
        out << m_fields->at(i)->property("fieldLabel").toString();
    return out;
}

} // namespace corvane
