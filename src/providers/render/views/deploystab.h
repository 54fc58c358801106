// The Render deploys of one service: status pills, the service menu and a model/view table with a painted row;
// a deploy in progress offers its cancel button.
#pragma once

#include "core/views/uicontext.h"
#include "providers/render/overview.h"
#include "providers/render/renderqueries.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <QWidget>

#include <memory>

class QLabel;
class QListView;

namespace corvane {

class Button;
class RenderErrorBox;
class RowActions;
class SectionPanel;

// Flat list of the deploys left after filtering, plus the services needed to name them. Row
// numbers index shown() directly.
class RenderDeploysModel final : public QAbstractListModel {
    Q_OBJECT
public:
    void setDeploys(const QList<render::Deploy>& shown, const QList<render::Service>& services);
    const QList<render::Deploy>& shown() const { return m_shown; }
    QString nameOf(const render::Deploy& d) const { return render::serviceNameOf(d.serviceId, m_services, QStringLiteral("?")); }
    // A valid parent has no rows, as a flat list requires.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_shown.size()); }
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<render::Deploy> m_shown;
    QList<render::Service> m_services;
};

// Paints rows and turns a release on the cancel button into cancelPressed; it starts no request
// itself.
class RenderDeployDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    // sizeHint(), the cell layout and cancelRect() all depend on this height.
    static constexpr int kRowHeight = 56;
    RenderDeployDelegate(const Clock& clock, RowActions* actions, QObject* parent = nullptr)
        : QStyledItemDelegate(parent), m_clock(clock), m_actions(actions) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    static QRect cancelRect(const QRect& row);

signals:
    void cancelPressed(const QString& serviceId, const QString& deployId);

private:
    // Held by reference, so the clock must outlive the delegate.
    const Clock& m_clock;
    // Not owned. Null is accepted: no row then counts as armed.
    RowActions* m_actions;
};

// Owns the queries and the cancel mutation, while the child widgets belong to the Qt parent tree.
// The UiContext and the client are references and must outlive the tab.
class RenderDeploysTab final : public QWidget {
    Q_OBJECT
public:
    RenderDeploysTab(UiContext& ui, RenderClient& client, const QString& token, QWidget* parent = nullptr);
    ~RenderDeploysTab() override;

    void setSearch(const QString& text);
    void setFilter(render::DeployFilter filter);
    void chooseService(const QString& serviceId);
    // Called by the delegate's signal for a press on the cancel button; what the press does is
    // left to RowActions.
    void pressCancel(const QString& serviceId, const QString& deployId);

    RenderDeploysModel* model() const { return m_model; }
    RowActions* actions() const { return m_actions; }
    QListView* view() const { return m_view; }
    QString countText() const;
    QString serviceText() const;
    QString emptyText() const;
    bool errorShown() const;

private:
    QWidget* buildPills();
    QWidget* buildTable();
    void showMenu();
    void useService(const QString& serviceId);
    void sync();

    UiContext& m_ui;
    RenderClient& m_client;
    QString m_token;
    QString m_search;
    // Id picked in the menu; empty means that the first service is shown.
    QString m_chosen;
    render::DeployFilter m_filter = render::DeployFilter::All;
    std::unique_ptr<QueryHandle> m_services;
    // Null while there is no service to show, so each use in sync() checks it first.
    std::unique_ptr<QueryHandle> m_deploys;
    std::unique_ptr<Mutation<render::CancelInput>> m_cancel;

    // Created in the constructor's initialiser list, because buildTable() hands it to the
    // delegate.
    RowActions* m_actions;
    RenderErrorBox* m_error = nullptr;
    QWidget* m_content = nullptr;
    QList<Button*> m_pills;
    SectionPanel* m_panel = nullptr;
    Button* m_menuButton = nullptr;
    QListView* m_view = nullptr;
    RenderDeploysModel* m_model = nullptr;
    RenderDeployDelegate* m_delegate = nullptr;
    QWidget* m_skeleton = nullptr;
    QWidget* m_emptyBox = nullptr;
};

} // namespace corvane
