// The Env Vars tab: a project menu, the add form, and the variables of the chosen project (a painted list, with
// masked values, a per-variable reveal and a two-step delete). Built once; the list and the menu follow their
// queries in place.
#pragma once

#include "providers/vercel/projects.h"

#include "ui/list/rowdelegate.h"
#include "ui/list/rowsmodel.h"
#include "ui/uicontext.h"
#include "providers/vercel/vercelqueries.h"
#include "providers/views/errorpanel.h"
#include "ui/controls.h"

#include <QSet>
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
class ProviderErrorPanel;
class RowActions;

using EnvVarsModel = RecordsModel<vercel::EnvVar>;

class EnvVarDelegate final : public RowDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 42;

    // `revealed` and `actions` (the armed trash and the deletions under way) belong to the tab.
    EnvVarDelegate(const QHash<QString, vercel::Revealed>* revealed, RowActions* actions, QObject* parent = nullptr)
        : RowDelegate(kRowHeight, parent), m_revealed(revealed), m_actions(actions) {}

    QList<Hit> hits(const QRect& row, const QModelIndex& index) const override;
    bool press(const QModelIndex& index, int part) override;

    static QRect toggleRect(const QRect& row, const QString& shown);
    static QRect trashRect(const QRect& row);
    static QRect wordRect(const QRect& row);

    const vercel::Revealed* revealedOf(const vercel::EnvVar& variable) const;

signals:
    void revealToggled(const QString& id);
    void trashPressed(const QString& id);

protected:
    void paintRow(QPainter& p, const RowPaint& row, const QModelIndex& index) const override;

private:
    void paintType(QPainter* p, const QRect& cell, const QString& type) const;
    void paintValue(QPainter* p, const QRect& row, const QRect& cell, const vercel::EnvVar& v) const;
    void paintTargets(QPainter* p, const QRect& row, const QRect& cell, const QStringList& targets) const;
    void paintTrash(QPainter* p, const QRect& row, const QString& id) const;

    const QHash<QString, vercel::Revealed>* m_revealed;
    RowActions* m_actions;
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
    // Adds the variable of the form; ends with the failure's message, or none. Closes the form when done.
    QCoro::Task<std::optional<QString>> save();
    // Shows the variable's value (read decrypted, only for this view) or hides it again.
    void toggleReveal(const QString& id);
    QString shownValueOf(const QString& id) const;
    void pressTrash(const QString& id);
    QString titleText() const;
    QString firstProjectId() const; // the first project of the list, or empty
    QString bodyText() const; // the placeholder while no table is shown
    bool errorShown() const;
    EnvVarsModel* model() const { return m_model; }
    EnvVarDelegate* delegate() const { return m_delegate; }
    RowActions* actions() const { return m_actions; }
    QListView* list() const { return m_list; }

private:
    QLayout* buildHeader(QWidget* panel);
    QWidget* buildMenu();
    QWidget* buildForm(QWidget* panel);
    QWidget* buildTable(QWidget* panel);
    void sync();
    void syncBody();
    void syncMenu();
    void placeMenu();

    UiContext& m_ui;
    VercelClient& m_client;
    QString m_token;
    std::unique_ptr<QueryHandle> m_projects;
    std::unique_ptr<QueryHandle> m_env;
    std::unique_ptr<Mutation<vercel::EnvVarInput, QJsonValue>> m_add;
    std::unique_ptr<Mutation<vercel::EnvVarDelete, QJsonValue>> m_delete;
    QString m_search;
    QString m_project;
    QHash<QString, vercel::Revealed> m_revealed; // in memory only, dropped with the tab or another project
    bool m_menuOpen = false;
    bool m_formOpen = false;

    RowActions* m_actions;
    QLabel* m_title = nullptr;
    ActionButton* m_addButton = nullptr;
    Button* m_menuButton = nullptr;
    QWidget* m_menu = nullptr;
    QLabel* m_menuNone = nullptr;
    std::unique_ptr<WidgetPool<Button>> m_menuEntries;
    QWidget* m_form = nullptr;
    QLineEdit* m_key = nullptr;
    QLineEdit* m_value = nullptr;
    QComboBox* m_target = nullptr;
    ProviderErrorPanel* m_error = nullptr;
    QLabel* m_placeholder = nullptr;
    QWidget* m_skeleton = nullptr;
    QWidget* m_table = nullptr;
    QListView* m_list = nullptr;
    EnvVarsModel* m_model = nullptr;
    EnvVarDelegate* m_delegate = nullptr;
};

} // namespace corvane
