// A list of records where at most one row unfolds a single child row that holds its detail widget. Setting equal
// rows with new values only repaints, so the unfolded detail, the scroll position and the focus survive a
// refresh; other rows (or another order) reset the model, expansion included.
#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QString>

#include <algorithm>

namespace corvane {

template <class T>
class ExpandableRowsModel : public QAbstractItemModel {
public:
    using QAbstractItemModel::QAbstractItemModel;

    // Whether `shown` holds other rows (other records, or another order) than the model.
    bool changesRows(const QList<T>& shown) const
    {
        return !std::equal(shown.cbegin(), shown.cend(), m_shown.cbegin(), m_shown.cend(),
                           [this](const T& x, const T& y) { return idOf(x) == idOf(y); });
    }

    void setExpanded(const QString& id)
    {
        if (id == m_expanded)
            return;
        if (m_expandedRow >= 0) {
            const int old = m_expandedRow;
            beginRemoveRows(index(old, 0), 0, 0);
            m_expanded.clear();
            m_expandedRow = -1;
            endRemoveRows();
            emit dataChanged(index(old, 0), index(old, 0));
        }
        const int row = rowOf(id);
        if (row >= 0) {
            beginInsertRows(index(row, 0), 0, 0);
            m_expanded = id;
            m_expandedRow = row;
            endInsertRows();
            emit dataChanged(index(row, 0), index(row, 0));
        }
    }
    QString expanded() const { return m_expanded; }
    int expandedRow() const { return m_expandedRow; }

    int rowOf(const QString& id) const
    {
        if (id.isEmpty())
            return -1;
        for (int i = 0; i < m_shown.size(); ++i)
            if (idOf(m_shown.at(i)) == id)
                return i;
        return -1;
    }
    const QList<T>& shown() const { return m_shown; }

    // The record of a top-level row; none for a detail row.
    const T* record(const QModelIndex& index) const
    {
        if (!index.isValid() || index.internalId() != 0 || index.row() >= m_shown.size())
            return nullptr;
        return &m_shown.at(index.row());
    }

    // A child index carries its parent row + 1 as internal id; top-level rows carry 0.
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override
    {
        if (column != 0 || row < 0)
            return {};
        if (!parent.isValid())
            return row < m_shown.size() ? createIndex(row, 0, quintptr(0)) : QModelIndex();
        if (parent.internalId() != 0 || row != 0 || parent.row() != m_expandedRow)
            return {};
        return createIndex(0, 0, quintptr(parent.row() + 1));
    }
    QModelIndex parent(const QModelIndex& child) const override
    {
        if (!child.isValid() || child.internalId() == 0)
            return {};
        return createIndex(int(child.internalId() - 1), 0, quintptr(0));
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        if (!parent.isValid())
            return int(m_shown.size());
        return parent.internalId() == 0 && parent.row() == m_expandedRow ? 1 : 0;
    }
    int columnCount(const QModelIndex& = {}) const override { return 1; }

protected:
    virtual QString idOf(const T& record) const = 0;

    // Takes `shown`: equal rows repaint in place, other rows reset the model.
    void replaceRows(const QList<T>& shown)
    {
        if (!changesRows(shown)) {
            m_shown = shown;
            if (!m_shown.isEmpty())
                emit dataChanged(index(0, 0), index(int(m_shown.size()) - 1, 0));
            return;
        }
        beginResetModel();
        m_shown = shown;
        m_expanded.clear();
        m_expandedRow = -1;
        endResetModel();
    }

private:
    QList<T> m_shown;
    QString m_expanded;
    int m_expandedRow = -1;
};

} // namespace corvane
