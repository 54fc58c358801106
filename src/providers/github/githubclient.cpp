/*
 * Sends three reads to the GitHub REST API and turns the answers into records. Each read builds a
 * path and passes the caller's token to m_http, which also holds the fixed headers. Lists go
 * through readPages, which follows the page links; the user is a single JSON value converted by
 * readUser. The running tasks use m_http, so the client has to outlive them.
 */
#include "githubclient.h"


namespace corvane {

namespace github {

FailureText failure() { return statusFailure(QStringLiteral("GitHub API error: ")); }

std::optional<QString> branchesPath(const QString& fullName)
{
    const qsizetype slash = fullName.indexOf(QLatin1Char('/'));
    // Covers both no slash (-1) and a leading slash (0), which leaves no owner.
    if (slash <= 0)
        return std::nullopt;
    const QString owner = fullName.left(slash);
    const QString repo = fullName.mid(slash + 1);
    // Percent encoding leaves dots unchanged, so `octo/..` would act as a step up in the path and
    // is refused. Only the first slash splits: `a/b/c` gives owner `a` and repository `b/c`, which
    // goes out as one segment.
    auto usable = [](const QString& part) { return !part.isEmpty() && part != u"." && part != u".."; };
    if (!usable(owner) || !usable(repo))
        return std::nullopt;
    return QStringLiteral("/repos/") + http::segment(owner) + QLatin1Char('/') + http::segment(repo) +
           QStringLiteral("/branches?per_page=") + QString::number(kPageSize);
}

} // namespace github

using namespace github;

namespace {

HttpHeaders fixedHeaders()
{
    // The published answers are declared as application/json only; GitHub's own type first, that one as the fallback.
    return {{QByteArray("Accept"), QByteArray("application/vnd.github+json, application/json")},
            {QByteArray("X-GitHub-Api-Version"), QByteArray("2022-11-28")},
            {QByteArray("User-Agent"), QByteArray("Corvane/1.0")}};
}

template <class Item> QCoro::Task<Result<Listed<Item>>> readPages(ProviderHttp* http, QString token, QString path, Abort abort)
{
    return paging::readAllRecords<Item>(http, std::move(token), std::move(path), paging::linkPages(http->base()), failure(),
                                        std::move(abort));
}

// `answer` is taken by value, so the awaited task lives in this coroutine's own frame.
QCoro::Task<Result<User>> readUser(QCoro::Task<Result<QJsonValue>> answer)
{
    Result<QJsonValue> json = co_await std::move(answer);
    if (!json)
        co_return json.error();
    co_return record::fromJson<User>(json.value());
}

} // namespace

GitHubClient::GitHubClient(RequestWithBackoff& request, QUrl base)
    : m_http(request, QStringLiteral("GitHub"), std::move(base), fixedHeaders())
{
}

GitHubClient::Read<User> GitHubClient::getUser(QString token, Abort abort)
{
    return readUser(m_http.read(std::move(token), QStringLiteral("/user"), failure(), std::move(abort)));
}

GitHubClient::Read<Listed<Repo>> GitHubClient::listRepos(QString token, Abort abort)
{
    // `type=owner` would leave out the repositories of the user's organisations.
    return readPages<Repo>(&m_http, std::move(token),
                           QStringLiteral("/user/repos?per_page=%1&sort=pushed&affiliation=owner,collaborator,organization_member")
                               .arg(kPageSize),
                           std::move(abort));
}

namespace {
// A coroutine as well, so a bad name reaches the caller through the same awaited Result as a
// refused answer, with no request sent.
QCoro::Task<Result<Listed<Branch>>> notARepository()
{
    co_return Error{QStringLiteral("GitHub API error: not a repository name")};
}
} // namespace

GitHubClient::Read<Listed<Branch>> GitHubClient::listBranches(QString token, QString fullName, Abort abort)
{
    const std::optional<QString> path = branchesPath(fullName);
    if (!path)
        return notARepository();
    return readPages<Branch>(&m_http, std::move(token), *path, std::move(abort));
}

} // namespace corvane
