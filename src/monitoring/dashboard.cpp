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

QString cardStateName(CardState state)
{
    switch (state) {
    case CardState::Ok: return QStringLiteral("ok");
    case CardState::Warn: return QStringLiteral("warn");
    case CardState::Error: return QStringLiteral("error");
    case CardState::Idle: return QStringLiteral("idle");
    }
    return QStringLiteral("idle");
}

QString oneDecimal(double value) { return QString::number(value, 'f', 1); }

template <std::size_t N> std::array<int, N> toPercentages(const std::array<int, N>& counts)
{
    const int largest = std::max(1, *std::max_element(counts.begin(), counts.end()));
    std::array<int, N> out{};
    for (std::size_t i = 0; i < N; ++i)
        out[i] = int(roundHalfUp(counts[i] * 100.0 / largest));
    return out;
}
template std::array<int, 6> toPercentages(const std::array<int, 6>&);
template std::array<int, 8> toPercentages(const std::array<int, 8>&);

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

RenderSummary renderSummary(const QList<render::Service>& services)
{
    RenderSummary s;
    s.total = int(services.size());
    s.active = render::activeServices(services);
    for (const render::Service& service : services) {
        s.billing += service.suspendedForBilling() ? 1 : 0;
        s.alerting += service.isSuspended() && !service.suspendedByUser() ? 1 : 0;
    }
    s.suspended = s.total - s.active;
    // A service the user suspended is a choice, not a fault, but it is not running either: never "ok".
    s.status = s.alerting > 0    ? CardState::Error
               : s.suspended > 0 ? CardState::Warn
               : s.total == 0    ? CardState::Idle
                                 : CardState::Ok;
    return s;
}

ResendSummary resendSummary(const QList<resend::Email>& emails, qint64 midnight)
{
    resend::TodayTotals today;
    for (const resend::Email& e : emails) {
        const auto created = e.created_at.ms;
        if (!created || *created < midnight)
            continue;
        ++today.sent;
        today.bounced += e.last_event == u"bounced" ? 1 : 0;
    }
    return resendSummary(today);
}

ResendSummary resendSummary(const resend::TodayTotals& today)
{
    ResendSummary s;
    s.sent = int(std::min<qint64>(today.sent, std::numeric_limits<int>::max()));
    s.bounceRate = today.sent > 0 ? double(today.bounced) * 100.0 / double(today.sent) : 0;
    s.status = s.bounceRate > 2 ? CardState::Warn : CardState::Ok;
    return s;
}

KoyebSummary koyebSummary(const QList<koyeb::Service>& services)
{
    // The Koyeb overview's own counts: the card and the overview never disagree on what "healthy" is.
    const koyeb::ServiceCounts counts = koyeb::countServices(services);
    KoyebSummary s;
    s.total = counts.total;
    s.healthy = counts.healthy;
    s.degraded = counts.degraded;
    s.status = s.degraded > 0 ? CardState::Warn : s.healthy == 0 ? CardState::Idle : CardState::Ok;
    return s;
}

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

static ProviderCardText notConfigured(const char* what)
{
    return {QStringLiteral("Not configured"), QStringLiteral("Connect in Settings"),
            QStringLiteral("Add your ") + QLatin1String(what) + QStringLiteral(" to get started."), true, std::nullopt};
}

ProviderCardText vercelCard(bool configured, const VercelSummary& s, qint64 now)
{
    if (!configured)
        return notConfigured("Vercel API token");
    ProviderCardText c;
    c.label = s.status == CardState::Ok ? QStringLiteral("Healthy")
              : s.status == CardState::Error ? QStringLiteral("Error")
                                             : QStringLiteral("Building");
    c.headline = QString::number(s.count) + QStringLiteral(" deployments hoy");
    if (s.newestCreatedAt) {
        c.detail = QStringLiteral("Último: ") + s.newestName.value_or(QString()) + QStringLiteral(" · ") +
                   formatTimeAgoEs(*s.newestCreatedAt, now);
        c.age = formatTimeAgoEs(*s.newestCreatedAt, now);
    } else {
        c.detail = QStringLiteral("Sin deployments recientes");
    }
    return c;
}

