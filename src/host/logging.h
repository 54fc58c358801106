// The program's log categories. Lines name hosts and outcomes only: never a token, a secret value or a full
// address with its query.
#pragma once

#include <QLoggingCategory>

namespace corvane {
Q_DECLARE_LOGGING_CATEGORY(lcNet)   // corvane.net: refused addresses, transport failures
Q_DECLARE_LOGGING_CATEGORY(lcVault) // corvane.vault: credential-store failures
Q_DECLARE_LOGGING_CATEGORY(lcCache) // corvane.cache: the stored query cache kept aside or refused
Q_DECLARE_LOGGING_CATEGORY(lcEvents) // corvane.events: the event log kept aside or not writable
Q_DECLARE_LOGGING_CATEGORY(lcUi)    // corvane.ui: what a view could not do (open a link, drop, export)
Q_DECLARE_LOGGING_CATEGORY(lcChannels) // corvane.channels: alerts a notification channel could not deliver
} // namespace corvane
