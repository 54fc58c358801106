// The event feed: the notable events the modules find in their lists, newest first, at most 50. Derived on
// demand, never stored.
#pragma once

#include "providers/kit/monitorpart.h"

#include <QList>

#include <vector>

namespace corvane {

struct FeedStats {
    int total = 0;
    int info = 0;
    int warning = 0;
    int error = 0;
    bool operator==(const FeedStats&) const = default;
};

struct Feed {
    QList<FeedEvent> events;
    FeedStats stats;
};

inline constexpr int kFeedLimit = 50;

// `parts` in the modules' order: equal instants keep it.
Feed deriveFeed(const std::vector<FeedPart>& parts);

} // namespace corvane
