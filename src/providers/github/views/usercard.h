// Pieces both GitHub tabs share: the signed-in user's card, and the list model that holds one tab's records.
#pragma once

#include "core/query/querycache.h"
#include "providers/github/records.h"

#include <QAbstractListModel>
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

// The records of one list, for a painted list view; equal records only repaint.
template <class T> class RecordsModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    void setItems(const QList<T>& items)
    {
        if (items == m_items)
            return;
        if (items.size() == m_items.size()) {
            m_items = items;
            if (!m_items.isEmpty())
                emit dataChanged(index(0), index(int(m_items.size()) - 1));
            return;
        }
        beginResetModel();
        m_items = items;
        endResetModel();
    }
    const QList<T>& items() const { return m_items; }
    const T* item(const QModelIndex& i) const
    {
        return i.isValid() && i.row() < m_items.size() ? &m_items.at(i.row()) : nullptr;
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_items.size()); }
    QVariant data(const QModelIndex& i, int role) const override
    {
        const T* t = item(i);
        if (t && (role == Qt::DisplayRole || role == Qt::AccessibleTextRole))
            return t->name;
        return {};
    }

private:
    QList<T> m_items;
};

} // namespace corvane
