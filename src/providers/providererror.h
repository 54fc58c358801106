// What the connection-error panel says for a provider's failed query.
#pragma once

#include "core/providerinfo.h"
#include "host/result.h"

#include <QString>

#include <optional>

namespace corvane {

// "No se pudo conectar con Vercel".
QString providerErrorTitle(const ProviderInfo& info);
// `refusedHint`: the provider's token hint (ProviderInfo::refusedHint), given when the service itself refused the
// token (status 401 or 403 from its API, not a proxy's page); the rate-limit text for 429, else the failure's own
// message; "Error de red." without one.
QString providerErrorMessage(const QString& refusedHint, const std::optional<Error>& failure);
inline QString providerErrorMessage(const ProviderInfo& info, const std::optional<Error>& failure)
{
    return providerErrorMessage(info.refusedHint, failure);
}

// The first failure among a view's queries, and when the data still shown was last read (0: none is shown).
struct QueryFailure {
    std::optional<Error> error;
    qint64 lastGood = 0;
    // A failure with nothing read before: the view shows the failure, never an empty list or zeros.
    bool withoutData() const { return error && lastGood == 0; }
};
template <class State> QueryFailure firstFailure(std::initializer_list<const State*> states)
{
    for (const State* s : states)
        if (s && s->error)
            return {s->error, s->hasData ? s->dataUpdatedAt : 0};
    return {};
}

// Under a failure while older data is still shown: "Showing data from 14:05 (12m ago)"; empty without data.
QString staleNote(qint64 lastGoodMs, qint64 nowMs);

} // namespace corvane
