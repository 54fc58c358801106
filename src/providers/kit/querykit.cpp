/*
 * Builds query keys from the general to the particular, so what `prefix` returns is the first two
 * elements of the matching `key`.
 */
#include "querykit.h"

namespace corvane::kit {

QueryKey prefix(ProviderKey provider, const QString& kind)
{
    return QueryKey{providerKeyName(provider), kind};
}

QueryKey key(ProviderKey provider, const QString& kind, const QString& token, std::initializer_list<QJsonValue> rest)
{
    QueryKey k{providerKeyName(provider), kind, tokenFingerprint(token)};
    for (const QJsonValue& v : rest)
        k.append(v);
    return k;
}

} // namespace corvane::kit
