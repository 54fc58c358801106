// The detail unfolded under a deployment row: head, fields, commit, aliases, build log and runtime log. Built
// once; its queries' answers update it in place.
#pragma once

#include "core/views/uicontext.h"
#include "providers/vercel/records.h"
#include "providers/views/providerwidgets.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QListView;
class QVBoxLayout;

namespace corvane {

class Button;
class ExternalLink;
class FieldCell;
class QueryHandle;
class VercelClient;

// One painted log line: a build event or a runtime entry.
struct LogLine {
    QString text;
    QString type;
    QString time;        // runtime entries: the local time of day
    int statusCode = 0;  // runtime entries: 0 when absent
    bool operator==(const LogLine&) const = default;
};
QList<LogLine> logLines(const QList<vercel::BuildEvent>& events);
QList<LogLine> logLines(const QList<vercel::RuntimeLog>& entries);

// Log lines as a model, painted by LogDelegate without a widget per line. A log that grows by new lines at its
// end only inserts them, so the reader's place stays.
class LogModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Kind { Build, Runtime };
    explicit LogModel(Kind kind, QObject* parent = nullptr) : QAbstractListModel(parent), m_kind(kind) {}
    void setLines(const QList<LogLine>& lines);
    Kind kind() const { return m_kind; }
    const LogLine& line(int row) const { return m_lines.at(row); }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_lines.size()); }
    QVariant data(const QModelIndex& index, int role) const override;

private:
    Kind m_kind;
    QList<LogLine> m_lines;
};

class LogDelegate final : public QStyledItemDelegate {
public:
    // Lines wrap to the width of the view's viewport.
    explicit LogDelegate(QListView* view);
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QListView* m_view;
};

class DeploymentDetail final : public QWidget {
    Q_OBJECT
public:
    // `projectId` (the runtime logs are read per project) may be empty: the deployment's own answer names it.
    DeploymentDetail(UiContext& ui, VercelClient& client, const QString& token, const QString& uid, const QString& projectId,
                     std::function<void()> close, QWidget* parent = nullptr);
    ~DeploymentDetail() override;

    QString buildTabLabel() const;
    QString runtimeTabLabel() const;
    void showRuntime(bool runtime);
    void setLogFilter(const QString& text);
    QStringList fieldLabels() const;
    QString nameText() const;
    QString errorText() const; // the deployment query's failure, while shown
    LogModel* buildLog() const { return m_buildModel; }
    LogModel* runtimeLog() const { return m_runtimeModel; }
    QListView* logView() const { return m_logView; }
    QLineEdit* logFilterBox() const { return m_filterBox; }
    QString logPlaceholder() const; // the empty-log (or failure) text while one is shown

signals:
    void heightChanged();

private:
    QLayout* buildHead(std::function<void()> close);
    QWidget* buildCommit();
    QLayout* buildLogHeader();
    QWidget* buildLogBox();
    void syncDeployment();
    void syncHead(const QueryState& s);
    void syncFields(const vercel::Deployment& d, bool loaded);
    void syncCommit(const vercel::CommitMeta& meta, bool loaded);
    void syncAliases();
    void syncLogs();
    void startRuntimeLogs();

    UiContext& m_ui;
    VercelClient& m_client;
    QString m_token;
    QString m_uid;
    QString m_projectId;
    std::unique_ptr<QueryHandle> m_deployment;
    std::unique_ptr<QueryHandle> m_events;
    std::unique_ptr<QueryHandle> m_aliases;
    std::unique_ptr<QueryHandle> m_logs;
    bool m_runtime = false;
    bool m_logsStarted = false;
    QString m_filter;

    QLabel* m_name = nullptr;
    QLabel* m_uidLabel = nullptr;
    QLabel* m_error = nullptr;
    ExternalLink* m_preview = nullptr;
    ExternalLink* m_inspector = nullptr;
    QWidget* m_fieldsBox = nullptr;
    std::unique_ptr<WidgetPool<FieldCell>> m_fields;
    QWidget* m_commit = nullptr;
    QLabel* m_commitMessage = nullptr;
    QLabel* m_commitLine = nullptr;
    ExternalLink* m_branchLink = nullptr;
    QWidget* m_aliasRow = nullptr;
    std::unique_ptr<WidgetPool<ExternalLink>> m_aliasChips;
    Button* m_buildTab = nullptr;
    Button* m_runtimeTab = nullptr;
    QLineEdit* m_filterBox = nullptr;
    QListView* m_logView = nullptr;
    QLabel* m_logEmpty = nullptr;
    QWidget* m_buildSkeleton = nullptr;
    QWidget* m_runtimeSkeleton = nullptr;
    LogModel* m_buildModel = nullptr;
    LogModel* m_runtimeModel = nullptr;
};

} // namespace corvane
