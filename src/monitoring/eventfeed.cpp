#include "eventfeed.h"

#include <algorithm>

namespace corvane {

namespace {
// What the first sweep keeps of a qualifying record: enough to order it. The texts are built afterwards for the
// 50 that stay.
struct Candidate {
    qint64 instant;
    int sequence;
    int part;
    FeedCandidate at;
};
} // namespace

Feed deriveFeed(const std::vector<FeedPart>& parts)
{
    std::vector<Candidate> candidates;
    std::size_t size = 0;
    for (const FeedPart& p : parts)
        size += p.candidates.size();
    // Reserved once: growing by doubling copied the whole vector several times per derivation.
    candidates.reserve(size);
    int sequence = 0;
    for (std::size_t p = 0; p < parts.size(); ++p)
        for (const FeedCandidate& c : parts[p].candidates)
            candidates.push_back({c.instant, sequence++, int(p), c});

    // Newest first; equal instants keep the order of collection, exactly as a stable sort would.
    const auto newer = [](const Candidate& a, const Candidate& b) {
        return a.instant != b.instant ? a.instant > b.instant : a.sequence < b.sequence;
    };
    const std::size_t kept = std::min<std::size_t>(candidates.size(), kFeedLimit);
    std::partial_sort(candidates.begin(), candidates.begin() + qsizetype(kept), candidates.end(), newer);

    Feed feed;
    feed.events.reserve(qsizetype(kept));
    for (std::size_t i = 0; i < kept; ++i) {
        FeedEvent e = parts[std::size_t(candidates[i].part)].event(candidates[i].at);
        ++feed.stats.total;
        if (e.severity == u"info")
            ++feed.stats.info;
        else if (e.severity == u"warning")
            ++feed.stats.warning;
        else
            ++feed.stats.error;
        feed.events.append(std::move(e));
    }
    return feed;
}

} // namespace corvane
