/*
 * Drives ResendClient and the queries built on it against scripted answers and a hand-moved clock.
 * Fixture puts the gateway and the RequestWithBackoff layer between the client and FakeTransport.
 * A test scripts its answers first, then either runs one client task to its end or opens queries
 * through the cache and advances the clock. The transport keeps the requests it was given, so the
 * tests check path, headers and count as well as the parsed result. Fixtures share no state, so a
 * slot that needs a second scenario builds a second one.
 */
#include "core/manualscheduler.h"
#include "core/net/requestwithbackoff.h"
#include "core/query/networkstatus.h"
#include "core/tokenfingerprint.h"
#include "faketransport.h"
#include "host/net/httpgateway.h"
#include "providers/resend/resendqueries.h"
#include "tasks.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>
#include <QtTest>

#include "testmain.h"
namespace tst_resendclient {

using namespace corvane;
using namespace corvane::test;
using namespace corvane::resend;

namespace {
// Also used as the text that must not turn up in error messages or query keys, so it has to stay
// distinctive.
const QString kToken = QStringLiteral("re_secret-token-value");
const QUrl kBase(QStringLiteral("https://api.resend.com"));
constexpr qint64 kNow = 1'765'800'000'000; // 2025-12-15 12:00 UTC

// Members are built from top to bottom and destroyed in reverse, and the later ones are
// constructed from the earlier: the clock feeds transport, request and cache, and the client needs
// request. Keep that order when adding one.
struct Fixture {
    ManualScheduler time{kNow};
    FakeTransport transport{time};
    HttpGateway gateway{AllowList({{QStringLiteral("resend"), kBase}}), transport};
    RequestWithBackoff request{gateway, time, time};
    ResendClient client{request, kBase};
    ManualNetworkStatus network;
    QueryCache cache{time, time, network};
    // Virtual send times in milliseconds. Only the handler installed by answers() fills it, so a
    // test that sets its own handler finds it empty.
    QList<qint64> sentAt;

    Fixture()
    {
        // Bound by non-const reference because each kind is moved into the cache.
        for (QueryKind& kind : queryKinds())
            cache.registerKind(std::move(kind));
    }
    // The task gets the fixture's own clock, since waits inside it are measured on that clock and
    // not in real time. The result is dereferenced unchecked, so this is for tasks that finish
    // within runTask.
    template <typename T> T run(QCoro::Task<T>&& task) { return *runTask(std::move(task), time, 10); }
    // Keeps the percent escapes, because the tests must tell an escaped slash from a real one: an
    // id of e/1?x has to show as e%2F1%3Fx. The index must be below requests.size(), which is why
    // callers compare the count first.
    QString pathOf(qsizetype i) const
    {
        const QUrl u = transport.requests.at(i).url;
        return u.path(QUrl::FullyEncoded) + (u.hasQuery() ? QStringLiteral("?") + u.query(QUrl::FullyEncoded) : QString());
    }
    // Answers by path: the first matching prefix wins; anything else is a 404.
    void answers(QList<QPair<QString, QPair<int, QByteArray>>> table)
    {
        // The table is copied into the handler because the argument is gone by the time a request
        // arrives. The fixture is captured by pointer, so it must stay where it is while requests
        // can still come.
        transport.handler = [this, table](const HttpRequest& r) {
            sentAt.append(time.nowMs());
            const QString path = r.url.path();
            // The whole path is compared, without its query: an entry for /emails answers
            // /emails?limit=20 but not /emails/metrics.
            for (const auto& [prefix, answer] : table)
                if (path == prefix)
                    return Result<HttpResponse>(response(answer.first, answer.second));
            return Result<HttpResponse>(response(404, "{}"));
        };
    }
};

QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// createdAt goes in as raw text, so a test can also hand over a time that cannot be read.
QJsonObject email(const QString& id, const QString& createdAt, const QString& lastEvent = QStringLiteral("delivered"))
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("to"), QJsonArray{QStringLiteral("a@x.io")}},
            {QStringLiteral("created_at"), createdAt}, {QStringLiteral("last_event"), lastEvent}};
}

