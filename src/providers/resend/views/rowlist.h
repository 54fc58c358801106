// The grid and the dates the Resend lists share.
#pragma once

#include "core/timetext.h"
#include "ui/list/columns.h"

#include <QString>

namespace corvane {

// Columns between side paddings of 24, shares laid in fractions.
inline ColumnGrid resendGrid(QList<Column> columns) { return ColumnGrid{std::move(columns), 24, 0, 0, true}; }

// The local date, or "—" when the time is missing or unreadable.
QString localDate(const Instant& instant);
QString localDateTime(const Instant& instant);

} // namespace corvane
