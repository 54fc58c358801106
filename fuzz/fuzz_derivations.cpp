// What the views derive from provider records (feed, dashboard, Vercel figures, palettes, catalogue), fed with
// hostile records: times far in the past or future, empty or odd texts. Never undefined arithmetic.
#include "fuzzcheck.h"

#include "monitoring/dashboard.h"
#include "monitoring/eventfeed.h"
#include "providers/koyeb/monitor.h"
#include "providers/render/monitor.h"
#include "providers/resend/monitor.h"
#include "providers/vercel/monitor.h"
#include "providers/koyeb/palette.h"
#include "providers/render/palette.h"
#include "providers/resend/figures.h"
#include "providers/resend/palette.h"
#include "providers/vercel/deployments.h"
#include "providers/vercel/overview.h"
#include "providers/vercel/palette.h"
#include "providers/vercel/projects.h"
#include "providers/vercel/vercelqueries.h"
#include "providers/github/githubmodule.h"
#include "providers/render/rendermodule.h"
#include "providers/vercel/vercelmodule.h"

#include <QJsonDocument>

using namespace corvane;

// Reads one JSON object into lists of provider records and runs the derivations of feed,
// dashboard, figures, logs and palettes over them. Results with a known range are checked; the
// others are computed and dropped, so that a crash or a sanitizer report is what shows a fault.
// The time-dependent part runs for two values of now, the rest once. Flags come from the input's
// length, so the same input takes the same path each time.
CORVANE_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // {"deployments": [...], "projects": [...], "services": [...], "emails": [...], "koyeb": [...], ...}
    const QJsonObject o = QJsonDocument::fromJson(fuzz::bytes(data, size)).object();
    // A missing name gives an undefined value, and input that is no JSON object gives an empty
    // one, so the readers below must also cope with undefined.
    auto list = [&o](const char* name) { return o.value(QLatin1String(name)); };
    const auto deployments = record::fromJson<QList<vercel::Deployment>>(list("deployments"));
    const auto projects = record::fromJson<QList<vercel::Project>>(list("projects"));
    const auto services = record::fromJson<QList<render::Service>>(list("services"));
    const auto emails = record::fromJson<QList<resend::Email>>(list("emails"));
    const auto domains = record::fromJson<QList<resend::Domain>>(list("domains"));
    const auto audiences = record::fromJson<QList<resend::Audience>>(list("audiences"));
    const auto apps = record::fromJson<QList<koyeb::App>>(list("apps"));
    // The key "koyeb" carries Koyeb's services; its apps come under "apps".
    const auto koyebServices = record::fromJson<QList<koyeb::Service>>(list("koyeb"));
    const auto repos = record::fromJson<QList<github::Repo>>(list("repos"));
    const auto events = record::fromJson<QList<vercel::BuildEvent>>(list("events"));
    const auto pages = record::fromJson<vercel::DeploymentPages>(list("pages"));

    // With now at 0, midnight becomes -3600000, so differences are also taken against a negative
    // time.
    for (const qint64 now : {qint64(1767225600000), qint64(0)}) {
        const qint64 midnight = now - 3600000;
        const Feed feed = deriveFeed({vercel::feedPart(deployments), render::feedPart(services), resend::feedPart(emails),
                                      koyeb::feedPart(koyebServices)});
        // The limit holds for the merged feed, not for each of the four parts.
        FUZZ_CHECK(feed.events.size() <= kFeedLimit);
        (void)recentRows(feed.events, now);
        MonitorInput read;
        read.status.state = SourceState::Ready;
        // The length picks the flags: size 6 gives a complete read here and true for size % 3 == 0
        // below, size 7 gives a partial read and false. Lengths 6 to 11 cover every pairing.
        read.status.partial = size % 2;
        read.now = now;
        read.midnight = midnight;
        // The order counts, as the parts are taken by index below: 0 is Vercel, 1 Render, 2
        // Resend, 3 Koyeb.
        const QList<DashboardPart> parts{vercel::dashboardPart(deployments, read, std::nullopt),
                                         render::dashboardPart(services, read),
                                         resend::dashboardPart(emails, read, std::nullopt),
                                         koyeb::dashboardPart(koyebServices, read)};
        (void)dashboardAlert({parts[0].alert, parts[1].alert, parts[2].alert, parts[3].alert});
        // Only the Vercel and Resend traffic goes into the series, whose points must stay within 0
        // to 100 whatever times the records carry.
        for (int p : trafficSeries(parts[0].traffic + parts[2].traffic, now))
            FUZZ_CHECK(p >= 0 && p <= 100);
        (void)trafficTotals(parts);
        (void)vercel::statusPart(&deployments);
        (void)render::metricsPart(services);

        const vercel::OverviewFigures figures = vercel::overviewFigures(deployments, now, midnight);
        // Heights share that 0 to 100 range, also when there are no deployments at all.
        for (int h : figures.activityHeights)
            FUZZ_CHECK(h >= 0 && h <= 100);
        const Count today = vercel::deploymentsToday(deployments, midnight, size % 2);
        // A count must be present even for a partial read, and it cannot exceed the records it was
        // taken from.
        FUZZ_CHECK(today.value && *today.value >= 0 && *today.value <= deployments.size());
        (void)vercel::todayCaption(today);
        (void)vercel::statCards(figures, vercel::tallyProjects(projects, size % 2), today, false, QString());
        const Count sent = resend::sentToday(emails, midnight, size % 3 == 0);
        FUZZ_CHECK(sent.value && *sent.value <= emails.size());
        (void)resend::emailsCaption(emails.size(), emails.size(), size % 3 == 0, sent);
        // Each record is also derived alone, since its building and ready times may be absent,
        // reversed or far apart.
        for (const vercel::Deployment& d : deployments) {
            (void)vercel::detailFields(d, now);
            (void)vercel::buildDuration(d.buildingAt, d.readyAt);
            (void)vercel::branchUrl(d.meta);
        }
    }
    (void)vercel::targetOptions(deployments);
    {
        const QList<logtext::Line> lines = vercel::buildLines(events);
        const QList<int> rows = logtext::matching(lines, QStringLiteral("error"));
        // The result is a position in rows, not in lines. With no matching row the check below
        // lets only a negative value through, and plainText has to take that as its end.
        const int first = logtext::firstError(lines, rows);
        FUZZ_CHECK(first < int(rows.size()));
        (void)logtext::plainText(lines, rows, 0, first);
    }
    (void)vercel::pagedItems(pages);
    (void)vercel::filterProjects(projects, QStringLiteral("a"));
    for (const vercel::Project& p : projects) {
        (void)vercel::productionChip(p.targets);
        // The link is optional, so it is tested before being dereferenced.
        if (p.link) {
            (void)vercel::sourceText(*p.link);
            (void)vercel::sourceUrl(*p.link);
        }
    }
    (void)vercel::paletteItems(deployments);
    (void)render::paletteItems(services);
    (void)koyeb::paletteItems(apps);
    (void)resend::paletteItems(emails);
    // An entry may lack a health endpoint, but one that is present must be an https address,
    // whatever text the record held.
    for (const ResourceEntry& e : vercel::projectResources(projects) + render::serviceResources(services) +
                                      github::repoResources(repos))
        if (e.healthEndpoint)
            FUZZ_CHECK(e.healthEndpoint->startsWith(QLatin1String("https://")));
    // libFuzzer expects 0 from a normal run.
    return 0;
}