// The envelope of a list answer. has_more tells the client whether to go on, and the id of the
// last entry in data becomes the cursor of the next request.
QByteArray page(const QJsonArray& data, bool hasMore)
{
    return json({{QStringLiteral("object"), QStringLiteral("list")}, {QStringLiteral("has_more"), hasMore}, {QStringLiteral("data"), data}});
}

// Flattens a typed result to one text, "ok" or the error message, so calls that return different
// record types fit the single Op signature.
template <class T> QCoro::Task<QString> outcome(QCoro::Task<Result<T>> work)
{
    const Result<T> r = co_await std::move(work);
    co_return r ? QStringLiteral("ok") : r.error().message;
}

using Op = std::function<QCoro::Task<QString>(ResendClient&)>;

// Maps the names used in the data rows to client calls. Each lookup and call makes a new task, so
// one name can run against two clients in the same test. The "page" entry passes an id with a
// slash and a question mark, which must be escaped to stay inside the after parameter.
QHash<QString, Op> operations()
{
    return {
        {QStringLiteral("emails"), [](ResendClient& c) { return outcome(c.listEmails(kToken)); }},
        {QStringLiteral("emails50"), [](ResendClient& c) { return outcome(c.listEmails(kToken, 50)); }},
        {QStringLiteral("page"), [](ResendClient& c) { return outcome(c.listEmailsPage(kToken, 100, QStringLiteral("e/1?x"))); }},
        {QStringLiteral("domains"), [](ResendClient& c) { return outcome(c.listDomains(kToken)); }},
        {QStringLiteral("apikeys"), [](ResendClient& c) { return outcome(c.listApiKeys(kToken)); }},
        {QStringLiteral("audiences"), [](ResendClient& c) { return outcome(c.listAudiences(kToken)); }},
    };
}

} // namespace

