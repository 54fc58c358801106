/*
 * Gives the dashboard the name of a card's tone and the ready-made text for a provider without a
 * token.
 */
#include "cardface.h"

namespace corvane {

QString cardStateName(CardState state)
{
    switch (state) {
    case CardState::Ok: return QStringLiteral("ok");
    case CardState::Warn: return QStringLiteral("warn");
    case CardState::Error: return QStringLiteral("error");
    case CardState::Idle: return QStringLiteral("idle");
    }
    // Reached only by a value outside the enumerators, which then reads as idle.
    return QStringLiteral("idle");
}

ProviderCardText notConfiguredCard(const QString& what)
{
    return {QStringLiteral("Not configured"), QStringLiteral("Connect in Settings"),
            QStringLiteral("Add your ") + what + QStringLiteral(" to get started."), true, std::nullopt};
}

} // namespace corvane
