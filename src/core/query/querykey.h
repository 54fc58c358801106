// Query keys: ordered lists of texts and numbers, the same query when their canonical JSON texts are equal.
#pragma once

#include <QJsonArray>
#include <QString>

namespace corvane {

using QueryKey = QJsonArray;

// Compact JSON with object members sorted by name (QJsonObject keeps them sorted).
QString canonicalKey(const QueryKey& key);

// True when `key` begins with every element of `prefix`; the empty prefix matches every key.
bool keyHasPrefix(const QueryKey& key, const QueryKey& prefix);

} // namespace corvane
