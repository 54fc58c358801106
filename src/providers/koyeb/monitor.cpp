/*
 * Turns the services list into what monitoring shows: feed events and their recoveries, a
 * dashboard card, status names, metrics and channel mail. Nothing is kept between calls; each
 * result comes from the list passed in. Events, recoveries and mail are tied together by the event
 * id, a rule prefix followed by the service id, so the three must build and read it in the same
 * way.
 */
#include "monitor.h"

#include "dashboardcard.h"
#include "key.h"


namespace corvane::koyeb {

namespace {
// Unscoped so that a rule converts to the int that feedPartOf carries. Failing is 0, a real rule,
// which is why "no rule" is an empty optional and not a number.
enum Rule { Failing, Degraded };
// Both prefixes are ten characters long, and channelMail relies on that when it cuts the service
// id out.
const QString kFailing = QStringLiteral("koyeb-err-");
const QString kDegraded = QStringLiteral("koyeb-deg-");
bool failing(const Service& s) { return s.status == u"UNHEALTHY" || s.status == u"ERROR"; }
} // namespace

FeedPart feedPart(const QList<Service>& services)
{
    const auto ruleOf = [](const Service& s) -> std::optional<int> {
        if (failing(s))
            return Failing;
        if (s.status == u"DEGRADED")
            return Degraded;
        return std::nullopt;
    };
    // The id holds no time or status, so a service that goes from UNHEALTHY to ERROR keeps the
    // same event id, such as "koyeb-err-s1" for service s1.
    return feedPartOf(services, ruleOf, [](const Service& s) -> const Instant& { return s.updated_at; },
                      [](int rule, const Service& s) {
                          if (rule == Failing)
                              return FeedEvent{kFailing + s.id, s.updated_at.text, kKey, QStringLiteral("error"),
                                               QStringLiteral("Koyeb — ") + s.name + QStringLiteral(" is ") + s.status,
                                               QStringLiteral("Service ") + s.name + QStringLiteral(" in app ") + s.app_id +
                                                   QStringLiteral(" has status ") + s.status + QStringLiteral("."),
                                               true, true};
                          return FeedEvent{kDegraded + s.id, s.updated_at.text, kKey, QStringLiteral("warning"),
                                           QStringLiteral("Koyeb — ") + s.name + QStringLiteral(" degraded"),
                                           QStringLiteral("Service ") + s.name + QStringLiteral(" is in DEGRADED state."),
                                           false, true};
                      });
}

QList<FeedRecovery> recoveries(const QList<Service>& services)
{
    QList<FeedRecovery> out;
    for (const Service& s : services) {
        const QString title = QStringLiteral("Koyeb — ") + s.name + QStringLiteral(" recovered");
        const QString description = QStringLiteral("Service ") + s.name + QStringLiteral(" is now ") + s.status + QLatin1Char('.');
        // Each rule is ended on its own. A HEALTHY service ends both, a DEGRADED one only the
        // failing event, an UNHEALTHY one only the degraded event. Nothing here checks whether
        // such an event was ever raised.
        if (!failing(s))
            out.append({kFailing + s.id, title, description});
        if (s.status != u"DEGRADED")
            out.append({kDegraded + s.id, title, description});
    }
    return out;
}

DashboardPart dashboardPart(const QList<Service>& services, const MonitorInput& in)
{
    const bool configured = in.configured();
    // Without a configured account the summary stays at its defaults, whatever the list holds.
    const KoyebSummary s = configured ? koyebSummary(services) : KoyebSummary{};
    DashboardPart part;
    part.face = {s.status, koyebCard(configured, s, in.status.partial)};
    part.totals[int(Total::TotalServices)] =
        TotalShare{s.total, configured && !in.read(), configured && in.status.partial};
    return part;
}

QStringList unhealthyServices(const QList<Service>& services)
{
    return namesWhere(services, [](const Service& s) { return s.status == u"DEGRADED" || s.status == u"UNHEALTHY"; });
}

StatusPart statusPart(const QList<Service>* services)
{
    StatusPart part;
    part.suspendedServices = services ? unhealthyServices(*services) : QStringList();
    part.servicesWord = QStringLiteral("degradado");
    return part;
}

MetricsPart metricsPart(const QList<Service>& services)
{
    // Lower case makes the states uniform, so PAUSED is counted as "paused".
    return {3, {countedByState("corvane_koyeb_services", "Koyeb services, by status.", services,
                               [](const Service& s) { return s.status.toLower(); })}};
}

std::optional<ChannelMail> channelMail(const FeedEvent& event, const QList<Service>& services)
{
    if (!event.id.startsWith(kFailing) && !event.id.startsWith(kDegraded))
        return std::nullopt;
    // The length of kFailing serves for both prefixes: "koyeb-deg-s1" cut at 10 leaves "s1". A
    // service no longer in the list still gives a mail, with an empty name.
    const QString id = event.id.mid(kFailing.size());
    const auto s = std::find_if(services.cbegin(), services.cend(), [&id](const Service& x) { return x.id == id; });
    return ChannelMail{ChannelMail::Kind::ProviderError, s != services.cend() ? s->name : QString(),
                       QStringLiteral("https://app.koyeb.com/")};
}

} // namespace corvane::koyeb
