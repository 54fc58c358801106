// The Vercel records: the members the program reads, in Vercel's own names. Everything else of an answer is
// dropped when it arrives, so nothing the API adds (secrets included) is ever kept or written to disk.
#pragma once

#include "core/query/records.h"

namespace corvane::vercel {

using record::field;

// The commit a deployment was built from, as whichever git provider names it.
struct CommitMeta {
    // There is one set of members for each git provider. The accessors below try them in the order
    // GitHub, GitLab, Bitbucket, so when two sets are filled the earlier one wins.
    QString githubCommitRef;
    QString githubCommitMessage;
    QString githubCommitOrg;
    QString githubCommitRepo;
    QString gitlabCommitRef;
    QString gitlabCommitMessage;
    QString gitlabProjectNamespace;
    QString gitlabProjectName;
    QString bitbucketCommitRef;
    QString bitbucketCommitMessage;
    QString bitbucketRepoOwner;
    QString bitbucketRepoName;
    bool operator==(const CommitMeta&) const = default;
    // Pairs each JSON key with its member. The texts are Vercel's names and must stay as they are
    // even if a member is renamed, and the compiler does not notice a text paired with the wrong
    // member. A new member needs a row here too: the defaulted equality picks it up by itself,
    // this tuple does not.
    static constexpr auto fields()
    {
        return std::tuple{field("githubCommitRef", &CommitMeta::githubCommitRef),
                          field("githubCommitMessage", &CommitMeta::githubCommitMessage),
                          field("githubCommitOrg", &CommitMeta::githubCommitOrg),
                          field("githubCommitRepo", &CommitMeta::githubCommitRepo),
                          field("gitlabCommitRef", &CommitMeta::gitlabCommitRef),
                          field("gitlabCommitMessage", &CommitMeta::gitlabCommitMessage),
                          field("gitlabProjectNamespace", &CommitMeta::gitlabProjectNamespace),
                          field("gitlabProjectName", &CommitMeta::gitlabProjectName),
                          field("bitbucketCommitRef", &CommitMeta::bitbucketCommitRef),
                          field("bitbucketCommitMessage", &CommitMeta::bitbucketCommitMessage),
                          field("bitbucketRepoOwner", &CommitMeta::bitbucketRepoOwner),
                          field("bitbucketRepoName", &CommitMeta::bitbucketRepoName)};
    }
    // Each accessor chooses for itself, so with mixed data the branch and the message can come
    // from different providers.
    QString ref() const { return first(githubCommitRef, gitlabCommitRef, bitbucketCommitRef); }
    // Empty when no provider gives a message; paletteItems then falls back to the deployment's
    // url.
    QString message() const { return first(githubCommitMessage, gitlabCommitMessage, bitbucketCommitMessage); }
    // "owner/repository" where the provider names both; empty otherwise.
    QString repoPath() const
    {
        // Owner and repository are taken as a pair and never mixed across providers. A GitHub
        // owner without a repository is passed over, and GitLab's "group" and "web" then give
        // "group/web". The pairs hold copies of the strings, which Qt shares until one is changed,
        // so the cost is small.
        for (const auto& [owner, repo] : {std::pair{githubCommitOrg, githubCommitRepo}, std::pair{gitlabProjectNamespace, gitlabProjectName},
                                          std::pair{bitbucketRepoOwner, bitbucketRepoName}})
            if (!owner.isEmpty() && !repo.isEmpty())
                return owner + QLatin1Char('/') + repo;
        return {};
    }

private:
    // The last text is returned without a test, so three empty texts give an empty result.
    static QString first(const QString& a, const QString& b, const QString& c) { return !a.isEmpty() ? a : !b.isEmpty() ? b : c; }
};

struct Creator {
    QString username;
    bool operator==(const Creator&) const = default;
    static constexpr auto fields() { return std::tuple{field("username", &Creator::username)}; }
};

// The same record serves the paged list and the latest deployments inside a Project, so a member
// added here is carried in both.
struct Deployment {
    // paletteItems puts "vercel-" before this to form the entry's id, so two deployments with one
    // uid would share an id.
    QString uid;
    // overviewFigures groups by this name and not by projectId, so deployments with equal names
    // are counted as one project.
    QString name;
    QString projectId; // the runtime logs are read per project
    QString url;
    // A deployment without a creation time still counts in the state and project figures but is
    // left out of the hourly activity.
    Instant createdAt;
    // Kept as Vercel's upper-case text and compared exactly. A state the program does not know is
    // thereby preserved and takes the fallback colour.
    QString readyState;
    // Optional, so that no target at all can be told from an empty text.
    std::optional<QString> target;
    CommitMeta meta;
    // The build time is readyAt minus buildingAt, in milliseconds: 1000 and 46000 make 45 seconds.
    // Both must be present for the average in overviewFigures.
    Instant buildingAt;
    Instant readyAt;
    QString inspectorUrl;
    // Optional, so that a missing version is not taken for version 0.
    std::optional<qint64> version;
    QString plan;
    std::optional<Creator> creator;
    bool operator==(const Deployment&) const = default;
    static constexpr auto fields()
    {
        return std::tuple{field("uid", &Deployment::uid),           field("name", &Deployment::name),
                          field("projectId", &Deployment::projectId),
                          field("url", &Deployment::url),           field("createdAt", &Deployment::createdAt),
                          field("readyState", &Deployment::readyState), field("target", &Deployment::target),
                          field("meta", &Deployment::meta),         field("buildingAt", &Deployment::buildingAt),
                          field("readyAt", &Deployment::readyAt),   field("inspectorUrl", &Deployment::inspectorUrl),
                          field("version", &Deployment::version),   field("plan", &Deployment::plan),
                          field("creator", &Deployment::creator)};
    }
};

// The deployments of the last 24 hours, counted page by page; a lower bound when the pages ran out first.
struct DayDeployments {
    // Passed on together with `lowerBound` by deploymentsToday; on its own this number may be too
    // small.
    int count = 0;
    // True when the real figure may be higher than `count`: 20 with this set reads "20+".
    bool lowerBound = false;
    bool operator==(const DayDeployments&) const = default;
    static constexpr auto fields()
    {
        return std::tuple{field("count", &DayDeployments::count), field("lowerBound", &DayDeployments::lowerBound)};
    }
};

// The held pages of the paged list and the cursor of the next one (Vercel's `pagination.next`, a number or a
// token; none once the list has ended).
struct DeploymentPages {
    // The page borders are kept, not one flat list. Equality sees them too: the same deployments
    // cut at other places compare as different.
    QList<QList<Deployment>> pages;
    // Text, because a token would not fit a number. An empty optional means there is no next page
    // to ask for.
    std::optional<QString> nextCursor;
    bool operator==(const DeploymentPages&) const = default;
    static constexpr auto fields()
    {
        // This field is spelled out instead of using field() because it needs its own way of
        // reading: a numeric cursor such as 1234 is held as the text "1234".
        return std::tuple{field("pages", &DeploymentPages::pages),
                          record::Field<DeploymentPages, std::optional<QString>>{"nextCursor", &DeploymentPages::nextCursor,
                                                                                 record::Read::NumberAsText}};
    }
};

struct BuildEvent {
    QString id;
    // A build event has no level of its own, unlike a RuntimeLog, so its severity has to be told
    // from this text.
    QString type;
    QString text;
    bool operator==(const BuildEvent&) const = default;
    static constexpr auto fields()
    {
        return std::tuple{field("id", &BuildEvent::id), field("type", &BuildEvent::type), field("text", &BuildEvent::text)};
    }
};

struct RuntimeLog {
    QString id;
    QString type;
    QString level; // "error", "warning", "info"
    Instant timestamp;
    QString message;
    // Optional, since an entry need not belong to a request; no status then differs from a status
    // of 0.
    std::optional<int> statusCode;
    bool operator==(const RuntimeLog&) const = default;
    static constexpr auto fields()
    {
        return std::tuple{field("id", &RuntimeLog::id), field("type", &RuntimeLog::type), field("level", &RuntimeLog::level),
                          field("timestamp", &RuntimeLog::timestamp), field("message", &RuntimeLog::message),
                          field("statusCode", &RuntimeLog::statusCode)};
    }
};

// A record with a single member, for answers that list aliases as objects. ProjectTarget::alias
// holds plain texts instead, so the two are not interchangeable.
struct Alias {
    QString alias;
    bool operator==(const Alias&) const = default;
    static constexpr auto fields() { return std::tuple{field("alias", &Alias::alias)}; }
};

// A project's repository; `type` says which members name it: github (org, repo, and `host` for a custom host),
// gitlab (projectNamespace, projectName, projectUrl), bitbucket (owner, slug).
struct ProjectLink {
    // Compared exactly in sourceText and sourceUrl. A type that is neither "gitlab" nor
    // "bitbucket" is read through org and repo, so a new provider with other members needs a
    // branch in both functions.
    QString type;
    QString org;
    QString repo;
    // Used for the address only when the type is "github-custom-host"; a host on another type is
    // ignored.
    QString host;
    QString projectNamespace;
    QString projectName;
    // sourceUrl returns this unchanged when it is an https address with a host. sourceText does
    // not look at it, so it cannot stand in for a missing projectName.
    QString projectUrl;
    QString owner;
    QString slug;
    bool operator==(const ProjectLink&) const = default;
    static constexpr auto fields()
    {
        return std::tuple{field("type", &ProjectLink::type),
                          field("org", &ProjectLink::org),
                          field("repo", &ProjectLink::repo),
                          field("host", &ProjectLink::host),
                          field("projectNamespace", &ProjectLink::projectNamespace),
                          field("projectName", &ProjectLink::projectName),
                          field("projectUrl", &ProjectLink::projectUrl),
                          field("owner", &ProjectLink::owner),
                          field("slug", &ProjectLink::slug)};
    }
};

struct ProjectTarget {
    // The order matters: productionChip shows the first alias.
    QStringList alias;
    bool operator==(const ProjectTarget&) const = default;
    static constexpr auto fields() { return std::tuple{field("alias", &ProjectTarget::alias)}; }
};

// `targets` is keyed by target name; the program reads which targets exist and the production one's aliases.
struct ProjectTargets {
    // Taken from the keys of a QJsonObject, which keeps them sorted, so two answers that list the
    // same targets in another order still compare equal.
    QStringList names;
    // Empty both when there is no production target and when its entry could not be read; `names`
    // tells the two apart.
    std::optional<ProjectTarget> production;
    bool operator==(const ProjectTargets&) const = default;

