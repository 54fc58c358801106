// The detail panel of the selected service: head with status, version, id and its page in Koyeb, port, scaling,
// regions and healthy instances, the deployment history, the active deployment's build or runtime log, and the
// app's domains and the service's instances (of the active deployment). Six requests per refresh of one service,
// whatever the number of services.
#pragma once

#include "ui/uicontext.h"
#include "providers/koyeb/koyebqueries.h"
#include "ui/controls.h"
#include "ui/list/liststate.h"

#include <QWidget>

#include <memory>

class QLabel;
class QVBoxLayout;

namespace corvane {

class Button;
class CopyableId;
class ExternalLink;
class KoyebStatusPill;
class LogPanel;

namespace koyebview {
class HistoryRow;
class DomainRow;
class InstanceRow;
} // namespace koyebview

class KoyebServiceDetail final : public QWidget {
    Q_OBJECT
public:
    KoyebServiceDetail(UiContext& ui, KoyebClient& client, const QString& token, QWidget* parent = nullptr);
    ~KoyebServiceDetail() override;

    // The service from its row (name and type shown while the detail loads).
    void setService(const koyeb::Service& service);
    QString serviceId() const { return m_service.id; }
    QString nameText() const;
    QString statusText() const;
    // "Port", "Scaling", "Regions", "Instances" values; empty while the detail has not loaded.
    QStringList cells() const;
    QStringList historyLines() const;
    QString domainsTitle() const;
    QString instancesTitle() const;
    QStringList domainLines() const;
    // "build" or "runtime": which log of the deployment shows.
    void showLog(const QString& type);
    QString logType() const { return m_logType; }
    LogPanel* logPanel() const { return m_log; }

signals:
    void closeRequested();

private:
    QLayout* buildHead();
    QWidget* buildCells();
    QWidget* buildHistory();
    QWidget* buildLists();
    QWidget* buildLogs();
    void syncLogQuery();
    void syncLog();
    QWidget* buildSide(const QString& icon, QLabel** title, QWidget** skeleton, QLabel** empty, QVBoxLayout** rows);
    void syncHead();
    void syncInstances();
    void syncHistory();
    void syncDomains();

    UiContext& m_ui;
    KoyebClient& m_client;
    QString m_token;
    koyeb::Service m_service;
    std::unique_ptr<QueryHandle> m_detail;
    std::unique_ptr<QueryHandle> m_deployments;
    std::unique_ptr<QueryHandle> m_instances;
    std::unique_ptr<QueryHandle> m_domains;
    std::unique_ptr<QueryHandle> m_logs;
    QString m_logType = QStringLiteral("build");
    QString m_logDeployment;
    qint64 m_runtimeFrom = 0; // a runtime log reads the last hour from when it was opened

    QLabel* m_name = nullptr;
    QLabel* m_type = nullptr;
    KoyebStatusPill* m_pill = nullptr;
    QLabel* m_version = nullptr;
    CopyableId* m_id = nullptr;
    ExternalLink* m_dashboard = nullptr;
    Button* m_buildTab = nullptr;
    Button* m_runtimeTab = nullptr;
    LogPanel* m_log = nullptr;
    QWidget* m_cellsBox = nullptr;
    QList<QLabel*> m_cells;
    QWidget* m_historySkeleton = nullptr;
    QLabel* m_historyEmpty = nullptr;
    ListStateSwitch m_historyStates;
    std::unique_ptr<WidgetPool<koyebview::HistoryRow>> m_history;
    QLabel* m_domainsTitle = nullptr;
    QWidget* m_domainsSkeleton = nullptr;
    QLabel* m_domainsEmpty = nullptr;
    ListStateSwitch m_domainsStates;
    std::unique_ptr<WidgetPool<koyebview::DomainRow>> m_domainRows;
    QLabel* m_instancesTitle = nullptr;
    QWidget* m_instancesSkeleton = nullptr;
    QLabel* m_instancesEmpty = nullptr;
    ListStateSwitch m_instancesStates;
    std::unique_ptr<WidgetPool<koyebview::InstanceRow>> m_instanceRows;
};

} // namespace corvane
