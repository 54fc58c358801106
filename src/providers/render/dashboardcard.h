// Render's card on the dashboard: its summary of the list the dashboard reads, and what the card says of it.
#pragma once

#include "records.h"

#include "core/cardface.h"

#include <QList>

namespace corvane {

struct RenderSummary {
    int total = 0;
    int active = 0;
    int suspended = 0;
    int billing = 0;  // suspended for billing: the only suspension that speaks of the quota
    int alerting = 0; // suspended other than by the user alone
    CardState status = CardState::Idle; // a suspension is never "ok": warn when the user chose it, else error
};
RenderSummary renderSummary(const QList<render::Service>& services);

// Counted over a part of the services (`partial`), the counts are lower bounds ("20+").
ProviderCardText renderCard(bool configured, const RenderSummary& s, bool partial);

} // namespace corvane
