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
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QVBoxLayout>

namespace corvane {

using namespace theme;

void LogModel::setEntries(const QJsonArray& entries)
{
    if (entries == m_entries)
        return;
    beginResetModel();
    m_entries = entries;
    endResetModel();
}

QVariant LogModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    if (role == EntryRole)
        return m_entries.at(index.row()).toObject();
    if (role == Qt::DisplayRole)
        return m_entries.at(index.row()).toObject().value(m_kind == Build ? QStringLiteral("text") : QStringLiteral("message")).toString();
    return {};
}

namespace {
constexpr int kLogPadX = 12;
constexpr int kLogPadY = 4;

QString runtimeTime(const QJsonValue& timestamp)
{
    const auto ms = parseInstant(timestamp);
    return ms ? QDateTime::fromMSecsSinceEpoch(*ms).time().toString(QStringLiteral("HH:mm:ss")) : QStringLiteral("—");
}
} // namespace

LogDelegate::LogDelegate(QListView* view) : QStyledItemDelegate(view), m_view(view) {}

QString LogDelegate::lineText(LogModel::Kind kind, const QJsonObject& e)
{
    return e.value(kind == LogModel::Build ? QStringLiteral("text") : QStringLiteral("message")).toString();
}

QSize LogDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = static_cast<const LogModel*>(index.model());
    const QJsonObject e = index.data(LogModel::EntryRole).toJsonObject();
    const QFontMetrics fm(mono(11));
    const int prefix = model->kind() == LogModel::Build ? 14 : fm.horizontalAdvance(QStringLiteral("00:00:00  ")) + 40;
    const int width = std::max(100, m_view->viewport()->width() - 2 * kLogPadX - prefix);
    const QRect r = fm.boundingRect(QRect(0, 0, width, 100000), Qt::TextWrapAnywhere, lineText(model->kind(), e));
    return {width, r.height() + 2 * kLogPadY + (model->kind() == LogModel::Runtime ? 4 : 0)};
}

void LogDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = static_cast<const LogModel*>(index.model());
    const QJsonObject e = index.data(LogModel::EntryRole).toJsonObject();
    const QRect r = option.rect;
    p->save();
    if (option.state & QStyle::State_MouseOver)
        p->fillRect(r, QColor(255, 255, 255, 5));
    p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), QColor(69, 70, 77, 26));
    p->setFont(mono(11));
    const QFontMetrics fm(p->font());
    QRect text = r.adjusted(kLogPadX, kLogPadY, -kLogPadX, -kLogPadY);
    if (model->kind() == LogModel::Build) {
        const vercel::LineColours c = vercel::buildEventColours(e.value(QStringLiteral("type")).toString());
        paintGlowDot(*p, QPointF(text.left() + 3, text.top() + fm.height() / 2.0), 6, QColor(c.dot), 0);
        text.setLeft(text.left() + 14);
        p->setPen(QColor(c.text));
        p->drawText(text, Qt::TextWrapAnywhere, lineText(LogModel::Build, e));
    } else {
        const QString time = runtimeTime(e.value(QStringLiteral("timestamp")));
        p->setPen(QColor::fromRgb(color::outlineVariant));
        p->drawText(text, Qt::AlignLeft | Qt::AlignTop, time);
        int x = fm.horizontalAdvance(QStringLiteral("00:00:00  "));
        const int code = e.value(QStringLiteral("statusCode")).toInt();
        const QString codeColour = vercel::runtimeStatusColour(code);
        if (!codeColour.isEmpty()) {
            p->setPen(QColor(codeColour));
            p->setFont(mono(10));
            p->drawText(text.adjusted(x, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, QString::number(code));
            p->setFont(mono(11));
        }
        x += 40;
        p->setPen(QColor(vercel::runtimeTypeColour(e.value(QStringLiteral("type")).toString())));
        p->drawText(text.adjusted(x, 0, 0, 0), Qt::TextWrapAnywhere, lineText(LogModel::Runtime, e));
    }
    p->restore();
}

