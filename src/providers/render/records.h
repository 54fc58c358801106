// The Render records: the members the program reads, in Render's own names.
#pragma once

#include "core/query/records.h"

namespace corvane::render {

using record::field;

struct ServiceDetails {
    QString url; // public host name, without scheme
    QString plan;
    QString branch;
    bool operator==(const ServiceDetails&) const = default;
    static constexpr auto fields()
    {
        return std::tuple{field("url", &ServiceDetails::url), field("plan", &ServiceDetails::plan),
                          field("branch", &ServiceDetails::branch)};
    }
};

struct Service {
    QString id;
    QString name;
    QString type;
    QString suspended; // "suspended" when suspended
    Instant updatedAt;
    QString autoDeploy;
    int numInstances = 0;
    QString healthCheckPath;
    ServiceDetails serviceDetails;
    bool isSuspended() const { return suspended == u"suspended"; }
    bool operator==(const Service&) const = default;
    static constexpr auto fields()
    {
        return std::tuple{record::idField("id", &Service::id),      field("name", &Service::name),
                          field("type", &Service::type),            field("suspended", &Service::suspended),
                          field("updatedAt", &Service::updatedAt),  field("autoDeploy", &Service::autoDeploy),
                          field("numInstances", &Service::numInstances), field("healthCheckPath", &Service::healthCheckPath),
                          field("serviceDetails", &Service::serviceDetails)};
    }
};

} // namespace corvane::render
