/*
 * Turns repository and user records into the rows and texts the page shows, with no state and no
 * requests. The Repos tab narrows its list by owner first and by filter text second, and its row
 * painter asks for the details of one repository at a time.
 */
#include "repos.h"

namespace corvane::github {

QList<Repo> filterRepos(const QList<Repo>& repos, const QString& filter)
{
    if (filter.trimmed().isEmpty())
        return repos;
    QList<Repo> out;
    for (const Repo& r : repos)
        if (r.name.contains(filter, Qt::CaseInsensitive) || r.full_name.contains(filter, Qt::CaseInsensitive))
            out.append(r);
    return out;
}

bool ownedBy(const Repo& repo, const QString& login)
{
    // Without the login check, a record with an empty `full_name` would count as owned while the
    // login is still unknown.
    return !login.isEmpty() && repo.full_name.section(QLatin1Char('/'), 0, 0).compare(login, Qt::CaseInsensitive) == 0;
}

QList<Repo> onlyOwnedBy(const QList<Repo>& repos, const QString& login)
{
    QList<Repo> out;
    for (const Repo& r : repos)
        if (ownedBy(r, login))
            out.append(r);
    return out;
}

QString emptyReposText(const QString& filter)
{
    return filter.isEmpty() ? QStringLiteral("No repositories") : QStringLiteral("No repos match");
}

QString displayName(const User& user) { return user.name.isEmpty() ? user.login : user.name; }

QStringList repoCounts(const User& user)
{
    QStringList out{QString::number(user.public_repos) + QStringLiteral(" public repos")};
    // Absent and zero differ: no value adds nothing, while 0 adds "0 private repos".
    if (user.total_private_repos)
        out.append(QString::number(*user.total_private_repos) + QStringLiteral(" private repos"));
    return out;
}

QList<RepoDetail> repoDetails(const Repo& repo)
{
    QList<RepoDetail> out;
    if (!repo.language.isEmpty())
        out.append(RepoDetail{repo.language, false});
    out.append(repo.private_ ? RepoDetail{QStringLiteral("Private"), true} : RepoDetail{QStringLiteral("Public"), false});
    // Last in the list, so it is the first to go when a narrow row runs out of room.
    out.append(RepoDetail{repo.default_branch, false});
    return out;
}

} // namespace corvane::github
