// The Vercel overview: account, four figures, recent deployments, today's activity, quick links, deployments
// per project and teams. Built once; each query's answer updates its part in place.
#pragma once

#include "ui/uicontext.h"
#include "providers/vercel/records.h"
#include "providers/views/errorpanel.h"
#include "ui/list/widgetpool.h"

#include <QWidget>

#include <memory>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

class QBoxLayout;

namespace corvane {

class AvatarWidget;
class BarsWidget;
class ExternalLink;
class IconWidget;
class Panel;
class ProviderErrorPanel;
class QueryHandle;
class SectionPanel;
class VercelClient;

namespace overview {
// The row classes are defined in the .cpp; the pools below only need their names here.
class RecentRow;
class ProjectCell;
class TeamRow;
class MemberLine;
class QuickLink;
} // namespace overview

class VercelOverviewTab final : public QWidget {
    Q_OBJECT
public:
    // Keeps references to ui and client, which must both outlive the tab, and its own copy of the
    // token.
    VercelOverviewTab(UiContext& ui, VercelClient& client, const QString& token, QWidget* parent = nullptr);
    ~VercelOverviewTab() override;

    // Empty when all teams are folded.
    std::optional<QString> expandedTeam() const { return m_expandedTeam; }
    void toggleTeam(const QString& teamId);
    // The four figures' values, for checks: "Total Projects", "Deployments Today", "Avg Build Time", "Errors / Building".
    QStringList statValues() const;
    QString activityCaptionText() const;
    QString connectionText() const;
    // Owned by the tab; callers only borrow it.
    ProviderErrorPanel* errorPanel() const { return m_error; }
    bool teamsShown() const;
    QStringList quickLinks() const;
    QString firstTeam() const; // the first team's id, or empty

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QWidget* buildAccount();
    QLayout* buildStats();
    QWidget* buildRecent();
    QLayout* buildSideColumn();
    QWidget* buildPerProject();
    QWidget* buildTeams();
    void syncAccount();
    void syncConnection();
    void syncErrors();
    void syncStats();
    void syncRecent();
    void syncPerProject();
    void syncTeams();
    void syncMembers();
    // Borrowed pointers to some of the handles below, valid as long as the tab.
    QList<QueryHandle*> handles() const;

    UiContext& m_ui;
    // Switches between left-to-right and top-to-bottom in resizeEvent().
    QBoxLayout* m_columns = nullptr;
    VercelClient& m_client;
    // Kept because toggleTeam() builds a new members query for each team.
    QString m_token;
    std::unique_ptr<QueryHandle> m_deployments;
    std::unique_ptr<QueryHandle> m_day; // the account's own count of today's deployments
    std::unique_ptr<QueryHandle> m_projects;
    std::unique_ptr<QueryHandle> m_user;
    std::unique_ptr<QueryHandle> m_teams;
    // One handle for all teams: toggleTeam() changes its options instead of opening another.
    std::unique_ptr<QueryHandle> m_members;
    // At most one team is unfolded. The id is kept even if that team drops out of the list, so the
    // team is unfolded again should it return.
    std::optional<QString> m_expandedTeam;

    // The widget pointers from here on are set by the constructor and its build functions; Qt's
    // parent ownership deletes the widgets.
    ProviderErrorPanel* m_error = nullptr;
    AvatarWidget* m_avatar = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_email = nullptr;
    QWidget* m_teamsBadge = nullptr;
    QLabel* m_teamsBadgeText = nullptr;
    Panel* m_connection = nullptr;
    IconWidget* m_connectionIcon = nullptr;
    QLabel* m_connectionText = nullptr;
    // Filled once, in card order; the same index in m_statLine is the line below that value.
    QList<QLabel*> m_statValue;
    QList<QLabel*> m_statLine;
    IconWidget* m_errorsIcon = nullptr;
    QLabel* m_recentTotal = nullptr;
    QWidget* m_recentSkeleton = nullptr;
    QLabel* m_recentEmpty = nullptr;
    std::unique_ptr<WidgetPool<overview::RecentRow>> m_recentRows;
    BarsWidget* m_bars = nullptr;
    QLabel* m_caption = nullptr;
    // Holds the team links only, not the two fixed ones.
    std::unique_ptr<WidgetPool<overview::QuickLink>> m_teamLinks;
    SectionPanel* m_perProject = nullptr;
    std::unique_ptr<WidgetPool<overview::ProjectCell>> m_projectCells;
    SectionPanel* m_teamsPanel = nullptr;
    QVBoxLayout* m_teamLayout = nullptr;
    std::unique_ptr<WidgetPool<overview::TeamRow>> m_teamRows;
    // A single block that moves within m_teamLayout to sit below the unfolded row.
    Panel* m_memberBlock = nullptr;
    QLabel* m_memberNote = nullptr;
    std::unique_ptr<WidgetPool<overview::MemberLine>> m_memberLines;
};

} // namespace corvane
