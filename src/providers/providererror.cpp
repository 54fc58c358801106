/*
 * Turns a failed provider query into the panel's words: a title, one message picked by the first
 * test that matches, and a note on the age of the data still shown.
 */
#include "providererror.h"

#include "core/timetext.h"

#include <QDateTime>

namespace corvane {

QString providerErrorTitle(const ProviderInfo& info) { return QStringLiteral("No se pudo conectar con ") + info.name; }

QString providerErrorMessage(const QString& refusedHint, const std::optional<Error>& failure)
{
    if (!failure || failure->message.isEmpty())
        return QStringLiteral("Error de red.");
    // A page from a proxy or firewall says nothing about the token: its own words are shown.
    if (!failure->webPage && (failure->httpStatus == 401 || failure->httpStatus == 403))
        return refusedHint;
    if (!failure->webPage && failure->httpStatus == 429)
        return QStringLiteral("Rate limit alcanzado. Espera unos minutos.");
    return failure->message;
}

QString staleNote(qint64 lastGoodMs, qint64 nowMs)
{
    // Zero is what firstFailure gives when nothing was read before, so that case gets no note
    // instead of one dated 1970.
    if (lastGoodMs <= 0)
        return {};
    return QStringLiteral("Showing data from ") + QDateTime::fromMSecsSinceEpoch(lastGoodMs).toString(QStringLiteral("HH:mm")) +
           QStringLiteral(" (") + formatTimeAgo(Instant{lastGoodMs, {}}, nowMs) + QStringLiteral(")");
}

} // namespace corvane
