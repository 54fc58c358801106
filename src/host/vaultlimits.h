// The limits of the strictest platform credential store (the Windows Credential Manager), in plain C++ so
// the Windows binding and the vault commands enforce the same numbers with the same text.
#pragma once

#include <string>
#include <string_view>

namespace corvane::vaultlimits {

inline constexpr int kUser = 513;
inline constexpr int kTarget = 32767;
inline constexpr int kComment = 256;
inline constexpr int kSecretBytes = 2560; // UTF-16

inline std::string tooLong(std::string_view name, int limit)
{
    return "Attribute '" + std::string(name) + "' is longer than platform limit of " + std::to_string(limit) + " chars";
}

} // namespace corvane::vaultlimits
