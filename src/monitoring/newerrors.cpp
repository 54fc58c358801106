/*
 * Picks the events worth telling, each id at most once, and holds back those found in a provider's
 * first answer.
 */
#include "newerrors.h"

namespace corvane {

QList<FeedEvent> NewErrorEvents::take(const Feed& feed, const QSet<ProviderKey>& answered)
{
    QList<FeedEvent> fresh;
    for (const FeedEvent& e : feed.events) {
        const bool worth = m_worth ? m_worth(e) : e.urgent || e.severity == u"error";
        if (!worth || m_seen.contains(e.id))
            continue;
        m_seen.insert(e.id);
        if (m_answeredBefore.contains(e.source))
            fresh.append(e);
    }
    // Must follow the loop: done earlier, a first answer's old events would be returned as new
    // instead of only being marked as seen.
    m_answeredBefore.unite(answered);
    return fresh;
}

} // namespace corvane
