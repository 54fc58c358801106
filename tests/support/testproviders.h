// The five providers as a store holds them, for tests of the layers below the modules (no module linked): their
// keys and names, in the program's order.
#pragma once

#include "core/providerinfo.h"
#include "providers/github/key.h"
#include "providers/koyeb/key.h"
#include "providers/render/key.h"
#include "providers/resend/key.h"
#include "providers/vercel/key.h"

namespace corvane::test {

inline ProviderInfos fiveProviders()
{
    ProviderInfos infos;
    for (const auto& [key, name] : {std::pair{vercel::kKey, "Vercel"}, std::pair{render::kKey, "Render"},
                                    std::pair{resend::kKey, "Resend"}, std::pair{koyeb::kKey, "Koyeb"},
                                    std::pair{github::kKey, "GitHub"}}) {
        ProviderInfo info;
        info.key = key;
        info.name = QString::fromLatin1(name);
        infos.append(info);
    }
    return infos;
}

inline QList<ProviderKey> fiveKeys()
{
    return {vercel::kKey, render::kKey, resend::kKey, koyeb::kKey, github::kKey};
}

// An empty token for each of the five.
inline QMap<ProviderKey, QString> emptyTokens()
{
    QMap<ProviderKey, QString> tokens;
    for (const ProviderKey& key : fiveKeys())
        tokens.insert(key, QString());
    return tokens;
}

} // namespace corvane::test
