/*
 * Turns each service into one palette entry, its id prefixed with "render-" and an empty type
 * shown as "service".
 */
#include "palette.h"

namespace corvane::render {

QList<PaletteItem> paletteItems(const QList<Service>& services)
{
    QList<PaletteItem> out;
    out.reserve(services.size());
    for (const Service& s : services)
        out.append({QStringLiteral("render-") + s.id, s.name, s.type.isEmpty() ? QStringLiteral("service") : s.type,
                    QStringLiteral("render"), QStringLiteral("render"), {s.name}});
    return out;
}

} // namespace corvane::render
