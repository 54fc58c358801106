#include "ui/list/rowlistview.h"

#include "ui/widgets.h"

#include <QAbstractItemDelegate>
#include <QListView>

namespace corvane {

QListView* makeRowList(QAbstractItemModel* model, QAbstractItemDelegate* delegate, QWidget* parent, RowListOptions options)
{
    auto* view = new QListView(parent);
    view->setModel(model);
    view->setItemDelegate(delegate);
    view->setFrameShape(QFrame::NoFrame);
    view->setMouseTracking(true);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    if (!options.keyboard)
        view->setFocusPolicy(Qt::NoFocus);
    view->setUniformItemSizes(options.uniformRows);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->viewport()->setAttribute(Qt::WA_Hover);
    if (options.pointer)
        view->viewport()->setCursor(Qt::PointingHandCursor);
    if (options.fitRows)
        view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    makeTransparent(view);
    return view;
}

} // namespace corvane
