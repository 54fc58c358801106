// The one model of the painted lists: records in the order shown, at most one of them unfolded with its detail
// in the row right under it. New values in the same rows (same ids, same order) only repaint, so an unfolded
// detail, the scroll position and the focus survive a refresh; other rows reset the model and keep the
// unfolding only while its record is still shown.
#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace corvane {

class RowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { DetailRole = Qt::UserRole + 1, ItemRole, ExpandedRole, IdRole };

    using QAbstractListModel::QAbstractListModel;

    // How many records are shown.
    int items() const { return int(m_ids.size()); }
    const QStringList& ids() const { return m_ids; }
    // The record's place among the shown ones, or -1.
    int itemOf(const QString& id) const;
    // The record a row shows; -1 for the detail row.
    int itemAt(const QModelIndex& index) const;
    bool isDetail(const QModelIndex& index) const { return index.isValid() && index.row() == detailRow(); }
    // The row that shows a record.
    int rowOfItem(int item) const { return m_expandedItem >= 0 && item > m_expandedItem ? item + 1 : item; }
    QModelIndex indexOfItem(int item) const { return index(rowOfItem(item)); }

    // Unfolds the record (none with an empty or unknown id); folds whichever was unfolded.
    void setExpanded(const QString& id);
    QString expanded() const { return m_expandedItem >= 0 ? m_ids.at(m_expandedItem) : QString(); }
    int expandedItem() const { return m_expandedItem; }
    // The row of the detail, or -1.
    int detailRow() const { return m_expandedItem >= 0 ? m_expandedItem + 1 : -1; }

    // Paints every row again: what they show changed beside their records.
    void repaint();

    // Whether `ids` are other rows (other records, or another order) than the ones shown.
    bool changesRows(const QStringList& ids) const { return ids != m_ids; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

protected:
    // Takes the shown records' ids: equal rows repaint in place, other rows reset the model.
    void replaceIds(QStringList ids);
    // What a row reads as (its accessible text).
    virtual QString textOf(int item) const { return m_ids.at(item); }

private:
    QStringList m_ids;
    int m_expandedItem = -1;
};

// The shown records of one type, with their ids and texts.
template <class T> class RecordsModel : public RowsModel {
public:
    using IdOf = std::function<QString(const T&)>;

    explicit RecordsModel(IdOf idOf, IdOf textOf = {}, QObject* parent = nullptr)
        : RowsModel(parent), m_idOf(std::move(idOf)), m_textOf(textOf ? std::move(textOf) : m_idOf)
    {
    }

    void setItems(const QList<T>& items)
    {
        if (items == m_items)
            return;
        QStringList ids;
        ids.reserve(items.size());
        for (const T& t : items)
            ids.append(m_idOf(t));
        m_items = items;
        replaceIds(std::move(ids));
    }
    const QList<T>& items() const { return m_items; }
    // The record of a row; none for the detail row.
    const T* item(const QModelIndex& index) const
    {
        const int i = itemAt(index);
        return i >= 0 && i < m_items.size() ? &m_items.at(i) : nullptr;
    }
    // The record a delegate paints: none for the detail row or another model.
    static const T* recordAt(const QModelIndex& index)
    {
        const auto* model = dynamic_cast<const RecordsModel*>(index.model());
        return model ? model->item(index) : nullptr;
    }
    const T* find(const QString& id) const
    {
        const int i = itemOf(id);
        return i >= 0 ? &m_items.at(i) : nullptr;
    }

protected:
    QString textOf(int item) const override { return m_textOf(m_items.at(item)); }

private:
    IdOf m_idOf;
    IdOf m_textOf;
    QList<T> m_items;
};

} // namespace corvane
