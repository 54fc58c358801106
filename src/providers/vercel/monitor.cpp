/*
 * Turns the list of Vercel deployments into the parts the monitor hands on: feed events, the
 * dashboard card with its totals, failed project names, metrics and channel mail. Each function
 * reads the list it is given and keeps nothing between calls. The event id is the thread between
 * two of them: feedPart writes the deployment's uid into it, and channelMail takes it out again to
 * find the deployment.
 */
#include "monitor.h"

#include "dashboardcard.h"
#include "key.h"
#include "overview.h"

#include "core/colours.h"
#include "core/timetext.h"

#include <QHash>

namespace corvane::vercel {

namespace {
// Unscoped so that the values convert to the int that ruleOf returns and the event builder
// compares.
enum Rule { Failed, Deployed };
}

FeedPart feedPart(const QList<Deployment>& deployments)
{
    const auto ruleOf = [](const Deployment& d) -> std::optional<int> {
        if (d.readyState == u"ERROR")
            return Failed;
        if (d.readyState == u"READY")
            return Deployed;
        // A deployment still queued or building, or one cancelled, has no rule, as only failures
        // and successes have event texts below.
        return std::nullopt;
    };
    return feedPartOf(deployments, ruleOf, [](const Deployment& d) -> const Instant& { return d.createdAt; },
                      [](int rule, const Deployment& d) {
                          const QString timestamp = d.createdAt.ms ? isoUtcMs(*d.createdAt.ms) : QString();
                          // channelMail recognises failures by this exact id prefix, so the two
                          // must change together.
                          if (rule == Failed)
                              return FeedEvent{QStringLiteral("vercel-err-") + d.uid, timestamp, kKey, QStringLiteral("error"),
                                               QStringLiteral("Vercel — ") + d.name + QStringLiteral(" deployment failed"),
                                               QStringLiteral("Deployment ") + d.uid + QStringLiteral(" failed with state ERROR."),
                                               true};
                          return FeedEvent{QStringLiteral("vercel-ok-") + d.uid, timestamp, kKey, QStringLiteral("info"),
                                           QStringLiteral("Vercel — ") + d.name + QStringLiteral(" deployed successfully"),
                                           QStringLiteral("Deployment ") + d.uid + QStringLiteral(" is now READY.")};
                      });
}

DashboardPart dashboardPart(const QList<Deployment>& deployments, const MonitorInput& in,
                            const std::optional<DayDeployments>& day)
{
    const bool configured = in.configured();
    VercelSummary s;
    // Holds no value until the list has been read; the total further down relies on that to tell
    // "unknown" from zero.
    Count today;
    if (configured) {
        s = vercelSummary(deployments, in.now);
        if (in.read())
            today = deploymentsToday(deployments, in.midnight, in.status.partial, day);
    } else {
        s.status = CardState::Idle;
    }
    DashboardPart part;
    // An unconfigured account still gets a card, built from the default summary with its status
    // set to idle.
    part.face = {s.status, vercelCard(configured, s, in.now, today)};
    part.visual = CardVisual::Bars;
    part.bars = {QList<int>(s.heights.begin(), s.heights.end()), QList<int>(s.counts.begin(), s.counts.end()),
                 QStringLiteral("deployment"), QStringLiteral("deployments"), theme::color::secondary};
    part.today = today;
    part.todayUnit = QStringLiteral(" deployments hoy");
    if (s.status == CardState::Error)
        part.alert = AlertCandidate{1, QStringLiteral("Vercel: Deployment fallido detectado"),
                                    QStringLiteral("Revisa los logs del último deployment."), kKey.name()};
    // Deployments without a creation time are skipped rather than entered at time 0.
    for (const Deployment& d : deployments)
        if (d.createdAt.ms)
            part.traffic.append(*d.createdAt.ms);
    // Not read yet, the whole total is unknown rather than short of today's deployments.
    part.totals[int(Total::ActiveDeployments)] =
        TotalShare{today.value.value_or(0), configured && !today.value, today.lowerBound};
    return part;
}

// Judges a project by its newest deployment alone: "api" with "ERROR" at 100 and "READY" at 200
// isn't listed, but with the times swapped it is.
QStringList failedProjects(const QList<Deployment>& deployments)
{
    // The pointers refer into `deployments`, which stays unchanged for the whole call.
    QHash<QString, const Deployment*> newest;
    for (const Deployment& d : deployments) {
        // A reference to the map's own slot: a new name starts as null, and assigning to `held`
        // updates the map directly.
        const Deployment*& held = newest[d.name];
        // An absent time counts as 0, and on equal times the one listed first stays.
        if (!held || d.createdAt.ms.value_or(0) > held->createdAt.ms.value_or(0))
            held = &d;
    }
    QStringList failed;
    for (auto it = newest.cbegin(); it != newest.cend(); ++it)
        if (it.value()->readyState == u"ERROR")
            failed.append(it.key());
    // QHash iterates in no defined order, so sorting keeps the result the same from one call to
    // the next.
    failed.sort();
    return failed;
}

StatusPart statusPart(const QList<Deployment>* deployments)
{
    StatusPart part;
    // A null list gives no failed names, the same result as a list without failures.
    part.failedDeployments = deployments ? failedProjects(*deployments) : QStringList();
    return part;
}

MetricsPart metricsPart(const QList<Deployment>& deployments)
{
    return {1, {countedByState("corvane_vercel_deployments", "Vercel deployments in the list read, by state.", deployments,
                               [](const Deployment& d) { return d.readyState; })}};
}

std::optional<ChannelMail> channelMail(const FeedEvent& event, const QList<Deployment>& deployments)
{
    static const QString failed = QStringLiteral("vercel-err-");
    if (!event.id.startsWith(failed))
        return std::nullopt;
    // What follows the prefix is the uid: "vercel-err-abc" gives "abc".
    const QString uid = event.id.mid(failed.size());
    const auto d = std::find_if(deployments.cbegin(), deployments.cend(), [&uid](const Deployment& x) { return x.uid == uid; });
    // The deployment may no longer be in the list. The mail is still made, with an empty name and
    // the general dashboard as the fallback address.
    const bool found = d != deployments.cend();
    return ChannelMail{ChannelMail::Kind::ProviderError, found ? d->name : QString(),
                       httpsOr(found ? d->inspectorUrl : QString(), QStringLiteral("https://vercel.com/dashboard"))};
}

} // namespace corvane::vercel