ProviderCardText renderCard(bool configured, const RenderSummary& s)
{
    if (!configured)
        return notConfigured("Render API key");
    ProviderCardText c;
    c.label = s.suspended > 0 ? QStringLiteral("Suspended") : QStringLiteral("Live");
    c.headline = QString::number(s.active) + QStringLiteral(" / ") + QString::number(s.total) + QStringLiteral(" activos");
    c.detail = s.billing > 0     ? QString::number(s.billing) + QStringLiteral(" servicio(s) suspendido(s) por cuota")
               : s.suspended > 0 ? QString::number(s.suspended) + QStringLiteral(" servicio(s) suspendido(s)")
                                 : QStringLiteral("Todos los servicios operando correctamente");
    c.errorDisplay = s.status == CardState::Error;
    return c;
}

ProviderCardText resendCard(bool configured, const ResendSummary& s)
{
    if (!configured)
        return notConfigured("Resend API key");
    ProviderCardText c;
    c.label = s.bounceRate > 2 ? QStringLiteral("Warning") : QStringLiteral("Operational");
    c.headline = QString::number(s.sent) + QStringLiteral(" emails enviados");
    // Resend tells no remaining credits, so the card shows none.
    c.detail = s.bounceRate > 0 ? QStringLiteral("Bounce rate: ") + oneDecimal(s.bounceRate) + QStringLiteral("%")
                                : QStringLiteral("Sin rebotes detectados hoy");
    return c;
}

ProviderCardText koyebCard(bool configured, const KoyebSummary& s)
{
    if (!configured)
        return notConfigured("Koyeb API token");
    ProviderCardText c;
    c.label = s.degraded > 0 ? QStringLiteral("Warning") : s.healthy == 0 ? QStringLiteral("Unknown") : QStringLiteral("Healthy");
    c.headline = QString::number(s.healthy) + QStringLiteral(" servicios healthy");
    c.detail = s.degraded > 0 ? QString::number(s.degraded) + QStringLiteral(" servicio(s) degradado(s) o unhealthy")
                              : QStringLiteral("Todas las instancias operando con normalidad");
    return c;
}

ProviderCardText failedCard(const QString& message)
{
    return {QStringLiteral("Error"), QStringLiteral("Sin datos"),
            message.isEmpty() ? QStringLiteral("La consulta falló.") : message, true, std::nullopt};
}


static QString displayName(ProviderKey key)
{
    QString name = providerKeyName(key);
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name;
}

static QString failureMessage(const SourceStatus& s)
{
    return providerErrorMessage(s.refusedHint, s.failure ? s.failure : std::optional<Error>(Error{s.error}));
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

// One card as its source stands: failed, loading, or showing its summary.
static void fillCard(DashboardCard& card, ProviderKey key, const SourceStatus& s, const ProviderCardText& text,
                     CardState state, qint64 now)
{
    card.key = key;
    card.configured = s.state != SourceState::NotConfigured;
    card.loading = s.state == SourceState::Loading;
    card.failed = s.state == SourceState::Error;
    if (card.failed) {
        card.status = QStringLiteral("error");
        const QString why = failureMessage(s);
        if (s.updatedAt > 0) {
            // The figures last read stay, said to be old, under the failure.
            card.text = text;
            card.text.label = QStringLiteral("Error");
            card.text.detail = why + QStringLiteral(" · datos de ") + formatTimeAgoEs(s.updatedAt, now);
            card.text.errorDisplay = true;
        } else {
            card.text = failedCard(why);
        }
    } else if (card.loading) {
        card.status = QStringLiteral("loading");
        card.text = text;
        card.text.label = QStringLiteral("Cargando...");
        card.text.age.reset();
    } else {
        card.status = card.configured ? cardStateName(state) : QStringLiteral("idle");
        card.text = text;
    }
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
        DashboardCard& card = f.cards[std::size_t(i)];
        fillCard(card, key, statuses.value(key), texts[std::size_t(i)], states[i], now);
        if (card.failed && !firstFailed)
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
    return dashboardFigures(inputs, deriveFeed(inputs), statuses, now, localMidnight(now), sources.day());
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
