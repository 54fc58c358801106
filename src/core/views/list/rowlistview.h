// The one set-up of a painted list's view: no frame, no selection, no focus of its own, transparent, rows
// hovered as the mouse moves, scrolled by pixels.
#pragma once

class QListView;
class QWidget;

namespace corvane {

class RowDelegate;
class RowsModel;

struct RowListOptions {
    bool uniformRows = true;   // false where a detail unfolds between rows
    bool pointer = false;      // a pointing hand over the rows
    bool fitRows = false;      // as tall as its rows, inside a page that scrolls
};

QListView* makeRowList(RowsModel* model, RowDelegate* delegate, QWidget* parent, RowListOptions options = {});

} // namespace corvane
