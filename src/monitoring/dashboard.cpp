/*
 * Composes the dashboard and the tray text from what each module reports. The `FeedSources`
 * overload of `dashboardFigures` collects the parts and the feed, then hands them to the other
 * overload, which makes one pass over the parts for cards, alerts, traffic and totals. The time
 * comes in as `now` and is passed down, so ages, buckets and rows of one set of figures agree with
 * each other. `trayTooltip` works from the finished figures and does not go back to the sources.
 */
#include "dashboard.h"
#include "historyfilter.h"

#include "providers/kit/listtext.h"
#include "providers/providererror.h"

#include "core/timetext.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace corvane {

std::optional<DashboardAlert> dashboardAlert(const QList<std::optional<AlertCandidate>>& candidates)
{
    const AlertCandidate* first = nullptr;
    // The strict comparison keeps the earlier of two equal ranks: with ranks 3, none, 1, 1 the
    // third entry wins. `first` points into `candidates`, and its texts are copied out before
    // returning.
    for (const std::optional<AlertCandidate>& c : candidates)
        if (c && (!first || c->rank < first->rank))
            first = &*c;
    if (!first)
        return std::nullopt;
    return DashboardAlert{first->message, first->detail, first->view};
}

std::array<int, 6> trafficSeries(const QList<qint64>& instants, qint64 now)
{
    return toPercentages(trafficCounts(instants, now));
}

QStringList dayBucketLabels(int buckets)
{
    QStringList labels;
    // Six buckets give "hace 5 d" down to "hace 1 d" and then the last label, six in all, in the
    // index order of `trafficCounts`. One bucket gives the last label alone.
    for (int i = buckets - 1; i > 0; --i)
        labels << QStringLiteral("hace %1 d").arg(i);
    labels << QStringLiteral("últimas 24 h");
    return labels;
}

std::array<int, 6> trafficCounts(const QList<qint64>& instants, qint64 now)
{
    std::array<int, 6> buckets{};
    for (const qint64 at : instants) {
        // Buckets are 24-hour spans counted back from `now`, not calendar days. An instant 30
        // hours old gives 30 / 24 = 1 and lands in index 4.
        const qint64 age = now - at;
        // The test for a negative age has to come before the division: an instant one hour ahead
        // would divide to 0 and count as today's. An age of exactly six days is already out.
        if (age >= 0 && age < 6 * kDayMs)
            ++buckets[5 - std::size_t(age / kDayMs)];
    }
    return buckets;
}

TotalTexts trafficTotals(const QList<DashboardPart>& parts)
{
    std::array<TotalShare, kTotals> sums{};
    // A part without a share in a total is skipped and leaves its flags alone. One unknown share
    // makes the whole total unknown, and one lower bound makes it a lower bound: 12 and "at least
    // 20" add up to "at least 32".
    for (const DashboardPart& p : parts)
        for (int t = 0; t < kTotals; ++t)
            if (const std::optional<TotalShare>& share = p.totals[t]) {
                sums[std::size_t(t)].value += share->value;
                sums[std::size_t(t)].unknown |= share->unknown;
                sums[std::size_t(t)].lowerBound |= share->lowerBound;
            }
    TotalTexts out;
    // By position: index 0 is active deployments, 1 services, 2 e-mails. These numbers hold the
    // sum of the known and unknown shares alike; only the texts below tell an unknown total apart.
    out.totals = {int(sums[0].value), int(sums[1].value), int(sums[2].value)};
    // A figure not read yet is "—", as on its card; a provider without a token adds 0.
    for (std::size_t t = 0; t < sums.size(); ++t)
        out.texts[t] = listtext::figure(sums[t].unknown ? Count{} : Count{sums[t].value, sums[t].lowerBound});
    return out;
}

QList<RecentRow> recentRows(const QList<FeedEvent>& events, qint64 now)
{
    QList<RecentRow> rows;
    // Takes the first five as they come, which are the newest because `deriveFeed` sorts the feed
    // that way. A shorter feed gives fewer rows.
    for (qsizetype i = 0; i < std::min<qsizetype>(5, events.size()); ++i)
        rows.append({eventTimeText(events[i].timestamp, now), events[i].severity, events[i].title});
    return rows;
}

ProviderCardText failedCard(const QString& message)
{
    return {QStringLiteral("Error"), QStringLiteral("Sin datos"),
            message.isEmpty() ? QStringLiteral("La consulta falló.") : message, true, std::nullopt};
}

static QString failureMessage(const SourceStatus& s)
{
    // The structured failure is preferred; without one, the plain error text is wrapped as an
    // `Error` so that both take the same path to a message.
    return providerErrorMessage(s.refusedHint, s.failure ? s.failure : std::optional<Error>(Error{s.error}));
}

