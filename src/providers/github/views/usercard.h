// The signed-in user's card both GitHub tabs show.
#pragma once

#include "core/query/querycache.h"
#include "providers/github/records.h"

#include "ui/list/rowsmodel.h"

#include <QWidget>

#include <memory>

class QLabel;

namespace corvane {

class AvatarWidget;
class GitHubClient;
struct UiContext;

// Shown once the user query has data; hidden otherwise (also after a failed first read).
class UserCard final : public QWidget {
    Q_OBJECT
public:
    UserCard(UiContext& ui, GitHubClient& client, const QString& token, QWidget* parent = nullptr);
    QString nameText() const;
    QString loginText() const;
    QStringList countTexts() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void sync();

    std::unique_ptr<QueryHandle> m_user;
    AvatarWidget* m_avatar;
    QLabel* m_name;
    QLabel* m_login;
    QLabel* m_counts;
};

} // namespace corvane
