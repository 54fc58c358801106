/*
 * Turns the Vercel client's reads into cached queries and its writes into mutations that
 * invalidate the entries they affect. A query takes its scope (token and team) from the client
 * when it is built, and that scope goes both into its key and into the request made when the cache
 * runs it. Two templates cover the reads that need no id or one id; the others are spelled out.
 * The paged deployments list keeps its pages in one cache entry, and a fetch either adds a page or
 * reads the held ones again. Mutations name their entries by key prefix, so the order of a key's
 * parts matters.
 */
#include "vercelqueries.h"

#include "core/clock.h"
#include "core/timetext.h"

#include "core/appstore.h"
#include "providers/vercel/key.h"

namespace corvane::vercel {

namespace {

const ProviderKey& kVercel = kKey;

// The team goes last, after the kind's own parts, so a key made without a team is a prefix of the
// same key with one. For project p, the key ending in "p" also covers the one ending in "p, t" for
// team t; projectsKey and projectEnvKey rely on this.
QueryKey keyOf(const char* kind, const Scope& s, std::initializer_list<QJsonValue> rest = {})
{
    QueryKey k = kit::key(kVercel, QLatin1String(kind), s.token, rest);
    if (!s.teamId.isEmpty())
        k.append(s.teamId);
    return k;
}

// T is named by the caller, which fixes both the type the query caches and the signature the
// client method must have: a method with another result or other parameters does not compile.
template <class T>
using ByIdRead = QCoro::Task<Result<T>> (VercelClient::*)(Scope, QString, Abort);

// A query of one deployment's, project's or team's data: enabled only with a token and an id.
template <class T>
QueryOptions byId(VercelClient& client, const QString& token, const char* kind, const QString& id, ByIdRead<T> read,
                  kit::Freshness freshness)
{
    // The fetch holds copies of the scope, the id and the method pointer, so a team changed later
    // cannot send an already keyed query to another team. The client is held by reference and must
    // outlive the query.
    const Scope s = client.scope(token);
    return kit::query<T>(keyOf(kind, s, {id}),
                         [&client, s, id, read](Abort abort) { return (client.*read)(s, id, std::move(abort)); },
                         !token.isEmpty() && !id.isEmpty(), freshness);
}

template <class T>
using ScopeRead = QCoro::Task<Result<T>> (VercelClient::*)(Scope, Abort);

// A query of the account's (or team's) data: enabled with a token.
template <class T>
QueryOptions whole(VercelClient& client, const QString& token, const char* kind, ScopeRead<T> read, kit::Freshness freshness)
{
    const Scope s = client.scope(token);
    return kit::query<T>(keyOf(kind, s), [&client, s, read](Abort abort) { return (client.*read)(s, std::move(abort)); },
                         !token.isEmpty(), freshness);
}

} // namespace

// The limit is part of the key, so a list of 20 and a list of 100 are separate entries and neither
// is shown in place of the other.
QueryKey deploymentsKey(const Scope& s, int limit) { return keyOf("deployments", s, {limit}); }

// Built by hand because "paginated" stands before the token's fingerprint: the kind can then be
// told from the key's first parts alone, whatever the token. The first two parts must stay the
// same as the plain list's, so that invalidating "deployments" reaches this entry too.
QueryKey pagedDeploymentsKey(const Scope& s)
{
    QueryKey k{QStringLiteral("vercel"), QStringLiteral("deployments"), QStringLiteral("paginated"), tokenFingerprint(s.token)};
    if (!s.teamId.isEmpty())
        k.append(s.teamId);
    return k;
}

QueryKey projectsKey(const QString& token) { return keyOf("projects", Scope(token)); }

QueryKey projectEnvKey(const QString& token, const QString& projectId) { return keyOf("project-env", Scope(token), {projectId}); }

QueryOptions deploymentsQuery(VercelClient& client, const QString& token, int limit)
{
    const Scope s = client.scope(token);
    return kit::query<Listed<Deployment>>(deploymentsKey(s, limit),
                                         [&client, s, limit](Abort abort) { return client.listDeployments(s, limit, std::move(abort)); },
                                         !token.isEmpty(), {30000, 60000});
}

// Midnight is worked out when the fetch runs, not when the query is built: one built at 23:50 and
// fetched again at 00:10 counts from the new midnight. The clock is held by reference, so it must
// outlive the query just as the client must.
QueryOptions dayDeploymentsQuery(VercelClient& client, const QString& token, const Clock& clock)
{
    const Scope s = client.scope(token);
    return kit::query<DayDeployments>(keyOf("deployments-day", s, {}),
                                      [&client, &clock, s](Abort abort) {
                                          // Today is local midnight to now, as everywhere else.
                                          return client.countDeploymentsSince(s, localMidnight(clock.nowMs()), std::move(abort));
                                      },
                                      !token.isEmpty(), {30000, 60000});
}

QueryOptions deploymentQuery(VercelClient& client, const QString& token, const QString& id)
{
    return byId<Deployment>(client, token, "deployment", id, &VercelClient::getDeployment, {30000, 60000});
}

QueryOptions deploymentEventsQuery(VercelClient& client, const QString& token, const QString& id)
{
    QueryOptions o = byId<QList<BuildEvent>>(client, token, "deployment-events", id, &VercelClient::listDeploymentEvents, {60000, 30000});
    o.deadlineMs = 180000; // a whole build log takes longer than a list
    return o;
}

QueryOptions deploymentAliasesQuery(VercelClient& client, const QString& token, const QString& id)
{
    return byId<QList<Alias>>(client, token, "deployment-aliases", id, &VercelClient::listDeploymentAliases, {60000, 60000});
}

// The request needs the project as well as the deployment, so the query stays disabled until both
// ids are known. The key names the deployment alone; the project id takes part in the request and
// the enabling, not in the caching.
QueryOptions deploymentLogsQuery(VercelClient& client, const QString& token, const QString& projectId, const QString& id)
{
    const Scope s = client.scope(token);
    return kit::query<QList<RuntimeLog>>(
        keyOf("deployment-logs", s, {id}),
        [&client, s, projectId, id](Abort abort) { return client.listDeploymentLogs(s, projectId, id, std::move(abort)); },
        !token.isEmpty() && !projectId.isEmpty() && !id.isEmpty(), {60000, 30000});
}

QueryOptions projectsQuery(VercelClient& client, const QString& token)
{
    return whole<Listed<Project>>(client, token, "projects", &VercelClient::listProjects, {60000, 120000});
}

QueryOptions projectQuery(VercelClient& client, const QString& token, const QString& id)
{
    return byId<Project>(client, token, "project", id, &VercelClient::getProject, {60000, 60000});
}

QueryOptions projectDomainsQuery(VercelClient& client, const QString& token, const QString& id)
{
    return byId<Listed<Domain>>(client, token, "project-domains", id, &VercelClient::listProjectDomains, {120000, 60000});
}

QueryOptions projectEnvQuery(VercelClient& client, const QString& token, const QString& id)
{
    QueryOptions o = byId<QList<EnvVar>>(client, token, "project-env", id, &VercelClient::listProjectEnvVars, {120000, 60000});
    o.persist = false; // holds the variables' values
    return o;
}

QueryOptions projectWebhooksQuery(VercelClient& client, const QString& token, const QString& id)
{
    return byId<QList<Webhook>>(client, token, "project-webhooks", id, &VercelClient::listProjectWebhooks, {120000, 60000});
}

QueryOptions userQuery(VercelClient& client, const QString& token)
{
    return whole<User>(client, token, "user", &VercelClient::getUser, {300000, 60000});
}

QueryOptions teamsQuery(VercelClient& client, const QString& token)
{
    return whole<Listed<Team>>(client, token, "teams", &VercelClient::listTeams, {300000, 60000});
}

// The id here is the team being asked about, which is separate from the team in force. Members of
// team a read while team b is in force have a key ending in "a, b".
QueryOptions teamMembersQuery(VercelClient& client, const QString& token, const QString& teamId)
{
    return byId<Listed<TeamMember>>(client, token, "team-members", teamId, &VercelClient::listTeamMembers, {120000, 60000});
}

QueryOptions gitNamespacesQuery(VercelClient& client, const QString& token)
{
    return whole<QList<GitNamespace>>(client, token, "git-namespaces", &VercelClient::listGitNamespaces, {30000, 60000});
}

QueryOptions gitReposQuery(VercelClient& client, const QString& token, const QString& namespaceId, const QString& provider)
{
    // The key lists the provider first while the client call takes the namespace first. Both are
    // plain strings, so the compiler would not notice a swap.
    const Scope s = client.scope(token);
    return kit::query<QList<GitRepo>>(
        keyOf("git-repos", s, {provider, namespaceId}),
        [&client, s, namespaceId, provider](Abort abort) { return client.listGitRepos(s, namespaceId, provider, std::move(abort)); },
        !token.isEmpty() && !namespaceId.isEmpty() && !provider.isEmpty(), {30000, 60000});
}

// Revealed values have a kind of their own, so reading one leaves the project's variable list
// entry untouched. Both ids are in the key, and either one being empty keeps the query disabled.
QueryOptions envVarValueQuery(VercelClient& client, const QString& token, const QString& projectId, const QString& envId)
{
    const Scope s = client.scope(token);
    QueryOptions o = kit::query<EnvVar>(
        keyOf("project-env-value", s, {projectId, envId}),
        [&client, s, projectId, envId](Abort abort) { return client.getEnvVar(s, projectId, envId, std::move(abort)); },
        !token.isEmpty() && !projectId.isEmpty() && !envId.isEmpty(), {0, 0});
    o.persist = false; // the value itself
    return o;
}

// Each entry ties a key prefix to the type its data is read back as, so the kind strings must
// match those the queries above pass to keyOf. The two entries marked false are the ones whose
// queries set persist to false; keep both places in step.
QList<QueryKind> queryKinds()
{
    auto p = [](const char* kind) { return kit::prefix(kVercel, QLatin1String(kind)); };
    // The paged list's keys begin like the plain list's but hold DeploymentPages, so it needs a
    // longer prefix and a kind of its own.
    QueryKey paged = p("deployments");
    paged.append(QStringLiteral("paginated"));
    return {kit::kind<QList<Deployment>>(p("deployments")),
            kit::kind<DeploymentPages>(paged),
            kit::kind<DayDeployments>(p("deployments-day")),
            kit::kind<Deployment>(p("deployment")),
            kit::kind<QList<BuildEvent>>(p("deployment-events")),
            kit::kind<QList<Alias>>(p("deployment-aliases")),
            kit::kind<QList<RuntimeLog>>(p("deployment-logs")),
            kit::kind<QList<Project>>(p("projects")),
            kit::kind<Project>(p("project")),
            kit::kind<QList<Domain>>(p("project-domains")),
            kit::kind<QList<EnvVar>>(p("project-env"), false),
            kit::kind<EnvVar>(p("project-env-value"), false),
            kit::kind<QList<Webhook>>(p("project-webhooks")),
            kit::kind<User>(p("user")),
            kit::kind<QList<Team>>(p("teams")),
            kit::kind<QList<TeamMember>>(p("team-members")),
            kit::kind<QList<GitNamespace>>(p("git-namespaces")),
            kit::kind<QList<GitRepo>>(p("git-repos"))};
}

QList<Deployment> pagedItems(const DeploymentPages& pages)
{
    QList<Deployment> all;
    for (const auto& page : pages.pages)
        all += page;
    return all;
}

namespace {

// "Cargar más" appends one page after the held ones; any other fetch re-reads as many pages as are held, from
// the newest, working each cursor out from the page just read.
QCoro::Task<Result<DeploymentPages>> fetchPages(VercelClient* client, Scope s, DeploymentPages held, bool more,
                                                Abort abort)
{
    // Asking for more when no cursor is left falls through to the full re-read below.
    if (more && held.nextCursor) {
        // The held pages are this coroutine's own copy, so a failed read returns its error without
        // having altered the cached ones. The parameters are taken by value because the coroutine
        // goes on after its caller has returned.
        Result<DeploymentPage> page = co_await client->listDeploymentsPage(s, held.nextCursor, abort);
        if (!page)
            co_return page.error();
        held.nextCursor = page.value().next;
        held.pages.append(std::move(page.value().items));
        co_return held;
    }
    // With nothing held, one page is read; with three held, three are read, so a refresh does not
    // shorten a list the user has extended.
    const qsizetype wanted = std::max<qsizetype>(1, held.pages.size());
    DeploymentPages fresh;
    for (qsizetype i = 0; i < wanted; ++i) {
        // The first round passes the empty cursor of a new DeploymentPages, which asks for the
        // newest page. Any page failing ends the whole fetch with its error, so a half-refreshed
        // list is never returned.
        Result<DeploymentPage> page = co_await client->listDeploymentsPage(s, fresh.nextCursor, abort);
        if (!page)
            co_return page.error();
        // A cursor that does not move would read the same page again: the list ends here, saying more remains.
        const bool stuck = page.value().next && page.value().next == fresh.nextCursor;
        // A stuck page is still kept: asked with cursor c it answers next c, so its own items are
        // new and the following read would be the repeat. The cursor stays set, which keeps
        // hasNextPage true.
        fresh.nextCursor = page.value().next;
        fresh.pages.append(std::move(page.value().items));
        // The list may have become shorter since it was last read, so running out of cursors ends
        // the loop before the wanted count is reached.
        if (!fresh.nextCursor || stuck)
            break;
    }
    co_return fresh;
}

} // namespace

PagedDeployments::PagedDeployments(VercelClient& client, QueryCache& cache, const QString& token, QObject* parent)
    : QObject(parent)
{
    const Scope scope = client.scope(token);
    const QueryKey k = pagedDeploymentsKey(scope);
    // Shared between this object and the fetch, which may still run after the object is gone; a
    // plain member would then be read after its destruction.
    auto flag = std::make_shared<bool>(false);
    m_loadMoreFlag = flag;
    // The held pages are read when the fetch starts, from the cache itself (the view may be gone by then).
    kit::Fetch<DeploymentPages> fetch = [client = &client, scope, cache = &cache, k, flag](Abort abort) {
        const std::optional<QueryState> held = cache->peek(k);
        const DeploymentPages pages = held ? held->value<DeploymentPages>() : DeploymentPages{};
        // Taking the flag also resets it, so one press adds one page and the next ordinary refetch
        // reads all held pages again.
        return fetchPages(client, scope, pages, std::exchange(*flag, false), std::move(abort));
    };
    m_handle = cache.use(kit::query<DeploymentPages>(k, std::move(fetch), !token.isEmpty()));
    // The mark is cleared once fetching ends; left set, a later plain refetch would make
    // loadingMore() true. It is cleared before changed() goes out, so listeners see the settled
    // state.
    connect(m_handle.get(), &QueryHandle::changed, this, [this] {
        if (!m_handle->state().isFetching)
            m_loadingMore = false;
        emit changed();
    });
}

void PagedDeployments::loadMore()
{
    // Refused during a fetch, since the flag is meant for the fetch that this call starts.
    if (!hasNextPage() || state().isFetching)
        return;
    *m_loadMoreFlag = true;
    // Both marks are set before refetch(): the fetch takes the flag as it starts, and a change
    // signalled at that moment should already report loading more.
    m_loadingMore = true;
    m_handle->refetch();
}

namespace {
// Carries no token or team, so it covers the plain lists of any limit and the paged list alike.
QueryKey deploymentsPrefix() { return kit::prefix(kVercel, QStringLiteral("deployments")); }
} // namespace

std::unique_ptr<Mutation<RedeployInput>> redeployMutation(VercelClient& client, AppStore& store, QueryCache& cache)
{
    kit::Action<RedeployInput> a;
    // The scope is asked for at each run, so a mutation made before a change of team acts on the
    // team in force when it is used. The client is captured by reference and must outlive the
    // mutation.
    a.run = [&client](QString token, RedeployInput in) {
        return client.redeployDeployment(client.scope(token), in.uid, in.name, in.target);
    };
    a.invalidates = {deploymentsPrefix()};
    a.invalidateOnError = true;
    return kit::mutation(store, cache, kVercel, std::move(a));
}

std::unique_ptr<Mutation<QString>> cancelMutation(VercelClient& client, AppStore& store, QueryCache& cache)
{
    kit::Action<QString> a;
    a.run = [&client](QString token, QString uid) { return client.cancelDeployment(client.scope(token), uid); };
    a.invalidates = {deploymentsPrefix()};
    a.invalidateOnError = true;
    return kit::mutation(store, cache, kVercel, std::move(a));
}

std::unique_ptr<Mutation<EnvVarInput>> addEnvVarMutation(VercelClient& client, AppStore& store, QueryCache& cache)
{
    kit::Action<EnvVarInput> a;
    a.run = [&client](QString token, EnvVarInput in) { return client.createEnvVar(client.scope(token), in.projectId, in.variable); };
    // The entries depend on the input, so they are worked out per run: the variable list of this
    // project alone, under whichever team it was cached.
    a.invalidatesFor = [](const QString& token, const EnvVarInput& in) { return QList<QueryKey>{projectEnvKey(token, in.projectId)}; };
    a.invalidateOnError = true;
    return kit::mutation(store, cache, kVercel, std::move(a));
}

std::unique_ptr<Mutation<EnvVarDelete>> deleteEnvVarMutation(VercelClient& client, AppStore& store, QueryCache& cache)
{
    kit::Action<EnvVarDelete> a;
    a.run = [&client](QString token, EnvVarDelete in) { return client.deleteEnvVar(client.scope(token), in.projectId, in.envId); };
    a.invalidatesFor = [](const QString& token, const EnvVarDelete& in) { return QList<QueryKey>{projectEnvKey(token, in.projectId)}; };
    a.invalidateOnError = true;
    return kit::mutation(store, cache, kVercel, std::move(a));
}

std::unique_ptr<Mutation<QJsonObject>> createProjectMutation(VercelClient& client, AppStore& store, QueryCache& cache)
{
    kit::Action<QJsonObject> a;
    a.run = [&client](QString token, QJsonObject payload) { return client.createProject(client.scope(token), payload); };
    // The payload plays no part in the choice: a new project changes the token's project lists as
    // a whole. Unlike the mutations above, this one does not ask for a refresh after an error.
    a.invalidatesFor = [](const QString& token, const QJsonObject&) { return QList<QueryKey>{projectsKey(token)}; };
    return kit::mutation(store, cache, kVercel, std::move(a));
}

} // namespace corvane::vercel