namespace {

QWidget* fieldCell(const QString& label, const QString& icon, const QString& value, const QString& colour, const QString& link)
{
    auto* cell = new Panel;
    cell->setLook(QColor(26, 32, 38, 153), QColor::fromRgb(color::line), 8);
    cell->setMinimumWidth(200);
    auto* col = new QVBoxLayout(cell);
    col->setContentsMargins(14, 10, 14, 10);
    col->setSpacing(4);
    auto* top = new QHBoxLayout;
    top->setSpacing(5);
    if (!icon.isEmpty())
        top->addWidget(new IconWidget(icon, QColor::fromRgb(color::outlineVariant), 10, cell));
    top->addWidget(makeLabel(label.toUpper(), 9, QFont::DemiBold, QColor::fromRgb(color::outlineVariant), cell));
    top->addStretch();
    col->addLayout(top);
    if (!link.isEmpty()) {
        auto* l = new ExternalLink(value, QUrl(link), cell, 12);
        l->setFont(mono(12, QFont::DemiBold));
        l->setWordWrap(true);
        col->addWidget(l);
    } else {
        col->addWidget(makeLabel(value, 12, QFont::DemiBold, QColor(colour), cell, true));
    }
    return cell;
}

} // namespace

DeploymentDetail::DeploymentDetail(UiContext& ui, VercelClient& client, const QString& token, const QString& uid,
                                   std::function<void()> close, QWidget* parent)
    : QWidget(parent)
    , m_ui(ui)
    , m_client(client)
    , m_token(token)
    , m_uid(uid)
{
    setObjectName(QStringLiteral("deployment-detail"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#deployment-detail { background: rgba(22,28,34,0.4); border-bottom: 1px solid #242b31; }"));
    QueryCache& cache = ui.app.queries;
    m_deployment = cache.use(vercel::deploymentQuery(client, token, uid));
    m_events = cache.use(vercel::deploymentEventsQuery(client, token, uid));
    m_aliases = cache.use(vercel::deploymentAliasesQuery(client, token, uid));
    // The runtime log has no identifier, and so stays idle, until its tab is opened.
    m_logs = cache.use(vercel::deploymentLogsQuery(client, token, QString()));

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 24, 24, 24);
    col->setSpacing(14);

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
    m_links = new QWidget(this);
    new QHBoxLayout(m_links);
    m_links->layout()->setContentsMargins(0, 0, 0, 0);
    m_links->layout()->setSpacing(8);
    head->addWidget(m_links);
    auto* closeButton = new Button(QString(), buttonlook::closeIcon(), this);
    closeButton->setIconName(QStringLiteral("x"));
    closeButton->setAccessibleName(QStringLiteral("Cerrar"));
    connect(closeButton, &QPushButton::clicked, this, [close = std::move(close)] {
        if (close)
            close();
    });
    head->addWidget(closeButton);
    col->addLayout(head);

    m_fieldsBox = new QWidget(this);
    m_fields = new QGridLayout(m_fieldsBox);
    m_fields->setContentsMargins(0, 0, 0, 0);
    m_fields->setSpacing(10);
    col->addWidget(m_fieldsBox);

    m_commit = new Panel(this);
    static_cast<Panel*>(m_commit)->setLook(QColor(26, 32, 38, 153), QColor::fromRgb(color::line), 8);
    m_commitLayout = new QVBoxLayout(m_commit);
    m_commitLayout->setContentsMargins(14, 10, 14, 10);
    col->addWidget(m_commit);

    m_aliasRow = new QWidget(this);
    m_aliasLayout = new QVBoxLayout(m_aliasRow);
    m_aliasLayout->setContentsMargins(0, 0, 0, 0);
    col->addWidget(m_aliasRow);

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
    col->addLayout(logHead);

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
    m_logEmpty->setContentsMargins(0, 24, 0, 24);
    boxLayout->addWidget(m_logView);
    boxLayout->addWidget(m_logEmpty);
    m_buildSkeleton = new SkeletonRows(ui.animations, 10, {0.65}, 22, box);
    m_runtimeSkeleton = new SkeletonRows(ui.animations, 5, {0.7, 0.4}, 28, box);
    boxLayout->addWidget(m_buildSkeleton);
    boxLayout->addWidget(m_runtimeSkeleton);
    col->addWidget(box);

    connect(m_deployment.get(), &QueryHandle::changed, this, &DeploymentDetail::syncDeployment);
    connect(m_aliases.get(), &QueryHandle::changed, this, &DeploymentDetail::syncDeployment);
    connect(m_events.get(), &QueryHandle::changed, this, &DeploymentDetail::syncLogs);
    connect(m_logs.get(), &QueryHandle::changed, this, &DeploymentDetail::syncLogs);
    syncDeployment();
    syncLogs();
}

DeploymentDetail::~DeploymentDetail() = default;

void DeploymentDetail::syncDeployment()
{
    const QueryState& s = m_deployment->state();
    const QJsonObject d = s.data.toObject();
    m_name->setText(s.isLoading() ? QStringLiteral("Loading...")
                                  : d.value(QStringLiteral("name")).toString(QStringLiteral("Deployment")));
    m_uidLabel->setText(d.value(QStringLiteral("uid")).toString(QStringLiteral("—")));

    clearLayout(m_links->layout());
    clearLayout(m_fields);
    clearLayout(m_commitLayout);
    const bool loaded = s.hasData && s.data.isObject();
    m_fieldsBox->setVisible(loaded);
    m_commit->setVisible(false);
    if (loaded) {
        const QString host = d.value(QStringLiteral("url")).toString();
        auto* preview = new ExternalLink(QStringLiteral("Preview"), QUrl(QStringLiteral("https://") + host), m_links, 11);
        preview->setStyleSheet(QStringLiteral("color: #bdc2ff; background: rgba(129,140,248,0.1); border: 1px solid rgba(129,140,248,0.25);"
                                              " border-radius: 6px; padding: 5px 10px;"));
        m_links->layout()->addWidget(preview);
        auto* inspector = new ExternalLink(QStringLiteral("Inspector ↗"), QUrl(d.value(QStringLiteral("inspectorUrl")).toString()), m_links, 11);
        inspector->setStyleSheet(QStringLiteral("color: #c6c6cd; background: rgba(255,255,255,0.05); border: 1px solid #2f353c;"
                                                " border-radius: 6px; padding: 5px 10px;"));
        m_links->layout()->addWidget(inspector);

        const QList<vercel::DetailField> fields = vercel::detailFields(d, m_ui.app.clock.nowMs());
        for (int i = 0; i < fields.size(); ++i) {
            QWidget* cell = fieldCell(fields[i].label, fields[i].icon, fields[i].value, fields[i].colour, fields[i].link);
            cell->setProperty("fieldLabel", fields[i].label);
            m_fields->addWidget(cell, i / 4, i % 4);
        }

        const QJsonObject meta = d.value(QStringLiteral("meta")).toObject();
        const QString message = meta.value(QStringLiteral("githubCommitMessage")).toString();
        if (!message.isEmpty()) {
            m_commit->setVisible(true);
            auto* top = new QHBoxLayout;
            top->setSpacing(8);
            top->addWidget(new IconWidget(QStringLiteral("git-branch"), QColor::fromRgb(color::outline), 14));
            auto* msg = makeLabel(message, 13, QFont::Normal, QColor::fromRgb(color::onSurface));
            msg->setMinimumWidth(10);
            top->addWidget(msg, 1);
            const QString branch = meta.value(QStringLiteral("githubCommitRef")).toString();
            if (!branch.isEmpty())
                top->addWidget(new ExternalLink(QStringLiteral("⎇"), QUrl(vercel::branchUrl(meta)), nullptr, 13));
            m_commitLayout->addLayout(top);
            QString line = branch;
            const QString org = meta.value(QStringLiteral("githubCommitOrg")).toString();
            const QString repo = meta.value(QStringLiteral("githubCommitRepo")).toString();
            if (!org.isEmpty() && !repo.isEmpty())
                line += QStringLiteral(" · ") + org + QLatin1Char('/') + repo;
            m_commitLayout->addWidget(makeLabel(line, 11, QFont::Normal, QColor::fromRgb(color::outlineVariant), nullptr, true));
        }
    }

    clearLayout(m_aliasLayout);
    const QJsonArray aliases = m_aliases->state().data.toArray();
    m_aliasRow->setVisible(!aliases.isEmpty());
    if (!aliases.isEmpty()) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        row->addWidget(makeLabel(QStringLiteral("ALIASES:"), 10, QFont::DemiBold, QColor::fromRgb(color::outlineVariant)));
        for (const QJsonValue& a : aliases) {
            const QString alias = a.toObject().value(QStringLiteral("alias")).toString();
            auto* chip = new ExternalLink(alias + QStringLiteral(" ↗"), QUrl(QStringLiteral("https://") + alias), nullptr, 11);
            chip->setFont(mono(11));
            chip->setStyleSheet(QStringLiteral("color: #bdc2ff; background: rgba(129,140,248,0.08); border: 1px solid rgba(129,140,248,0.2);"
                                               " border-radius: 4px; padding: 3px 8px;"));
            row->addWidget(chip);
        }
        row->addStretch();
        m_aliasLayout->addLayout(row);
    }
    emit heightChanged();
}

