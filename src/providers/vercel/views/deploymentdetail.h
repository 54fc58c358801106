// The detail unfolded under a deployment row: head, fields, commit, aliases, build log and runtime log.
#pragma once

#include "core/views/uicontext.h"

#include <QAbstractListModel>
#include <QJsonArray>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <memory>

class QGridLayout;
class QLabel;
class QLineEdit;
class QListView;
class QVBoxLayout;
class QStackedWidget;

namespace corvane {

class Button;
class QueryHandle;
class VercelClient;

// Log lines as a model: build events or runtime entries, painted by LogDelegate without a widget per line.
class LogModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Kind { Build, Runtime };
    enum Role { EntryRole = Qt::UserRole + 1 };
    explicit LogModel(Kind kind, QObject* parent = nullptr) : QAbstractListModel(parent), m_kind(kind) {}
    void setEntries(const QJsonArray& entries);
    Kind kind() const { return m_kind; }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_entries.size()); }
    QVariant data(const QModelIndex& index, int role) const override;

private:
    Kind m_kind;
    QJsonArray m_entries;
};

class LogDelegate final : public QStyledItemDelegate {
public:
    // Lines wrap to the width of the view's viewport.
    explicit LogDelegate(QListView* view);
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    static QString lineText(LogModel::Kind kind, const QJsonObject& entry);
    QListView* m_view;
};

class DeploymentDetail final : public QWidget {
    Q_OBJECT
public:
    DeploymentDetail(UiContext& ui, VercelClient& client, const QString& token, const QString& uid,
                     std::function<void()> close, QWidget* parent = nullptr);
    ~DeploymentDetail() override;

    QString buildTabLabel() const;
    QString runtimeTabLabel() const;
    void showRuntime(bool runtime);
    void setLogFilter(const QString& text);
    QStringList fieldLabels() const;
    LogModel* buildLog() const { return m_buildModel; }
    LogModel* runtimeLog() const { return m_runtimeModel; }
    QString logPlaceholder() const; // the empty-log text while one is shown

signals:
    void heightChanged();

private:
    void syncDeployment();
    void syncLogs();

    UiContext& m_ui;
    VercelClient& m_client;
    QString m_token;
    QString m_uid;
    std::unique_ptr<QueryHandle> m_deployment;
    std::unique_ptr<QueryHandle> m_events;
    std::unique_ptr<QueryHandle> m_aliases;
    std::unique_ptr<QueryHandle> m_logs;
    bool m_runtime = false;
    QString m_filter;

    QLabel* m_name;
    QLabel* m_uidLabel;
    QWidget* m_links;
    QGridLayout* m_fields;
    QWidget* m_fieldsBox;
    QWidget* m_commit;
    QVBoxLayout* m_commitLayout;
    QWidget* m_aliasRow;
    QVBoxLayout* m_aliasLayout;
    Button* m_buildTab;
    Button* m_runtimeTab;
    QLineEdit* m_filterBox;
    QListView* m_logView;
    QLabel* m_logEmpty;
    QWidget* m_buildSkeleton;
    QWidget* m_runtimeSkeleton;
    LogModel* m_buildModel;
    LogModel* m_runtimeModel;
};

} // namespace corvane
