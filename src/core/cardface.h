// A provider's card on the dashboard as its module tells it: the tone of its dot and its texts. The dashboard
// lays out whatever cards the modules give; what a card says is the module's own summary of its records.
#pragma once

#include "core/providerkey.h"

#include <QString>

#include <optional>

namespace corvane {

struct QueryState;

enum class CardState { Ok, Warn, Error, Idle };
QString cardStateName(CardState state); // "ok", "warn", "error", "idle"

// What a provider card says; `configured` false gives the "Not configured" card.
struct ProviderCardText {
    QString label;
    QString headline;
    QString detail;
    bool errorDisplay = false;
    std::optional<QString> age; // top right, Vercel only
    bool operator==(const ProviderCardText&) const = default;
};

// The card of a provider without a token: "Add your <what> to get started."
ProviderCardText notConfiguredCard(const QString& what);

struct CardFace {
    CardState state = CardState::Idle;
    ProviderCardText text;
    bool operator==(const CardFace&) const = default;
};

} // namespace corvane
