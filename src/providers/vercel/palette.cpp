/*
 * Makes one palette entry for each deployment, in list order, with the commit message in place of
 * the url when there is one.
 */
#include "palette.h"

namespace corvane::vercel {

QList<PaletteItem> paletteItems(const QList<Deployment>& deployments)
{
    QList<PaletteItem> out;
    out.reserve(deployments.size());
    for (const Deployment& d : deployments)
        out.append({QStringLiteral("vercel-") + d.uid, d.name,
                    d.meta.message().isEmpty() ? d.url : d.meta.message(), QStringLiteral("vercel"),
                    QStringLiteral("vercel"), {d.name, d.meta.message()}});
    return out;
}

} // namespace corvane::vercel
