// The detail unfolded under a service: head (with its page on Render and its id), four facts, its recent deploys,
// the log of the chosen deploy (the newest until another is picked), its environment variables (values hidden until
// revealed) and its custom domains.
#pragma once

#include "ui/list/rowdelegate.h"
#include "ui/list/rowsmodel.h"
#include "ui/uicontext.h"
#include "providers/render/renderqueries.h"
#include "ui/controls.h"
#include "ui/list/liststate.h"

#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QListView;
class QStackedWidget;

namespace corvane {

class CopyableId;
class ExternalLink;
class IconWidget;
class LogPanel;
class Panel;
class RenderErrorBox;
class SectionPanel;

namespace renderdetail {
class DeployRow;
class DomainRow;
} // namespace renderdetail

// The variables with the keys whose values are shown; a value never leaves this model.
class RenderEnvModel final : public RecordsModel<render::EnvVar> {
public:
    explicit RenderEnvModel(QObject* parent = nullptr) : RecordsModel<render::EnvVar>(&render::EnvVar::key, {}, parent) {}
    void setVariables(const QList<render::EnvVar>& vars) { setItems(vars); }
    void toggle(const QString& key);
    bool revealed(const QString& key) const { return m_revealed.contains(key); }
    // What a row shows for its value: bullets while hidden.
    QString shownValue(int row) const;
    const render::EnvVar& at(int row) const { return items().at(row); }

private:
    QSet<QString> m_revealed;
};

class RenderEnvDelegate final : public RowDelegate {
    Q_OBJECT
public:
    explicit RenderEnvDelegate(QObject* parent = nullptr) : RowDelegate(36, parent) {}
    QList<Hit> hits(const QRect& row, const QModelIndex& index) const override;
    bool press(const QModelIndex& index, int part) override;
    static QRect eyeRect(const QRect& row);

protected:
    void paintRow(QPainter& p, const RowPaint& row, const QModelIndex& index) const override;
};

class RenderServiceDetail final : public QWidget {
    Q_OBJECT
public:
    RenderServiceDetail(UiContext& ui, RenderClient& client, const QString& token, const QString& serviceId,
                        std::function<void()> close, QWidget* parent = nullptr);
    ~RenderServiceDetail() override;

    RenderEnvModel* envModel() const { return m_env; }
    QString nameText() const;
    QString envTitle() const;
    QStringList facts() const; // URL, Auto Deploy, Instances, Health Check
    bool errorShown() const;
    // Shows the log of that deploy (one of the recent ones).
    void selectDeploy(const QString& deployId);
    QString selectedDeploy() const { return m_deployId; }
    LogPanel* logPanel() const { return m_log; }
    QString logTitle() const;
    ExternalLink* dashboardLink() const { return m_dashboard; }

signals:
    void heightChanged();

private:
    QWidget* buildHead();
    QWidget* buildFacts();
    QWidget* buildDeploys();
    QWidget* buildLists();
    QWidget* buildLogs();
    void sync();
    void syncHead();
    void syncDeploys();
    void syncLists();
    void syncLogQuery();
    void syncLog();

    UiContext& m_ui;
    RenderClient& m_client;
    QString m_token;
    QString m_serviceId;
    QString m_deployId;
    std::function<void()> m_close;
    std::unique_ptr<QueryHandle> m_service;
    std::unique_ptr<QueryHandle> m_deploys;
    std::unique_ptr<QueryHandle> m_envVars;
    std::unique_ptr<QueryHandle> m_domains;
    std::unique_ptr<QueryHandle> m_logs;

    QStackedWidget* m_modes = nullptr;
    RenderErrorBox* m_error = nullptr;
    Panel* m_tile = nullptr;
    IconWidget* m_tileIcon = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_type = nullptr;
    QLabel* m_plan = nullptr;
    QLabel* m_branch = nullptr;
    ExternalLink* m_dashboard = nullptr;
    CopyableId* m_id = nullptr;
    SectionPanel* m_logSection = nullptr;
    LogPanel* m_log = nullptr;
    QWidget* m_facts = nullptr;
    ExternalLink* m_url = nullptr;
    QLabel* m_urlNone = nullptr;
    QLabel* m_autoDeploy = nullptr;
    QLabel* m_instances = nullptr;
    QLabel* m_health = nullptr;
    QWidget* m_deploySkeleton = nullptr;
    QLabel* m_deployEmpty = nullptr;
    ListStateSwitch m_deployStates;
    std::unique_ptr<WidgetPool<renderdetail::DeployRow>> m_deployRows;
    SectionPanel* m_envPanel = nullptr;
    ListStateSwitch m_envStates;
    RenderEnvModel* m_env = nullptr;
    QListView* m_envView = nullptr;
    SectionPanel* m_domainPanel = nullptr;
    QWidget* m_domainSkeleton = nullptr;
    QLabel* m_domainEmpty = nullptr;
    std::unique_ptr<WidgetPool<renderdetail::DomainRow>> m_domainRows;
};

} // namespace corvane
