// The Projects tab: project cards, the unfolded project detail, and the "New Vercel Project" dialog.
#pragma once

#include "core/views/uicontext.h"
#include "providers/vercel/vercelqueries.h"
#include "providers/views/providerwidgets.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace corvane {

class Button;
class ModalFrame;
class ProviderErrorPanel;

// The creation form; its fields survive closing only as the tab's state says (they are emptied on close).
class NewProjectForm final : public QWidget {
    Q_OBJECT
public:
    NewProjectForm(UiContext& ui, VercelClient& client, const QString& token, Mutation<QJsonObject, QJsonValue>& create,
                   QWidget* parent = nullptr);

    QLineEdit* nameField() const { return m_name; }
    QComboBox* frameworkBox() const { return m_framework; }
    QComboBox* namespaceBox() const { return m_namespace; }
    QComboBox* repoBox() const { return m_repo; }
    QCheckBox* githubBox() const { return m_useGithub; }
    Button* createButton() const { return m_create; }
    QString errorText() const;
    void setError(const QString& message);
    QJsonObject payload() const;
    void clear();

signals:
    void created();

private:
    void syncRepos();
    void syncButton();

    UiContext& m_ui;
    VercelClient& m_client;
    QString m_token;
    Mutation<QJsonObject, QJsonValue>& m_createMutation;
    std::unique_ptr<QueryHandle> m_namespaces;
    std::unique_ptr<QueryHandle> m_repos;
    QLineEdit* m_name;
    QCheckBox* m_useGithub = nullptr;
    QComboBox* m_githubRepo;
    QWidget* m_githubRow;
    QComboBox* m_namespace;
    QWidget* m_namespaceRow;
    QComboBox* m_repo;
    QWidget* m_repoRow;
    QComboBox* m_framework;
    Button* m_create;
    QLabel* m_error;
    bool m_creating = false;
};

class ProjectsTab final : public QWidget {
    Q_OBJECT
public:
    ProjectsTab(UiContext& ui, VercelClient& client, const QString& token, QWidget* parent = nullptr);
    ~ProjectsTab() override;

    void setSearch(const QString& text);
    void toggle(const QString& projectId);
    void openDialog();
    void closeDialog();
    QString headerText() const;
    QString emptyText() const;
    int cardCount() const;
    QWidget* detail() const { return m_detail; }
    NewProjectForm* form() const { return m_form; }
    bool dialogOpen() const { return m_modal != nullptr; }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void sync();

    UiContext& m_ui;
    VercelClient& m_client;
    QString m_token;
    std::unique_ptr<QueryHandle> m_projects;
    std::unique_ptr<Mutation<QJsonObject, QJsonValue>> m_create;
    QString m_search;
    QString m_expanded;
    int m_columns = 0;

    QLabel* m_header;
    ProviderErrorPanel* m_error;
    QGridLayout* m_grid;
    QLabel* m_empty;
    QWidget* m_skeleton;
    QVBoxLayout* m_detailSlot;
    QPointer<QWidget> m_detail;
    QPointer<ModalFrame> m_modal;
    NewProjectForm* m_form; // kept while the tab lives, so a failure line stays across reopening
};

} // namespace corvane