DashboardCard dashboardCard(const ProviderKey& key, const SourceStatus& s, const CardFace& face, qint64 now)
{
    DashboardCard card;
    card.key = key;
    card.configured = s.state != SourceState::NotConfigured;
    card.loading = s.state == SourceState::Loading;
    card.failed = s.state == SourceState::Error;
    // Failure is tested first, then loading; the face's own state decides the status only when
    // neither applies.
    if (card.failed) {
        card.status = QStringLiteral("error");
        const QString why = failureMessage(s);
        // A time above 0 means an earlier reading succeeded, so there are figures worth keeping;
        // otherwise the card shows only the failure.
        if (s.updatedAt > 0) {
            // The figures last read stay, said to be old, under the failure.
            card.text = face.text;
            card.text.label = QStringLiteral("Error");
            card.text.detail = why + QStringLiteral(" · datos de ") + formatTimeAgoEs(s.updatedAt, now);
            card.text.errorDisplay = true;
        } else {
            card.text = failedCard(why);
        }
    } else if (card.loading) {
        card.status = QStringLiteral("loading");
        card.text = face.text;
        card.text.label = QStringLiteral("Cargando...");
        // The face's age is dropped while a reading is under way, though its other texts stay.
        card.text.age.reset();
    } else {
        // A provider that is not configured is "idle" whatever state its face reports.
        card.status = card.configured ? cardStateName(face.state) : QStringLiteral("idle");
        card.text = face.text;
    }
    return card;
}

DashboardCard dashboardCard(const ProviderKey& key, const SourceStatus& status, const DashboardPart& part, qint64 now)
{
    // Status and texts are settled by the other overload; the fields below are copied whatever the
    // status, so a failed card still carries its figure for today.
    DashboardCard card = dashboardCard(key, status, part.face, now);
    card.visual = part.visual;
    card.bars = part.bars;
    card.share = part.share;
    card.today = part.today;
    card.todayUnit = part.todayUnit;
    return card;
}

DashboardFigures dashboardFigures(const QList<ModulePart>& parts, const Feed& feed, qint64 now)
{
    DashboardFigures f;
    std::optional<ModulePart> firstFailed;
    QList<std::optional<AlertCandidate>> alerts;
    QList<qint64> traffic;
    QList<DashboardPart> shares;
    for (const ModulePart& m : parts) {
        f.cards.append(dashboardCard(m.key, m.status, m.part, now));
        // Only the first failure in module order is kept, as the alert has room for one.
        if (f.cards.constLast().failed && !firstFailed)
            firstFailed = m;
        alerts.append(m.part.alert);
        traffic += m.part.traffic;
        shares.append(m.part);
    }
    f.alert = dashboardAlert(alerts);
    // A failed reading becomes the alert only when no module raised its own, whatever that alert's
    // rank.
    if (!f.alert && firstFailed)
        f.alert = DashboardAlert{sourceDisplayName({}, firstFailed->key.name()) + QStringLiteral(": No se pudieron leer los datos"),
                                 failureMessage(firstFailed->status), providerKeyName(firstFailed->key)};
    f.counts = trafficCounts(traffic, now);
    // Derived from the counts just made, so the bars and their tips cannot disagree.
    f.series = toPercentages(f.counts);
    const TotalTexts totals = trafficTotals(shares);
    f.totals = totals.totals;
    f.totalTexts = totals.texts;
    f.rows = recentRows(feed.events, now);
    return f;
}

DashboardFigures dashboardFigures(const FeedSources& sources, qint64 now)
{
    QList<ModulePart> parts;
    for (const ProviderKey& key : sources.cardKeys()) {
        const MonitorInput in = sources.input(key, now);
        // A module that returns no part gets no card and adds nothing to the totals, the traffic
        // or the alert.
        if (std::optional<DashboardPart> part = sources.module(key)->dashboardPart(in))
            parts.append({key, in.status, std::move(*part)});
    }
    return dashboardFigures(parts, deriveFeed(sources), now);
}

QString trayTooltip(const DashboardFigures& f, int unreadAlerts)
{
    QStringList parts;
    if (unreadAlerts > 0)
        parts << QString::number(unreadAlerts) + (unreadAlerts == 1 ? QStringLiteral(" alerta") : QStringLiteral(" alertas"));
    // Failures go before today's figures, in card order; a failed card with a known figure appears
    // in both loops.
    for (const DashboardCard& card : f.cards)
        if (card.failed)
            parts << sourceDisplayName({}, card.key.name()) + QStringLiteral(": error");
    // Only what is known: a provider not configured or not read yet adds nothing, rather than a 0.
    for (const DashboardCard& card : f.cards)
        if (card.today && card.today->value)
            parts << listtext::figure(*card.today) + card.todayUnit;
    // Reached only with no unread alerts, no failure and no known figure.
    if (parts.isEmpty())
        parts << QStringLiteral("monitoring activo");
    return QStringLiteral("Corvane — ") + parts.join(QStringLiteral(" · "));
}

} // namespace corvane
