// What the command palette finds in the cached Resend list.
#pragma once

#include "core/palette.h"
#include "records.h"

namespace corvane::resend {

QList<PaletteItem> paletteItems(const QList<Email>& emails);

} // namespace corvane::resend
