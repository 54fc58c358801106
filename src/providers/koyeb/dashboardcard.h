// Koyeb's card on the dashboard: its summary of the list the dashboard reads, and what the card says of it.
#pragma once

#include "records.h"

#include "core/cardface.h"

#include <QList>

namespace corvane {

struct KoyebSummary {
    int total = 0;
    int healthy = 0;
    int degraded = 0;
    CardState status = CardState::Idle;
};
KoyebSummary koyebSummary(const QList<koyeb::Service>& services);

// Counted over a part of the services (`partial`), the count is a lower bound ("20+").
ProviderCardText koyebCard(bool configured, const KoyebSummary& s, bool partial);

} // namespace corvane
