// The Koyeb records: the members the program reads, in Koyeb's own names. Everything else of an answer is dropped
// when it arrives, so a secret's `value` or a registry password is never kept, cached or written to disk.
#pragma once

#include "core/query/records.h"

namespace corvane::koyeb {

using record::field;
using record::idField;

// The pattern for every record here: fields() ties each JSON name to its member. A new member
// needs an entry there to be read, while the defaulted comparison picks it up by itself.
struct App {
    QString id;
    QString name;
    QString status;
    Instant updated_at;
    bool operator==(const App&) const = default;
    static constexpr auto fields()
    {
        return std::tuple{idField("id", &App::id), field("name", &App::name), field("status", &App::status),
                          field("updated_at", &App::updated_at)};
    }
};

// A service as the list shows it. `app_id` matches App::id, which is how the overview groups
// services by app.
struct Service {
    QString id;
    QString name;
    // May be absent; typeLabel() shows an absent and an empty type alike, as "Web Service".
    std::optional<QString> type;
    QString status;
    QString app_id;
    Instant updated_at;
    QString active_deployment_id;
    bool operator==(const Service&) const = default;
    static constexpr auto fields()
    {
        return std::tuple{idField("id", &Service::id),         field("name", &Service::name),
                          field("type", &Service::type),       field("status", &Service::status),
                          field("app_id", &Service::app_id),   field("updated_at", &Service::updated_at),
                          field("active_deployment_id", &Service::active_deployment_id)};
    }
};

// Declared ahead of ServiceDetail, whose std::optional needs the complete type.
struct Scaling {
    qint64 min = 0;
    qint64 max = 0;
    bool operator==(const Scaling&) const = default;
    static constexpr auto fields() { return std::tuple{field("min", &Scaling::min), field("max", &Scaling::max)}; }
};

// One service with what its running deployment says: the port, the scaling and the regions live on the
// deployment's definition, not on the service.
struct ServiceDetail {
    QString id;
    QString name;
    std::optional<QString> type;
    QString status;
    QString version;
    QString app_id;
    QString active_deployment_id;
    // Port and scaling are optional so that "not known" differs from a real 0: an empty `scalings`
    // is not the same as a minimum and maximum of 0.
    std::optional<qint64> port;
    std::optional<Scaling> scalings;
    QStringList regions;
    bool operator==(const ServiceDetail&) const = default;
    static constexpr auto fields()
    {
        // The names are flat, although port, scaling and regions sit deeper in Koyeb's deployment
        // answer. serviceDetail() joins the two answers into this shape first.
        return std::tuple{idField("id", &ServiceDetail::id),
                          field("name", &ServiceDetail::name),
                          field("type", &ServiceDetail::type),
                          field("status", &ServiceDetail::status),
                          idField("version", &ServiceDetail::version),
                          field("app_id", &ServiceDetail::app_id),
                          field("active_deployment_id", &ServiceDetail::active_deployment_id),
                          field("port", &ServiceDetail::port),
                          field("scalings", &ServiceDetail::scalings),
                          field("regions", &ServiceDetail::regions)};
    }
};

// The commit of a deployment, in one shape for both places it can appear in.
struct Git {
    QString sha;
    QString message;
    QString branch;
    bool operator==(const Git&) const = default;
    static constexpr auto fields()
    {
        return std::tuple{field("sha", &Git::sha), field("message", &Git::message), field("branch", &Git::branch)};
    }
};

// Exists only to mirror one level of nesting: a sha at `trigger.git.sha` in the metadata lands in
// `metadata.trigger.git.sha`.
struct Trigger {
    Git git;
    bool operator==(const Trigger&) const = default;
    static constexpr auto fields() { return std::tuple{field("git", &Trigger::git)}; }
};

// Koyeb puts the commit under `trigger.git`; `git` is read too for older answers.
struct DeploymentMetadata {
    // The two commits are kept side by side and not merged here, so a reader has to choose between
    // them and handle either being empty.
    Trigger trigger;
    Git git;
    bool operator==(const DeploymentMetadata&) const = default;
    static constexpr auto fields()
    {
        return std::tuple{field("trigger", &DeploymentMetadata::trigger), field("git", &DeploymentMetadata::git)};
    }
};

// Used for both the deployments of one service and the list across services; `service_id` tells
// the latter apart.
struct Deployment {
    QString id;
    QString service_id;
    QString status;
    QString version;
    Instant created_at;
    Instant succeeded_at;
    Instant terminated_at;
    DeploymentMetadata metadata;
    bool operator==(const Deployment&) const = default;
    static constexpr auto fields()
    {
        // `version` goes through idField like `id`, as it does in ServiceDetail, and not through
        // field like the other texts.
        return std::tuple{idField("id", &Deployment::id),
                          field("service_id", &Deployment::service_id),
                          field("status", &Deployment::status),
                          idField("version", &Deployment::version),
                          field("created_at", &Deployment::created_at),
                          field("succeeded_at", &Deployment::succeeded_at),
                          field("terminated_at", &Deployment::terminated_at),
                          field("metadata", &Deployment::metadata)};
    }
};

struct Instance {
    QString id;
    QString region;
    QString status;
    bool operator==(const Instance&) const = default;
    static constexpr auto fields()
    {
        return std::tuple{idField("id", &Instance::id), field("region", &Instance::region), field("status", &Instance::status)};
    }
};

// `app_id` names the app the domain belongs to, which matters when domains are read for the whole
// organisation.
struct Domain {
    QString id;
    QString name;
    QString type;
    QString status;
    QString app_id;
    bool operator==(const Domain&) const = default;
    static constexpr auto fields()
    {
        return std::tuple{idField("id", &Domain::id), field("name", &Domain::name), field("type", &Domain::type),
                          field("status", &Domain::status), field("app_id", &Domain::app_id)};
    }
};

// Never the value: the allow-list leaves it out.
struct Secret {
    QString id;
    QString name;
    QString type;
    Instant updated_at;
    bool operator==(const Secret&) const = default;
    static constexpr auto fields()
    {
        // This list is the barrier: a value would get into the record only with both a member and
        // an entry here. A secret being created travels in NewSecret instead, which is not a
        // record.
        return std::tuple{idField("id", &Secret::id), field("name", &Secret::name), field("type", &Secret::type),
                          field("updated_at", &Secret::updated_at)};
    }
};

// Plain texts throughout; `status` and `scope` are kept as Koyeb sends them, so a word new to the
// program is still read.
struct Region {
    QString id;
    QString name;
    QString status;
    QString scope;
    bool operator==(const Region&) const = default;
    static constexpr auto fields()
    {
        return std::tuple{idField("id", &Region::id), field("name", &Region::name), field("status", &Region::status),
                          field("scope", &Region::scope)};
    }
};

} // namespace corvane::koyeb
