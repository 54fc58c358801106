// A flat list of records for a list view: equal rows only repaint, other rows reset the model.
#pragma once

#include <QAbstractListModel>

namespace corvane {

// Hands a list of T to a view and signals as little as the change needs. T must have operator==
// and an `id` that converts to QVariant.
template <class T> class RecordsModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void setItems(const QList<T>& items)
    {
        if (items == m_items)
            return;
        // With the same count the rows are overwritten in place, so the view keeps its scroll
        // position. An empty list has no last index to signal.
        if (items.size() == m_items.size() && !items.isEmpty()) {
            m_items = items;
            emit dataChanged(index(0), index(int(m_items.size()) - 1));
            return;
        }
        beginResetModel();
        m_items = items;
        endResetModel();
    }
    const QList<T>& items() const { return m_items; }
    // The pointer goes into m_items and is good until the next setItems().
    const T* item(const QModelIndex& i) const
    {
        return i.isValid() && i.row() < m_items.size() ? &m_items.at(i.row()) : nullptr;
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_items.size()); }
    QVariant data(const QModelIndex& i, int role) const override
    {
        const T* t = item(i);
        if (t && (role == Qt::DisplayRole || role == Qt::AccessibleTextRole))
            return t->id;
        return {};
    }

private:
    QList<T> m_items;
};

} // namespace corvane
