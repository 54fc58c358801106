/*
 * Checks names and addresses taken from provider data, and joins several catalogue lists into one
 * that still gives each part its own query states.
 */
#include "catalogue.h"

#include <QUrl>

namespace corvane::catalogue {

bool plainName(const QString& name)
{
    if (name.isEmpty())
        return false;
    // Compares ASCII ranges because QChar::isLetter() would also accept letters such as "é".
    for (QChar c : name)
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' || c == u'_'))
            return false;
    return true;
}

bool plainAddress(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == u"https" || url.scheme() == u"http") && !url.host().isEmpty() &&
           url.userInfo().isEmpty() && !url.hasFragment();
}

CatalogueLists joined(QList<CatalogueLists> parts)
{
    CatalogueLists out;
    if (!parts.isEmpty())
        out.place = parts.constFirst().place;
    QList<std::pair<qsizetype, CatalogueLists>> counted; // each part with how many of the states are its own
    for (CatalogueLists& part : parts) {
        // The queries are copied out before the part is moved from on the next line.
        out.queries += part.queries;
        counted.append({part.queries.size(), std::move(part)});
    }
    out.entries = [counted = std::move(counted)](const QList<const QueryState*>& states) {
        QList<ResourceEntry> entries;
        qsizetype from = 0;
        for (const auto& [count, part] : counted) {
            // With parts of 2 and 1 queries, the first gets states 0 and 1 and the second state 2.
            entries += part.entries(states.mid(from, count));
            from += count;
        }
        return entries;
    };
    return out;
}

} // namespace corvane::catalogue
