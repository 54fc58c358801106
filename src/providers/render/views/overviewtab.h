// The Render overview: account, four figures, services per type, workspace and links, recent deploys. Built
// once; each answer updates its part in place.
#pragma once

#include "ui/uicontext.h"
#include "providers/render/overview.h"
#include "providers/render/renderqueries.h"
#include "ui/controls.h"

#include <QWidget>

#include <memory>

class QLabel;
class QStackedWidget;

namespace corvane {

class AvatarWidget;
class RenderErrorBox;

namespace renderoverview {
// Only declared here. The pools below hold these rows through unique_ptr, so users of this header
// need not see how a row is built.
class TypeRow;
class RecentRow;
} // namespace renderoverview

class RenderOverviewTab final : public QWidget {
    Q_OBJECT
public:
    RenderOverviewTab(UiContext& ui, RenderClient& client, const QString& token, QWidget* parent = nullptr);
    // Defined out of line, so the row pools can be destroyed where their row types are complete.
    ~RenderOverviewTab() override;

    // "Total Services", "Active", "Suspended", "Failed".
    QStringList statValues() const;
    QString badgeText() const;
    QString accountName() const;
    bool errorShown() const;
    // Borrowed: the tab keeps ownership, so the pointer must not outlive it, and it is null while
    // no watch is set.
    render::DeployWatch* watch() const { return m_watch.get(); }

private:
    QWidget* buildAccount();
    QWidget* buildStats();
    QWidget* buildColumns();
    QWidget* buildRecent();
    void sync();
    void syncAccount(const render::Overview& o);
    void syncStats(const render::Overview& o);
    void syncTypes(const render::Overview& o);
    void syncRecent(const render::Overview& o, qsizetype fetched);

    // Both references must outlive the tab; the token is a copy, so a later change elsewhere does
    // not reach it.
    UiContext& m_ui;
    RenderClient& m_client;
    QString m_token;
    std::unique_ptr<QueryHandle> m_services;
    std::unique_ptr<QueryHandle> m_owners;
    std::unique_ptr<render::DeployWatch> m_watch;

    // Null until the widgets are built, so a sync method must not run before that.
    QStackedWidget* m_modes = nullptr;
    RenderErrorBox* m_error = nullptr;
    AvatarWidget* m_avatar = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_email = nullptr;
    QLabel* m_badge = nullptr;
    QList<QLabel*> m_stats;
    QLabel* m_typesEmpty = nullptr;
    // Members are destroyed before the QWidget base deletes its children, so a pool goes before
    // the row widgets parented in this tab.
    std::unique_ptr<WidgetPool<renderoverview::TypeRow>> m_typeRows;
    QLabel* m_workspaceName = nullptr;
    QLabel* m_workspaceEmail = nullptr;
    QLabel* m_workspaceKind = nullptr;
    QLabel* m_recentTotal = nullptr;
    QLabel* m_recentEmpty = nullptr;
    std::unique_ptr<WidgetPool<renderoverview::RecentRow>> m_recentRows;
};

} // namespace corvane
