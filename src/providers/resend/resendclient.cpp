/*
 * Reads Resend's e-mails, domains, API keys, audiences and today's totals and turns the JSON
 * answers into typed results or an error. The functions of the resend namespace build paths and
 * sum totals without any I/O, while the coroutines decide what to request next. Today's totals are
 * asked of the metrics path first and otherwise counted from the list; audiences are likewise
 * sought under two paths in turn. These coroutines hold a plain pointer to the client or its
 * ProviderHttp, so the client must outlive the tasks it returns.
 */
#include "resendclient.h"

#include <QJsonObject>
#include <QUrl>

namespace corvane {

namespace resend {

namespace {

// Percent-encoded text is pure ASCII, so the Latin-1 step loses nothing. A zone such as
// Europe/Madrid becomes Europe%2FMadrid.
QString encoded(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

// Only an answer that refuses the key itself ends the search for another source.
bool refusesKey(const Error& e) { return e.httpStatus == 401 || e.httpStatus == 403; }

} // namespace

QString metricsPath(qint64 midnightMs, const QString& timeZoneId)
{
    const QString zone = timeZoneId.isEmpty() ? QStringLiteral("UTC") : timeZoneId;
    return QStringLiteral("/emails/metrics?start_date=") + encoded(isoUtcMs(midnightMs)) + QStringLiteral("&timezone=") +
           encoded(zone) + QStringLiteral("&metrics=sent,delivered,opened,bounced");
}

QString emailsPagePath(int limit, const QString& after)
{
    QString path = QStringLiteral("/emails?limit=") + QString::number(limit);
    if (!after.isEmpty())
        path += QStringLiteral("&after=") + encoded(after);
    return path;
}

std::optional<TodayTotals> totalsOf(const QJsonValue& answer)
{
    // An answer that is no object reads as an empty one here, so it too ends in nullopt rather
    // than in zeros that look like a real count.
    const QJsonValue totals = answer.toObject().value(QLatin1String("totals"));
    if (!totals.isObject())
        return std::nullopt;
    const QJsonObject o = totals.toObject();
    // A count that is missing, not a number or negative reads as 0.
    auto count = [&o](const char* name) { return std::max<qint64>(0, qint64(o.value(QLatin1String(name)).toDouble())); };
    TodayTotals t;
    t.sent = count("sent");
    t.delivered = count("delivered");
    t.opened = count("opened");
    t.bounced = count("bounced");
    return t;
}

bool countToday(TodayTotals& totals, const QList<Email>& page, qint64 midnightMs)
{
    // An older e-mail is skipped but does not end the loop, so today's e-mails further down a page
    // out of order are still counted. `totals` is added to and never reset, which lets the caller
    // carry one sum over several pages.
    bool reachedYesterday = false;
    for (const Email& e : page) {
        // A time that cannot be read is never today's.
        if (!e.created_at.ms)
            continue;
        if (*e.created_at.ms < midnightMs) {
            reachedYesterday = true;
            continue;
        }
        const QString& ev = e.last_event;
        // An e-mail carries only its last event, so the earlier steps are inferred: one last seen
        // as opened adds 1 to sent, delivered and opened, a bounced one adds 1 to sent and
        // bounced.
        ++totals.sent;
        totals.delivered += ev == u"delivered" || ev == u"opened" || ev == u"clicked" ? 1 : 0;
        totals.opened += ev == u"opened" ? 1 : 0;
        totals.bounced += ev == u"bounced" ? 1 : 0;
    }
    return reachedYesterday;
}

} // namespace resend

using namespace resend;

ResendClient::ResendClient(RequestWithBackoff& request, QUrl base)
    : m_http(request, QStringLiteral("Resend"), std::move(base),
             {qMakePair(QByteArray("Content-Type"), QByteArray("application/json"))})
{
}

namespace {
QCoro::Task<Result<Listed<Email>>> newest(QCoro::Task<Result<EmailPage>> page, int limit)
{
    Result<EmailPage> r = co_await std::move(page);
    if (!r)
        co_return r.error();
    QList<Email> items = std::move(r.value().data);
    const bool cut = items.size() > limit;
    if (cut)
        items.resize(limit);
    co_return Listed<Email>(std::move(items), r.value().has_more || cut);
}
} // namespace

ResendClient::Read<Listed<Email>> ResendClient::listEmails(QString token, int limit, Abort abort)
{
    return newest(listEmailsPage(std::move(token), limit, QString(), std::move(abort)), limit);
}

ResendClient::Read<EmailPage> ResendClient::listEmailsPage(QString token, int limit, QString after, Abort abort)
{
    return readRecords<EmailPage>(m_http.read(token, emailsPagePath(limit, after),
                                              statusFailure(QStringLiteral("Resend API error: ")), std::move(abort)),
                                  [limit](const QJsonValue& answer) -> Result<EmailPage> {
                                      // An answer without the list is a failure; taken as an empty
                                      // page it would look like an account that has sent nothing.
                                      const auto items = paging::itemsOf(answer, "data");
                                      if (!items)
                                          return Error{QStringLiteral("Resend: respuesta ilegible (no trae la lista)")};
                                      EmailPage page;
                                      // An answer longer than asked for is cut here, with the reading, and says
                                      // that more remain.
                                      QJsonArray listed = *items;
                                      while (listed.size() > limit)
                                          listed.removeLast();
                                      page.data = record::fromJson<QList<Email>>(listed);
                                      // `items` keeps the length before the cut, as `listed` is a
                                      // copy. With limit 20 and 23 items, 20 stay and has_more is
                                      // true even if the answer says otherwise.
                                      page.has_more = answer.toObject().value(QLatin1String("has_more")).toBool() || items->size() > limit;
                                      return page;
                                  });
}

ResendClient::Read<TodayTotals> ResendClient::emailMetrics(QString token, qint64 midnightMs, QString timeZoneId, Abort abort)
{
    return readRecords<TodayTotals>(m_http.read(token, metricsPath(midnightMs, timeZoneId),
                                                statusFailure(QStringLiteral("Resend metrics error: ")), std::move(abort)),
                                    [](const QJsonValue& answer) -> Result<TodayTotals> {
                                        if (auto totals = totalsOf(answer))
                                            return *totals;
                                        return Error{QStringLiteral("Resend metrics error: no totals")};
                                    });
}

namespace {

// Follows the `after` cursor from the newest page backwards, summing into one record marked as
// counted. At most 10 pages of 100 are read, so the count stops at 1000 e-mails.
QCoro::Task<Result<TodayTotals>> countSinceMidnight(ResendClient* client, QString token, qint64 midnightMs, Abort abort)
{
    TodayTotals totals;
    totals.counted = true;
    QString after;
    for (int page = 0; page < kTodayMaxPages; ++page) {
        Result<EmailPage> read = co_await client->listEmailsPage(token, kTodayPageSize, after, abort);
        // A failed page drops what was summed so far: a partial sum would pass for the whole day.
        if (!read)
            co_return read.error();
        const EmailPage& got = read.value();
        // countToday has to stand first: || stops at the first true, and behind the other tests
        // the last page would go uncounted. The isEmpty test also guards last() below, which needs
        // an item.
        if (countToday(totals, got.data, midnightMs) || !got.has_more || got.data.isEmpty())
            co_return totals;
        after = got.data.last().id;
    }
    // Reached when no page held an e-mail from before midnight and more remained, so the totals
    // are a lower bound.
    totals.capped = true;
    co_return totals;
}

QCoro::Task<Result<TodayTotals>> metricsOrCount(ResendClient* client, QString token, qint64 midnightMs, QString zone,
                                               Abort abort)
{
    Result<TodayTotals> metrics = co_await client->emailMetrics(token, midnightMs, zone, abort);
    // Success, a refused key and an abort are final; another failure, such as a 404, moves on to
    // counting. Without the abort test a cancelled read would go on to the list.
    if (metrics || refusesKey(metrics.error()) || (abort && abort->isAborted()))
        co_return metrics;
    co_return co_await countSinceMidnight(client, token, midnightMs, abort);
}

template <class Item>
QCoro::Task<Result<Listed<Item>>> readPages(ProviderHttp* http, QString token, QString path, FailureText failure, Abort abort)
{
    // The query string is appended here, so `path` must come without one.
    return paging::readAllRecords<Item>(http, std::move(token), path + QStringLiteral("?limit=100"), paging::resendPages(),
                                        std::move(failure), std::move(abort));
}

QCoro::Task<Result<Listed<Audience>>> segmentsOrAudiences(ProviderHttp* http, QString token, Abort abort)
{
    const FailureText failure = statusFailure(QStringLiteral("Resend audiences error: "));
    // Named: a temporary argument of an awaited call is no safe place (see ProviderHttp::readResponse).
    const QString segmentsPath = QStringLiteral("/segments");
    const QString audiencesPath = QStringLiteral("/audiences");
    Result<Listed<Audience>> segments = co_await readPages<Audience>(http, token, segmentsPath, failure, abort);
    if (segments)
        co_return segments;
    // A failure without an HTTP status ends here too, unlike in metricsOrCount: only an answer
    // such as 404 for /segments leads on to /audiences.
    if (refusesKey(segments.error()) || segments.error().httpStatus == 0)
        co_return segments.error();
    co_return co_await readPages<Audience>(http, token, audiencesPath, failure, abort);
}

} // namespace

ResendClient::Read<TodayTotals> ResendClient::todayTotals(QString token, qint64 midnightMs, QString timeZoneId, Abort abort)
{
    return metricsOrCount(this, std::move(token), midnightMs, std::move(timeZoneId), std::move(abort));
}

ResendClient::Read<Listed<Domain>> ResendClient::listDomains(QString token, Abort abort)
{
    return readPages<Domain>(&m_http, std::move(token), QStringLiteral("/domains"),
                             statusFailure(QStringLiteral("Resend domains error: ")), std::move(abort));
}

ResendClient::Read<Listed<ApiKey>> ResendClient::listApiKeys(QString token, Abort abort)
{
    return readPages<ApiKey>(&m_http, std::move(token), QStringLiteral("/api-keys"),
                             statusFailure(QStringLiteral("Resend API keys error: ")), std::move(abort));
}

ResendClient::Read<Listed<Audience>> ResendClient::listAudiences(QString token, Abort abort)
{
    return segmentsOrAudiences(&m_http, std::move(token), std::move(abort));
}

} // namespace corvane
