/*
 * Searches the view names and then the given lists for the typed text, ignoring case, and gathers
 * the hits in that order. Blank text gives no results.
 */
#include "palette.h"

#include <algorithm>

namespace corvane {

QList<PaletteResult> paletteResults(const QString& text, const QList<QList<PaletteItem>>& lists)
{
    QList<PaletteResult> out;
    if (text.trimmed().isEmpty())
        return out;
    const QString q = text.toLower();

    static const QStringList views = {QStringLiteral("dashboard"), QStringLiteral("vercel"),   QStringLiteral("render"),
                                      QStringLiteral("resend"),    QStringLiteral("koyeb"),    QStringLiteral("topology"),
                                      QStringLiteral("notifications"), QStringLiteral("settings")};
    for (const QString& id : views) {
        // The ids are lower case like q, so a plain contains is enough: "re" finds render and
        // resend.
        if (id.contains(q))
            out.append({QStringLiteral("nav-") + id, id.left(1).toUpper() + id.mid(1), QStringLiteral("Vista"),
                        QStringLiteral("nav"), id});
    }
    for (const QList<PaletteItem>& list : lists) {
        int taken = 0;
        for (const PaletteItem& item : list) {
            // Views count towards the total: "e" matches five views, which leaves seven places, so
            // the first list can give five and the second two.
            if (taken == kPalettePerProvider || out.size() >= kPaletteMax)
                break;
            // An empty (missing) text never matches: the query is never empty here.
            const bool hit = std::any_of(item.match.cbegin(), item.match.cend(),
                                         [&q](const QString& t) { return t.contains(q, Qt::CaseInsensitive); });
            if (hit) {
                out.append({item.id, item.title, item.subtitle, item.kind, item.view});
                ++taken;
            }
        }
    }
    // Views are added without checking the maximum, so this holds the bound if their list grows
    // past it.
    if (out.size() > kPaletteMax)
        out.resize(kPaletteMax);
    return out;
}

} // namespace corvane