class TestResendClient : public QObject {
    Q_OBJECT
private slots:
    // path is the expected path with its query, and failure is the whole message expected when the
    // answer has the given status. The segments row expects "audiences" in its message although
    // the request goes to /segments.
    void operations_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("failure");
        QTest::newRow("emails") << "emails" << "/emails?limit=20" << 500 << "Resend API error: 500";
        QTest::newRow("emails 50") << "emails50" << "/emails?limit=50" << 429 << "Resend API error: 429";
        QTest::newRow("page after a hostile id") << "page" << "/emails?limit=100&after=e%2F1%3Fx" << 502 << "Resend API error: 502";
        QTest::newRow("domains") << "domains" << "/domains?limit=100" << 401 << "Resend domains error: 401";
        QTest::newRow("api keys") << "apikeys" << "/api-keys?limit=100" << 403 << "Resend API keys error: 403";
        QTest::newRow("segments refused") << "audiences" << "/segments?limit=100" << 401 << "Resend audiences error: 401";
    }
    void operations()
    {
        QFETCH(QString, op);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, failure);
        Fixture f;
        // The row's path carries a query but answers() matches without one, so QUrl cuts it off:
        // /emails?limit=20 is registered as /emails. The host is there only to make the text a
        // full URL.
        f.answers({{QUrl(QStringLiteral("https://x") + path).path(), {200, "{\"data\":[]}"}}});
        // The qualified name is needed: inside the class, the slot operations() hides the free
        // function.
        QCOMPARE(f.run(tst_resendclient::operations().value(op)(f.client)), QStringLiteral("ok"));
        // Holds for audiences too: once /segments answers, /audiences is not asked.
        QCOMPARE(f.transport.requests.size(), 1);
        QCOMPARE(f.pathOf(0), path);
        const HttpRequest& r = f.transport.requests.at(0);
        QCOMPARE(r.method, QByteArray("GET"));
        QCOMPARE(headerValue(r.headers, "authorization"), QByteArray("Bearer ") + kToken.toUtf8());
        QCOMPARE(headerValue(r.headers, "content-type"), QByteArray("application/json"));
        QVERIFY(!r.hasBody);

        // The second half needs its own fixture so that its requests and handler do not mix with
        // the first. Its error body repeats the token, and the exact match on the message shows
        // that nothing from the body is carried over. The number of requests is not checked here.
        Fixture refused;
        refused.transport.handler = [status](const HttpRequest&) { return Result<HttpResponse>(response(status, "{\"token\":\"re_secret-token-value\"}")); };
        const QString message = refused.run(tst_resendclient::operations().value(op)(refused.client));
        QCOMPARE(message, failure);
    }

    void listsReadTheirData()
    {
        Fixture f;
        const QByteArray domains = json({{QStringLiteral("data"), QJsonArray{QJsonObject{
            {QStringLiteral("id"), QStringLiteral("d1")}, {QStringLiteral("name"), QStringLiteral("mail.example.com")},
            {QStringLiteral("status"), QStringLiteral("partially_verified")}, {QStringLiteral("created_at"), QStringLiteral("2023-04-26 20:21:26.347412+00")}}}}});
        f.answers({{QStringLiteral("/domains"), {200, domains}}, {QStringLiteral("/api-keys"), {200, "{}"}},
                   {QStringLiteral("/emails"), {200, "{\"data\":{\"not\":\"a list\"}}"}}});
        // An answer without its list is unreadable: never an empty account.
        const auto d = f.run(f.client.listDomains(kToken));
        QVERIFY(d);
        QCOMPARE(d.value().size(), 1);
        QCOMPARE(d.value().first().status, QStringLiteral("partially_verified"));
        // The text has a blank instead of T, microseconds and a short +00 zone. It is read to the
        // millisecond: 20:21:26.347412 ends in 347, the rest is cut.
        QCOMPARE(d.value().first().created_at.ms, std::optional<qint64>(1682540486347));
        QVERIFY(!d.value().first().region);
        // {} lacks the data member, and the e-mails answer has an object where the list belongs.
        // Both come with status 200 and still have to end as errors.
        const auto keys = f.run(f.client.listApiKeys(kToken));
        QVERIFY(!keys);
        QCOMPARE(keys.error().message, QStringLiteral("Resend: respuesta ilegible (no trae la lista)"));
        const auto emails = f.run(f.client.listEmails(kToken));
        QVERIFY(!emails);
    }

    // Reading a record does not fail as a whole: a member that is missing or has the wrong type
    // takes its default, and the others are kept. "yes" gives false, "many" gives 0, and a
    // created_at of "x" gives a record without a time.
    void recordFallbacks()
    {
        const auto page = record::fromJson<EmailPage>(QJsonObject{{QStringLiteral("data"), QJsonArray{email(QStringLiteral("e1"), QStringLiteral("x"))}},
                                                                  {QStringLiteral("has_more"), QStringLiteral("yes")}});
        QCOMPARE(page.data.size(), 1);
        QVERIFY(!page.has_more); // a wrong type is false, not true
        QVERIFY(!page.data.first().created_at.ms);
        const auto totals = record::fromJson<TodayTotals>(QJsonObject{{QStringLiteral("sent"), QStringLiteral("many")}});
        QCOMPARE(totals.sent, 0);
        QVERIFY(!totals.capped);
        const auto key = record::fromJson<ApiKey>(QJsonObject{{QStringLiteral("id"), 7}, {QStringLiteral("token"), QStringLiteral("re_x")}});
        QVERIFY(!record::toJson(key).toObject().contains(QStringLiteral("token"))); // nothing but the listed members is kept
    }

    // A 404 from /segments leads to a second request, to /audiences with the same limit, and the
    // caller sees only that second answer.
    void audiencesFallBackWhereSegmentsDoNotAnswer()
    {
        Fixture f;
        const QByteArray audiences = json({{QStringLiteral("data"), QJsonArray{QJsonObject{
            {QStringLiteral("id"), QStringLiteral("a1")}, {QStringLiteral("name"), QStringLiteral("Users")}}}}});
        f.answers({{QStringLiteral("/audiences"), {200, audiences}}}); // /segments answers 404
        const auto r = f.run(f.client.listAudiences(kToken));
        QVERIFY(r);
        QCOMPARE(r.value().size(), 1);
        QVERIFY(!r.value().first().member_count); // absent, not 0
        QCOMPARE(f.transport.requests.size(), 2);
        QCOMPARE(f.pathOf(0), QStringLiteral("/segments?limit=100"));
        QCOMPARE(f.pathOf(1), QStringLiteral("/audiences?limit=100"));

        // With an empty table both paths answer 404, so the fallback fails as well and its status
        // reaches the message.
        Fixture both;
        both.answers({});
        const auto failed = both.run(both.client.listAudiences(kToken));
        QVERIFY(!failed);
        QCOMPARE(failed.error().message, QStringLiteral("Resend audiences error: 404"));
    }

    void metricsRequest()
    {
        // Local midnight as an instant, the zone by its IANA name, the four totals asked for by name.
        QCOMPARE(metricsPath(1'765'774'800'000, QStringLiteral("America/New_York")),
                 QStringLiteral("/emails/metrics?start_date=2025-12-15T05%3A00%3A00.000Z&timezone=America%2FNew_York"
                                "&metrics=sent,delivered,opened,bounced"));
        // An empty zone name is sent as UTC. This instant is 00:00 UTC; the one above is five
        // hours later, which is midnight in New York in December.
        QCOMPARE(metricsPath(1'765'756'800'000, QString()),
                 QStringLiteral("/emails/metrics?start_date=2025-12-15T00%3A00%3A00.000Z&timezone=UTC&metrics=sent,delivered,opened,bounced"));

        Fixture f;
        f.answers({{QStringLiteral("/emails/metrics"), {200, json({{QStringLiteral("totals"), QJsonObject{
            {QStringLiteral("sent"), 1234}, {QStringLiteral("delivered"), 1200}, {QStringLiteral("opened"), 300},
            {QStringLiteral("bounced"), -4}}}})}}});
        // Instant and zone are passed on as given and not checked against each other: this is New
        // York's midnight with Madrid's zone name.
        const auto t = f.run(f.client.todayTotals(kToken, 1'765'774'800'000, QStringLiteral("Europe/Madrid")));
        QVERIFY(t);
        QCOMPARE(t.value().sent, 1234);
        QCOMPARE(t.value().delivered, 1200);
        QCOMPARE(t.value().opened, 300);
        QCOMPARE(t.value().bounced, 0); // a negative count reads as 0
        // The totals came ready-made from the metrics answer. pagingFallback covers the other
        // source, where the e-mails are counted and this is true.
        QVERIFY(!t.value().counted);
        QCOMPARE(f.transport.requests.size(), 1);
        // The slash travels as %2F, so the value is decoded before it is compared.
        QCOMPARE(QUrlQuery(f.transport.requests.at(0).url).queryItemValue(QStringLiteral("timezone"), QUrl::FullyDecoded),
                 QStringLiteral("Europe/Madrid"));
    }

    // The last page holds three e-mails of today, so sent is 100 per full page plus 3: one full
    // page gives 103, two give 203. requests counts that last page too.
    void pagingFallback_data()
    {
        QTest::addColumn<int>("todayPages"); // full pages of today's e-mails before the one that reaches yesterday
        QTest::addColumn<bool>("lastHasMore");
        QTest::addColumn<int>("requests");    // e-mail pages read
        QTest::addColumn<int>("sent");
        QTest::addColumn<bool>("complete");
        QTest::newRow("one page reaches midnight") << 0 << true << 1 << 3 << true;
        QTest::newRow("two pages") << 1 << true << 2 << 103 << true;
        QTest::newRow("list ends before midnight") << 2 << false << 3 << 203 << true;
        // The handler has 20 full pages to offer, so kTodayMaxPages must not go above 20 or this
        // row no longer reaches the bound. What was counted up to there is still returned, but
        // marked as capped.
        QTest::newRow("stops at the bound") << 20 << true << kTodayMaxPages << kTodayMaxPages * kTodayPageSize << false;
    }
    void pagingFallback()
    {
        QFETCH(int, todayPages);
        QFETCH(bool, lastHasMore);
        QFETCH(int, requests);
        QFETCH(int, sent);
        QFETCH(bool, complete);
        const qint64 midnight = 1'765'756'800'000; // 2025-12-15 00:00 UTC
        Fixture f;
        int served = 0;
        // The answer depends on how many pages went out before, which a fixed table cannot
        // express. Capturing the locals by reference works because run() finishes the task inside
        // this slot.
        f.transport.handler = [&](const HttpRequest& r) {
            if (r.url.path() == u"/emails/metrics")
                return Result<HttpResponse>(response(404, "{}"));
            QJsonArray data;
            // Counts e-mail pages only, since the metrics request has already returned above. The
            // first page is therefore number 0 and its ids begin with p0.
            const int pageNo = served++;
            if (pageNo < todayPages) {
                for (int i = 0; i < kTodayPageSize; ++i)
                    data.append(email(QStringLiteral("p%1-%2").arg(pageNo).arg(i), QStringLiteral("2025-12-15 09:00:00.5+00")));
                return Result<HttpResponse>(response(200, page(data, true)));
            }
            // Exactly at midnight, so it shows that the lower bound belongs to today.
            data.append(email(QStringLiteral("t1"), QStringLiteral("2025-12-15 00:00:00+00"), QStringLiteral("bounced")));
            data.append(email(QStringLiteral("t2"), QStringLiteral("2025-12-15 00:30:00.674981+00"), QStringLiteral("sent")));
            // Placed before t3 on purpose: a time that cannot be read is not counted, but it must
            // not end the count either, or t3 would be lost.
            data.append(email(QStringLiteral("bad"), QStringLiteral("yesterday-ish")));
            data.append(email(QStringLiteral("t3"), QStringLiteral("2025-12-15T01:00:00Z"), QStringLiteral("clicked")));
            // One millisecond before midnight. Reaching it stops the paging although has_more is
            // true, which is why the first row needs a single page.
            if (lastHasMore)
                data.append(email(QStringLiteral("y1"), QStringLiteral("2025-12-14 23:59:59.999+00")));
            return Result<HttpResponse>(response(200, page(data, lastHasMore)));
        };
        const auto t = f.run(f.client.todayTotals(kToken, midnight, QStringLiteral("UTC")));
        QVERIFY(t);
        // The extra one is the metrics request that got the 404. It sits at index 0, so the first
        // e-mail page is index 1.
        QCOMPARE(f.transport.requests.size(), 1 + requests);
        QCOMPARE(f.pathOf(1), QStringLiteral("/emails?limit=100"));
        // The cursor is the id of the last e-mail on the page before: entries 0 to 99 of page 0
        // end with p0-99.
        if (requests > 1)
            QCOMPARE(f.pathOf(2), QStringLiteral("/emails?limit=100&after=p0-99"));
        QCOMPARE(t.value().sent, sent);
        QCOMPARE(!t.value().capped, complete);
        QVERIFY(t.value().counted);
        // The capped row never gets to the page with the bounced and clicked e-mails, so these
        // sums hold only for a complete count. With one full page, delivered is 100 + 1 = 101.
        if (complete) {
            QCOMPARE(t.value().bounced, 1);
            QCOMPARE(t.value().delivered, todayPages * kTodayPageSize + 1); // clicked counts, "sent" does not
        }
    }

    // Only the 404 in pagingFallback leads to counting by pages. A 401 is returned as the error
    // after a single request.
    void metricsRefusedDoesNotPage()
    {
        Fixture f;
        f.answers({{QStringLiteral("/emails/metrics"), {401, "{}"}}});
        const auto t = f.run(f.client.todayTotals(kToken, kNow, QStringLiteral("UTC")));
        QVERIFY(!t);
        QCOMPARE(t.error().message, QStringLiteral("Resend metrics error: 401"));
        QCOMPARE(f.transport.requests.size(), 1);
    }

    // Resend allows two requests a second: a cold start opening six lists never sends a third within any second, the
    // first one included.
    void readsStayWithinTwoPerSecond()
    {
        Fixture f;
        // The limit is set per origin and this fixture does not have it by default, so the test
        // sets it before the first request.
        f.request.limitOrigin(backoff::originKey(kBase.toString()), kRequestsPerSecond, 1000);
        f.answers({});
        // Sized once and never resized, because each task holds a pointer to its slot. It is
        // declared before the tasks so that they are destroyed first.
        QList<std::optional<QString>> results(6);
        std::vector<QCoro::Task<void>> running;
        // Captures nothing and takes pointers as parameters: those are copied into the coroutine
        // frame, while captures would stay in the lambda object and have to outlive every
        // suspension.
        auto one = [](ResendClient* c, std::optional<QString>* slot) -> QCoro::Task<void> {
            *slot = co_await outcome(c->listDomains(kToken));
        };
        for (int i = 0; i < 6; ++i)
            running.push_back(one(&f.client, &results[i]));
        // Lets through what is due without moving the clock: two of the six go out, four wait.
        f.time.advance(0);
        QCOMPARE(f.transport.requests.size(), 2);
        // 30 steps of 100 ms make three seconds, enough for the last pair, which is due after two.
        for (int i = 0; i < 30; ++i)
            f.time.advance(100);
        QCOMPARE(f.transport.requests.size(), 6);
        // Checks the window that opens at each send, not fixed seconds: for a send at t, those
        // from t up to but excluding t + 1000 may be two at most, itself included.
        for (qint64 t : f.sentAt)
            QVERIFY(std::count_if(f.sentAt.cbegin(), f.sentAt.cend(), [t](qint64 u) { return u >= t && u < t + 1000; }) <= 2);
        QCOMPARE(f.sentAt, (QList<qint64>{kNow, kNow, kNow + 1000, kNow + 1000, kNow + 2000, kNow + 2000}));
        for (const auto& r : results)
            QCOMPARE(r, std::optional<QString>(QStringLiteral("Resend domains error: 404")));
    }

    // The limit is part of the e-mails key, so lists of 20 and 50 are cached apart. The token
    // enters only as its fingerprint, which separates accounts without putting the token itself
    // into a key.
    void queryKeysCarryTheFingerprint()
    {
        Fixture f;
        const QString fp = tokenFingerprint(kToken);
        QCOMPARE(emailsQuery(f.client, kToken).key, (QueryKey{QStringLiteral("resend"), QStringLiteral("emails"), 20, fp}));
        QCOMPARE(emailsQuery(f.client, kToken, 50).key, (QueryKey{QStringLiteral("resend"), QStringLiteral("emails"), 50, fp}));
        QCOMPARE(domainsQuery(f.client, kToken).key, (QueryKey{QStringLiteral("resend"), QStringLiteral("domains"), fp}));
        QCOMPARE(apiKeysQuery(f.client, kToken).key, (QueryKey{QStringLiteral("resend"), QStringLiteral("apikeys"), fp}));
        QCOMPARE(audiencesQuery(f.client, kToken).key, (QueryKey{QStringLiteral("resend"), QStringLiteral("audiences"), fp}));
        QCOMPARE(todayQuery(f.client, kToken, f.time).key, (QueryKey{QStringLiteral("resend"), QStringLiteral("today"), fp}));
        QCOMPARE(domainsQuery(f.client, kToken).refetchInterval, 300000);
        QCOMPARE(apiKeysQuery(f.client, kToken).staleTime, 120000);
        for (const QueryOptions& o : {emailsQuery(f.client, kToken), todayQuery(f.client, kToken, f.time)})
            QVERIFY(!QJsonDocument(o.key).toJson().contains(kToken.toUtf8()));
    }

    void noTokenSendsNothing()
    {
        Fixture f;
        // The handles are kept in variables so that the queries stay in use while the clock moves
        // on five seconds.
        auto a = f.cache.use(emailsQuery(f.client, QString()));
        auto b = f.cache.use(todayQuery(f.client, QString(), f.time));
        auto c = f.cache.use(audiencesQuery(f.client, QString()));
        f.time.advance(5000);
        QCOMPARE(f.transport.requests.size(), 0);
        QVERIFY(!a->state().hasData);
    }

    void twoListsOpenTogether()
    {
        Fixture f;
        f.answers({{QStringLiteral("/emails"), {200, page({}, false)}}});
        // The two limits give two keys, so the cache cannot share one answer and sends both
        // requests.
        auto overview = f.cache.use(emailsQuery(f.client, kToken, kOverviewLimit));
        auto tab = f.cache.use(emailsQuery(f.client, kToken, kEmailsTabLimit));
        f.time.advance(100);
        QCOMPARE(f.transport.requests.size(), 2);
        // Sorted because the order in which the two go out is not part of what is promised.
        QStringList paths{f.pathOf(0), f.pathOf(1)};
        paths.sort();
        QCOMPARE(paths, (QStringList{QStringLiteral("/emails?limit=20"), QStringLiteral("/emails?limit=50")}));
    }
};

// Q_OBJECT in a .cpp needs the generated .moc included after the class, as is done at the end;
// without it the class has no meta-object code to link.
CORVANE_TEST_GUILESS_MAIN(TestResendClient)

} // namespace tst_resendclient
#include "tst_resendclient.moc"
