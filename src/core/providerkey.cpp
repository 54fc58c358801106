/*
 * Turns provider keys into lower-case names and back. The way back compares against
 * providerKeyName, so the names are written in one place.
 */
#include "providerkey.h"

namespace corvane {

QString providerKeyName(ProviderKey key)
{
    switch (key) {
    case ProviderKey::Vercel: return QStringLiteral("vercel");
    case ProviderKey::Render: return QStringLiteral("render");
    case ProviderKey::Resend: return QStringLiteral("resend");
    case ProviderKey::Koyeb: return QStringLiteral("koyeb");
    case ProviderKey::Github: return QStringLiteral("github");
    }
    return {};
}

std::optional<ProviderKey> providerKeyFromName(const QString& name)
{
    // The match is exact: "Vercel" with a capital gives nullopt.
    for (const auto key : kProviderKeys)
        if (providerKeyName(key) == name)
            return key;
    return std::nullopt;
}

} // namespace corvane
