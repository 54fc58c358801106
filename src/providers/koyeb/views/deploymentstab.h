// The Deployments tab: status pills, the newest deployments of every service as a painted list (service, commit,
// version, status, duration and a two-step cancel for those still on their way up), filtered by the search text.
#pragma once

#include "ui/list/rowdelegate.h"
#include "ui/list/rowsmodel.h"
#include "ui/uicontext.h"
#include "providers/koyeb/koyebqueries.h"
#include "ui/list/liststate.h"

#include <QWidget>

#include <memory>

class QLabel;
class QListView;

namespace corvane {

class ProviderErrorPanel;

class Button;
class RowActions;

// Paints one deployment per row and reports presses on its cancel area. It changes no data itself:
// the tab acts on cancelPressed.
class KoyebDeploymentDelegate final : public RowDelegate {
    Q_OBJECT
public:
    // The fixed offsets of the two commit lines in paintCommit() are laid out for this height.
    static constexpr int kRowHeight = 58;

    KoyebDeploymentDelegate(const Clock& clock, const QList<koyeb::Service>* services, RowActions* actions, QObject* parent = nullptr)
        : RowDelegate(kRowHeight, parent), m_clock(clock), m_services(services), m_actions(actions) {}

    QList<Hit> hits(const QRect& row, const QModelIndex& index) const override;
    bool press(const QModelIndex& index, int part) override;
    // Static, as it depends only on the row's rect and the shared grid.
    static QRect cancelRect(const QRect& row);

signals:
    void cancelPressed(const QString& deploymentId);

protected:
    void paintRow(QPainter& p, const RowPaint& row, const QModelIndex& index) const override;

private:
    void paintCommit(QPainter* p, const QRect& cell, const koyeb::Deployment& d) const;
    void paintCancel(QPainter* p, const QRect& row, const QString& id) const;

    // Held by reference, so the clock must outlive the delegate.
    const Clock& m_clock;
    // Not owned and read on each paint; the list must stay at this address.
    const QList<koyeb::Service>* m_services;
    // May be null: rows then paint the plain cross, and presses elsewhere disarm nothing.
    RowActions* m_actions;
};

// Owns the two queries and the cancel mutation, and keeps the search text and filter key that
// sync() applies together.
class KoyebDeploymentsTab final : public QWidget {
    Q_OBJECT
public:
    KoyebDeploymentsTab(UiContext& ui, KoyebClient& client, const QString& token, QWidget* parent = nullptr);
    ~KoyebDeploymentsTab() override;

    void setSearch(const QString& text);
    void setFilter(const QString& key);
    QString filter() const { return m_filter; }
    void pressCancel(const QString& deploymentId);
    QString countText() const;
    QString emptyText() const; // shown when nothing is listed, else empty
    QString failureText() const;
    // Refers to the model's own list, the filtered one, so copy it if it is needed past the next
    // sync().
    const QList<koyeb::Deployment>& shown() const { return m_model->items(); }
    RowActions* actions() const { return m_actions; }
    QListView* list() const { return m_list; }

private:
    QWidget* buildPills();
    QWidget* buildTable(QWidget* panel);
    void sync();

    UiContext& m_ui;
    std::unique_ptr<QueryHandle> m_deployments;
    ProviderErrorPanel* m_error = nullptr;
    std::unique_ptr<QueryHandle> m_services;
    std::unique_ptr<Mutation<QString, QJsonValue>> m_cancel;
    QString m_search;
    // Matched against the filterKey of the pills and passed to filterDeployments().
    QString m_filter = QStringLiteral("all");
    // The latest services, kept as a member because the delegate points to it.
    QList<koyeb::Service> m_serviceList;

    RowActions* m_actions = nullptr;
    QList<Button*> m_pills;
    QLabel* m_count = nullptr;
    // Set up in buildTable(), once the widgets it switches between exist.
    ListStateSwitch m_states;
    QListView* m_list = nullptr;
    RecordsModel<koyeb::Deployment>* m_model = nullptr;
    KoyebDeploymentDelegate* m_delegate = nullptr;
};

} // namespace corvane
