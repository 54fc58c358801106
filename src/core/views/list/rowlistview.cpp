/*
 * Builds the bare, hover-driven list view that painted lists share, wiring a given model and
 * delegate into it.
 */
#include "rowlistview.h"

#include "core/views/widgets.h"
#include "rowdelegate.h"
#include "rowsmodel.h"

#include <QListView>

namespace corvane {

QListView* makeRowList(RowsModel* model, RowDelegate* delegate, QWidget* parent, RowListOptions options)
{
    auto* view = new QListView(parent);
    // QListView takes ownership of neither model nor delegate; the caller keeps both alive.
    view->setModel(model);
    view->setItemDelegate(delegate);
    view->setFrameShape(QFrame::NoFrame);
    view->setMouseTracking(true);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setFocusPolicy(Qt::NoFocus);
    // With uniform sizes Qt measures one row and reuses it, so rows of differing height would be
    // laid out wrongly.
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
