// The cached GitHub reads. Every key holds the token's fingerprint (never the token), so another account's
// repositories and branches are never shown from the cache. There are no actions.
#pragma once

#include "githubclient.h"
#include "providers/kit/querykit.h"

namespace corvane::github {

// [github, user, fingerprint], [github, repos, fingerprint], [github, branches, fingerprint, fullName]
QueryKey userKey(const QString& token);
QueryKey reposKey(const QString& token);
QueryKey branchesKey(const QString& token, const QString& fullName);

// Fresh for 300 s (user, repositories) and 120 s (branches); each refreshed every 60 s while in use.
QueryOptions userQuery(GitHubClient& client, const QString& token);
QueryOptions reposQuery(GitHubClient& client, const QString& token);
// Enabled only with a token and a repository.
QueryOptions branchesQuery(GitHubClient& client, const QString& token, const QString& fullName);

QList<QueryKind> queryKinds();

} // namespace corvane::github
