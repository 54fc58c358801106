// The Deployments tab: filter pills, the deployments table (a model/view list with a painted row, so long
// histories scroll smoothly), "Cargar más", and the detail unfolded under a row. Built once; a refresh updates
// the rows in place and keeps the unfolded detail, the scroll position and the focus.
#pragma once

#include "ui/animationdriver.h"
#include "ui/list/rowdelegate.h"
#include "ui/list/rowsmodel.h"
#include "ui/uicontext.h"
#include "providers/vercel/vercelqueries.h"
#include "providers/views/errorpanel.h"

#include <QWidget>

#include <memory>

class QLabel;
class QListView;

namespace corvane {

class Button;
class DeploymentDetail;
class ExpandableList;
class ListFrame;
class ProviderErrorPanel;
class RowActions;

using DeploymentsModel = RecordsModel<vercel::Deployment>;

// Paints one deployment row: project, branch, commit, target, age, state badge, the action pill and the chevron.
class DeploymentDelegate final : public RowDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 62;
    static constexpr int kActionWidth = 140;

    // `actions` (may be null) says which row asks "Confirm?" and which actions run.
    DeploymentDelegate(const Clock& clock, RowActions* actions, QObject* parent = nullptr)
        : RowDelegate(kRowHeight, parent), m_clock(clock), m_actions(actions) {}

    QList<Hit> hits(const QRect& row, const QModelIndex& index) const override;
    bool press(const QModelIndex& index, int part) override;

    // Where the action pill and the chevron sit in a row.
    static QRect actionRect(const QRect& row, const QString& label);
    static QRect chevronRect(const QRect& row);

    // What the action cell shows: "Redeploy", "Cancelar", "Confirm?" or nothing.
    QString actionLabel(const vercel::Deployment& deployment) const;
    qint64 animationMs = 0; // drives the building shimmer and the pulsing dot

signals:
    void toggled(const QString& uid);
    void actionPressed(const QString& uid);

protected:
    void paintRow(QPainter& p, const RowPaint& row, const QModelIndex& index) const override;

private:
    void paintRowBackground(QPainter* p, const QRect& row, const vercel::Deployment& d, bool expanded, bool hover) const;
    void paintTexts(QPainter* p, const QList<QRect>& cols, const vercel::Deployment& d) const;
    void paintBadge(QPainter* p, const QRect& cell, const QString& readyState) const;
    void paintAction(QPainter* p, const QRect& row, const vercel::Deployment& d) const;

    const Clock& m_clock;
    RowActions* m_actions;
};

class DeploymentsTab final : public QWidget {
    Q_OBJECT
public:
    DeploymentsTab(UiContext& ui, VercelClient& client, const QString& token, QWidget* parent = nullptr);
    ~DeploymentsTab() override;

    void setSearch(const QString& text);
    void setStateFilter(const QString& state);
    void setTargetFilter(const QString& target);
    void toggle(const QString& uid);
    void pressAction(const QString& uid);

    DeploymentsModel* model() const { return m_model; }
    RowActions* actions() const { return m_actions; }
    QListView* view() const;
    QString countText() const;
    QString footerText() const;
    Button* loadMoreButton() const { return m_loadMore; }
    QStringList targetPills() const;
    QString emptyText() const; // empty while rows are shown
    DeploymentDetail* detail() const;
    bool errorShown() const;
    ProviderErrorPanel* errorPanel() const { return m_error; }

private:
    QWidget* buildPills();
    ListFrame* buildTable();
    QWidget* buildFooter(QWidget* parent);
    void sync();
    void syncRows(const QList<vercel::Deployment>& loaded);
    void syncPills(const QList<vercel::Deployment>& loaded);
    void syncStates(const QList<vercel::Deployment>& loaded);
    void syncAnimation();

    UiContext& m_ui;
    VercelClient& m_client;
    QString m_token;
    std::unique_ptr<vercel::PagedDeployments> m_paged;
    std::unique_ptr<Mutation<vercel::RedeployInput, QJsonValue>> m_redeploy;
    std::unique_ptr<Mutation<QString, QJsonValue>> m_cancel;
    QString m_search;
    QString m_state = QStringLiteral("all");
    QString m_target = QStringLiteral("all");

    RowActions* m_actions;
    ProviderErrorPanel* m_error = nullptr;
    QList<Button*> m_statePills;
    QList<Button*> m_targetPills;
    ListFrame* m_frame = nullptr;
    DeploymentsModel* m_model = nullptr;
    DeploymentDelegate* m_delegate = nullptr;
    // The unfolded detail lives as long as its row stays unfolded, across refreshes; the table only lends it a slot.
    ExpandableList* m_list = nullptr;
    QWidget* m_footer = nullptr;
    QLabel* m_footerText = nullptr;
    Button* m_loadMore = nullptr;
    AnimationDriver::Subscription m_tick;
};

} // namespace corvane
