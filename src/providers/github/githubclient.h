// The only way to the GitHub REST API: reads of the token's user, the user's own repositories and one repository's
// branches, as typed records; a refused answer fails with "GitHub API error: " and the status.
#pragma once

#include "providers/kit/providerhttp.h"
#include "records.h"

#include <optional>

namespace corvane {

namespace github {

inline constexpr int kPageSize = 100;
// Lists longer than this are cut here: a link that never ends must not read forever.
inline constexpr int kMaxItems = 1000;

// "GitHub API error: 401".
FailureText failure();

// The address of the `rel="next"` entry of a `Link` header; none when there is no next page.
std::optional<QString> nextLink(const QByteArray& linkHeader);

// The path and query of a next-page address, only when it points at `base`'s own origin (scheme, host and port):
// the token never follows a link elsewhere.
std::optional<QString> sameOriginPath(const QUrl& base, const QString& next);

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
    // Every page (per `Link`), up to kMaxItems, in the order GitHub returns for `sort=pushed`.
    Read<QList<github::Repo>> listRepos(QString token, Abort abort = {});
    Read<QList<github::Branch>> listBranches(QString token, QString fullName, Abort abort = {});

private:
    ProviderHttp m_http;
};

} // namespace corvane
