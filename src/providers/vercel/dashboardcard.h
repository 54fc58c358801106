// Vercel's card on the dashboard: its summary of the list the dashboard reads, and what the card says of it.
#pragma once

#include "records.h"

#include "core/cardface.h"
#include "core/figures.h"

#include <QList>

#include <array>
#include <optional>

namespace corvane {

struct VercelSummary {
    int count = 0; // deployments of the last 24 hours, which the status looks at (the card counts today's)
    CardState status = CardState::Ok;
    std::array<int, 8> counts{};  // deployments per day bucket, index 7 the last 24 hours
    std::array<int, 8> heights{}; // percentages of the largest bucket
    std::optional<QString> newestName;
    std::optional<qint64> newestCreatedAt;
};
VercelSummary vercelSummary(const QList<vercel::Deployment>& deployments, qint64 now);

// The headline is today's count as the provider's own view shows it: "—" until read, "20+" when a page ends
// inside today.
ProviderCardText vercelCard(bool configured, const VercelSummary& s, qint64 now, const Count& today);

} // namespace corvane
