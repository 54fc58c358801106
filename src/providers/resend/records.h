// The Resend records: the members the program reads, in Resend's own names.
#pragma once

#include "core/query/records.h"

namespace corvane::resend {

using record::field;

struct Email {
    QString id;
    QString from;
    QStringList to; // a single address text reads as a list of one
    QString subject;
    QString last_event;
    Instant created_at;
    bool operator==(const Email&) const = default;
    static constexpr auto fields()
    {
        return std::tuple{record::idField("id", &Email::id), field("from", &Email::from), field("to", &Email::to),
                          field("subject", &Email::subject), field("last_event", &Email::last_event),
                          field("created_at", &Email::created_at)};
    }
};

struct Domain {
    QString id;
    QString name;
    QString status;
    std::optional<QString> region;
    Instant created_at;
    bool operator==(const Domain&) const = default;
    static constexpr auto fields()
    {
        return std::tuple{record::idField("id", &Domain::id), field("name", &Domain::name), field("status", &Domain::status),
                          field("region", &Domain::region), field("created_at", &Domain::created_at)};
    }
};

struct Audience {
    QString id;
    QString name;
    qint64 member_count = 0;
    Instant created_at;
    bool operator==(const Audience&) const = default;
    static constexpr auto fields()
    {
        return std::tuple{record::idField("id", &Audience::id), field("name", &Audience::name),
                          field("member_count", &Audience::member_count), field("created_at", &Audience::created_at)};
    }
};

} // namespace corvane::resend
