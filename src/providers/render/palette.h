// What the command palette finds in the cached Render list.
#pragma once

#include "core/palette.h"
#include "records.h"

namespace corvane::render {

QList<PaletteItem> paletteItems(const QList<Service>& services);

} // namespace corvane::render
