// The dashboard's figures: a card per module, the alert, the traffic series, the totals and the recent rows, each
// a pure composition, in the modules' order, of what the modules' parts say (providers/kit/monitorpart.h).
#pragma once

#include "eventfeed.h"
#include "feedsources.h"

#include "core/cardface.h"
#include "core/figures.h"

#include <QJsonArray>
#include <QString>

#include <array>
#include <optional>

namespace corvane {

struct DashboardAlert {
    QString message;
    QString detail;
    QString view;
    bool operator==(const DashboardAlert&) const = default;
};
// The candidate of lowest rank, the first in `candidates`' order among equals; none without any.
std::optional<DashboardAlert> dashboardAlert(const QList<std::optional<AlertCandidate>>& candidates);

// Six day buckets of the instants the modules count (deployments, e-mails), index 5 the last 24 hours.
std::array<int, 6> trafficCounts(const QList<qint64>& instants, qint64 now);
// The same as percentages of the largest.
std::array<int, 6> trafficSeries(const QList<qint64>& instants, qint64 now);
// The labels of day buckets ending now, oldest first: "hace 5 d" … "hace 1 d", "últimas 24 h".
QStringList dayBucketLabels(int buckets);

struct TrafficTotals {
    int activeDeployments = 0; // "Deployments activos"
    int totalServices = 0;     // "Servicios totales"
    int emailsToday = 0;       // "Emails hoy"
    bool operator==(const TrafficTotals&) const = default;
};
// The totals the modules' shares add up to, and how each reads: "—" when a share is not known yet, "20+" when
// one is a lower bound.
struct TotalTexts {
    TrafficTotals totals;
    std::array<QString, kTotals> texts;
};
TotalTexts trafficTotals(const QList<DashboardPart>& parts);

struct RecentRow {
    QString time; // eventTimeText: local "HH:mm:ss" today, "dd/MM HH:mm" on another day
    QString severity;
    QString title;
    bool operator==(const RecentRow&) const = default;
};
// `now`: a row from another day shows its date too.
QList<RecentRow> recentRows(const QList<FeedEvent>& events, qint64 now);

// One card as the view draws it: the status name ("ok", "warn", "error", "idle" or "loading") and its texts. A
// failed query shows as an error card with the failure text, never as its last figures or as zeros.
struct DashboardCard {
    ProviderKey key;
    QString status;
    ProviderCardText text;
    bool configured = false;
    bool loading = false;
    bool failed = false;
    // What it draws under its texts, as its module says.
    CardVisual visual = CardVisual::None;
    CardBars bars;
    CardShare share;
    // Today's figure and how the tray says it; none: the module has none.
    std::optional<Count> today;
    QString todayUnit;
    bool operator==(const DashboardCard&) const = default;
};
ProviderCardText failedCard(const QString& message);
// The card as its provider's status leaves it: failed (with the last figures said to be old, when there are
// any), loading, or the face the provider gives.
DashboardCard dashboardCard(const ProviderKey& key, const SourceStatus& status, const CardFace& face, qint64 now);
// The same with what else its module's part gives.
DashboardCard dashboardCard(const ProviderKey& key, const SourceStatus& status, const DashboardPart& part, qint64 now);

struct DashboardFigures {
    QList<DashboardCard> cards; // in the modules' order
    const DashboardCard* card(const ProviderKey& key) const
    {
        for (const DashboardCard& c : cards)
            if (c.key == key)
                return &c;
        return nullptr;
    }
    std::optional<DashboardAlert> alert;
    std::array<int, 6> series{};
    std::array<int, 6> counts{}; // the bars' counts, for their tips
    TrafficTotals totals;
    std::array<QString, kTotals> totalTexts; // as the traffic panel shows them
    QList<RecentRow> rows;
};

// One module's part of the dashboard with its key and status.
struct ModulePart {
    ProviderKey key;
    SourceStatus status;
    DashboardPart part;
};
// The modules' parts in their order; a failed provider's alert comes after every module's own.
DashboardFigures dashboardFigures(const QList<ModulePart>& parts, const Feed& feed, qint64 now);

// The same from what the sources hold now, as the dashboard and the tray take them.
DashboardFigures dashboardFigures(const FeedSources& sources, qint64 now);

// The tray icon's tool tip, one line: the unread alerts, each provider whose reading failed, then today's figures
// as the dashboard shows them ("Corvane — 2 alertas · Vercel: error · 5 deployments hoy"); "Corvane — monitoring
// activo" when there is nothing to say.
QString trayTooltip(const DashboardFigures& figures, int unreadAlerts);


} // namespace corvane
