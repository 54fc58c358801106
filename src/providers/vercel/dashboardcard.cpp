#include "dashboardcard.h"

#include "overview.h"

#include "core/figures.h"
#include "core/timetext.h"
#include "providers/kit/listtext.h"

#include <algorithm>
#include <limits>

namespace corvane {

VercelSummary vercelSummary(const QList<vercel::Deployment>& deployments, qint64 now)
{
    VercelSummary s;
    bool anyError = false;
    bool anyBuilding = false;
    std::array<int, 8> buckets{};
    for (const vercel::Deployment& d : deployments) {
        const auto created = d.createdAt.ms;
        if (!created)
            continue;
        if (!s.newestCreatedAt || *created > *s.newestCreatedAt) {
            s.newestCreatedAt = created;
            s.newestName = d.name;
        }
        if (*created >= now - kDayMs) {
            ++s.count;
            const QString& state = d.readyState;
            anyError |= state == u"ERROR";
            anyBuilding |= state == u"BUILDING";
        }
        const qint64 age = now - *created;
        if (age >= 0 && age < 8 * kDayMs)
            ++buckets[7 - std::size_t(age / kDayMs)];
    }
    s.status = anyError ? CardState::Error : anyBuilding ? CardState::Warn : CardState::Ok;
    s.counts = buckets;
    s.heights = toPercentages(buckets);
    return s;
}

ProviderCardText vercelCard(bool configured, const VercelSummary& s, qint64 now, const Count& today)
{
    if (!configured)
        return notConfiguredCard(QStringLiteral("Vercel API token"));
    ProviderCardText c;
    c.label = s.status == CardState::Ok ? QStringLiteral("Healthy")
              : s.status == CardState::Error ? QStringLiteral("Error")
                                             : QStringLiteral("Building");
    c.headline = listtext::figure(today) + QStringLiteral(" deployments hoy");
    if (s.newestCreatedAt) {
        c.detail = QStringLiteral("Último: ") + s.newestName.value_or(QString()) + QStringLiteral(" · ") +
                   formatTimeAgoEs(*s.newestCreatedAt, now);
        c.age = formatTimeAgoEs(*s.newestCreatedAt, now);
    } else {
        c.detail = QStringLiteral("Sin deployments recientes");
    }
    return c;
}

} // namespace corvane
