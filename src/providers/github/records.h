// The GitHub records: the members the program reads, in GitHub's own names.
#pragma once

#include "core/query/records.h"

namespace corvane::github {

using record::field;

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

} // namespace corvane::github
