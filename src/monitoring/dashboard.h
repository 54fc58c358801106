// The dashboard's figures: one summary per provider, the alert, the traffic series, the totals and the recent
// rows, each a pure function of the lists, whether each provider is configured, and `now`.
#pragma once

#include "eventfeed.h"
#include "feedsources.h"

#include "core/cardface.h"
#include "core/figures.h"

#include <QJsonArray>
#include <QString>

#include <array>
#include <optional>
#include "providers/koyeb/dashboardcard.h"
#include "providers/render/dashboardcard.h"
#include "providers/resend/dashboardcard.h"
#include "providers/vercel/dashboardcard.h"
#include "providers/vercel/key.h"

namespace corvane {

struct DashboardAlert {
    QString message;
    QString detail;
    QString view;
    bool operator==(const DashboardAlert&) const = default;
};
std::optional<DashboardAlert> dashboardAlert(const RenderSummary& render, const VercelSummary& vercel,
                                             const ResendSummary& resend);

// Six day buckets of deployments and e-mails, index 5 the last 24 hours, as percentages of the largest.
std::array<int, 6> trafficSeries(const QList<vercel::Deployment>& deployments, const QList<resend::Email>& emails,
                                 qint64 now);
// The same buckets as counts, for the bars' tips.
std::array<int, 6> trafficCounts(const QList<vercel::Deployment>& deployments, const QList<resend::Email>& emails,
                                 qint64 now);
// The labels of day buckets ending now, oldest first: "hace 5 d" … "hace 1 d", "últimas 24 h".
QStringList dayBucketLabels(int buckets);

struct TrafficTotals {
    int activeDeployments = 0; // "Deployments activos"
    int totalServices = 0;     // "Servicios totales"
    int emailsToday = 0;       // "Emails hoy"
    bool operator==(const TrafficTotals&) const = default;
};
TrafficTotals trafficTotals(const VercelSummary& vercel, const RenderSummary& render, const KoyebSummary& koyeb,
                            const ResendSummary& resend);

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
    ProviderKey key = vercel::kKey;
    QString status;
    ProviderCardText text;
    bool configured = false;
    bool loading = false;
    bool failed = false;
    bool operator==(const DashboardCard&) const = default;
};
ProviderCardText failedCard(const QString& message);
// The card as its provider's status leaves it: failed (with the last figures said to be old, when there are
// any), loading, or the face the provider gives.
DashboardCard dashboardCard(const ProviderKey& key, const SourceStatus& status, const CardFace& face, qint64 now);

struct DashboardFigures {
    // Today's figures as every view shows them (see vercel::deploymentsToday, resend::sentToday); none for a
    // provider not configured or not read yet.
    Count vercelToday;
    Count resendToday;
    VercelSummary vercel;
    RenderSummary render;
    ResendSummary resend;
    KoyebSummary koyeb;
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
    TrafficTotals totals;
    QList<RecentRow> rows;
};
// `day`: the providers' own figures for today; where absent, counted over the lists, a lower bound when a list is
// a part (its status says so) that ends inside today.
DashboardFigures dashboardFigures(const FeedInputs& inputs, const Feed& feed, const SourceStatuses& statuses,
                                  qint64 now, qint64 midnight, const DayFigures& day = {});

// The same from what the sources hold now, as the dashboard and the tray take them.
DashboardFigures dashboardFigures(const FeedSources& sources, qint64 now);

// The tray icon's tool tip, one line: the unread alerts, each provider whose reading failed, then today's figures
// as the dashboard shows them ("Corvane — 2 alertas · Vercel: error · 5 deployments hoy"); "Corvane — monitoring
// activo" when there is nothing to say.
QString trayTooltip(const DashboardFigures& figures, int unreadAlerts);

// "5.0": fixed point with one decimal.
QString oneDecimal(double value);

} // namespace corvane
