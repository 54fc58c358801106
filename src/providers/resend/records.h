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
    Instant created_at; // "2023-04-03 22:13:42.674981+00" as Resend writes it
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

// The list never carries the key's secret, and this record has no place for one.
struct ApiKey {
    QString id;
    QString name;
    Instant created_at;
    bool operator==(const ApiKey&) const = default;
    static constexpr auto fields()
    {
        return std::tuple{record::idField("id", &ApiKey::id), field("name", &ApiKey::name),
                          field("created_at", &ApiKey::created_at)};
    }
};

// An audience or, where the account has them, a segment (audiences are deprecated). Neither list gives a member
// count today: it stays absent rather than reading as 0.
struct Audience {
    QString id;
    QString name;
    std::optional<qint64> member_count;
    Instant created_at;
    bool operator==(const Audience&) const = default;
    static constexpr auto fields()
    {
        return std::tuple{record::idField("id", &Audience::id), field("name", &Audience::name),
                          field("member_count", &Audience::member_count), field("created_at", &Audience::created_at)};
    }
};

// Today's sending totals: from the account's metrics, or counted from the e-mails sent since local midnight.
struct TodayTotals {
    qint64 sent = 0;
    qint64 delivered = 0;
    qint64 opened = 0;
    qint64 bounced = 0;
    bool counted = false;  // counted from the e-mail list, not read from the metrics
    bool capped = false;   // the count stopped at its bound before reaching midnight
    bool operator==(const TodayTotals&) const = default;
    static constexpr auto fields()
    {
        return std::tuple{field("sent", &TodayTotals::sent), field("delivered", &TodayTotals::delivered),
                          field("opened", &TodayTotals::opened), field("bounced", &TodayTotals::bounced),
                          field("counted", &TodayTotals::counted), field("capped", &TodayTotals::capped)};
    }
};

// One page of the e-mail list and whether more follow.
struct EmailPage {
    QList<Email> data;
    bool has_more = false;
    bool operator==(const EmailPage&) const = default;
    static constexpr auto fields()
    {
        return std::tuple{field("data", &EmailPage::data), field("has_more", &EmailPage::has_more)};
    }
};

} // namespace corvane::resend
