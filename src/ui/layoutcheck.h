// What a view's geometry says is wrong at the size it has: widgets placed by a layout that overlap a sibling or
// stick out of their parent, one-line texts cut without an ellipsis, squeezed buttons, sideways scrolling and
// scroll areas nested three deep. The look tool and the layout tests read it; nothing in the program does.
#pragma once

#include <QStringList>

class QWidget;

namespace corvane {

// One line per problem, naming the widgets by class and object name (texts quoted).
QStringList layoutProblems(const QWidget* root);

} // namespace corvane
