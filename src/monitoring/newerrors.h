// Which urgent events of the feed (failures, billing suspensions) are new: each is told once, and the events already present in a provider's
// first answer (what went wrong before the program started) are taken as known.
#pragma once

#include "eventfeed.h"

#include <QSet>

namespace corvane {

class NewErrorEvents {
public:
    // `answered`: the providers whose list has been delivered at least once, this time included.
    QList<FeedEvent> take(const Feed& feed, const QSet<ProviderKey>& answered);

private:
    QSet<QString> m_seen;
    QSet<ProviderKey> m_answeredBefore;
};

} // namespace corvane
