/*
 * Turns one list of Render services into what the rest of the program shows of it: feed events and
 * recoveries, the dashboard card with its alert and totals, the status part, metrics and mails.
 * The functions keep no state between calls. What links them is the event id, which feedPart and
 * recoveries build alike and channelMail takes apart again.
 */
#include "monitor.h"

#include "dashboardcard.h"
#include "key.h"

#include "core/colours.h"

namespace corvane::render {

namespace {
// Put before the service id, so srv-4 has the event id "render-sus-srv-4". Building and parsing
// both use this constant and must go on sharing it.
const QString kSuspended = QStringLiteral("render-sus-");
}

FeedPart feedPart(const QList<Service>& services)
{
    // A suspended service gives a value, a running one nullopt. The 0 itself carries nothing: the
    // lambda that builds the event ignores its int.
    return feedPartOf(
        services, [](const Service& s) { return s.isSuspended() ? std::optional(0) : std::nullopt; },
        [](const Service& s) -> const Instant& { return s.updatedAt; },
        [](int, const Service& s) {
            // Only a billing suspension speaks of the quota; one the user chose is news, not a warning.
            QString description = QStringLiteral("Service ") + s.name + QStringLiteral(" is suspended.");
            if (s.suspendedForBilling())
                description += QStringLiteral(" Free tier hours may be exhausted.");
            // The severity set here also decides about mail, as channelMail drops events marked
            // "info".
            return FeedEvent{kSuspended + s.id, s.updatedAt.text, kKey,
                             s.suspendedByUser() ? QStringLiteral("info") : QStringLiteral("warning"),
                             QStringLiteral("Render — ") + s.name + QStringLiteral(" suspended"), description,
                             s.suspendedForBilling(), true};
        });
}

QList<FeedRecovery> recoveries(const QList<Service>& services)
{
    QList<FeedRecovery> out;
    // Every running service gets an entry, whether or not it was suspended before: only the
    // present list is known here. The id is what ties an entry to an earlier event.
    for (const Service& s : services)
        if (!s.isSuspended())
            out.append({kSuspended + s.id, QStringLiteral("Render — ") + s.name + QStringLiteral(" resumed"),
                        QStringLiteral("Service ") + s.name + QStringLiteral(" is running again.")});
    return out;
}

DashboardPart dashboardPart(const QList<Service>& services, const MonitorInput& in)
{
    const bool configured = in.configured();
    // Without a configured key the services passed in are ignored, and all counts stay zero.
    const RenderSummary s = configured ? renderSummary(services) : RenderSummary{};
    DashboardPart part;
    part.face = {s.status, renderCard(configured, s, in.status.partial)};
    part.visual = CardVisual::Share;
    part.share = {s.active, s.total, s.status, theme::color::renderMint};
    // Narrower than the card's state: a service suspended by the user alone turns the card to Warn
    // but raises no alert.
    if (s.alerting > 0)
        part.alert = AlertCandidate{0,
                                    QStringLiteral("Render: ") + QString::number(s.alerting) +
                                        QStringLiteral(" servicio(s) suspendido(s)"),
                                    s.billing > 0 ? QStringLiteral("La cuota de horas del free tier puede estar agotada.")
                                                  : QStringLiteral("Revisa el estado del servicio en Render."),
                                    kKey.name()};
    // Not read yet (or failed before any answer) the totals are unknown, not short of these services.
    const bool unknown = configured && !in.read();
    // Like `unknown`, this needs a configured provider, so without a key the totals are plain
    // zeros.
    const bool partial = configured && in.status.partial;
    part.totals[int(Total::ActiveDeployments)] = TotalShare{s.active, unknown, partial};
    part.totals[int(Total::TotalServices)] = TotalShare{s.total, unknown, partial};
    return part;
}

QStringList alertingServices(const QList<Service>& services)
{
    // The same test as the alerting count in renderSummary; change both together, or the names
    // here will not match the number in the alert.
    return namesWhere(services, [](const Service& s) { return s.isSuspended() && !s.suspendedByUser(); });
}

StatusPart statusPart(const QList<Service>* services)
{
    StatusPart part;
    // A null list gives no names, the same as a list without alerting services.
    part.suspendedServices = services ? alertingServices(*services) : QStringList();
    part.servicesWord = QStringLiteral("suspendido");
    return part;
}

MetricsPart metricsPart(const QList<Service>& services)
{
    return {2, {countedByState("corvane_render_services", "Render services, by state.", services, [](const Service& s) {
                return s.isSuspended() ? QStringLiteral("suspended") : QStringLiteral("active");
            })}};
}

std::optional<ChannelMail> channelMail(const FeedEvent& event, const QList<Service>& services)
{
    // A suspension the person chose is no alert.
    if (!event.id.startsWith(kSuspended) || event.severity == u"info")
        return std::nullopt;
    // Cuts the prefix off again: "render-sus-srv-4" gives "srv-4".
    const QString id = event.id.mid(kSuspended.size());
    const auto s = std::find_if(services.cbegin(), services.cend(), [&id](const Service& x) { return x.id == id; });
    // The service may have left the list since the event. The mail is still made then, with an
    // empty name and the general dashboard address.
    const bool found = s != services.cend();
    return ChannelMail{ChannelMail::Kind::Suspension, found ? s->name : QString(),
                       httpsOr(found ? s->dashboardUrl : QString(), QStringLiteral("https://dashboard.render.com/"))};
}

} // namespace corvane::render
