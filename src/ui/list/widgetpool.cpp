/*
 * Empties a layout depth first: widgets get a deferred deletion, while the layout items are
 * deleted at once.
 */
#include "ui/list/widgetpool.h"

#include <QLayout>
#include <QWidget>

namespace corvane {

void retireLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            retireLayout(inner);
        }
        delete item;
    }
}

} // namespace corvane
