// The project unfolded under the project cards: head, chips, latest deployments, domains, environment variables
// (with "Reveal") and webhooks. Built once; its four queries' answers update it in place.
#pragma once

#include "ui/uicontext.h"
#include "providers/vercel/records.h"
#include "ui/controls.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QVBoxLayout;

namespace corvane {

class Button;
class QueryHandle;
class VercelClient;

namespace projects {
class InfoChip;
class LatestRow;
class DomainRow;
class EnvRow;
class HookRow;
class ListBox;
} // namespace projects

class ProjectDetail final : public QWidget {
    Q_OBJECT
public:
    ProjectDetail(UiContext& ui, VercelClient& client, const QString& token, const QString& projectId,
                  std::function<void()> close, QWidget* parent = nullptr);
    ~ProjectDetail() override;

    QString projectId() const { return m_id; }
    QString nameText() const;
    QString errorText() const;
    QStringList boxTitles() const;     // the titles of the boxes shown
    QStringList placeholders() const;  // the empty or failure texts shown in the boxes
    void setReveal(bool reveal);
    bool revealing() const { return m_reveal; }

private:
    QLayout* buildHead(std::function<void()> close);
    QLayout* buildInfo();
    QLayout* buildPair();
    void syncProject();
    void syncHead(const QueryState& s, const vercel::Project* p);
    void syncInfo(const vercel::Project* p);
    void syncLatest(const vercel::Project* p);
    void syncDomains();
    void syncEnv();
    void syncHooks();

    UiContext& m_ui;
    QString m_id;
    std::unique_ptr<QueryHandle> m_project, m_domains, m_env, m_hooks;
    bool m_reveal = false;

    QLabel* m_name = nullptr;
    QLabel* m_framework = nullptr;
    QLabel* m_node = nullptr;
    QLabel* m_error = nullptr;
    QWidget* m_info = nullptr;
    projects::InfoChip* m_source = nullptr;
    projects::InfoChip* m_production = nullptr;
    projects::InfoChip* m_updated = nullptr;
    projects::ListBox* m_latest = nullptr;
    std::unique_ptr<WidgetPool<projects::LatestRow>> m_latestRows;
    projects::ListBox* m_domainBox = nullptr;
    std::unique_ptr<WidgetPool<projects::DomainRow>> m_domainRows;
    projects::ListBox* m_envBox = nullptr;
    Button* m_revealButton = nullptr;
    std::unique_ptr<WidgetPool<projects::EnvRow>> m_envRows;
    projects::ListBox* m_hookBox = nullptr;
    std::unique_ptr<WidgetPool<projects::HookRow>> m_hookRows;
};

} // namespace corvane
