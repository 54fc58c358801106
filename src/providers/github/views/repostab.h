// The Repos tab: the user card, then the user's repositories as painted cards (filtered by the page's filter).
// A press on a card chooses that repository; its link icon opens the repository's page instead.
#pragma once

#include "ui/list/rowdelegate.h"
#include "usercard.h"
#include "ui/list/liststate.h"

class QLabel;
class QListView;

namespace corvane {

class Button;
class IconWidget;
class ProviderErrorPanel;

using ReposModel = RecordsModel<github::Repo>;

class RepoDelegate final : public RowDelegate {
    Q_OBJECT
public:
    static constexpr int kCardHeight = 64;
    static constexpr int kGap = 10;

    explicit RepoDelegate(QObject* parent = nullptr) : RowDelegate(kCardHeight + kGap, parent) {}
    QList<Hit> hits(const QRect& row, const QModelIndex& index) const override;
    bool press(const QModelIndex& index, int part) override;
    static QRect cardRect(const QRect& row) { return row.adjusted(0, 0, 0, -kGap); }
    static QRect linkRect(const QRect& row);

signals:
    void chosen(const QString& fullName);
    void linkPressed(const QUrl& url);

protected:
    void paintRow(QPainter& p, const RowPaint& row, const QModelIndex& index) const override;
};

class ReposTab final : public QWidget {
    Q_OBJECT
public:
    ReposTab(UiContext& ui, GitHubClient& client, const QString& token, QWidget* parent = nullptr);
    ~ReposTab() override;

    void setFilter(const QString& text);
    // "Todos" (every repository the token reaches) or only the user's own ("Míos").
    void setMineOnly(bool mine);
    bool mineOnly() const { return m_mineOnly; }
    QString headingText() const;
    QString emptyText() const; // the empty state's text while shown
    bool skeletonShown() const;
    QString errorText() const; // the error panel's message while shown
    ReposModel* model() const { return m_model; }
    RepoDelegate* delegate() const { return m_delegate; }
    QListView* list() const { return m_list; }
    UserCard* userCard() const { return m_user; }

signals:
    void repoChosen(const QString& fullName);

private:
    QWidget* buildEmpty(QLabel** text);
    void sync();

    UiContext& m_ui;
    std::unique_ptr<QueryHandle> m_repos;
    std::unique_ptr<QueryHandle> m_userQuery;
    bool m_mineOnly = false;
    Button* m_all = nullptr;
    Button* m_mine = nullptr;
    QString m_filter;
    UserCard* m_user;
    QLabel* m_heading;
    ProviderErrorPanel* m_error;
    ListStateSwitch m_states;
    ReposModel* m_model;
    RepoDelegate* m_delegate;
    QListView* m_list;
};

} // namespace corvane
