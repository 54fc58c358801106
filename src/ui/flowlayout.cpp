/*
 * Places items from left to right and starts a new line when the next one would pass the right
 * edge. The same routine measures and places: heightForWidth() runs it without touching the items
 * and setGeometry() runs it for real, so the height a parent reserves follows the same line breaks
 * as the placement. Empty items, such as hidden widgets, take neither room nor a gap.
 */
#include "ui/flowlayout.h"

#include <QWidget>

namespace corvane {

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent), m_gap(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // The layout owns its items; takeAt(0) gives null once the list is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { m_items.append(item); }

QLayoutItem* FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int FlowLayout::heightForWidth(int width) const { return place(QRect(0, 0, width, 0), false); }

QSize FlowLayout::minimumSize() const
{
    // Lines can wrap, so the width only has to hold the widest single item, not the sum.
    QSize size;
    for (const QLayoutItem* item : m_items)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // One line when there is room for it.
    int w = 0;
    int h = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        w += (w > 0 ? m_gap : 0) + item->sizeHint().width();
        h = std::max(h, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return {w + m.left() + m.right(), h + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    place(rect, true);
}

// Lays the items in lines within `rect`, each line's items centred on it; the height used.
int FlowLayout::place(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    QList<QLayoutItem*> line;
    // Items are first set at the top of their line. Its height is known only once it is complete,
    // and then they move down to its middle.
    const auto finishLine = [&] {
        if (apply)
            for (QLayoutItem* item : std::as_const(line)) {
                const QRect g = item->geometry();
                item->setGeometry(QRect(QPoint(g.x(), y + (lineHeight - g.height()) / 2), g.size()));
            }
        line.clear();
    };
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint().boundedTo(QSize(area.width(), QWIDGETSIZE_MAX));
        // right() is the last pixel inside, hence the + 1. With width 100, gap 8 and three items
        // of 40, the third would run from 96 to 136, so it wraps. The first item of a line never
        // does, or an item as wide as the area could leave an empty line above it.
        if (x > area.x() && x + hint.width() > area.right() + 1) {
            finishLine();
            y += lineHeight + m_gap;
            x = area.x();
            lineHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), hint));
        line << item;
        x += hint.width() + m_gap;
        lineHeight = std::max(lineHeight, hint.height());
    }
    finishLine();
    const QMargins m = contentsMargins();
    return y + lineHeight - rect.y() + m.bottom();
}

} // namespace corvane
