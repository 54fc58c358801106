// One provider as the program's logic sees it: its client and records behind its queries, the kinds of data the
// cache may restore, its list for the command palette, its lists for the dashboard and the feed. No widgets: the
// headless service runs on these alone; a provider's page comes from its view factory (`ProviderViews`). The
// composition root lists the modules once.
#pragma once

#include "core/cardface.h"
#include "core/providerinfo.h"
#include "providers/kit/catalogue.h"
#include "providers/kit/monitorpart.h"
#include "core/palette.h"
#include "core/query/querycache.h"

#include <memory>
#include <optional>
#include <vector>

namespace corvane {

class Clock;

// What a list holds, or an empty value before any answer.
template <class T> T valueOr(const QueryState* state) { return state ? state->value<T>() : T(); }

class ProviderModule {
public:
    virtual ~ProviderModule() = default;

    // Its names, token help, colours and icons outside its page.
    virtual const ProviderInfo& info() const = 0;
    ProviderKey key() const { return info().key; }
    // Every kind of query the module defines, so the cache can read its stored copy back.
    virtual QList<QueryKind> queryKinds() const = 0;
    // The list the command palette searches, for this token; none when the provider offers none.
    virtual std::optional<PaletteSource> paletteSource(const QString& token) const = 0;
    // The list the dashboard and the event feed read for this token (Vercel's deployments, Render's and Koyeb's
    // services, Resend's e-mails); none while the provider offers none, which counts as not configured.
    virtual std::optional<QueryOptions> dashboardQuery(const QString& token) const
    {
        Q_UNUSED(token);
        return std::nullopt;
    }
    // Its card on the dashboard, from the list `dashboardQuery` gives as it stands (null before any answer) and
    // whether the provider has a token; none: it has no card. Enough for a module whose card is its texts alone;
    // one with a figure of the day, an alert or a share of the traffic gives `dashboardPart` instead.
    virtual std::optional<CardFace> dashboardCard(const QueryState* list, bool configured, qint64 now) const
    {
        Q_UNUSED(list);
        Q_UNUSED(configured);
        Q_UNUSED(now);
        return std::nullopt;
    }
    // All it adds to the dashboard and the tray's line (see monitorpart.h); none: no card. A module that gives
    // one takes part in the feed's sources, the status report and the metrics.
    virtual std::optional<DashboardPart> dashboardPart(const MonitorInput& in) const
    {
        if (std::optional<CardFace> face = dashboardCard(in.list, in.configured(), in.now))
            return DashboardPart{std::move(*face)};
        return std::nullopt;
    }
    // The feed's events its dashboard list holds. Also called on the event log's thread: pure over `list`, it
    // touches no member (neither its client nor what `meet` gave it).
    virtual FeedPart feedPart(const QueryState& list) const
    {
        Q_UNUSED(list);
        return {};
    }
    // What `corvane status` tells of it: with its list once it answered (null: which members it tells at all).
    virtual StatusPart statusPart(const QueryState* list) const
    {
        Q_UNUSED(list);
        return {};
    }
    // Its metric families, from its lists as they stand; none: it adds none.
    virtual std::optional<MetricsPart> metricsPart(const MonitorInput& in) const
    {
        Q_UNUSED(in);
        return std::nullopt;
    }
    // What the channels say of one of its feed events (`list`: its dashboard list, null before an answer); none:
    // no channel carries it.
    virtual std::optional<ChannelMail> channelMail(const FeedEvent& event, const QueryState* list) const
    {
        Q_UNUSED(event);
        Q_UNUSED(list);
        return std::nullopt;
    }
    // The ends of its lasting feed events that the list shows over. Like `feedPart`, run on the event log's
    // thread too: pure over `list`.
    virtual QList<FeedRecovery> recoveries(const QueryState& list) const
    {
        Q_UNUSED(list);
        return {};
    }
    // The provider's own figures for today, where it offers them (Vercel's deployments of the last 24 hours,
    // Resend's sending totals), for the dashboard.
    virtual std::optional<QueryOptions> dayQuery(const QString& token, const Clock& clock) const
    {
        Q_UNUSED(token);
        Q_UNUSED(clock);
        return std::nullopt;
    }
    // The source repositories the account hosts, for providers that deploy from them (GitHub's); none.
    virtual std::optional<QueryOptions> repositoriesQuery(const QString& token) const
    {
        Q_UNUSED(token);
        return std::nullopt;
    }
    // Its lists that become resources in the topology's library, for this token; none without a token or lists.
    virtual std::optional<CatalogueLists> catalogueLists(const QString& token) const
    {
        Q_UNUSED(token);
        return std::nullopt;
    }
    // Called once with each other module after all are made: a module that offers another's data (Vercel's new
    // project lists GitHub's repositories) takes it here. It may keep `other`, which lives as long as it does.
    virtual void meet(const ProviderModule& other) { Q_UNUSED(other); }
};

// The program's modules, in its order (the settings', the sidebar's, the palette's).
using ProviderModules = std::vector<std::unique_ptr<ProviderModule>>;

} // namespace corvane
