// Which urgent events of the feed (failures, billing suspensions) are new: each is told once, and the events already present in a provider's
// first answer (what went wrong before the program started) are taken as known.
#pragma once

#include "eventfeed.h"

#include <QSet>

#include <functional>

namespace corvane {

class NewErrorEvents {
public:
    // Which events count; by default the urgent ones and the errors.
    using Worth = std::function<bool(const FeedEvent&)>;
    NewErrorEvents() = default;
    explicit NewErrorEvents(Worth worth) : m_worth(std::move(worth)) {}

    // `answered`: the providers whose list has been delivered at least once, this time included.
    QList<FeedEvent> take(const Feed& feed, const QSet<ProviderKey>& answered);

private:
    Worth m_worth;
    QSet<QString> m_seen;
    QSet<ProviderKey> m_answeredBefore;
};

} // namespace corvane
