/*
 * Turns keys into compact JSON text and compares them element by element for prefixes.
 */
#include "querykey.h"

#include <QJsonDocument>

namespace corvane {

QString canonicalKey(const QueryKey& key)
{
    return QString::fromUtf8(QJsonDocument(key).toJson(QJsonDocument::Compact));
}

bool keyHasPrefix(const QueryKey& key, const QueryKey& prefix)
{
    // Checked first, so at(i) below stays inside key.
    if (prefix.size() > key.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i)
        if (key.at(i) != prefix.at(i))
            return false;
    return true;
}

} // namespace corvane
