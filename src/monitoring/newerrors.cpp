/*
 * Picks unseen urgent or error events; those from a provider not yet in m_answeredBefore are
 * remembered but not returned, so that set grows only after the loop.
 */
#include "newerrors.h"

namespace corvane {

QList<FeedEvent> NewErrorEvents::take(const Feed& feed, const QSet<ProviderKey>& answered)
{
    QList<FeedEvent> fresh;
    for (const FeedEvent& e : feed.events) {
        if (!(e.urgent || e.severity == u"error") || m_seen.contains(e.id))
            continue;
        m_seen.insert(e.id);
        if (m_answeredBefore.contains(e.source))
            fresh.append(e);
    }
    m_answeredBefore.unite(answered);
    return fresh;
}

} // namespace corvane
