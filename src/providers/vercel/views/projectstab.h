// The Projects tab: project cards, the unfolded project detail, and the "New Vercel Project" dialog. Built once;
// the cards, the detail and the dialog's lists follow their queries in place.
#pragma once

#include "ui/uicontext.h"
#include "providers/vercel/vercelqueries.h"
#include "providers/views/errorpanel.h"
#include "ui/controls.h"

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
class ProjectDetail;

namespace projects {
class ProjectCard;
} // namespace projects

// The creation form; its fields survive closing only as the tab's state says (they are emptied on close).
class NewProjectForm final : public QWidget {
    Q_OBJECT
public:
    NewProjectForm(UiContext& ui, VercelClient& client, const QString& token, Mutation<QJsonObject, QJsonValue>& create,
                   QWidget* parent = nullptr, vercel::GitHubRepoQuery githubRepos = {});

    QLineEdit* nameField() const { return m_name; }
    QComboBox* frameworkBox() const { return m_framework; }
    QComboBox* namespaceBox() const { return m_namespace; }
    QComboBox* repoBox() const { return m_repo; }
    QCheckBox* githubBox() const { return m_useGithub; }
    QComboBox* githubRepoBox() const { return m_githubRepo; }
    Button* createButton() const { return m_create; }
    QString errorText() const;
    QString namespaceErrorText() const; // a failed read of the Git namespaces or repositories, while shown
    QString problemText() const;        // why the name would be refused, while shown
    void setError(const QString& message);
    QJsonObject payload() const;
    void clear();

signals:
    void created();

private:
    QWidget* addField(const QString& label, QWidget* field);
    void create();
    void finishCreate(const Result<QJsonValue>& result);
    void chooseNamespace();
    void syncRepos();
    void syncGithubRepos();
    void syncButton();

    UiContext& m_ui;
    VercelClient& m_client;
    QString m_token;
    Mutation<QJsonObject, QJsonValue>& m_createMutation;
    std::unique_ptr<QueryHandle> m_namespaces;
    std::unique_ptr<QueryHandle> m_repos;
    vercel::GitHubRepoQuery m_githubQuery;
    std::unique_ptr<QueryHandle> m_githubRepos; // read once the GitHub list is first asked for
    QVBoxLayout* m_column = nullptr;
    QLineEdit* m_name = nullptr;
    QCheckBox* m_useGithub = nullptr;
    QComboBox* m_githubRepo = nullptr;
    QWidget* m_githubRow = nullptr;
    QComboBox* m_namespace = nullptr;
    QWidget* m_namespaceRow = nullptr;
    QLabel* m_namespaceError = nullptr;
    QComboBox* m_repo = nullptr;
    QWidget* m_repoRow = nullptr;
    QComboBox* m_framework = nullptr;
    Button* m_create = nullptr;
    QLabel* m_error = nullptr;
    QLabel* m_problem = nullptr;
    bool m_creating = false;
};

class ProjectsTab final : public QWidget {
    Q_OBJECT
public:
    ProjectsTab(UiContext& ui, VercelClient& client, const QString& token, QWidget* parent = nullptr,
                vercel::GitHubRepoQuery githubRepos = {});
    ~ProjectsTab() override;

    void setSearch(const QString& text);
    void toggle(const QString& projectId);
    void openDialog();
    void closeDialog();
    QString headerText() const;
    QString firstProjectId() const; // the first project of the list, or empty
    QString emptyText() const;
    int cardCount() const;
    ProjectDetail* detail() const;
    NewProjectForm* form() const { return m_form; }
    bool dialogOpen() const { return m_modal != nullptr; }
    bool errorShown() const;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void sync();
    void syncCards(const QList<vercel::Project>& shown);
    int columnsFor(int width) const;

    UiContext& m_ui;
    VercelClient& m_client;
    QString m_token;
    std::unique_ptr<QueryHandle> m_projects;
    std::unique_ptr<Mutation<QJsonObject, QJsonValue>> m_create;
    QString m_search;
    QString m_expanded;
    int m_columns = 0;

    QLabel* m_header = nullptr;
    ProviderErrorPanel* m_error = nullptr;
    QGridLayout* m_grid = nullptr;
    std::unique_ptr<WidgetPool<projects::ProjectCard>> m_cards;
    QLabel* m_empty = nullptr;
    QWidget* m_skeleton = nullptr;
    QVBoxLayout* m_detailSlot = nullptr;
    QPointer<ProjectDetail> m_detail;
    QPointer<ModalFrame> m_modal;
    NewProjectForm* m_form; // kept while the tab lives, so a failure line stays across reopening
};

} // namespace corvane
