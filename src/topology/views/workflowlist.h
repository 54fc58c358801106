// The list of all workflows: header with "Nuevo workflow", the empty state, or a grid of cards that open, and
// whose menu renames, duplicates, exports or deletes them.
#pragma once

#include "ui/animationdriver.h"
#include "ui/uicontext.h"
#include "dialogs.h"
#include "topologycontext.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QScrollArea;

namespace corvane {

class Button;
class CreateWorkflowDialog;
class MenuLayer;
struct Workflow;

// One workflow as a clickable tile. It keeps the id and copies of the texts but no pointer to the
// workflow, so changes to the store's list cannot leave it with a stale one.
class WorkflowCard final : public QWidget {
    Q_OBJECT
public:
    // Also sets the grid's row step: 128 plus the gap of 16 makes 144.
    static constexpr int kHeight = 128;
    // `providers`: whose colours mark the providers the workflow uses.
    WorkflowCard(const Workflow& workflow, ProviderInfos providers, qint64 nowMs, QWidget* parent);
    QString workflowId() const { return m_id; }
    // Redraws only when what the card shows changed.
    void refresh(const Workflow& workflow, qint64 nowMs);
    QString nameText() const;
    QString servicesText() const;
    QString healthText() const;
    QString updatedText() const;
    QStringList providerDots() const;
    Button* moreButton() const { return m_more; }
    bool alertsOffShown() const;
    QAbstractButton* alertsOnButton() const { return m_alertsOn; }

signals:
    void opened(const QString& id);
    // The position is in the coordinates of the window, not of the card.
    void menuRequested(const QString& id, QPoint windowPos);
    void alertsOnRequested(const QString& id);

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    QHBoxLayout* buildTop();
    QHBoxLayout* buildServices();
    QHBoxLayout* buildHealth();
    QWidget* buildAlertsOff();

    QString m_id;
    // Taken at construction; refresh() does not renew it.
    ProviderInfos m_providers;
    // What was last drawn, as one text; refresh() returns early while it stays the same.
    QString m_key;
    QColor m_colour;
    bool m_hovered = false;
    QLabel* m_name;
    QLabel* m_description;
    QLabel* m_services;
    QWidget* m_dots;
    QLabel* m_healthy;
    QLabel* m_degraded;
    QLabel* m_unhealthy;
    QWidget* m_alertsOff;
    class QAbstractButton* m_alertsOn;
    QLabel* m_updated;
    Button* m_more;
};

// Owns the cards and keeps them in step with the store; its public actions work on an id and can
// be called without a card.
class WorkflowList final : public QWidget {
    Q_OBJECT
public:
    // Another column appears once 320 plus one gap more fits.
    static constexpr int kCardMinWidth = 320;
    static constexpr int kGap = 16;
    static constexpr int kHeaderHeight = 56;

    WorkflowList(UiContext& ui, TopologyContext& topology, QWidget* parent = nullptr);
    ~WorkflowList() override;

    QList<WorkflowCard*> cards() const;
    // Null when no card has this id, also while the card of a deleted workflow is fading out.
    WorkflowCard* card(const QString& id) const { return m_cards.value(id); }
    bool emptyStateShown() const;
    int columns() const { return m_columns; }
    Button* newButton() const { return m_new; }
    Button* emptyButton() const { return m_emptyButton; }
    CreateWorkflowDialog* createDialog() const { return m_dialog; }
    MenuLayer* menu() const { return m_menu; }

    void openCreate();
    void openMenu(const QString& id, QPoint windowPos);
    void confirmDelete(const QString& id);
    void exportJson(const QString& id);

protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    void sync();
    // False places the cards at once and ends movements under way.
    void layoutCards(bool animate);

    UiContext& m_ui;
    TopologyContext& m_topology;
    Button* m_new;
    QWidget* m_empty;
    Button* m_emptyButton;
    QScrollArea* m_scroll;
    QWidget* m_grid;
    QHash<QString, WorkflowCard*> m_cards;
    // The ids in the store's order. After sync() each of them has an entry in m_cards, which
    // layoutCards() counts on.
    QStringList m_order;
    int m_columns = 1;
    // Each tween is a child of its card, so the entry must go when the card does.
    QHash<QWidget*, Tween*> m_tweens;
    // Guarded pointers: they turn null when the dialog or the menu is destroyed elsewhere.
    QPointer<CreateWorkflowDialog> m_dialog;
    QPointer<MenuLayer> m_menu;
};

} // namespace corvane
