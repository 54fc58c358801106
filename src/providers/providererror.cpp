/*
 * Gives the connection-error panel its texts: a title and a token hint per provider, and one
 * message drawn from the failure. The message either uses a fixed text, borrows the provider's
 * hint, or passes on the failure's own words. Nothing here keeps state; the caller hands in the
 * failure and the times.
 */
#include "providererror.h"

#include "core/timetext.h"

#include <QDateTime>

namespace corvane {

QString providerErrorTitle(ProviderKey key)
{
    switch (key) {
    case ProviderKey::Vercel: return QStringLiteral("No se pudo conectar con Vercel");
    case ProviderKey::Render: return QStringLiteral("No se pudo conectar con Render");
    case ProviderKey::Resend: return QStringLiteral("No se pudo conectar con Resend");
    case ProviderKey::Koyeb: return QStringLiteral("No se pudo conectar con Koyeb");
    case ProviderKey::Github: return QStringLiteral("No se pudo conectar con GitHub");
    }
    // A key without a case above gets an empty title.
    return {};
}

QString providerErrorHint(ProviderKey key)
{
    switch (key) {
    case ProviderKey::Vercel: return QStringLiteral("Verifica el token en Account Settings → Tokens. Necesita permisos de lectura.");
    case ProviderKey::Render: return QStringLiteral("Verifica el API key en Account Settings → API Keys.");
    case ProviderKey::Resend: return QStringLiteral("Verifica el API key en el dashboard → API Keys.");
    case ProviderKey::Koyeb: return QStringLiteral("Verifica el API token en Settings → API.");
    case ProviderKey::Github: return QStringLiteral("Verifica el token en Settings → Developer settings → Personal access tokens.");
    }
    return {};
}

QString providerErrorMessage(ProviderKey key, const std::optional<Error>& failure)
{
    // Tested before the status, so a 401 that came without text also reads "Error de red." and not
    // the hint.
    if (!failure || failure->message.isEmpty())
        return QStringLiteral("Error de red.");
    // A page from a proxy or firewall says nothing about the token: its own words are shown.
    if (!failure->webPage && (failure->httpStatus == 401 || failure->httpStatus == 403))
        return providerErrorHint(key);
    // A 429 from a web page falls through to the page's own message, as with 401 and 403.
    if (!failure->webPage && failure->httpStatus == 429)
        return QStringLiteral("Rate limit alcanzado. Espera unos minutos.");
    return failure->message;
}

QString staleNote(qint64 lastGoodMs, qint64 nowMs)
{
    // firstFailure reports 0 when there was no data; without this test the note would show a time
    // from 1970.
    if (lastGoodMs <= 0)
        return {};
    // The clock time is local and carries no date, so for data from an earlier day the age in
    // brackets is what tells.
    return QStringLiteral("Showing data from ") + QDateTime::fromMSecsSinceEpoch(lastGoodMs).toString(QStringLiteral("HH:mm")) +
           QStringLiteral(" (") + formatTimeAgo(Instant{lastGoodMs, {}}, nowMs) + QStringLiteral(")");
}

} // namespace corvane
