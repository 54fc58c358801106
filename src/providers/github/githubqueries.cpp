/*
 * Builds the cache keys and query options for the user, repository and branch reads. Each option
 * set joins a key, a function that calls the client, an enabling condition and a freshness pair.
 * queryKinds() ties the key prefixes to the cached types, so the words "user", "repos" and
 * "branches" must stay the same there and in the key functions.
 */
#include "githubqueries.h"
#include "providers/github/key.h"

namespace corvane::github {

namespace {
const ProviderKey& kGithub = kKey;
// Both figures are milliseconds: 300000 is the 300 s of freshness, 60000 the 60 s between
// refreshes.
constexpr kit::Freshness kAccount{300000, 60000};
constexpr kit::Freshness kBranches{120000, 60000};
} // namespace

QueryKey userKey(const QString& token) { return kit::key(kGithub, QStringLiteral("user"), token); }
QueryKey reposKey(const QString& token) { return kit::key(kGithub, QStringLiteral("repos"), token); }
QueryKey branchesKey(const QString& token, const QString& fullName)
{
    return kit::key(kGithub, QStringLiteral("branches"), token, {fullName});
}

QueryOptions userQuery(GitHubClient& client, const QString& token)
{
    // The token is captured by value because the read may run after the caller's string is gone;
    // the client is captured by reference and must outlive the query.
    return kit::query<User>(userKey(token), [&client, token](Abort abort) { return client.getUser(token, std::move(abort)); },
                            !token.isEmpty(), kAccount);
}

QueryOptions reposQuery(GitHubClient& client, const QString& token)
{
    return kit::query<Listed<Repo>>(reposKey(token),
                                   [&client, token](Abort abort) { return client.listRepos(token, std::move(abort)); },
                                   !token.isEmpty(), kAccount);
}

QueryOptions branchesQuery(GitHubClient& client, const QString& token, const QString& fullName)
{
    // `fullName` goes into both the key and the read, so one repository's branches are not stored
    // under another's key.
    return kit::query<Listed<Branch>>(
        branchesKey(token, fullName),
        [&client, token, fullName](Abort abort) { return client.listBranches(token, fullName, std::move(abort)); },
        !token.isEmpty() && !fullName.isEmpty(), kBranches);
}

QList<QueryKind> queryKinds()
{
    // The kinds name plain lists, the type BranchesTab::sync() takes from the query state.
    return {kit::kind<User>(kit::prefix(kGithub, QStringLiteral("user"))),
            kit::kind<QList<Repo>>(kit::prefix(kGithub, QStringLiteral("repos"))),
            kit::kind<QList<Branch>>(kit::prefix(kGithub, QStringLiteral("branches")))};
}

} // namespace corvane::github
