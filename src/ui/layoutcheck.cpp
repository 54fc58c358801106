/*
 * Walks a widget tree as it is laid out at the moment and describes each problem in a line of
 * text: cut text, squeezed buttons, sideways or deeply nested scrolling, children that stick out
 * or overlap. walk() runs the checks on one widget, then goes through its children, comparing
 * geometry and descending, and hands down how many scrolling areas lie above. The findings share
 * one list. Only present sizes are read, so the root has to be shown and its layout settled before
 * the call.
 */
#include "ui/layoutcheck.h"

#include "ui/widgets.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>

namespace corvane {

namespace {

constexpr int kSlack = 1; // rounding of fractional layouts

QString nameOf(const QWidget* w)
{
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        name += QLatin1Char('#') + w->objectName();
    if (const auto* l = qobject_cast<const QLabel*>(w); l && !l->text().isEmpty())
        name += QStringLiteral(" \"") + l->text().left(40) + QLatin1Char('"');
    else if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty())
        name += QStringLiteral(" \"") + b->text().left(40) + QLatin1Char('"');
    return name;
}

// Nested layouts are searched too, because their widgets are still direct children of the widget
// that holds the outer layout.
bool inLayout(const QLayout* layout, const QWidget* w)
{
    if (!layout)
        return false;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == w)
            return true;
        if (item->layout() && inLayout(item->layout(), w))
            return true;
    }
    return false;
}

bool shown(const QWidget* w) { return w->isVisible() && w->width() > 0 && w->height() > 0; }

void checkText(const QWidget* w, QStringList& out)
{
    const auto* label = qobject_cast<const QLabel*>(w);
    // An elided label shortens its text on purpose, and rich text cannot be measured from its
    // source, where the tags would count as width.
    if (!label || dynamic_cast<const ElidedLabel*>(label) || label->text().isEmpty() || label->textFormat() == Qt::RichText ||
        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
        return;
    const QRect inside = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    // Wrapped text adapts to the width, so it is judged by the height its lines need at the
    // present width.
    if (label->wordWrap()) {
        if (label->heightForWidth(label->width()) > label->height() + kSlack)
            out << QStringLiteral("cut text (lines below the label): ") + nameOf(w);
        return;
    }
    const QStringList lines = label->text().split(QLatin1Char('\n'));
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
    if (widest > inside.width() + kSlack)
        out << QStringLiteral("cut text (%1 of %2 px): ").arg(inside.width()).arg(widest) + nameOf(w);
}

void checkButton(const QWidget* w, QStringList& out)
{
    const auto* b = qobject_cast<const QAbstractButton*>(w);
    if (!b || b->text().isEmpty())
        return;
    if (b->width() + kSlack < b->sizeHint().width())
        out << QStringLiteral("squeezed button (%1 of %2 px): ").arg(b->width()).arg(b->sizeHint().width()) + nameOf(w);
}

int minWidthOf(const QWidget* w) { return std::max(w->minimumSizeHint().width(), w->minimumWidth()); }

// Where the width a page asks for comes from: down the widest child while one alone asks for nearly all of it,
// then what stands side by side there.
QString widest(const QWidget* w)
{
    // A scroll area can be much narrower than what it scrolls, so the search starts at the widget
    // inside it.
    const QWidget* at = w;
    if (const auto* scroll = qobject_cast<const QScrollArea*>(w); scroll && scroll->widget())
        at = scroll->widget();
    QString path;
    for (int depth = 0; depth < 30; ++depth) {
        const QWidget* next = nullptr;
        for (const QObject* o : at->children())
            if (const auto* c = qobject_cast<const QWidget*>(o); c && c->isVisible() && !c->isWindow() &&
                                                                (!next || minWidthOf(c) > minWidthOf(next)))
                next = c;
        // A child within 80 px of its parent's minimum is followed further: under a parent of 600,
        // one of 530 is, while one of 500 ends the search and the children at that level are
        // listed.
        if (!next || minWidthOf(next) + 80 < minWidthOf(at))
            break;
        at = next;
    }
    path = nameOf(at) + QLatin1Char(' ') + QString::number(minWidthOf(at)) + QStringLiteral(" from:");
    for (const QObject* o : at->children())
        if (const auto* c = qobject_cast<const QWidget*>(o); c && c->isVisible() && !c->isWindow())
            path += QLatin1Char(' ') + nameOf(c) + QLatin1Char('=') + QString::number(minWidthOf(c));
    return path.left(600);
}

void checkScrolling(const QWidget* w, int scrollingAbove, QStringList& out)
{
    const auto* area = qobject_cast<const QAbstractScrollArea*>(w);
    if (!area)
        return;
    if (area->horizontalScrollBar()->isVisible())
        out << QStringLiteral("sideways scrolling: ") + nameOf(w) + QStringLiteral(" (widest: ") + widest(w) +
                   QLatin1Char(')');
    // The count leaves this area itself out, so two scrolling ones above make it the third.
    if (area->verticalScrollBar()->isVisible() && scrollingAbove >= 2)
        out << QStringLiteral("scroll area nested three deep: ") + nameOf(w);
}

void walk(const QWidget* w, int scrollingAbove, QStringList& out)
{
    checkText(w, out);
    checkButton(w, out);
    checkScrolling(w, scrollingAbove, out);
    const auto* area = qobject_cast<const QAbstractScrollArea*>(w);
    // An area adds to the depth only while its vertical bar shows; one whose content fits does not
    // count.
    const int below = scrollingAbove + (area && area->verticalScrollBar()->isVisible() ? 1 : 0);
    QList<const QWidget*> placed;
    for (const QObject* o : w->children()) {
        const auto* child = qobject_cast<const QWidget*>(o);
        if (!child || child->isWindow() || !shown(child))
            continue;
        // Only children placed by the layout are compared, as others may cover their siblings on
        // purpose; those are still walked for problems of their own.
        if (inLayout(w->layout(), child)) {
            const QRect g = child->geometry();
            // right() and bottom() are inclusive: in a parent 100 wide the last pixel is 99, and
            // with the slack 100 still passes.
            if (g.left() < -kSlack || g.top() < -kSlack || g.right() > w->width() - 1 + kSlack || g.bottom() > w->height() - 1 + kSlack)
                out << QStringLiteral("sticks out of %1: ").arg(nameOf(w)) + nameOf(child);
            // Comparing only with the siblings already placed reports each pair once. A shared
            // strip one pixel wide or high is let pass as rounding.
            for (const QWidget* other : std::as_const(placed)) {
                const QRect both = g.intersected(other->geometry());
                if (both.width() > kSlack && both.height() > kSlack)
                    out << QStringLiteral("overlap in %1: ").arg(nameOf(w)) + nameOf(other) + QStringLiteral(" and ") + nameOf(child);
            }
            placed << child;
        }
        walk(child, below, out);
    }
}

} // namespace

QStringList layoutProblems(const QWidget* root)
{
    QStringList out;
    // A null or hidden root gives an empty list, just like a layout without problems, so a caller
    // has to make sure the root is visible before relying on the result.
    if (root && shown(root))
        walk(root, 0, out);
    return out;
}

} // namespace corvane
