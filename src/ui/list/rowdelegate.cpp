#include "ui/list/rowdelegate.h"

#include "ui/list/rowsmodel.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace corvane {

std::optional<int> hitAt(const QList<Hit>& hits, QPoint at)
{
    for (const Hit& h : hits)
        if (h.rect.contains(at))
            return h.part;
    return std::nullopt;
}

RowDelegate::RowDelegate(int rowHeight, Paint paint, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_rowHeight(rowHeight)
    , m_paint(std::move(paint))
{
}

void RowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.data(RowsModel::DetailRole).toBool())
        return;
    ElidedTexts cuts;
    {
        const ElidedTexts::Recording recording(cuts, option.rect.topLeft());
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        paintRow(*p,
                 RowPaint{option.rect, index.data(RowsModel::ItemRole).toInt(), bool(option.state & QStyle::State_MouseOver),
                          index.data(RowsModel::ExpandedRole).toBool()},
                 index);
        p->restore();
    }
    // Only rows that cut a text are remembered: a long list scrolled through keeps no entry per row.
    if (cuts.cuts().isEmpty())
        m_cuts.remove(index.row());
    else
        m_cuts.insert(index.row(), cuts);
}

void RowDelegate::paintRow(QPainter& p, const RowPaint& row, const QModelIndex&) const
{
    if (m_paint)
        m_paint(p, row);
}

QSize RowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.data(RowsModel::DetailRole).toBool())
        return {option.rect.width(), detailHeight ? detailHeight() : 0};
    return {option.rect.width(), m_rowHeight};
}

QList<Hit> RowDelegate::hits(const QRect&, const QModelIndex&) const { return {}; }

bool RowDelegate::press(const QModelIndex& index, int part)
{
    if (part != kRow || !onPress)
        return false;
    onPress(index.data(RowsModel::ItemRole).toInt());
    return true;
}

bool RowDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() != QEvent::MouseButtonRelease || index.data(RowsModel::DetailRole).toBool())
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const QList<Hit> zones = hits(option.rect, index);
    return press(index, hitAt(zones, mouse->position().toPoint()).value_or(kRow));
}

QString RowDelegate::cutTextAt(const QModelIndex& index, const QRect& row, QPoint at) const
{
    const auto found = m_cuts.constFind(index.row());
    return found == m_cuts.cend() ? QString() : found->textAt(at - row.topLeft());
}

bool RowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip || !view)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString text = cutTextAt(index, option.rect, event->pos());
    if (text.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return false;
    }
    QToolTip::showText(event->globalPos(), text, view->viewport(), option.rect);
    return true;
}

} // namespace corvane
