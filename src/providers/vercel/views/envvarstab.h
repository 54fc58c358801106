// The Env Vars tab: a project menu, the add form, and the variables of the chosen project (a painted list, with
// masked values, a per-variable reveal and a two-step delete).
#pragma once

#include "core/views/uicontext.h"
#include "providers/vercel/vercelqueries.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QSet>
#include <QStyledItemDelegate>
#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QVBoxLayout;

namespace corvane {

class ActionButton;
class Button;

class EnvVarsModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { VariableRole = Qt::UserRole + 1 };
    void setVariables(const QJsonArray& variables);
    const QJsonArray& variables() const { return m_variables; }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_variables.size()); }
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QJsonArray m_variables;
};

class EnvVarDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 42;
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return {option.rect.width(), kRowHeight};
    }
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    static QRect toggleRect(const QRect& row, const QString& shown);
    static QRect trashRect(const QRect& row);

    bool isRevealed(const QJsonObject& variable) const;
    QSet<QString>* revealed = nullptr; // owned by the tab
    QString armed;                     // the variable whose trash asks "Confirm?"
    QSet<QString> deleting;

signals:
    void revealToggled(const QString& id);
    void trashPressed(const QString& id);
};

class EnvVarsTab final : public QWidget {
    Q_OBJECT
public:
    EnvVarsTab(UiContext& ui, VercelClient& client, const QString& token, QWidget* parent = nullptr);
    ~EnvVarsTab() override;

    void setSearch(const QString& text);
    void selectProject(const QString& projectId);
    void setMenuOpen(bool open);
    bool menuOpen() const { return m_menuOpen; }
    QStringList menuEntries() const; // names, or the empty-menu text
    void setFormOpen(bool open);
    bool formOpen() const { return m_formOpen; }
    QLineEdit* keyField() const { return m_key; }
    QLineEdit* valueField() const { return m_value; }
    QComboBox* targetBox() const { return m_target; }
    QCoro::Task<std::optional<QString>> save();
    void toggleReveal(const QString& id);
    void pressTrash(const QString& id);
    QString titleText() const;
    QString bodyText() const; // the placeholder while no table is shown
    EnvVarsModel* model() const { return m_model; }
    EnvVarDelegate* delegate() const { return m_delegate; }

private:
    void sync();
    void syncMenu();

    UiContext& m_ui;
    VercelClient& m_client;
    QString m_token;
    std::unique_ptr<QueryHandle> m_projects;
    std::unique_ptr<QueryHandle> m_env;
    std::unique_ptr<Mutation<vercel::EnvVarInput, QJsonValue>> m_add;
    std::unique_ptr<Mutation<vercel::EnvVarDelete, QJsonValue>> m_delete;
    QString m_search;
    QString m_project;
    QSet<QString> m_revealed;
    bool m_menuOpen = false;
    bool m_formOpen = false;

    QLabel* m_title;
    ActionButton* m_addButton;
    Button* m_menuButton;
    QWidget* m_menu;
    QVBoxLayout* m_menuItems;
    QWidget* m_form;
    QLineEdit* m_key;
    QLineEdit* m_value;
    QComboBox* m_target;
    QLabel* m_placeholder;
    QWidget* m_skeleton;
    QWidget* m_table;
    QListView* m_list;
    EnvVarsModel* m_model;
    EnvVarDelegate* m_delegate;
};

} // namespace corvane
