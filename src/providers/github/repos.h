// What the GitHub page shows, as plain functions of the records.
#pragma once

#include "records.h"

namespace corvane::github {

// All repositories while the filter holds only blanks; else those whose `name` or `full_name` holds the filter
// as typed (blanks included), ignoring case.
QList<Repo> filterRepos(const QList<Repo>& repos, const QString& filter);

// "No repos match" while the filter box holds any text, else "No repositories".
QString emptyReposText(const QString& filter);
// The repositories the user owns (their own account's, by the owner in `full_name`), for "Míos"; the list holds those
// of the user's organisations and collaborations too.
bool ownedBy(const Repo& repo, const QString& login);
QList<Repo> onlyOwnedBy(const QList<Repo>& repos, const QString& login);

// The user's `name`, or the login when there is none.
QString displayName(const User& user);
// "12 public repos" and, only when the answer has the private count, "3 private repos".
QStringList repoCounts(const User& user);

// The line under a repository's name: the language when there is one, the visibility, the default branch.
struct RepoDetail {
    QString text;
    bool warning = false; // "Private" stands out
};
QList<RepoDetail> repoDetails(const Repo& repo);

} // namespace corvane::github
