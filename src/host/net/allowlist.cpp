/*
 * Reduces the configured base addresses to host and port pairs and compares each URL with them;
 * paths play no part.
 */
#include "allowlist.h"

namespace corvane {

AllowList::AllowList(const QMap<QString, QUrl>& apiBaseUrls)
{
    // A base without https or a host adds no entry, and an empty list allows nothing.
    for (const QUrl& base : apiBaseUrls)
        if (base.scheme() == QLatin1String("https") && !base.host().isEmpty())
            m_entries.append({base.host().toLower(), base.port(443)});
}

bool AllowList::allows(const QUrl& url) const
{
    if (!url.isValid() || url.scheme() != QLatin1String("https") || !url.userInfo().isEmpty())
        return false;
    const QString host = url.host().toLower();
    const int port = url.port(443);
    for (const Entry& e : m_entries)
        if (e.host == host && e.port == port)
            return true;
    return false;
}

} // namespace corvane
