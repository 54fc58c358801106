/*
 * Walks a list page by page: readAll asks for a path, a ReadPage turns the answer into items and
 * perhaps a next path, and the loop goes on until no path is named or a limit is met. The cursor,
 * offset and time readers build the next path by rewriting one parameter or two of the path just
 * answered, so its other parameters survive. The link reader takes an address from a header and
 * cuts it down to a path below the base. A reader that returns no Page fails the whole read, while
 * a Page without `next` ends it.
 */
#include "paging.h"

#include "core/offload.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QUrlQuery>

namespace corvane::paging {

std::optional<QJsonArray> itemsOf(const QJsonValue& answer, const char* member)
{
    if (answer.isArray())
        return answer.toArray();
    // On anything but an object, toObject() gives an empty one, so null or text ends as "no list".
    // An empty array is still a list and comes back engaged, which keeps "nothing there" apart
    // from "unreadable".
    const QJsonValue inner = answer.toObject().value(QLatin1String(member));
    if (inner.isArray())
        return inner.toArray();
    return std::nullopt;
}

namespace {

// A query parameter's value in a path and query; empty when absent.
QString paramOf(const QString& pathAndQuery, const QString& name)
{
    const qsizetype mark = pathAndQuery.indexOf(QLatin1Char('?'));
    if (mark < 0)
        return {};
    return QUrlQuery(pathAndQuery.mid(mark + 1)).queryItemValue(name, QUrl::FullyDecoded);
}

// A cursor as text: a string as it is, a whole number without a fraction; none for null or anything else.
std::optional<QString> cursorText(const QJsonValue& v)
{
    if (v.isString() && !v.toString().isEmpty())
        return v.toString();
    // Going through an integer keeps every digit: as a double, 1700000000000 would be printed as
    // 1.7e+12.
    if (const auto n = record::readInteger(v))
        return QString::number(*n);
    return std::nullopt;
}

} // namespace

ReadPage vercelPages(const char* member, const char* cursorParam)
{
    // `member` is held as a bare pointer and read at each page, so it must outlive the reader, as
    // a string literal does; `cursorParam` is copied.
    return [member, param = QString::fromLatin1(cursorParam)](const HttpResponse& r, const QString& path) -> std::optional<Page> {
        const QJsonValue answer = r.json();
        auto items = itemsOf(answer, member);
        if (!items)
            return std::nullopt;
        Page page{std::move(*items), std::nullopt};
        const QJsonValue next = answer.toObject().value(QLatin1String("pagination")).toObject().value(QLatin1String("next"));
        // With `until` as the parameter, a cursor of 800 turns "/x?limit=20&until=900" into
        // "/x?limit=20&until=800".
        if (const auto cursor = cursorText(next))
            page.next = http::withParam(path, param, *cursor);
        return page;
    };
}

ReadPage renderPages(int limit, const char* member)
{
    return [limit, member](const HttpResponse& r, const QString& path) -> std::optional<Page> {
        const QJsonValue answer = r.json();
        if (!answer.isArray()) {
            // An older answer holding its list in a member: one page, complete.
            auto items = member ? itemsOf(answer, member) : std::nullopt;
            if (!items)
                return std::nullopt;
            return Page{std::move(*items), std::nullopt};
        }
        Page page{answer.toArray(), std::nullopt};
        // `limit` has to match the page size the path asks for. With 20, a page of 19 ends the
        // list; a page of exactly 20 costs one more request, and an empty page after it ends the
        // list as complete.
        if (page.items.size() >= limit) {
            const QString cursor = page.items.last().toObject().value(QLatin1String("cursor")).toString();
            if (!cursor.isEmpty())
                page.next = http::withParam(path, QStringLiteral("cursor"), cursor);
        }
        return page;
    };
}

ReadPage koyebPages(const char* member)
{
    return [member](const HttpResponse& r, const QString& path) -> std::optional<Page> {
        const QJsonValue answer = r.json();
        auto items = itemsOf(answer, member);
        if (!items)
            return std::nullopt;
        Page page{std::move(*items), std::nullopt};
        const QJsonObject o = answer.toObject();
        // Without an offset in the path the text is empty and reads as 0, which is right for the
        // first page.
        const qint64 offset = paramOf(path, QStringLiteral("offset")).toLongLong();
        const qint64 reached = offset + page.items.size();
        const QJsonValue hasNext = o.value(QLatin1String("has_next"));
        const std::optional<qint64> count = record::readInteger(o.value(QLatin1String("count")));
        // A boolean `has_next` wins over `count`. With only a count of 170, 50 items at offset 100
        // reach 150 and go on from there; the next 20 reach 170 and stop.
        const bool more = hasNext.isBool() ? hasNext.toBool() : (count && reached < *count);
        if (more)
            page.next = http::withParam(path, QStringLiteral("offset"), QString::number(reached));
        return page;
    };
}

ReadPage resendPages()
{
    return [](const HttpResponse& r, const QString& path) -> std::optional<Page> {
        const QJsonValue answer = r.json();
        auto items = itemsOf(answer, "data");
        if (!items)
            return std::nullopt;
        Page page{std::move(*items), std::nullopt};
        // last() needs a non-empty array, hence the test before it.
        const QString last = page.items.isEmpty() ? QString() : page.items.last().toObject().value(QLatin1String("id")).toString();
        if (answer.toObject().value(QLatin1String("has_more")).toBool() && !last.isEmpty())
            page.next = http::withParam(path, QStringLiteral("after"), last);
        return page;
    };
}

ReadPage windowPages(TimeWindow w)
{
    return [w](const HttpResponse& r, const QString& path) -> std::optional<Page> {
        const QJsonObject o = r.json().toObject();
        const QJsonValue list = o.value(QLatin1String(w.member));
        if (!list.isArray())
            return std::nullopt;
        Page page{list.toArray(), std::nullopt};
        // `within` must not be null: its first character is read to choose between the inner
        // object and the answer.
        const QJsonObject more = *w.within ? o.value(QLatin1String(w.within)).toObject() : o;
        const QString start = more.value(QLatin1String(w.nextStart)).toString();
        if (more.value(QLatin1String(w.more)).toBool() && !start.isEmpty()) {
            QString next = http::withParam(path, QLatin1String(w.startParam), start);
            const QString end = more.value(QLatin1String(w.nextEnd)).toString();
            // Set on top of the new start, so both travel together; when no end is named, the one
            // already in the path stays.
            if (!end.isEmpty())
                next = http::withParam(next, QLatin1String(w.endParam), end);
            page.next = next;
        }
        return page;
    };
}

std::optional<QString> nextLink(const QByteArray& linkHeader)
{
    // <address>; rel="next", <address>; rel="last" — a rel may hold several names.
    static const QRegularExpression kEntry(QStringLiteral("<([^>]*)>([^<]*)"));
    static const QRegularExpression kRel(QStringLiteral("rel\\s*=\\s*\"?([^\";,]*)\"?"), QRegularExpression::CaseInsensitiveOption);
    // The cap bounds the matching work, however long the header is.
    const QString text = QString::fromLatin1(linkHeader.left(8192));
    for (auto it = kEntry.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch entry = it.next();
        const QRegularExpressionMatch rel = kRel.match(entry.captured(2));
        if (rel.hasMatch() && rel.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(QStringLiteral("next"), Qt::CaseInsensitive))
            return entry.captured(1).trimmed();
    }
    return std::nullopt;
}

std::optional<QString> sameOriginPath(const QUrl& base, const QString& next)
{
    const QUrl url = base.resolved(QUrl(next, QUrl::StrictMode));
    if (!url.isValid() || url.scheme().compare(base.scheme(), Qt::CaseInsensitive) != 0 || url.host() != base.host() ||
        url.port(443) != base.port(443) || !url.userInfo().isEmpty())
        return std::nullopt;
    QString path = url.path(QUrl::FullyEncoded);
    // ProviderHttp::url() puts the base's path in front again, so it is taken off here. With a
    // base path of "/api/v3/", the link "/api/v3/items?page=2" becomes "/items?page=2". The slash
    // added in the comparison keeps "/api/v30/items" from passing as a match.
    const QString prefix = base.path(QUrl::FullyEncoded).chopped(base.path().endsWith(QLatin1Char('/')) ? 1 : 0);
    if (!prefix.isEmpty()) {
        if (!path.startsWith(prefix + QLatin1Char('/')))
            return std::nullopt;
        path = path.mid(prefix.size());
    }
    if (!path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    return url.hasQuery() ? path + QLatin1Char('?') + url.query(QUrl::FullyEncoded) : path;
}

ReadPage linkPages(QUrl base)
{
    return [base = std::move(base)](const HttpResponse& r, const QString&) -> std::optional<Page> {
        const QJsonValue answer = r.json();
        if (!answer.isArray())
            return std::nullopt;
        Page page{answer.toArray(), std::nullopt};
        if (const auto next = nextLink(r.header("link"))) {
            page.next = sameOriginPath(base, *next);
            // A link that was refused must not look like the end of the list, so it is reported
            // separately from a missing one.
            page.moreElsewhere = !page.next;
        }
        return page;
    };
}

// Named, not anonymous: the offloaded coroutine that carries it is a template the header defines.
namespace assembly {
// One page read into the listing so far. The items are copied on the pool, and the page's JSON is freed there: a page
// of thousands costs the window's thread nothing.
struct PageRead {
    JsonListing listing;
    std::optional<QString> next;
    // Speaks of the page just read, not of the listing, which may already hold items from earlier
    // pages.
    bool empty = false;
};

std::optional<PageRead> addPage(const ReadPage& readPage, const HttpResponse& answer, const QString& path,
                                JsonListing listing, const Caps& caps)
{
    std::optional<Page> page = readPage(answer, path);
    if (!page)
        return std::nullopt;
    for (const QJsonValue& item : std::as_const(page->items)) {
        // Tested before appending, so `more` is set only when an item is really left out: a list
        // that ends exactly at the cap stays complete.
        if (listing.items.size() >= caps.maxItems) {
            listing.more = true;
            break;
        }
        listing.items.append(item);
    }
    if (page->moreElsewhere)
        listing.more = true;
    return PageRead{std::move(listing), page->next, page->items.isEmpty()};
}
} // namespace assembly

QCoro::Task<Result<JsonListing>> readAll(ProviderHttp* http, QString token, QString firstPath, ReadPage readPage,
                                         FailureText failure, Abort abort, Caps caps)
{
    JsonListing listing;
    QSet<QString> asked;
    const QString service = http->service();
    QString path = std::move(firstPath);
    // `http` is used again on every round, so it must stay alive until the read ends.
    for (int requests = 0;; ++requests) {
        if (requests >= caps.maxRequests) {
            listing.more = true;
            break;
        }
        // Recorded before the request, so a page that names itself as its own next one is caught
        // too.
        asked.insert(path);
        Result<HttpResponse> answer = co_await http->readResponse(token, path, failure, abort, true);
        if (!answer)
            co_return answer.error();
        // The listing moves into the work and comes back in PageRead, so its items are not copied
        // at each page. The lambda is mutable because a const capture could not be moved from.
        auto work = [readPage, r = std::move(answer).value(), path, listing = std::move(listing), caps]() mutable {
            return assembly::addPage(readPage, r, path, std::move(listing), caps);
        };
        std::optional<assembly::PageRead> read = co_await offload(std::move(work));
        if (!read)
            co_return Error{service + QStringLiteral(": respuesta ilegible (no trae la lista)")};
        listing = std::move(read->listing);
        // `more` already set means that the cap cut the page or the next one lies elsewhere;
        // either way nothing further is asked.
        if (listing.more || !read->next)
            break;
        // A page that promises more but holds nothing, or a cursor already followed, would loop: the list stops
        // here, and says that more remains.
        if (read->empty || asked.contains(*read->next) || listing.items.size() >= caps.maxItems) {
            listing.more = true;
            break;
        }
        path = *read->next;
    }
    co_return listing;
}

} // namespace corvane::paging
