/*
 * Turns Koyeb's list of services into the numbers and Spanish texts of its dashboard card.
 * `koyebSummary` counts and picks the state, then `koyebCard` words that summary, testing in the
 * same order so that label and state agree.
 */
#include "dashboardcard.h"

#include "overview.h"

#include "core/figures.h"
#include "core/timetext.h"
#include "providers/kit/listtext.h"

#include <algorithm>
#include <limits>

namespace corvane {

KoyebSummary koyebSummary(const QList<koyeb::Service>& services)
{
    // The Koyeb overview's own counts: the card and the overview never disagree on what "healthy" is.
    const koyeb::ServiceCounts counts = koyeb::countServices(services);
    KoyebSummary s;
    s.total = counts.total;
    s.healthy = counts.healthy;
    s.degraded = counts.degraded;
    // One degraded service outweighs the healthy ones: 5 healthy and 1 degraded give Warn, while
    // none of either gives Idle, which the card labels "Unknown".
    s.status = s.degraded > 0 ? CardState::Warn : s.healthy == 0 ? CardState::Idle : CardState::Ok;
    return s;
}

ProviderCardText koyebCard(bool configured, const KoyebSummary& s, bool partial)
{
    if (!configured)
        return notConfiguredCard(QStringLiteral("Koyeb API token"));
    ProviderCardText c;
    c.label = s.degraded > 0 ? QStringLiteral("Warning") : s.healthy == 0 ? QStringLiteral("Unknown") : QStringLiteral("Healthy");
    c.headline = listtext::total(s.healthy, partial) + QStringLiteral(" servicios healthy");
    c.detail = s.degraded > 0 ? QString::number(s.degraded) + QStringLiteral(" servicio(s) degradado(s) o unhealthy")
                              : QStringLiteral("Todas las instancias operando con normalidad");
    return c;
}

} // namespace corvane
