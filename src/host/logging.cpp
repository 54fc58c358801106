/*
 * Defines, once for the program, the categories its header only declares.
 */
#include "logging.h"

namespace corvane {
// With no severity argument, debug messages are enabled unless logging rules disable them.
Q_LOGGING_CATEGORY(lcNet, "corvane.net")
Q_LOGGING_CATEGORY(lcVault, "corvane.vault")
Q_LOGGING_CATEGORY(lcCache, "corvane.cache")
Q_LOGGING_CATEGORY(lcEvents, "corvane.events")
Q_LOGGING_CATEGORY(lcUi, "corvane.ui")
Q_LOGGING_CATEGORY(lcChannels, "corvane.channels")
} // namespace corvane
