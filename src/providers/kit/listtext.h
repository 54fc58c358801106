// How a list's size is told: a part of what the service holds never reads as the whole.
#pragma once

#include <QString>

namespace corvane::listtext {

// "3 / 20" of a whole list; "20 shown · more" (or "3 of 20 shown · more" when filtered) while the service holds
// more than was read.
QString count(qsizetype shown, qsizetype loaded, bool more);
// "20 of 20 deployments"; "20 shown · more deployments" while more remain.
QString footer(qsizetype shown, qsizetype loaded, bool more, const QString& noun);
// A total for a card: "130", or "2000+" when the list was cut at a cap.
QString total(qsizetype loaded, bool more);

} // namespace corvane::listtext
