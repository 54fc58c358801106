// The Deployments tab: filter pills, the deployments table (a model/view list with a painted row, so long
// histories scroll smoothly), "Cargar más", and the detail unfolded under a row.
#pragma once

#include "core/views/animationdriver.h"
#include "core/views/uicontext.h"
#include "providers/vercel/vercelqueries.h"

#include <QAbstractItemModel>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

#include <memory>

class QLabel;
class QTreeView;
class QHBoxLayout;

namespace corvane {

class Button;
class ProviderErrorPanel;

// Top-level rows are deployments; the expanded one has a single child row that holds the detail widget.
class DeploymentsModel final : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role { DeploymentRole = Qt::UserRole + 1, IsDetailRole, ExpandedRole };

    void setDeployments(const QJsonArray& shown);
    void setExpanded(const QString& uid);
    QString expanded() const { return m_expanded; }
    int rowOf(const QString& uid) const;
    const QJsonArray& shown() const { return m_shown; }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& = {}) const override { return 1; }
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QJsonArray m_shown;
    QString m_expanded;
};

// Paints one deployment row: project, branch, commit, target, age, state badge, the action pill and the chevron.
class DeploymentDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 62;
    static constexpr int kActionWidth = 140;

    explicit DeploymentDelegate(const Clock& clock, QObject* parent = nullptr)
        : QStyledItemDelegate(parent), m_clock(clock) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // Where the action pill and the chevron sit in a row.
    static QRect actionRect(const QRect& row, const QString& label);
    static QRect chevronRect(const QRect& row);

    // What the action cell shows: "Redeploy", "Cancelar", "Confirm?" or nothing.
    QString actionLabel(const QJsonObject& deployment) const;
    QString armed;           // the uid whose "Cancelar" asks "Confirm?"
    QSet<QString> running;   // uids whose action is under way
    qint64 animationMs = 0;  // drives the building shimmer and the pulsing dot

signals:
    void toggled(const QString& uid);
    void actionPressed(const QString& uid);

private:
    const Clock& m_clock;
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
    QString countText() const;
    QString footerText() const;
    Button* loadMoreButton() const { return m_loadMore; }
    QStringList targetPills() const;
    QString emptyText() const; // empty while rows are shown
    QWidget* detail() const { return m_detail; }
    bool errorShown() const;

private:
    void sync();
    void rebuildPills();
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

    ProviderErrorPanel* m_error;
    QHBoxLayout* m_pills;
    QLabel* m_count;
    QTreeView* m_view;
    DeploymentsModel* m_model;
    DeploymentDelegate* m_delegate;
    QLabel* m_empty;
    QWidget* m_skeleton;
    QWidget* m_footer;
    QLabel* m_footerText;
    Button* m_loadMore;
    QPointer<QWidget> m_detail;
    AnimationDriver::Subscription m_tick;
};

} // namespace corvane
