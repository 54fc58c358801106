// How a list's size and the figures counted over it are told: a part of what the service holds never reads as the
// whole, and a figure not read yet never reads as 0.
#pragma once

#include "core/figures.h"

#include <QString>

namespace corvane::listtext {

// "3 / 20" of a whole list; "20 shown · more" (or "3 of 20 shown · more" when filtered) while the service holds
// more than was read.
QString count(qsizetype shown, qsizetype loaded, bool more);
// "20 of 20 deployments"; "20 shown · more deployments" while more remain.
QString footer(qsizetype shown, qsizetype loaded, bool more, const QString& noun);
// A total for a card: "130", or "2000+" when the list was cut at a cap.
QString total(qsizetype loaded, bool more);
// A counted figure: "—" while unknown (loading or failed), else its total, "20+" when counted over a part.
QString figure(const Count& count);
// A list's count with a figure of the window it belongs to: "25 shown · more · 142 today", "3 / 9 · 9 today".
QString countWith(qsizetype shown, qsizetype loaded, bool more, const Count& figure, const QString& window);

} // namespace corvane::listtext
