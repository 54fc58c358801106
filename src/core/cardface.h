// A provider's card on the dashboard as its module tells it: the tone of its dot and its texts. The dashboard
// lays out whatever cards the modules give; what a card says is the module's own summary of its records.
#pragma once

#include "core/providerkey.h"

#include <QString>

#include <functional>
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

// A provider's card from its dashboard list as it stands (null before any answer) and whether it has a token;
// none: the provider has no card.
using DashboardCardFor =
    std::function<std::optional<CardFace>(const ProviderKey& key, const QueryState* list, bool configured, qint64 now)>;

} // namespace corvane
