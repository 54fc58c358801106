/*
 * Turns each app into one palette item, in list order, with "koyeb-" before the app's id in the
 * item's own.
 */
#include "palette.h"

namespace corvane::koyeb {

QList<PaletteItem> paletteItems(const QList<App>& apps)
{
    QList<PaletteItem> out;
    out.reserve(apps.size());
    for (const App& a : apps)
        out.append({QStringLiteral("koyeb-") + a.id, a.name, QStringLiteral("Koyeb app"), QStringLiteral("koyeb"),
                    QStringLiteral("koyeb"), {a.name}});
    return out;
}

} // namespace corvane::koyeb
