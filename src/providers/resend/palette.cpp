/*
 * Maps each e-mail to one palette item, keeping the list's order.
 */
#include "palette.h"

namespace corvane::resend {

QList<PaletteItem> paletteItems(const QList<Email>& emails)
{
    QList<PaletteItem> out;
    out.reserve(emails.size());
    for (const Email& e : emails) {
        // Gives an empty text when there are no recipients, where first() needs a non-empty list.
        const QString first = e.to.value(0);
        out.append({QStringLiteral("resend-") + e.id, first, e.subject.isEmpty() ? QStringLiteral("email") : e.subject,
                    QStringLiteral("resend"), QStringLiteral("resend"), {first, e.subject}});
    }
    return out;
}

} // namespace corvane::resend
