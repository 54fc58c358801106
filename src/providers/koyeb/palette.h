// What the command palette finds in the cached Koyeb list.
#pragma once

#include "core/palette.h"
#include "records.h"

namespace corvane::koyeb {

QList<PaletteItem> paletteItems(const QList<App>& apps);

} // namespace corvane::koyeb
