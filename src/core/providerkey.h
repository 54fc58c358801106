// The five providers, always in this order.
#pragma once

#include <QString>

#include <array>
#include <optional>

namespace corvane {

// providerInfo uses the numeric value as an index into the registry, so this order must match the
// order in buildRegistry.
enum class ProviderKey { Vercel, Render, Resend, Koyeb, Github };

// providerKeyFromName walks this array; a key left out could not be found by name.
inline constexpr std::array<ProviderKey, 5> kProviderKeys = {ProviderKey::Vercel, ProviderKey::Render,
                                                             ProviderKey::Resend, ProviderKey::Koyeb,
                                                             ProviderKey::Github};

QString providerKeyName(ProviderKey key);
std::optional<ProviderKey> providerKeyFromName(const QString& name);

} // namespace corvane
