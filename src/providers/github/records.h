// The GitHub records: the members the program reads, in GitHub's own names.
#pragma once

#include "core/query/records.h"

#include <optional>

namespace corvane::github {

using record::field;

struct User {
    QString login;
    QString name; // may be null
    QString avatar_url;
    qint64 public_repos = 0;
    std::optional<qint64> total_private_repos; // only in the answer for the token's own, private profile
    bool operator==(const User&) const = default;
    static constexpr auto fields()
    {
        return std::tuple{field("login", &User::login), field("name", &User::name), field("avatar_url", &User::avatar_url),
                          field("public_repos", &User::public_repos),
                          field("total_private_repos", &User::total_private_repos)};
    }
};

struct Repo {
    QString id; // a number in GitHub's answers, kept as its decimal text
    QString name;
    QString full_name;
    bool private_ = false;
    QString html_url;
    QString language;
    QString default_branch;
    bool operator==(const Repo&) const = default;
    static constexpr auto fields()
    {
        return std::tuple{record::idField("id", &Repo::id),     field("name", &Repo::name),
                          field("full_name", &Repo::full_name), field("private", &Repo::private_),
                          field("html_url", &Repo::html_url),   field("language", &Repo::language),
                          field("default_branch", &Repo::default_branch)};
    }
};

struct Branch {
    QString name;
    bool protected_ = false;
    bool operator==(const Branch&) const = default;
    static constexpr auto fields() { return std::tuple{field("name", &Branch::name), field("protected", &Branch::protected_)}; }
};

} // namespace corvane::github
