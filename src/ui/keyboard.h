// The keyboard rules every pop-up and button shares: Enter presses the focused button, Tab stays inside the
// pop-up and follows reading order, Escape first leaves a text field.
#pragma once

#include <QList>

class QAbstractButton;
class QKeyEvent;
class QWidget;

namespace corvane {

// Enter or Return (keypad too, no other modifier) on `button`: pressed, when enabled. True when the key was used.
bool pressOnEnter(QAbstractButton& button, QKeyEvent* event);

// The widgets inside `container` that Tab reaches, in reading order: row by row from the top, left to right in
// a row (a widget starts a new row when it begins below the bottom of the row's first widget).
QList<QWidget*> tabChain(const QWidget* container);

// Moves the focus to the next (or previous) widget of `container`'s tab chain, wrapping at its ends, and scrolls
// it into view. False when the chain is empty.
bool moveFocusWithin(const QWidget* container, bool next);

// A widget that takes typed text (line, text box, spin box, editable choice).
bool isTextField(const QWidget* widget);

// The first field (text or choice) of `container` in reading order; else `fallback`, else the first widget of its tab chain.
QWidget* firstField(const QWidget* container, QWidget* fallback = nullptr);

// Escape while a field (text or choice) inside `host` has the focus: the focus goes back to `host` (which keeps the keys of a
// pop-up). True when the key was used; the next Escape then reaches `host` itself.
bool leaveFieldOnEscape(QWidget* host, QKeyEvent* event);

} // namespace corvane
