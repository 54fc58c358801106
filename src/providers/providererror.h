// What the connection-error panel says for a provider's failed query.
#pragma once

#include "core/providerkey.h"

#include <QString>

#include <optional>

namespace corvane {

QString providerErrorTitle(ProviderKey key);
QString providerErrorHint(ProviderKey key);
// The hint for 401/403 anywhere in the message, the rate-limit text for 429, else the message; "Error de red."
// without one.
QString providerErrorMessage(ProviderKey key, const std::optional<QString>& message);

// Under a failure while older data is still shown: "Showing data from 14:05 (12m ago)"; empty without data.
QString staleNote(qint64 lastGoodMs, qint64 nowMs);

} // namespace corvane
