// The Branches tab: the user card, then either a hint to choose a repository or the chosen repository's branches
// as a painted list.
#pragma once

#include "ui/list/rowdelegate.h"
#include "usercard.h"
#include "ui/list/liststate.h"

class QLabel;
class QListView;

namespace corvane {

class Button;
class ProviderErrorPanel;

using BranchesModel = RecordsModel<github::Branch>;

class BranchDelegate final : public RowDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 40;
    explicit BranchDelegate(QObject* parent = nullptr) : RowDelegate(kRowHeight, parent) {}

protected:
    void paintRow(QPainter& p, const RowPaint& row, const QModelIndex& index) const override;
};

class BranchesTab final : public QWidget {
    Q_OBJECT
public:
    BranchesTab(UiContext& ui, GitHubClient& client, const QString& token, const QString& fullName,
                QWidget* parent = nullptr);
    ~BranchesTab() override;

    // Shows another repository's branches, or the hint when `fullName` is empty.
    void setRepo(const QString& fullName);
    QString repo() const { return m_repo; }
    QString hintText() const;    // while no repository is chosen
    QString headingText() const; // while one is
    QString emptyText() const;
    bool skeletonShown() const;
    QString errorText() const;
    BranchesModel* model() const { return m_model; }
    Button* browseButton() const { return m_browse; }
    Button* changeButton() const { return m_change; }

signals:
    void browseRequested();
    void repoCleared();

private:
    QWidget* buildHint();
    QWidget* buildBranches();
    void sync();

    UiContext& m_ui;
    GitHubClient& m_client;
    QString m_token;
    QString m_repo;
    std::unique_ptr<QueryHandle> m_branches;
    QWidget* m_hint = nullptr;
    QLabel* m_hintText = nullptr;
    Button* m_browse = nullptr;
    QWidget* m_section = nullptr;
    QLabel* m_heading = nullptr;
    Button* m_change = nullptr;
    ProviderErrorPanel* m_error = nullptr;
    ListStateSwitch m_states;
    BranchesModel* m_model = nullptr;
    QListView* m_list = nullptr;
};

} // namespace corvane
