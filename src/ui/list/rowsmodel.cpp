/*
 * Keeps records and rows in step while one unfolded record pushes those below it down by a row.
 * The detail row, the row count and the mapping all derive from m_expandedItem, a place in m_ids,
 * so it changes only between the begin and end calls that announce the change to views.
 */
#include "ui/list/rowsmodel.h"

namespace corvane {

int RowsModel::itemOf(const QString& id) const { return id.isEmpty() ? -1 : int(m_ids.indexOf(id)); }

int RowsModel::itemAt(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this || index.row() >= rowCount())
        return -1;
    const int row = index.row();
    if (row == detailRow())
        return -1;
    // With item 2 unfolded, row 3 is the detail and row 4 shows item 3.
    return m_expandedItem >= 0 && row > m_expandedItem ? row - 1 : row;
}

void RowsModel::setExpanded(const QString& id)
{
    const int item = itemOf(id);
    if (item == m_expandedItem)
        return;
    // Folding ends before the insert begins, so item + 1 counts in a list without a detail row.
    if (m_expandedItem >= 0) {
        const int old = m_expandedItem;
        beginRemoveRows({}, old + 1, old + 1);
        m_expandedItem = -1;
        endRemoveRows();
        emit dataChanged(index(old), index(old));
    }
    if (item >= 0) {
        beginInsertRows({}, item + 1, item + 1);
        m_expandedItem = item;
        endInsertRows();
        emit dataChanged(index(item), index(item));
    }
}

void RowsModel::repaint()
{
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1));
}

void RowsModel::replaceIds(QStringList ids)
{
    if (!changesRows(ids)) {
        repaint();
        return;
    }
    // Read before m_ids changes, since it is looked up by the old place.
    const QString expandedId = expanded();
    beginResetModel();
    m_ids = std::move(ids);
    m_expandedItem = itemOf(expandedId);
    endResetModel();
}

int RowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_ids.size()) + (m_expandedItem >= 0 ? 1 : 0);
}

QVariant RowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int item = itemAt(index);
    switch (role) {
    case DetailRole: return item < 0;
    case ItemRole: return item;
    case ExpandedRole: return item >= 0 && item == m_expandedItem;
    case IdRole: return item >= 0 ? m_ids.at(item) : QString();
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return item >= 0 ? textOf(item) : QVariant();
    default: return {};
    }
}

} // namespace corvane
