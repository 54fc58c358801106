// Reading a list to its end: one loop for every provider's paging, with one set of caps. A list that reaches a cap,
// or whose paging breaks off (a cursor that repeats, a page that promises more and holds nothing), comes back
// marked `more`, so no view presents a part as the whole.
#pragma once

#include "providerhttp.h"

#include "core/offload.h"

#include <QJsonArray>

namespace corvane::paging {

// No list is followed past this many items or requests: a runaway cursor costs a bounded number of requests.
inline constexpr int kMaxItems = 2000;
inline constexpr int kMaxRequests = 20;

struct Caps {
    Caps() = default; // not an aggregate: see HttpRequest in host/net/http.h
    Caps(int items, int requests) : maxItems(items), maxRequests(requests) {}
    int maxItems = kMaxItems;
    int maxRequests = kMaxRequests;
};

// What one answer holds: its items, and the path and query of the next page (none: the list ends here).
struct Page {
    QJsonArray items;
    std::optional<QString> next;
    // The service names a next page the read may not follow (another origin): the list ends, holding more.
    bool moreElsewhere = false;
};

// How a service pages: from one accepted answer and the path it answered, that page; none when the answer holds
// no list at all.
using ReadPage = std::function<std::optional<Page>(const HttpResponse& answer, const QString& path)>;

// The items of a list member (or the answer itself when it is the list); none when the answer holds no list.
std::optional<QJsonArray> itemsOf(const QJsonValue& answer, const char* member);

// Vercel: the list in `member`, complete when `pagination.next` is null; the next page passes it back as
// `cursorParam` ("until" for deployments, "from" for projects).
ReadPage vercelPages(const char* member, const char* cursorParam);
// Render: a bare array of `{cursor, <kind>}` (older answers: the list in `member`); a full page of `limit` goes
// on from its last cursor.
ReadPage renderPages(int limit, const char* member = nullptr);
// Koyeb: the list in `member`, going on by `offset` while `has_next` says so or, where the answer gives `count`
// instead, while `offset + items < count`.
ReadPage koyebPages(const char* member);
// Resend: the list in `data`, going on after the last item's id while `has_more`.
ReadPage resendPages();
// GitHub: a bare array, going on by the `Link` header's rel="next" on `base`'s own origin (the token never follows
// a link elsewhere; such a list ends, holding more).
ReadPage linkPages(QUrl base);
// The address of the `rel="next"` entry of a `Link` header; none when there is no next page.
std::optional<QString> nextLink(const QByteArray& linkHeader);
// The path and query of a next-page address, only when it points at `base`'s own origin (scheme, host and port).
std::optional<QString> sameOriginPath(const QUrl& base, const QString& next);

// Logs read by time: the records in `member`, going on while the answer's `more` flag holds, from the start (and to
// the end) it names, passed back as `startParam`/`endParam`. `within` names the object holding the flag and the
// times (empty: the answer itself).
struct TimeWindow {
    const char* member;
    const char* within;
    const char* more;
    const char* nextStart;
    const char* nextEnd;
    const char* startParam;
    const char* endParam;
};
ReadPage windowPages(TimeWindow window);

struct JsonListing {
    QJsonArray items;
    bool more = false;
};

// Reads `firstPath` and the pages after it until the list ends or a cap is reached. An answer that holds no list
// fails as unreadable; any failed page fails the whole read (a list missing a page is no list).
QCoro::Task<Result<JsonListing>> readAll(ProviderHttp* http, QString token, QString firstPath, ReadPage readPage,
                                         FailureText failure, Abort abort = {}, Caps caps = {});

// The same, the items then read by `parse`.
template <class Item>
QCoro::Task<Result<Listed<Item>>> readAllParsed(ProviderHttp* http, QString token, QString firstPath, ReadPage readPage,
                                                FailureText failure, Abort abort, Caps caps, QList<Item> (*parse)(const QJsonArray&))
{
    Result<JsonListing> read = co_await readAll(http, std::move(token), std::move(firstPath), std::move(readPage),
                                                std::move(failure), std::move(abort), caps);
    if (!read)
        co_return read.error();
    // Moved, so the last copy of the answer's JSON goes on the pool.
    auto work = [parse, items = std::move(read.value().items)] { return parse(items); };
    QList<Item> records = co_await offload(std::move(work));
    co_return Listed<Item>(std::move(records), read.value().more);
}

// The same, each item then read as a record (`shape` first brings an item to the record's member names).
template <class Item>
QCoro::Task<Result<Listed<Item>>> readAllRecords(ProviderHttp* http, QString token, QString firstPath, ReadPage readPage,
                                                 FailureText failure, Abort abort = {}, Caps caps = {},
                                                 QJsonObject (*shape)(QJsonObject) = nullptr)
{
    Result<JsonListing> read = co_await readAll(http, std::move(token), std::move(firstPath), std::move(readPage),
                                                std::move(failure), std::move(abort), caps);
    if (!read)
        co_return read.error();
    auto work = [shape, listed = std::move(read.value().items)] {
        QJsonArray items = listed;
        if (shape)
            for (qsizetype i = 0; i < items.size(); ++i)
                if (items.at(i).isObject())
                    items.replace(i, shape(items.at(i).toObject()));
        return record::fromJson<QList<Item>>(items);
    };
    QList<Item> records = co_await offload(std::move(work));
    co_return Listed<Item>(std::move(records), read.value().more);
}

} // namespace corvane::paging
