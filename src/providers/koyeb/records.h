// The Koyeb records: the members the program reads, in Koyeb's own names.
#pragma once

#include "core/query/records.h"

namespace corvane::koyeb {

using record::field;

struct App {
    QString id;
    QString name;
    QString status;
    Instant updated_at;
    bool operator==(const App&) const = default;
    static constexpr auto fields()
    {
        return std::tuple{record::idField("id", &App::id), field("name", &App::name), field("status", &App::status),
                          field("updated_at", &App::updated_at)};
    }
};

struct Service {
    QString id;
    QString name;
    std::optional<QString> type;
    QString status;
    QString app_id;
    Instant updated_at;
    bool operator==(const Service&) const = default;
    static constexpr auto fields()
    {
        return std::tuple{record::idField("id", &Service::id), field("name", &Service::name), field("type", &Service::type),
                          field("status", &Service::status),   field("app_id", &Service::app_id),
                          field("updated_at", &Service::updated_at)};
    }
};

} // namespace corvane::koyeb