void DeploymentDetail::showRuntime(bool runtime)
{
    m_runtime = runtime;
    if (runtime && m_logs->options().key.size() > 0 && m_logs->options().key.last().toString().isEmpty())
        m_logs->setOptions(vercel::deploymentLogsQuery(m_client, m_token, m_uid));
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
    const QJsonArray events = m_events->state().data.toArray();
    const QJsonArray logs = m_logs->state().data.toArray();
    m_buildTab->setText(QStringLiteral("BUILD LOGS (") + QString::number(events.size()) + QStringLiteral(")"));
    m_runtimeTab->setText(QStringLiteral("RUNTIME LOGS (") + QString::number(logs.size()) + QStringLiteral(")"));
    const QJsonArray shownEvents = vercel::filterBuildEvents(events, m_filter);
    m_buildModel->setEntries(shownEvents);
    m_runtimeModel->setEntries(logs);
    QString empty;
    if (!m_runtime && shownEvents.isEmpty())
        empty = m_filter.isEmpty() ? QStringLiteral("No build logs available") : QStringLiteral("No logs match your filter");
    else if (m_runtime && logs.isEmpty())
        empty = QStringLiteral("No runtime logs available");
    const bool loading = m_runtime ? m_logs->state().isLoading() : m_events->state().isLoading();
    if (loading)
        empty.clear();
    m_buildSkeleton->setVisible(loading && !m_runtime);
    m_runtimeSkeleton->setVisible(loading && m_runtime);
    m_logEmpty->setText(empty);
    m_logEmpty->setVisible(!empty.isEmpty());
    m_logView->setVisible(empty.isEmpty() && !loading);
    emit heightChanged();
}

QString DeploymentDetail::buildTabLabel() const { return m_buildTab->text(); }
QString DeploymentDetail::runtimeTabLabel() const { return m_runtimeTab->text(); }
QString DeploymentDetail::logPlaceholder() const { return m_logEmpty->isHidden() ? QString() : m_logEmpty->text(); }

QStringList DeploymentDetail::fieldLabels() const
{
    QStringList out;
    for (int i = 0; i < m_fields->count(); ++i)
        if (QWidget* w = m_fields->itemAt(i)->widget())
            out << w->property("fieldLabel").toString();
    return out;
}

} // namespace corvane
