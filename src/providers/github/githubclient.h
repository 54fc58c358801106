// The only way to the GitHub REST API: reads of the token's user, the user's own repositories and one repository's
// branches, as typed records; a refused answer fails with "GitHub API error: " and the status.
#pragma once

#include "providers/kit/paging.h"
#include "records.h"

#include <optional>

namespace corvane {

namespace github {

inline constexpr int kPageSize = 100;

// "GitHub API error: 401", followed by ": " and GitHub's `message` when the answer carries one.
FailureText failure();

// The address of the `rel="next"` entry of a `Link` header; none when there is no next page.
using paging::nextLink;
// The path and query of a next-page address, only when it points at `base`'s own origin (scheme, host and port):
// the token never follows a link elsewhere.
using paging::sameOriginPath;

// "/repos/<owner>/<repo>/branches?per_page=100" with owner and repository each one encoded segment; none when
// `fullName` is not "owner/repo".
std::optional<QString> branchesPath(const QString& fullName);

} // namespace github

class GitHubClient {
public:
    GitHubClient(RequestWithBackoff& request, QUrl base);

    ProviderHttp& http() { return m_http; }

    template <class T> using Read = QCoro::Task<Result<T>>;

    Read<github::User> getUser(QString token, Abort abort = {});
    // Every repository the user owns, collaborates on or reaches through an organisation, every page (per `Link`)
    // up to the paging caps, in the order GitHub returns for `sort=pushed`.
    Read<Listed<github::Repo>> listRepos(QString token, Abort abort = {});
    Read<Listed<github::Branch>> listBranches(QString token, QString fullName, Abort abort = {});

private:
    ProviderHttp m_http;
};

} // namespace corvane
