// The detail unfolded under a deployment row: head, fields, commit, aliases, build log and runtime log. Built
// once; its queries' answers update it in place.
#pragma once

#include "ui/uicontext.h"
#include "providers/vercel/records.h"
#include "ui/controls.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class QVBoxLayout;

namespace corvane {

class Button;
class CopyableId;
class ExternalLink;
class FieldCell;
class LogPanel;
class QueryHandle;
class VercelClient;
namespace vercel {
class RuntimeLogStream;
}

class DeploymentDetail final : public QWidget {
    Q_OBJECT
public:
    // `projectId` (the runtime logs are read per project) may be empty: the deployment's own answer names it.
    DeploymentDetail(UiContext& ui, VercelClient& client, const QString& token, const QString& uid, const QString& projectId,
                     std::function<void()> close, QWidget* parent = nullptr);
    ~DeploymentDetail() override;

    QString buildTabLabel() const;
    QString runtimeTabLabel() const;
    // The runtime tab opens the live stream; it closes with the detail.
    void showRuntime(bool runtime);
    QStringList fieldLabels() const;
    QString nameText() const;
    QString errorText() const; // the deployment query's failure, while shown
    LogPanel* buildLog() const { return m_buildLog; }
    LogPanel* runtimeLog() const { return m_runtimeLog; }
    vercel::RuntimeLogStream* runtimeStream() const { return m_stream; }
    QString logPlaceholder() const; // the state shown instead of the open log's lines (loading, empty, failure)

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
    void syncRuntime();
    void startRuntimeLogs();

    UiContext& m_ui;
    VercelClient& m_client;
    QString m_token;
    QString m_uid;
    QString m_projectId;
    std::unique_ptr<QueryHandle> m_deployment;
    std::unique_ptr<QueryHandle> m_events;
    std::unique_ptr<QueryHandle> m_aliases;
    vercel::RuntimeLogStream* m_stream = nullptr;
    bool m_runtime = false;
    bool m_logsStarted = false;
    bool m_failed = false; // the deployment ended in error: its build log opens at its end

    QLabel* m_name = nullptr;
    CopyableId* m_uidLabel = nullptr;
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
    QStackedWidget* m_logs = nullptr;
    LogPanel* m_buildLog = nullptr;
    LogPanel* m_runtimeLog = nullptr;
};

} // namespace corvane
