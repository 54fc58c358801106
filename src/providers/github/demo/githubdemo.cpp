/*
 * Answers GitHub requests from JSON built in memory. GithubDemo::answer() looks the request up in
 * a route table, the table calls a handler, and the handler wraps the output of user(),
 * repositories() or branches() in a reply with status 200. The bodies are rebuilt on each call
 * from constants, so repeated reads give the same values and the account holds no state. When the
 * table has no answer, the request ends in demo::notFound().
 */
#include "githubdemo.h"

#include "demo/demoanswers.h"
#include "demo/routetable.h"

namespace corvane::github {

using demo::s;

namespace {
// The two counts are constants, not derived from repositories(), which lists eight entries, four
// of them private. total_private_repos is optional in github::User; it is present here, so the
// reader sees a private count too.
QJsonObject user()
{
    return QJsonObject{{s("login"), s("octo-team")}, {s("id"), 583231}, {s("name"), s("Octo Team")},
                                {s("avatar_url"), s("https://avatars.example/u/583231")}, {s("public_repos"), 14},
                                {s("total_private_repos"), 5}, {s("user_view_type"), s("private")}};
}

// One repository in the published shape, with every link and count the shape requires.
QJsonObject repository(const QString& name, bool priv, const char* language, const char* branch, int id)
{
    // A null `language` pointer becomes JSON null and is never passed to s(). The explicit
    // QString() turns each concatenation into a real string before it is stored as a JSON value.
    // The owner part of `full_name` equals the login in user(), so a filter by owner keeps these
    // repositories.
    QJsonObject repo{{s("id"), id}, {s("node_id"), s("R_kgDO")}, {s("name"), name},
                     {s("full_name"), QString(s("octo-team/") + name)}, {s("private"), priv},
                     {s("html_url"), QString(s("https://github.com/octo-team/") + name)},
                     {s("language"), language ? QJsonValue(s(language)) : QJsonValue(QJsonValue::Null)},
                     {s("default_branch"), s(branch)}, {s("fork"), false}};
    const QString api = s("https://api.github.com/repos/octo-team/") + name;
    // Each word gives one key and one address: "tags" becomes `tags_url`, holding `api` followed
    // by "/tags".
    for (const char* link : {"archive", "assignees", "blobs", "branches", "collaborators", "comments", "commits", "compare",
                             "contents", "contributors", "deployments", "downloads", "events", "forks", "git_commits",
                             "git_refs", "git_tags", "hooks", "issue_comment", "issue_events", "issues", "keys", "labels",
                             "languages", "merges", "milestones", "notifications", "pulls", "releases", "stargazers",
                             "statuses", "subscribers", "subscription", "tags", "teams", "trees"})
        repo.insert(QString(s(link) + s("_url")), QString(api + s("/") + s(link)));
    repo.insert(s("url"), api);
    repo.insert(s("clone_url"), QString(s("https://github.com/octo-team/") + name + s(".git")));
    repo.insert(s("git_url"), QString(s("git://github.com/octo-team/") + name + s(".git")));
    repo.insert(s("ssh_url"), QString(s("git@github.com:octo-team/") + name + s(".git")));
    repo.insert(s("svn_url"), QString(s("https://github.com/octo-team/") + name));
    for (const char* flag : {"archived", "disabled"})
        repo.insert(s(flag), false);
    for (const char* flag : {"has_downloads", "has_issues", "has_pages", "has_projects", "has_wiki"})
        repo.insert(s(flag), true);
    // All eight counts of one repository share a number from 0 to 39 that depends on `id` alone.
    // For id 700100 it is 700101 * 7 = 4900707, and modulo 40 that is 27; the next id gives 34 and
    // the one after wraps round to 1.
    for (const char* count : {"forks", "forks_count", "open_issues", "open_issues_count", "size", "stargazers_count",
                              "watchers", "watchers_count"})
        repo.insert(s(count), ((id + 1) * 7) % 40);
    // These keys are present with a null value, which a reader can tell apart from a missing key.
    for (const char* none : {"description", "homepage", "license", "mirror_url"})
        repo.insert(s(none), QJsonValue::Null);
    for (const char* time : {"created_at", "pushed_at", "updated_at"})
        repo.insert(s(time), s("2026-11-02T09:14:00Z"));
    repo.insert(s("owner"), QJsonObject{{s("login"), s("octo-team")}, {s("id"), 583231}, {s("type"), s("Organization")}});
    return repo;
}

QJsonArray repositories()
{
    struct R { const char* name; bool priv; const char* language; const char* branch; };
    // Among the rows are one without a language, two whose default branch is not "main" and one
    // with a long name.
    const R repos[] = {{"web-app", false, "TypeScript", "main"},         {"api-gateway", true, "Go", "main"},
                       {"infra", true, "HCL", "trunk"},                  {"docs", false, "MDX", "main"},
                       {"design-tokens", false, nullptr, "main"},        {"billing-service", true, "Rust", "develop"},
                       {"mobile-app", false, "Kotlin", "main"},          {"data-pipeline-with-a-rather-long-name", true, "Python", "main"}};
    QJsonArray list;
    // Ids follow the order of the table, 700100 to 700107. A row inserted in the middle shifts the
    // ids of those after it, and their counts with them.
    int id = 700100;
    for (const R& r : repos)
        list.append(repository(s(r.name), r.priv, r.language, r.branch, id++));
    return list;
}

// One list serves whichever repository is asked for, and its entries share a single commit.
QJsonArray branches()
{
    QJsonArray list;
    const std::pair<const char*, bool> branches[] = {{"main", true}, {"release/2.4", true}, {"feat/search", false},
                                                     {"fix/login-redirect", false}, {"chore/deps", false}, {"dependabot/npm/vite-5.4.2", false}};
    for (const auto& [name, protectedBranch] : branches)
        list.append(QJsonObject{{s("name"), s(name)}, {s("protected"), protectedBranch},
                                {s("commit"), QJsonObject{{s("sha"), s("6dcb09b5b57875f334f61aebed695e2e4193db5e")},
                                                          {s("url"), s("https://api.github.com/repos/octo-team/web-app/commits/6dcb09b")}}}});
    return list;
}


// Read only: the token's user, the user's own repositories (the published repository shape, trimmed) and branches.
class GithubDemo final : public demo::DemoAccount {
public:
    QString host() const override { return s("api.github.com"); }
    HttpResponse answer(const HttpRequest& request, qint64 nowMs) override
    {
        // Built once, at the first call, and shared by all instances: it holds member pointers,
        // and the account to call them on is passed in with each request.
        static const demo::RouteTable<GithubDemo> routes{
            {"GET", "/user", &GithubDemo::userRead},
            {"GET", "/user/repos", &GithubDemo::repositoriesRead},
            {"GET", "/repos/**", &GithubDemo::branchesRead},
            {"GET", "/**", &GithubDemo::unknown},
        };
        const std::optional<HttpResponse> answer = routes.answer(*this, request, nowMs);
        return answer ? *answer : demo::notFound(request.url);
    }

private:
    HttpResponse userRead(const demo::Call& call) { return demo::reply(200, user(), call.url()); }
    // The query string is not read, so a page number or page size does not change the list.
    HttpResponse repositoriesRead(const demo::Call& call) { return demo::reply(200, repositories(), call.url()); }
    HttpResponse branchesRead(const demo::Call& call)
    {
        // The route lets through anything below /repos/, so the ending decides.
        // "/repos/octo-team/web-app/branches" gets the list, while "/repos/octo-team/web-app" gets
        // an empty object, still with status 200. path() leaves out the query, so "?per_page=100"
        // does not spoil the match.
        return call.url().path().endsWith(u"/branches") ? demo::reply(200, branches(), call.url()) : unknown(call);
    }
    // An address the account does not have answers an empty object, as the example reads always have.
    HttpResponse unknown(const demo::Call& call) { return demo::reply(200, QJsonObject{}, call.url()); }
};
} // namespace

std::unique_ptr<demo::DemoAccount> demoAccount(demo::DemoWorld& world)
{
    // The answers neither read nor change the shared demo world.
    Q_UNUSED(world);
    return std::make_unique<GithubDemo>();
}

} // namespace corvane::github
