#include "githubclient.h"

#include <QRegularExpression>

namespace corvane {

namespace github {

FailureText failure() { return statusFailure(QStringLiteral("GitHub API error: ")); }

std::optional<QString> nextLink(const QByteArray& linkHeader)
{
    // <address>; rel="next", <address>; rel="last" — a rel may hold several names.
    static const QRegularExpression kEntry(QStringLiteral("<([^>]*)>([^<]*)"));
    static const QRegularExpression kRel(QStringLiteral("rel\\s*=\\s*\"?([^\";,]*)\"?"), QRegularExpression::CaseInsensitiveOption);
    const QString text = QString::fromLatin1(linkHeader);
    for (auto it = kEntry.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch entry = it.next();
        const QRegularExpressionMatch rel = kRel.match(entry.captured(2));
        if (rel.hasMatch() && rel.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(QStringLiteral("next"), Qt::CaseInsensitive))
            return entry.captured(1).trimmed();
    }
    return std::nullopt;
}

std::optional<QString> sameOriginPath(const QUrl& base, const QString& next)
{
    const QUrl url = base.resolved(QUrl(next, QUrl::StrictMode));
    if (!url.isValid() || url.scheme().compare(base.scheme(), Qt::CaseInsensitive) != 0 || url.host() != base.host() ||
        url.port(443) != base.port(443) || !url.userInfo().isEmpty())
        return std::nullopt;
    QString path = url.path(QUrl::FullyEncoded);
    const QString prefix = base.path(QUrl::FullyEncoded).chopped(base.path().endsWith(QLatin1Char('/')) ? 1 : 0);
    if (!prefix.isEmpty()) {
        if (!path.startsWith(prefix + QLatin1Char('/')))
            return std::nullopt;
        path = path.mid(prefix.size());
    }
    if (!path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    return url.hasQuery() ? path + QLatin1Char('?') + url.query(QUrl::FullyEncoded) : path;
}

std::optional<QString> branchesPath(const QString& fullName)
{
    const qsizetype slash = fullName.indexOf(QLatin1Char('/'));
    if (slash <= 0)
        return std::nullopt;
    const QString owner = fullName.left(slash);
    const QString repo = fullName.mid(slash + 1);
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

// Reads the first page and follows each `rel="next"` on the same origin, until the list ends, a page comes back
// empty, kMaxItems are held or as many pages were read as full pages of 100 would take (a server that pages a few
// items at a time costs no more requests).
template <class Item>
QCoro::Task<Result<QList<Item>>> readPages(ProviderHttp* http, QString token, QString path, Abort abort)
{
    QJsonArray items;
    const FailureText refused = failure(); // named: a temporary argument of an awaited call is no safe place
    for (int page = 0; page < kMaxItems / 100; ++page) {
        const Result<HttpResponse> answer = co_await http->readResponse(token, path, refused, abort);
        if (!answer)
            co_return answer.error();
        const QJsonArray got = answer.value().json().toArray();
        for (qsizetype i = 0; i < got.size() && items.size() < kMaxItems; ++i)
            items.append(got.at(i));
        if (got.isEmpty() || items.size() >= kMaxItems)
            break;
        const std::optional<QString> next = nextLink(answer.value().header("link"));
        const std::optional<QString> nextPath = next ? sameOriginPath(http->base(), *next) : std::nullopt;
        if (!nextPath || *nextPath == path)
            break;
        path = *nextPath;
    }
    co_return record::fromJson<QList<Item>>(items);
}

QCoro::Task<Result<User>> readUser(QCoro::Task<Result<QJsonValue>> answer)
{
    Result<QJsonValue> json = co_await std::move(answer);
    if (!json)
        co_return json.error();
    co_return record::fromJson<User>(json.value());
}

} // namespace

GitHubClient::GitHubClient(RequestWithBackoff& request, QUrl base)
    : m_http(request, std::move(base), fixedHeaders())
{
}

GitHubClient::Read<User> GitHubClient::getUser(QString token, Abort abort)
{
    return readUser(m_http.read(std::move(token), QStringLiteral("/user"), failure(), std::move(abort)));
}

GitHubClient::Read<QList<Repo>> GitHubClient::listRepos(QString token, Abort abort)
{
    return readPages<Repo>(&m_http, std::move(token),
                           QStringLiteral("/user/repos?per_page=%1&sort=pushed&type=owner").arg(kPageSize), std::move(abort));
}

namespace {
QCoro::Task<Result<QList<Branch>>> notARepository()
{
    co_return Error{QStringLiteral("GitHub API error: not a repository name")};
}
} // namespace

GitHubClient::Read<QList<Branch>> GitHubClient::listBranches(QString token, QString fullName, Abort abort)
{
    const std::optional<QString> path = branchesPath(fullName);
    if (!path)
        return notARepository();
    return readPages<Branch>(&m_http, std::move(token), *path, std::move(abort));
}

} // namespace corvane
