// The Vercel overview: account, four figures, recent deployments, today's activity, quick links, deployments
// per project and teams.
#pragma once

#include "core/views/uicontext.h"

#include <QWidget>

#include <memory>

class QLabel;
class QVBoxLayout;
class QGridLayout;

namespace corvane {

class AvatarWidget;
class BarsWidget;
class QueryHandle;
class SectionPanel;
class VercelClient;

class VercelOverviewTab final : public QWidget {
    Q_OBJECT
public:
    VercelOverviewTab(UiContext& ui, VercelClient& client, const QString& token, QWidget* parent = nullptr);
    ~VercelOverviewTab() override;

    std::optional<QString> expandedTeam() const { return m_expandedTeam; }
    void toggleTeam(const QString& teamId);
    // The four figures' values, for checks: "Total Projects", "Deployments Today", "Avg Build Time", "Errors / Building".
    QStringList statValues() const;

private:
    void syncAccount();
    void syncStats();
    void syncDeployments();
    void syncTeams();

    UiContext& m_ui;
    VercelClient& m_client;
    QString m_token;
    std::unique_ptr<QueryHandle> m_deployments;
    std::unique_ptr<QueryHandle> m_projects;
    std::unique_ptr<QueryHandle> m_user;
    std::unique_ptr<QueryHandle> m_teams;
    std::unique_ptr<QueryHandle> m_members;
    std::optional<QString> m_expandedTeam;

    AvatarWidget* m_avatar;
    QLabel* m_name;
    QLabel* m_email;
    QWidget* m_teamsBadge;
    QLabel* m_teamsBadgeText;
    QList<QLabel*> m_statValue;
    QList<QLabel*> m_statLine;
    QList<QWidget*> m_statIcon;
    QVBoxLayout* m_recentRows;
    QLabel* m_recentTotal;
    BarsWidget* m_bars;
    QLabel* m_caption;
    QVBoxLayout* m_links;
    SectionPanel* m_perProject;
    QGridLayout* m_perProjectGrid;
    SectionPanel* m_teamsPanel;
    QVBoxLayout* m_teamRows;
};

} // namespace corvane