    // Written by hand because the keys are data here, not fixed member names that fields() could
    // list. A value that is not an object becomes an empty one, which leaves no names and no
    // production target.
    static ProjectTargets fromJsonValue(const QJsonValue& v)
    {
        const QJsonObject o = v.toObject();
        return {o.keys(), record::fromJson<std::optional<ProjectTarget>>(o.value(QLatin1String("production")))};
    }
    // The counterpart of fromJsonValue, which must read back what is written here. For targets
    // other than production just the name survives: "preview" and a production alias "a" become
    // {"preview": {}, "production": {"alias": ["a"]}}.
    QJsonValue toJsonValue() const
    {
        QJsonObject o;
        // Placeholders go in first for every name. The production entry has to follow, since a
        // later insert replaces the value under the same key.
        for (const QString& name : names)
            o.insert(name, QJsonObject());
        // A production entry that did not read stays unread in the stored copy (null, not an empty target).
        if (production)
            o.insert(QStringLiteral("production"), record::toJson(*production));
        else if (names.contains(QStringLiteral("production")))
            o.insert(QStringLiteral("production"), QJsonValue(QJsonValue::Null));
        return o;
    }
};

struct Project {
    QString id;
    // The one member filterProjects searches.
    QString name;
    // The key text, such as "nextjs", that frameworkColour looks up. Optional, because a project
    // can have no framework.
    std::optional<QString> framework;
    std::optional<QString> nodeVersion;
    // tallyProjects counts a project as linked when this is present, even if the link names no
    // repository; sourceText is then empty.
    std::optional<ProjectLink> link;
    // Not optional: a project without targets has an empty `names`, which productionChip tests
    // first.
    ProjectTargets targets;
    Instant updatedAt;
    QList<Deployment> latestDeployments;
    bool operator==(const Project&) const = default;
    static constexpr auto fields()
    {
        return std::tuple{field("id", &Project::id),
                          field("name", &Project::name),
                          field("framework", &Project::framework),
                          field("nodeVersion", &Project::nodeVersion),
                          field("link", &Project::link),
                          field("targets", &Project::targets),
                          field("updatedAt", &Project::updatedAt),
                          field("latestDeployments", &Project::latestDeployments)};
    }
};

struct Domain {
    QString name;
    std::optional<QString> gitBranch;
    // Starts as false, so a domain is not presented as verified unless the answer said so.
    bool verified = false;
    bool operator==(const Domain&) const = default;
    static constexpr auto fields()
    {
        return std::tuple{field("name", &Domain::name), field("gitBranch", &Domain::gitBranch),
                          field("verified", &Domain::verified)};
    }
};

// Holds the variable's value: its query is never written to disk.
struct EnvVar {
    QString id;
    QString key;
    // shownValue uses this for a `plain` variable alone. For other types the readable value comes
    // from a separate Revealed, so what arrives here must not be displayed as the value.
    QString value;
    // The mask depends on this text: anything but "plain" is hidden until revealed. A type the
    // program does not know is therefore masked and not shown.
    QString type;
    // A list, because one variable can apply to several targets at once.
    QStringList target;
    bool operator==(const EnvVar&) const = default;
    // `value` is listed like the other members, so a stored copy of this record would contain it.
    // Keeping it off the disk is up to the query that holds these records.
    static constexpr auto fields()
    {
        return std::tuple{field("id", &EnvVar::id),     field("key", &EnvVar::key),       field("value", &EnvVar::value),
                          field("type", &EnvVar::type), field("target", &EnvVar::target)};
    }
};

struct Webhook {
    QString id;
    QString url;
    // webhookChips shows the first three in this order and reduces the rest to a number.
    QStringList events;
    bool operator==(const Webhook&) const = default;
    static constexpr auto fields()
    {
        return std::tuple{field("id", &Webhook::id), field("url", &Webhook::url), field("events", &Webhook::events)};
    }
};

struct User {
    // Name, username and email are separate optionals, so code that shows the user has to be ready
    // for any of them to be missing.
    std::optional<QString> name;
    std::optional<QString> username;
    std::optional<QString> email;
    bool operator==(const User&) const = default;
    static constexpr auto fields()
    {
        return std::tuple{field("name", &User::name), field("username", &User::username), field("email", &User::email)};
    }
};

struct Team {
    QString id;
    QString name;
    QString slug;
    bool operator==(const Team&) const = default;
    static constexpr auto fields()
    {
        return std::tuple{field("id", &Team::id), field("name", &Team::name), field("slug", &Team::slug)};
    }
};

struct TeamMember {
    QString uid;
    // Optional, while `username` is not, so a display name needs a fallback such as the username.
    std::optional<QString> name;
    QString username;
    QString email;
    // Kept in Vercel's upper case: roleBadge tests for "OWNER" and "MEMBER" exactly and shows
    // other roles as they stand.
    QString role;
    bool operator==(const TeamMember&) const = default;
    static constexpr auto fields()
    {
        return std::tuple{field("uid", &TeamMember::uid),           field("name", &TeamMember::name),
                          field("username", &TeamMember::username), field("email", &TeamMember::email),
                          field("role", &TeamMember::role)};
    }
};

// `id` is a text or a number; `name` may be absent (the `slug` then names it).
struct GitNamespace {
    QString id;
    QString name;
    QString slug;
    QString provider;
    QString ownerType;
    bool operator==(const GitNamespace&) const = default;
    static constexpr auto fields()
    {
        // idField instead of field lets a numeric id be held as text, so the rest of the program
        // compares ids in one form. Plain field() is for members that arrive as their own type.
        return std::tuple{record::idField("id", &GitNamespace::id), field("name", &GitNamespace::name),
                          field("slug", &GitNamespace::slug), field("provider", &GitNamespace::provider),
                          field("ownerType", &GitNamespace::ownerType)};
    }
};

struct GitRepo {
    QString id;
    QString owner;
    QString name;
    QString slug;
    QString url;
    QString defaultBranch;
    bool operator==(const GitRepo&) const = default;
    static constexpr auto fields()
    {
        // As with GitNamespace, the id may arrive as a number or a text and is held as text.
        return std::tuple{record::idField("id", &GitRepo::id), field("owner", &GitRepo::owner), field("name", &GitRepo::name),
                          field("slug", &GitRepo::slug), field("url", &GitRepo::url),
                          field("defaultBranch", &GitRepo::defaultBranch)};
    }
};

} // namespace corvane::vercel
