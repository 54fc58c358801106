/*
 * Reduces the service list to counts and one card state, then words the card from those counts
 * alone, so renderCard never looks at a service itself.
 */
#include "dashboardcard.h"

#include "overview.h"

#include "core/figures.h"
#include "core/timetext.h"
#include "providers/kit/listtext.h"

#include <algorithm>
#include <limits>

namespace corvane {

RenderSummary renderSummary(const QList<render::Service>& services)
{
    RenderSummary s;
    s.total = int(services.size());
    s.active = render::activeServices(services);
    for (const render::Service& service : services) {
        s.billing += service.suspendedForBilling() ? 1 : 0;
        s.alerting += service.isSuspended() && !service.suspendedByUser() ? 1 : 0;
    }
    // Whatever is not active counts as suspended: 6 services with 5 active give 1, which makes the
    // state Warn, or Error if that one is also alerting.
    s.suspended = s.total - s.active;
    // A service the user suspended is a choice, not a fault, but it is not running either: never "ok".
    s.status = s.alerting > 0    ? CardState::Error
               : s.suspended > 0 ? CardState::Warn
               : s.total == 0    ? CardState::Idle
                                 : CardState::Ok;
    return s;
}

ProviderCardText renderCard(bool configured, const RenderSummary& s, bool partial)
{
    if (!configured)
        return notConfiguredCard(QStringLiteral("Render API key"));
    ProviderCardText c;
    c.label = s.suspended > 0 ? QStringLiteral("Suspended") : QStringLiteral("Live");
    c.headline = listtext::total(s.active, partial) + QStringLiteral(" / ") + listtext::total(s.total, partial) +
                 QStringLiteral(" activos");
    // The billing count comes first: with 3 suspended, 1 of them for billing, the line speaks of 1
    // service and the quota, not of 3.
    c.detail = s.billing > 0     ? QString::number(s.billing) + QStringLiteral(" servicio(s) suspendido(s) por cuota")
               : s.suspended > 0 ? QString::number(s.suspended) + QStringLiteral(" servicio(s) suspendido(s)")
                                 : QStringLiteral("Todos los servicios operando correctamente");
    c.errorDisplay = s.status == CardState::Error;
    return c;
}

} // namespace corvane
