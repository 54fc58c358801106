#include "dashboard.h"

#include "providers/kit/listtext.h"
#include "providers/providererror.h"

#include "core/timetext.h"
#include "historyfilter.h"
#include "providers/koyeb/overview.h"
#include "providers/render/overview.h"
#include "providers/resend/figures.h"
#include "providers/vercel/overview.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include "providers/koyeb/key.h"
#include "providers/render/key.h"
#include "providers/resend/key.h"
#include "providers/vercel/key.h"

namespace corvane {

QString oneDecimal(double value) { return QString::number(value, 'f', 1); }

std::optional<DashboardAlert> dashboardAlert(const RenderSummary& render, const VercelSummary& vercel,
                                             const ResendSummary& resend)
{
    if (render.alerting > 0)
        return DashboardAlert{QStringLiteral("Render: ") + QString::number(render.alerting) +
                                  QStringLiteral(" servicio(s) suspendido(s)"),
                              render.billing > 0 ? QStringLiteral("La cuota de horas del free tier puede estar agotada.")
                                                 : QStringLiteral("Revisa el estado del servicio en Render."),
                              QStringLiteral("render")};
    if (vercel.status == CardState::Error)
        return DashboardAlert{QStringLiteral("Vercel: Deployment fallido detectado"),
                              QStringLiteral("Revisa los logs del último deployment."), QStringLiteral("vercel")};
    if (resend.bounceRate > 2)
        return DashboardAlert{QStringLiteral("Resend: Bounce rate elevado (") + oneDecimal(resend.bounceRate) +
                                  QStringLiteral("%)"),
                              QStringLiteral("El límite de Resend es 4%. Actúa antes de que suspendan el servicio."),
                              QStringLiteral("resend")};
    return std::nullopt;
}

std::array<int, 6> trafficSeries(const QList<vercel::Deployment>& deployments, const QList<resend::Email>& emails,
                                 qint64 now)
{
    return toPercentages(trafficCounts(deployments, emails, now));
}

QStringList dayBucketLabels(int buckets)
{
    QStringList labels;
    for (int i = buckets - 1; i > 0; --i)
        labels << QStringLiteral("hace %1 d").arg(i);
    labels << QStringLiteral("últimas 24 h");
    return labels;
}

std::array<int, 6> trafficCounts(const QList<vercel::Deployment>& deployments, const QList<resend::Email>& emails,
                                 qint64 now)
{
    std::array<int, 6> buckets{};
    auto count = [&](const Instant& instant) {
        const auto at = instant.ms;
        if (!at)
            return;
        const qint64 age = now - *at;
        if (age >= 0 && age < 6 * kDayMs)
            ++buckets[5 - std::size_t(age / kDayMs)];
    };
    for (const vercel::Deployment& d : deployments)
        count(d.createdAt);
    for (const resend::Email& e : emails)
        count(e.created_at);
    return buckets;
}

TrafficTotals trafficTotals(const VercelSummary& vercel, const RenderSummary& render, const KoyebSummary& koyeb,
                            const ResendSummary& resend)
{
    return {vercel.count + render.active, render.total + koyeb.total, resend.sent};
}

QList<RecentRow> recentRows(const QList<FeedEvent>& events, qint64 now)
{
    QList<RecentRow> rows;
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
    return providerErrorMessage(s.refusedHint, s.failure ? s.failure : std::optional<Error>(Error{s.error}));
}

DashboardCard dashboardCard(const ProviderKey& key, const SourceStatus& s, const CardFace& face, qint64 now)
{
    DashboardCard card;
    card.key = key;
    card.configured = s.state != SourceState::NotConfigured;
    card.loading = s.state == SourceState::Loading;
    card.failed = s.state == SourceState::Error;
    if (card.failed) {
        card.status = QStringLiteral("error");
        const QString why = failureMessage(s);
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
        card.text.age.reset();
    } else {
        card.status = card.configured ? cardStateName(face.state) : QStringLiteral("idle");
        card.text = face.text;
    }
    return card;
}

static QString displayName(ProviderKey key)
{
    QString name = providerKeyName(key);
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name;
}

// Each provider's summary and today's counts, from its list (or its own count for today where it has one).
static void summarise(DashboardFigures& f, const FeedInputs& inputs, const SourceStatuses& statuses, qint64 now,
                      qint64 midnight, const DayFigures& day)
{
    auto status = [&statuses](ProviderKey key) { return statuses.value(key); };
    auto configured = [&](ProviderKey key) { return status(key).state != SourceState::NotConfigured; };
    // A figure is known once its list (or the provider's own count) has been read: before that it is "—".
    const auto read = [&](ProviderKey key, bool ownCount) {
        return ownCount || status(key).updatedAt > 0 || status(key).state == SourceState::Ready;
    };
    if (configured(vercel::kKey)) {
        f.vercel = vercelSummary(inputs.vercelDeployments, now);
        if (read(vercel::kKey, day.vercel.has_value()))
            f.vercelToday = vercel::deploymentsToday(inputs.vercelDeployments, midnight, status(vercel::kKey).partial,
                                                     day.vercel);
    } else
        f.vercel.status = CardState::Idle;
    if (configured(render::kKey))
        f.render = renderSummary(inputs.renderServices);
    if (configured(resend::kKey)) {
        f.resend = day.resend ? resendSummary(*day.resend) : resendSummary(inputs.resendEmails, midnight);
        if (read(resend::kKey, day.resend.has_value()))
            f.resendToday = resend::sentToday(inputs.resendEmails, midnight, status(resend::kKey).partial, day.resend);
    }
    if (configured(koyeb::kKey))
        f.koyeb = koyebSummary(inputs.koyebServices);
}

// The cards' texts in the order of kFeedProviders, as the summaries say them.
static std::array<ProviderCardText, 4> cardTexts(const DashboardFigures& f, const SourceStatuses& statuses, qint64 now)
{
    auto configured = [&statuses](ProviderKey key) { return statuses.value(key).state != SourceState::NotConfigured; };
    auto partial = [&statuses](ProviderKey key) { return statuses.value(key).partial; };
    std::array<ProviderCardText, 4> texts = {vercelCard(configured(vercel::kKey), f.vercel, now),
                                             renderCard(configured(render::kKey), f.render),
                                             resendCard(configured(resend::kKey), f.resend),
                                             koyebCard(configured(koyeb::kKey), f.koyeb)};
    // Today's counts as the providers' own views show them: "—" until read, "20+" when a part ends inside today.
    if (configured(vercel::kKey))
        texts[0].headline = listtext::figure(f.vercelToday) + QStringLiteral(" deployments hoy");
    if (configured(resend::kKey))
        texts[2].headline = listtext::figure(f.resendToday) + QStringLiteral(" emails enviados");
    // Counted over a part of the services, the counts are lower bounds.
    if (configured(render::kKey) && partial(render::kKey))
        texts[1].headline = listtext::total(f.render.active, true) + QStringLiteral(" / ") + listtext::total(f.render.total, true) +
                            QStringLiteral(" activos");
    if (configured(koyeb::kKey) && partial(koyeb::kKey))
        texts[3].headline = listtext::total(f.koyeb.healthy, true) + QStringLiteral(" servicios healthy");
    return texts;
}

DashboardFigures dashboardFigures(const FeedInputs& inputs, const Feed& feed, const SourceStatuses& statuses,
                                  qint64 now, qint64 midnight, const DayFigures& day)
{
    DashboardFigures f;
    summarise(f, inputs, statuses, now, midnight, day);
    const std::array<ProviderCardText, 4> texts = cardTexts(f, statuses, now);
    const CardState states[4] = {f.vercel.status, f.render.status, f.resend.status, f.koyeb.status};
    std::optional<ProviderKey> firstFailed;
    for (int i = 0; i < 4; ++i) {
        const ProviderKey key = kFeedProviders[i];
        f.cards.append(dashboardCard(key, statuses.value(key), CardFace{states[i], texts[std::size_t(i)]}, now));
        if (f.cards.constLast().failed && !firstFailed)
            firstFailed = key;
    }

    f.alert = dashboardAlert(f.render, f.vercel, f.resend);
    if (!f.alert && firstFailed)
        f.alert = DashboardAlert{displayName(*firstFailed) + QStringLiteral(": No se pudieron leer los datos"),
                                 failureMessage(statuses.value(*firstFailed)), providerKeyName(*firstFailed)};
    f.series = trafficSeries(inputs.vercelDeployments, inputs.resendEmails, now);
    f.totals = trafficTotals(f.vercel, f.render, f.koyeb, f.resend);
    f.totals.activeDeployments = int(f.vercelToday.value.value_or(0)) + f.render.active;
    f.totals.emailsToday = int(f.resendToday.value.value_or(0));
    f.rows = recentRows(feed.events, now);
    return f;
}

DashboardFigures dashboardFigures(const FeedSources& sources, qint64 now)
{
    const FeedInputs inputs = sources.inputs();
    SourceStatuses statuses;
    for (ProviderKey key : kFeedProviders)
        statuses.insert(key, sources.status(key));
    DashboardFigures f = dashboardFigures(inputs, deriveFeed(inputs), statuses, now, localMidnight(now), sources.day());
    // The cards in the modules' order, each module's own where it gives one.
    QList<DashboardCard> cards;
    for (const ProviderKey& key : sources.cardKeys()) {
        const auto known = std::find_if(f.cards.cbegin(), f.cards.cend(), [&key](const DashboardCard& c) { return c.key == key; });
        if (known != f.cards.cend())
            cards.append(*known);
        else if (const std::optional<CardFace> face = sources.card(key, now))
            cards.append(dashboardCard(key, sources.status(key), *face, now));
    }
    f.cards = std::move(cards);
    return f;
}

QString trayTooltip(const DashboardFigures& f, int unreadAlerts)
{
    QStringList parts;
    if (unreadAlerts > 0)
        parts << QString::number(unreadAlerts) + (unreadAlerts == 1 ? QStringLiteral(" alerta") : QStringLiteral(" alertas"));
    for (const DashboardCard& card : f.cards)
        if (card.failed)
            parts << displayName(card.key) + QStringLiteral(": error");
    // Only what is known: a provider not configured or not read yet adds nothing, rather than a 0.
    if (f.vercelToday.value)
        parts << listtext::figure(f.vercelToday) + QStringLiteral(" deployments hoy");
    if (f.resendToday.value)
        parts << listtext::figure(f.resendToday) + QStringLiteral(" emails enviados");
    if (parts.isEmpty())
        parts << QStringLiteral("monitoring activo");
    return QStringLiteral("Corvane — ") + parts.join(QStringLiteral(" · "));
}

} // namespace corvane
