// Render's name in stored data, query keys, view ids and local-storage keys, and what the program says about it.
#pragma once

#include "core/providerinfo.h"

namespace corvane::render {

inline const ProviderKey kKey{QStringLiteral("render")};
// Its names, token help, colours and icons outside its page (its module's info).
const ProviderInfo& providerInfo();

} // namespace corvane::render
