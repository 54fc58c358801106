// The Render services list: a model/view table with a painted row, the actions that fit each service's state,
// the detail unfolded under a row, and the "New Render Service" dialog. Built once; a refresh updates the rows
// in place and keeps the unfolded detail.
#pragma once

#include "ui/list/rowdelegate.h"
#include "ui/list/rowsmodel.h"
#include "ui/uicontext.h"
#include "providers/render/overview.h"
#include "providers/render/renderqueries.h"
#include "ui/list/liststate.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <memory>

class QLabel;
class QListView;

namespace corvane {

class Button;
class ExpandableList;
class ModalFrame;
class RenderCreateDialog;
class RenderErrorBox;
class RenderServiceDetail;
class RowActions;
class SectionPanel;

// The services shown, with the ones whose newest deploy failed and the ones deploying now.
class RenderServicesModel final : public RecordsModel<render::Service> {
public:
    explicit RenderServicesModel(QObject* parent = nullptr);
    void setServices(const QList<render::Service>& shown, const QSet<QString>& failed, const QSet<QString>& deploying = {});
    render::ServiceState stateOf(const render::Service& s) const { return render::stateOf(s, m_failed); }
    bool isDeploying(const QString& id) const { return m_deploying.contains(id); }

private:
    QSet<QString> m_failed;
    QSet<QString> m_deploying;
};

// The row actions of a state: live "Deploy" and "Suspend", suspended "Resume", failed "Redeploy". A service Render
// suspended for an unpaid bill offers no "Resume" (Render would refuse it): the row says why instead.
QStringList serviceActions(const render::Service& service, render::ServiceState state);
inline const QString kBillingNote = QStringLiteral("Suspendido por facturación");

class RenderServiceDelegate final : public RowDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 60;
    static constexpr int kActionWidth = 200;

    RenderServiceDelegate(const Clock& clock, RowActions* actions, QObject* parent = nullptr)
        : RowDelegate(kRowHeight, parent), m_clock(clock), m_actions(actions) {}

    QList<Hit> hits(const QRect& row, const QModelIndex& index) const override;
    bool press(const QModelIndex& index, int part) override;

    // The shown labels of a row's buttons ("Confirm?" once Suspend is armed) and where they sit.
    // The buttons' texts as shown: "Confirm?" while asking, the pending words while running or deploying.
    QStringList labels(const render::Service& s, render::ServiceState state, bool deploying = false) const;
    static QList<QRect> buttonRects(const QRect& row, const QStringList& labels);

signals:
    void toggled(const QString& id);
    // `action` is the button's own name ("Deploy", "Suspend", "Resume", "Redeploy").
    void actionPressed(const QString& id, const QString& action);

protected:
    void paintRow(QPainter& p, const RowPaint& row, const QModelIndex& index) const override;

private:
    void paintCells(QPainter* p, const QRect& row, const render::Service& s, render::ServiceState state) const;
    void paintButtons(QPainter* p, const QRect& row, const render::Service& s, render::ServiceState state, bool deploying) const;

    const Clock& m_clock;
    RowActions* m_actions;
};

class RenderServicesTab final : public QWidget {
    Q_OBJECT
public:
    RenderServicesTab(UiContext& ui, RenderClient& client, const QString& token, QWidget* parent = nullptr);
    ~RenderServicesTab() override;

    void setSearch(const QString& text);
    void toggle(const QString& id);
    void pressAction(const QString& id, const QString& action);
    void openCreate();

    RenderServicesModel* model() const { return m_model; }
    RowActions* actions() const { return m_actions; }
    QListView* view() const { return m_view; }
    RenderServiceDelegate* delegate() const { return m_delegate; }
    RenderServiceDetail* detail() const;
    RenderCreateDialog* createDialog() const;
    QString countText() const;
    QString emptyText() const;
    bool errorShown() const;

private:
    QWidget* buildTable();
    void sync();
    void syncRows(const QList<render::Service>& all);
    void closeCreate(bool dismissed);

    UiContext& m_ui;
    RenderClient& m_client;
    QString m_token;
    QString m_search;
    std::unique_ptr<QueryHandle> m_services;
    std::unique_ptr<render::DeployWatch> m_watch;
    std::unique_ptr<Mutation<render::DeployInput>> m_deploy;
    std::unique_ptr<Mutation<QString>> m_suspend;
    std::unique_ptr<Mutation<QString>> m_resume;

    RowActions* m_actions;
    RenderErrorBox* m_error = nullptr;
    QWidget* m_content = nullptr;
    QLabel* m_total = nullptr;
    SectionPanel* m_panel = nullptr;
    QListView* m_view = nullptr;
    RenderServicesModel* m_model = nullptr;
    RenderServiceDelegate* m_delegate = nullptr;
    ListStateSwitch m_states;
    ExpandableList* m_list = nullptr;
    QPointer<ModalFrame> m_modal;
    RenderCreateDialog* m_dialog = nullptr;
};

} // namespace corvane
