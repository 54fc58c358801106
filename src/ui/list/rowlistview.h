// The one set-up of a painted list's view: no frame, no selection, no focus of its own (unless read with the
// keyboard), transparent, rows hovered as the mouse moves, scrolled by pixels.
#pragma once

class QAbstractItemDelegate;
class QAbstractItemModel;
class QListView;
class QWidget;

namespace corvane {

struct RowListOptions {
    bool uniformRows = true;   // false where a detail unfolds between rows
    bool pointer = false;      // a pointing hand over the rows
    bool fitRows = false;      // as tall as its rows, inside a page that scrolls
    bool keyboard = false;     // takes the focus, for a list read with the keyboard
};

QListView* makeRowList(QAbstractItemModel* model, QAbstractItemDelegate* delegate, QWidget* parent, RowListOptions options = {});

} // namespace corvane
