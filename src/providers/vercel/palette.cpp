#include "palette.h"

namespace corvane::vercel {

QList<PaletteItem> paletteItems(const QList<Deployment>& deployments)
{
    QList<PaletteItem> out;
    out.reserve(deployments.size());
    for (const Deployment& d : deployments)
        out.append({QStringLiteral("vercel-") + d.uid, d.name,
                    d.meta.githubCommitMessage.isEmpty() ? d.url : d.meta.githubCommitMessage, QStringLiteral("vercel"),
                    QStringLiteral("vercel"), {d.name, d.meta.githubCommitMessage}});
    return out;
}

} // namespace corvane::vercel
