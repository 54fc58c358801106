// What the command palette finds in the cached Vercel list.
#pragma once

#include "core/palette.h"
#include "records.h"

namespace corvane::vercel {

QList<PaletteItem> paletteItems(const QList<Deployment>& deployments);

} // namespace corvane::vercel
