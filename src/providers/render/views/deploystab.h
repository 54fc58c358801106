// The Render deploys of one service: status pills, the service menu and a model/view table with a painted row;
// a deploy in progress offers its cancel button.
#pragma once

#include "ui/list/rowdelegate.h"
#include "ui/list/rowsmodel.h"
#include "ui/uicontext.h"
#include "providers/render/overview.h"
#include "providers/render/renderqueries.h"
#include "ui/list/liststate.h"

#include <QWidget>

#include <memory>

class QLabel;
class QListView;

namespace corvane {

class Button;
class RenderErrorBox;
class RowActions;
class SectionPanel;

// The deploys shown, with the services they belong to (for their names).
class RenderDeploysModel final : public RecordsModel<render::Deploy> {
public:
    explicit RenderDeploysModel(QObject* parent = nullptr);
    void setDeploys(const QList<render::Deploy>& shown, const QList<render::Service>& services);
    // A deploy whose service is not in the list is named "?".
    QString nameOf(const render::Deploy& d) const { return render::serviceNameOf(d.serviceId, m_services, QStringLiteral("?")); }

private:
    // Kept as a copy for lookups while painting, and compared in setDeploys() to notice a renamed
    // service.
    QList<render::Service> m_services;
};

// Draws a deploy row and names its clickable part. It sends no request itself: a press on cancel
// leaves as a signal, and the word shown is read from RowActions each time.
class RenderDeployDelegate final : public RowDelegate {
    Q_OBJECT
public:
    // paintRow() places the two commit lines at fixed offsets of 10 and 30, so they need adjusting
    // if this height changes.
    static constexpr int kRowHeight = 56;
    // The clock is held by reference and must outlive the delegate. The actions may be null: then
    // a running deploy shows the plain cancel button.
    RenderDeployDelegate(const Clock& clock, RowActions* actions, QObject* parent = nullptr)
        : RowDelegate(kRowHeight, parent), m_clock(clock), m_actions(actions) {}
    QList<Hit> hits(const QRect& row, const QModelIndex& index) const override;
    bool press(const QModelIndex& index, int part) override;
    static QRect cancelRect(const QRect& row);
    static QRect wordRect(const QRect& row);

signals:
    void cancelPressed(const QString& serviceId, const QString& deployId);

protected:
    void paintRow(QPainter& p, const RowPaint& row, const QModelIndex& index) const override;

private:
    const Clock& m_clock;
    RowActions* m_actions;
};

class RenderDeploysTab final : public QWidget {
    Q_OBJECT
public:
    RenderDeploysTab(UiContext& ui, RenderClient& client, const QString& token, QWidget* parent = nullptr);
    ~RenderDeploysTab() override;

    void setSearch(const QString& text);
    void setFilter(render::DeployFilter filter);
    void chooseService(const QString& serviceId);
    // Called for each press on the cancel part, so also for the confirming one; RowActions tells
    // them apart by the deploy id.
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

    // This and the client are references and must outlive the tab.
    UiContext& m_ui;
    RenderClient& m_client;
    QString m_token;
    QString m_search;
    // Empty until the user picks from the menu, which means the first service.
    QString m_chosen;
    render::DeployFilter m_filter = render::DeployFilter::All;
    std::unique_ptr<QueryHandle> m_services;
    // Null while there is no service to show. Replaced only when the service changes.
    std::unique_ptr<QueryHandle> m_deploys;
    std::unique_ptr<Mutation<render::CancelInput>> m_cancel;

    // Created in the initialiser list, since buildTable() hands it to the delegate.
    RowActions* m_actions;
    RenderErrorBox* m_error = nullptr;
    QWidget* m_content = nullptr;
    QList<Button*> m_pills;
    SectionPanel* m_panel = nullptr;
    Button* m_menuButton = nullptr;
    QListView* m_view = nullptr;
    RenderDeploysModel* m_model = nullptr;
    RenderDeployDelegate* m_delegate = nullptr;
    ListStateSwitch m_states;
};

} // namespace corvane
