/*
 * Finds the widgets inside a container that the focus can reach and moves the focus among them.
 * tabChain() works the order out afresh from the current geometry on each call, and both the Tab
 * step and the choice of a first field build on it, so no stored order has to be kept up to date
 * when widgets come, go or are disabled. The key handlers return whether they used the event,
 * which lets a caller go on to its own handling of the same key.
 */
#include "ui/keyboard.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextEdit>

#include <algorithm>

namespace corvane {

bool pressOnEnter(QAbstractButton& button, QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    // Qt marks the keypad's Enter with KeypadModifier, so that one is let through; Ctrl, Shift and
    // the like are not.
    if (event->modifiers() & ~Qt::KeypadModifier)
        return false;
    if (button.isEnabled())
        button.click();
    // A disabled button uses the key up as well, so a caller that goes by the result does not hand
    // Enter on to another button.
    return true;
}

// Where `w` sits in `container` with every scroll area scrolled back to its start, so the order does not change
// as the focus scrolls the content past fixed parts (a header, a footer).
static QPoint unscrolledPos(const QWidget* w, const QWidget* container)
{
    // Scrolling moves the content widget within its viewport, say to y = -200, so that one offset
    // is left out of the sum.
    QPoint pos;
    for (const QWidget* at = w; at && at != container; at = at->parentWidget()) {
        const QWidget* viewport = at->parentWidget();
        const auto* area = viewport ? qobject_cast<const QScrollArea*>(viewport->parentWidget()) : nullptr;
        if (!(area && area->widget() == at))
            pos += at->pos();
    }
    return pos;
}

QList<QWidget*> tabChain(const QWidget* container)
{
    struct Place {
        QWidget* widget;
        QRect rect;
    };
    QList<Place> places;
    for (QWidget* w : container->findChildren<QWidget*>()) {
        // isVisibleTo() also holds while the container itself is not shown yet, so the chain can
        // be worked out before opening.
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || !w->isVisibleTo(container))
            continue;
        // A part of a composite (a spin box's line) is reached through its owner; a scroll area is a frame.
        if (qobject_cast<QLineEdit*>(w) && (qobject_cast<QAbstractSpinBox*>(w->parentWidget()) ||
                                            qobject_cast<QComboBox*>(w->parentWidget())))
            continue;
        if (qobject_cast<QScrollArea*>(w))
            continue;
        places.append({w, QRect(unscrolledPos(w, container), w->size())});
    }
    std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.rect.top() < b.rect.top(); });
    QList<QWidget*> out;
    // A row is measured by its topmost widget. With top 10 and height 20 its bottom() is 29, so a
    // widget that begins at 15 joins the row and one at 29 opens the next.
    for (qsizetype start = 0; start < places.size();) {
        qsizetype end = start + 1;
        while (end < places.size() && places[end].rect.top() < places[start].rect.bottom())
            ++end;
        std::stable_sort(places.begin() + start, places.begin() + end,
                         [](const Place& a, const Place& b) { return a.rect.left() < b.rect.left(); });
        for (qsizetype i = start; i < end; ++i)
            out.append(places[i].widget);
        start = end;
    }
    return out;
}

static void scrollIntoView(QWidget* w)
{
    // Only the nearest scroll area moves; those further out stay as they are.
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p)) {
            area->ensureWidgetVisible(w);
            return;
        }
}

bool moveFocusWithin(const QWidget* container, bool next)
{
    const QList<QWidget*> chain = tabChain(container);
    if (chain.isEmpty())
        return false;
    QWidget* focus = QApplication::focusWidget();
    // The focus may sit in an inner part that the chain leaves out, such as a spin box's line;
    // climbing finds its owner. From outside the container the climb ends at null, and the move
    // starts at one end of the chain.
    while (focus && !chain.contains(focus) && focus != container)
        focus = focus->parentWidget();
    const qsizetype at = focus ? chain.indexOf(focus) : -1;
    qsizetype to;
    // Adding size - 1 steps back without going negative: from 0 in a chain of 3, (0 + 2) % 3 = 2.
    if (at < 0)
        to = next ? 0 : chain.size() - 1;
    else
        to = (at + (next ? 1 : chain.size() - 1)) % chain.size();
    QWidget* target = chain[to];
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(target))
        edit->selectAll();
    scrollIntoView(target);
    return true;
}

bool isTextField(const QWidget* widget)
{
    if (!widget)
        return false;
    if (auto* box = qobject_cast<const QComboBox*>(widget))
        return box->isEditable();
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

QWidget* firstField(const QWidget* container, QWidget* fallback)
{
    const QList<QWidget*> chain = tabChain(container);
    for (QWidget* w : chain)
        if (isTextField(w) || qobject_cast<QComboBox*>(w))
            return w;
    // Returned as given: the fallback need not be part of the tab chain.
    if (fallback)
        return fallback;
    return chain.isEmpty() ? nullptr : chain.first();
}

bool leaveFieldOnEscape(QWidget* host, QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus == host || !host->isAncestorOf(focus))
        return false;
    // The line inside a spin box or an editable choice counts as its owner; a choice is a field too.
    const auto isField = [](const QWidget* w) { return isTextField(w) || qobject_cast<const QComboBox*>(w); };
    if (!isField(focus) && !(focus->parentWidget() && isField(focus->parentWidget())))
        return false;
    host->setFocus(Qt::OtherFocusReason);
    if (focus->hasFocus()) // a host that cannot hold the focus: the field lets it go all the same
        focus->clearFocus();
    return true;
}

} // namespace corvane
