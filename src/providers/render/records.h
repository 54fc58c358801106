// The Render records: the members the program reads, in Render's own names.
#pragma once

#include "core/query/records.h"

namespace corvane::render {

using record::field;

// Holds Render's answers as plain structs that compare by value. Each struct's fields() pairs a
// JSON name with a member, and the record templates read by that table, so a new member needs an
// entry there too. Some values sit either on the service or in this nested struct, depending on
// the answer's age; Service's accessors choose between the two places. Two structs are not filled
// by the table alone: the client stamps serviceId on deploys and builds custom domains by hand.
struct ServiceDetails {
    QString url; // public address; Render sends it with its scheme, older answers without
    QString plan;
    QString region;
    QString branch; // older answers only: Render keeps the branch on the service itself
    int numInstances = 0;
    QString healthCheckPath;
    bool operator==(const ServiceDetails&) const = default;
    static constexpr auto fields()
    {
        return std::tuple{field("url", &ServiceDetails::url),
                          field("plan", &ServiceDetails::plan),
                          field("region", &ServiceDetails::region),
                          field("branch", &ServiceDetails::branch),
                          field("numInstances", &ServiceDetails::numInstances),
                          field("healthCheckPath", &ServiceDetails::healthCheckPath)};
    }
};

// Read the branch, instance count and health check path through branchName(), instances() and
// healthCheck(), since the plain members may be empty while serviceDetails holds the value, or the
// reverse.
struct Service {
    QString id;
    QString name;
    QString type;
    QString suspended;      // "suspended" or "not_suspended"
    QStringList suspenders; // why: user, billing, admin, ...
    Instant updatedAt;
    QString autoDeploy;
    QString branch;
    QString repo;
    QString ownerId;
    QString dashboardUrl;
    int numInstances = 0;    // older answers; Render puts it in serviceDetails
    QString healthCheckPath; // likewise
    ServiceDetails serviceDetails;

    // An exact match: an empty or unknown text counts as not suspended, and the service is then
    // counted active.
    bool isSuspended() const { return suspended == u"suspended"; }
    // Only a billing suspension says anything about the account's quota.
    bool suspendedForBilling() const { return isSuspended() && suspenders.contains(QStringLiteral("billing")); }
    // Suspended by the user alone: a choice, not a fault.
    bool suspendedByUser() const
    {
        // all_of is true for an empty list, so the isEmpty test keeps a suspension without a
        // stated reason from passing as the user's choice. Suspenders "user" and "billing"
        // together give false.
        return isSuspended() && !suspenders.isEmpty() &&
               std::all_of(suspenders.cbegin(), suspenders.cend(), [](const QString& s) { return s == u"user"; });
    }
    // The service's own branch wins here, while the two accessors below prefer serviceDetails.
    QString branchName() const { return branch.isEmpty() ? serviceDetails.branch : branch; }
    // A count of 0 in serviceDetails is taken as not sent: 0 there and 2 on the service gives 2,
    // and 0 in both gives 0.
    int instances() const { return serviceDetails.numInstances > 0 ? serviceDetails.numInstances : numInstances; }
    QString healthCheck() const
    {
        // Empty when neither place holds a path.
        return serviceDetails.healthCheckPath.isEmpty() ? healthCheckPath : serviceDetails.healthCheckPath;
    }
    // Compares every member, serviceDetails included, so a change in any one of them makes two
    // records differ.
    bool operator==(const Service&) const = default;
    static constexpr auto fields()
    {
        return std::tuple{record::idField("id", &Service::id),
                          field("name", &Service::name),
                          field("type", &Service::type),
                          field("suspended", &Service::suspended),
                          field("suspenders", &Service::suspenders),
                          field("updatedAt", &Service::updatedAt),
                          field("autoDeploy", &Service::autoDeploy),
                          field("branch", &Service::branch),
                          field("repo", &Service::repo),
                          field("ownerId", &Service::ownerId),
                          field("dashboardUrl", &Service::dashboardUrl),
                          field("numInstances", &Service::numInstances),
                          field("healthCheckPath", &Service::healthCheckPath),
                          field("serviceDetails", &Service::serviceDetails)};
    }
};

// The hash and message of the deployed commit. shortRef cuts the id to 7 characters, and
// filterDeploys searches both members.
struct Commit {
    QString id;
    QString message;
    bool operator==(const Commit&) const = default;
    static constexpr auto fields() { return std::tuple{field("id", &Commit::id), field("message", &Commit::message)}; }
};

// One deploy with its status as Render words it; groupOf turns that into a group. Either time may
// lack a value: without createdAt the deploy sorts as oldest, and without either one durationText
// shows a dash.
struct Deploy {
    QString id;
    QString status;
    Instant createdAt;
    Instant finishedAt;
    // Empty for a deploy that came without a commit, so test it before reading; shortRef then
    // falls back to the deploy's id.
    std::optional<Commit> commit;
    QString serviceId; // always the service that was asked for
    bool operator==(const Deploy&) const = default;
    static constexpr auto fields()
    {
        return std::tuple{record::idField("id", &Deploy::id),      field("status", &Deploy::status),
                          field("createdAt", &Deploy::createdAt), field("finishedAt", &Deploy::finishedAt),
                          field("commit", &Deploy::commit),       field("serviceId", &Deploy::serviceId)};
    }
};

// A Render workspace, which belongs to a team or to a single user. RenderClient::getOwner hands
// out the first one listed.
struct Owner {
    QString id;
    QString name;
    QString email;
    QString type; // "team" or "user"
    // Any other type, an empty one included, counts as not a team.
    bool isTeam() const { return type == u"team"; }
    bool operator==(const Owner&) const = default;
    static constexpr auto fields()
    {
        return std::tuple{field("id", &Owner::id), field("name", &Owner::name), field("email", &Owner::email),
                          field("type", &Owner::type)};
    }
};

// One environment variable of a service. It has no id, so the key is what tells one from another.
struct EnvVar {
    QString key;
    QString value;
    bool operator==(const EnvVar&) const = default;
    static constexpr auto fields() { return std::tuple{field("key", &EnvVar::key), field("value", &EnvVar::value)}; }
};

// These names differ from those in Render's answer, which sends the domain as "name", the redirect
// as "redirectForName" and the check as "verificationStatus". customDomainsOf therefore fills the
// record by hand; reading an answer through fields() would leave those members at their defaults.
struct CustomDomain {
    QString id;
    QString domain;
    QString publicSuffix;
    QString redirectFor;
    // Set when the answered status is exactly "verified"; any other status, or none, leaves it
    // false.
    bool verified = false;
    Instant createdAt;
    bool operator==(const CustomDomain&) const = default;
    static constexpr auto fields()
    {
        return std::tuple{field("id", &CustomDomain::id),
                          field("domain", &CustomDomain::domain),
                          field("publicSuffix", &CustomDomain::publicSuffix),
                          field("redirectFor", &CustomDomain::redirectFor),
                          field("verified", &CustomDomain::verified),
                          field("createdAt", &CustomDomain::createdAt)};
    }
};

} // namespace corvane::render
