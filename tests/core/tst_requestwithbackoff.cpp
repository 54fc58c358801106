/*
 * Checks how requests wait and retry after a rate limit, with a fake transport and a clock moved
 * by hand. A request goes from RequestWithBackoff through the HttpGateway to the transport's
 * handler, which notes host and time and picks the answer. Waits are then read from the gaps
 * between sends. The state is kept per origin: a limit opens a window shared by that origin's
 * callers, a successful answer removes the entry, and waiting callers leave spaced out. The first
 * tests check the header parsing this rests on.
 */
#include "core/manualscheduler.h"
#include "core/net/requestwithbackoff.h"
#include "faketransport.h"
#include "host/settings.h"

#include <QtTest>

#include "testmain.h"
namespace tst_requestwithbackoff {

using namespace corvane;
using namespace corvane::test;

namespace {
const QString kRender = QStringLiteral("https://api.render.com");
const QString kGithub = QStringLiteral("https://api.github.com");

// Built from the bottom up: scheduler, transport, gateway, then the request object, each handed
// the ones before it. The handler captures `this`, so a Fixture must not be moved or copied.
struct Fixture {
    ManualScheduler s;
    FakeTransport transport{s};
    HttpGateway gateway{AllowList(buildSettings(QString()).value().apiBaseUrls), transport};
    RequestWithBackoff request{gateway, s, s};
    // Taken in the order of sending, whatever the origin. A retry uses up an entry as well, so
    // {429, 500} means a refused request whose retry fails.
    QList<int> statuses; // answered in order, then 200
    QList<QByteArray> retryAfter;
    HttpHeaders limitHeaders; // sent with every answer that is not a 200
    QList<std::pair<QString, qint64>> sentAt;

    Fixture()
    {
        transport.handler = [this](const HttpRequest& r) -> Result<HttpResponse> {
            // Noted when a request reaches the transport, so time spent waiting in the backoff
            // shows as a later entry.
            sentAt.append({r.url.host(), s.monotonicMs()});
            const int status = statuses.isEmpty() ? 200 : statuses.takeFirst();
            HttpHeaders h;
            // One value is used up per 429; once the list is empty, a 429 carries no Retry-After.
            if (status == 429 && !retryAfter.isEmpty())
                h.append({"Retry-After", retryAfter.takeFirst()});
            if (status != 200)
                h += limitHeaders;
            return response(status, "{}", h);
        };
    }

    // Starts a request now; its outcome lands in `out` when it finishes.
    QCoro::Task<void> start(QString url, std::optional<Result<HttpResponse>>& out, AbortSignal* abort = nullptr)
    {
        RequestInit init;
        init.signal = abort;
        // `out` is held by reference across the wait, so it must outlive the task. It stays empty
        // until the request ends, which is how the tests see that a caller is still waiting.
        out.emplace(co_await request(QUrl(url), init));
    }
};
} // namespace

class TestRequestWithBackoff : public QObject {
    Q_OBJECT
private slots:
    void originKey_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("origin");
        QTest::newRow("path and query dropped") << "https://api.render.com/v1/services?x=1#f" << "https://api.render.com";
        QTest::newRow("port kept") << "https://127.0.0.1:8443/v1" << "https://127.0.0.1:8443";
        // Text without an origin is its own key, so it still gets an entry of its own.
        QTest::newRow("not a url") << "not a url" << "not a url";
    }
    void originKey()
    {
        QFETCH(QString, url);
        QFETCH(QString, origin);
        QCOMPARE(backoff::originKey(url), origin);
    }

    void retryAfter_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<qint64>("expected"); // -1: unreadable
        QTest::newRow("seconds") << QByteArray("5") << qint64(5000);
        QTest::newRow("zero") << QByteArray("0") << qint64(0);
        // The number does not fit in 64 bits, but it is plainly a long wait, so it is capped and
        // not treated as unreadable.
        QTest::newRow("huge") << QByteArray("99999999999999999999999") << backoff::kMaxRetryAfterMs;
        QTest::newRow("two hours") << QByteArray("7200") << backoff::kMaxRetryAfterMs;
        QTest::newRow("negative") << QByteArray("-5") << qint64(-1);
        QTest::newRow("fraction") << QByteArray("1.5") << qint64(-1);
        // The test clock starts at 2023-11-14T22:13:20Z.
        QTest::newRow("http date 90 s ahead") << QByteArray("Tue, 14 Nov 2023 22:14:50 GMT") << qint64(90000);
        // A date that has passed means no wait, which differs from -1, where the header says
        // nothing.
        QTest::newRow("http date in the past") << QByteArray("Tue, 14 Nov 2023 20:00:00 GMT") << qint64(0);
        QTest::newRow("http date far ahead") << QByteArray("Fri, 01 Jan 2100 00:00:00 GMT") << backoff::kMaxRetryAfterMs;
    }
    void retryAfter()
    {
        QFETCH(QByteArray, header);
        QFETCH(qint64, expected);
        ManualScheduler clock;
        QCOMPARE(backoff::parseRetryAfter(header, clock.nowMs()).value_or(-1), expected);
    }

    // The test clock starts at epoch second 1700000000.
    void quotaReset_data()
    {
        QTest::addColumn<QByteArray>("remaining");
        QTest::addColumn<QByteArray>("reset");
        QTest::addColumn<qint64>("expected"); // -1: not an exhausted quota
        // The header counts in seconds and the clock in milliseconds: 1700000030 - 1700000000 = 30
        // s, or 30000 ms.
        QTest::newRow("reset in 30 s") << QByteArray("0") << QByteArray("1700000030") << qint64(30000);
        QTest::newRow("reset passed") << QByteArray("0") << QByteArray("1699999000") << qint64(0);
        QTest::newRow("reset in two hours") << QByteArray("0") << QByteArray("1700007200") << backoff::kMaxRetryAfterMs;
        QTest::newRow("absurd reset") << QByteArray("0") << QByteArray("99999999999999999999") << backoff::kMaxRetryAfterMs;
        // A reset time alone is no limit; it counts only when the remaining quota is 0.
        QTest::newRow("quota left") << QByteArray("12") << QByteArray("1700000030") << qint64(-1);
        QTest::newRow("no remaining") << QByteArray() << QByteArray("1700000030") << qint64(-1);
        QTest::newRow("no reset") << QByteArray("0") << QByteArray() << qint64(-1);
        QTest::newRow("unreadable reset") << QByteArray("0") << QByteArray("soon") << qint64(-1);
        QTest::newRow("negative reset") << QByteArray("0") << QByteArray("-5") << qint64(-1);
    }
    void quotaReset()
    {
        QFETCH(QByteArray, remaining);
        QFETCH(QByteArray, reset);
        QFETCH(qint64, expected);
        ManualScheduler clock;
        HttpHeaders h;
        // An empty value in a row means that the header is not sent at all.
        if (!remaining.isEmpty())
            h.append({"X-RateLimit-Remaining", remaining});
        if (!reset.isEmpty())
            h.append({"X-RateLimit-Reset", reset});
        const HttpResponse forbidden = response(403, "{}", h);
        QCOMPARE(backoff::quotaResetWait(forbidden, clock.nowMs()).value_or(-1), expected);
        // A wait of 0 is still a rate limit: the quota was spent, though its reset has passed.
        QCOMPARE(backoff::isRateLimited(forbidden, clock.nowMs()), expected >= 0);
    }

    // A 403 (or 429) that says the quota is spent waits until its reset, retries once, and holds back the origin's
    // other requests meanwhile; a plain 403 is an answer at once.
    void exhaustedQuotaWaitsUntilTheReset_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("403") << 403;
        QTest::newRow("429") << 429;
    }
    void exhaustedQuotaWaitsUntilTheReset()
    {
        QFETCH(int, status);
        Fixture f;
        f.statuses = {status};
        // The reset is 45 s after the clock's start. The names are in lower case here and in mixed
        // case above, so the lookup must ignore case.
        f.limitHeaders = {{"x-ratelimit-remaining", "0"}, {"x-ratelimit-reset", "1700000045"}};
        std::optional<Result<HttpResponse>> out, other;
        auto t = f.start(kGithub + QStringLiteral("/user/repos"), out);
        f.s.advance(10000);
        auto t2 = f.start(kGithub + QStringLiteral("/user"), other);
        // 10 of the 45 s are gone, so 35 are left. The second caller joins the window and does not
        // move it.
        QCOMPARE(f.request.entry(kGithub)->until, f.s.nowMs() + 35000);
        // This reaches 44999 ms, one short of the reset, and the first request is still the only
        // one sent.
        f.s.advance(34999);
        QVERIFY(!out && !other);
        QCOMPARE(f.sentAt.size(), 1);
        f.s.advance(1);
        QCOMPARE(f.sentAt.at(1).second, 45000);
        f.s.advance(RequestWithBackoff::kRecoverySpacingMs); // the other waiter leaves a little after
        QVERIFY(out && out->ok() && other && other->ok());
        QVERIFY(!f.request.entry(kGithub));
    }

    void plainForbiddenIsAnAnswer()
    {
        Fixture f;
        f.statuses = {403};
        // Quota is left, so the 403 is handed over without a clock step and leaves no entry
        // behind.
        f.limitHeaders = {{"x-ratelimit-remaining", "4999"}, {"x-ratelimit-reset", "1700000045"}};
        std::optional<Result<HttpResponse>> out;
        auto t = f.start(kGithub + QStringLiteral("/user"), out);
        QVERIFY(out);
        QCOMPARE(out->value().status, 403);
        QCOMPARE(f.sentAt.size(), 1);
        QVERIFY(!f.request.entry(kGithub));
    }

    void retryAfterFiveWaitsFiveSecondsAndStepsOnce()
    {
        Fixture f;
        f.statuses = {429};
        f.retryAfter = {"5"};
        std::optional<Result<HttpResponse>> out;
        auto t = f.start(kRender + QStringLiteral("/v1/services"), out);
        f.s.advance(4999);
        QCOMPARE(f.sentAt.size(), 1);
        // The server's own wait replaces the table's time but still moves the step up by one.
        QCOMPARE(f.request.entry(kRender)->backoffIndex, 1);
        f.s.advance(1);
        QVERIFY(out && out->ok());
        QCOMPARE(f.sentAt.last().second, 5000);
        QVERIFY(!f.request.entry(kRender)); // the ok retry removed the entry
    }

    void tableWithoutRetryAfter()
    {
        Fixture f;
        QList<qint64> waits;
        for (int i = 0; i < 6; ++i) {
            // The caller gets the second 429 after one retry. Although each round sees two of
            // them, the step rises only once per round.
            f.statuses = {429, 429}; // the retry is rate limited too: no success in between
            std::optional<Result<HttpResponse>> out;
            auto t = f.start(kRender + QStringLiteral("/v1/services"), out);
            const qint64 before = f.s.monotonicMs();
            while (!out)
                f.s.advance(1000);
            QCOMPARE(out->value().status, 429);
            // The first send leaves at once, so the time of the last one, the retry, is the length
            // of the wait.
            waits.append(f.sentAt.last().second - before);
            f.s.advance(1000); // past the spacing that follows a rate limit
        }
        // The wait doubles from one minute to eight and then stays there.
        QCOMPARE(waits, (QList<qint64>{60000, 120000, 240000, 480000, 480000, 480000}));
    }

    void waitingCallersShareTheWindowOtherOriginsDoNot()
    {
        Fixture f;
        f.statuses = {429};
        std::optional<Result<HttpResponse>> first, second, other;
        auto t1 = f.start(kRender + QStringLiteral("/v1/services"), first);
        f.s.advance(10000);
        auto t2 = f.start(kRender + QStringLiteral("/v1/owners"), second);
        auto t3 = f.start(kGithub + QStringLiteral("/user"), other);
        QVERIFY(other && other->ok()); // not delayed
        QCOMPARE(f.sentAt.size(), 2);
        // The second caller came at 10 s, so this reaches 59999 ms; it waits for the end of the
        // shared window, not a minute of its own.
        f.s.advance(49999);
        QVERIFY(!second);
        f.s.advance(1);
        QVERIFY(first);
        QCOMPARE(f.sentAt.size(), 3);
        QCOMPARE(f.sentAt[2].second, 60000);
        // After a rate limit the waiting callers leave spaced, not in one burst.
        f.s.advance(RequestWithBackoff::kRecoverySpacingMs);
        QVERIFY(second);
        QCOMPARE(f.sentAt.size(), 4);
        QCOMPARE(f.sentAt[3].second, 60000 + RequestWithBackoff::kRecoverySpacingMs);
    }

    void successResetsServerErrorDoesNot()
    {
        Fixture f;
        std::optional<Result<HttpResponse>> out;
        // The retry's 500 is handed to the caller as the answer and is not retried.
        f.statuses = {429, 500};
        auto a = f.start(kRender, out);
        f.s.advance(60000);
        QCOMPARE(out->value().status, 500);
        QCOMPARE(f.request.entry(kRender)->backoffIndex, 1); // 500 keeps the step
        f.statuses = {200};
        auto b = f.start(kRender, out);
        f.s.advance(RequestWithBackoff::kRecoverySpacingMs); // still spaced out after the limit
        QVERIFY(!f.request.entry(kRender));
        // Without this the next request might still be held for spacing, and the exact 60 s
        // measured below would be off.
        f.s.advance(RequestWithBackoff::kRecoveryMs); // the spacing is over
        f.statuses = {429};
        auto c = f.start(kRender, out);
        f.s.advance(59999);
        // Sent so far: 429, 500, 200 and the new 429, whose retry is still to come.
        QCOMPARE(f.sentAt.size(), 4);
        f.s.advance(1);
        QCOMPARE(f.sentAt.size(), 5); // back to 60 s
    }

    // Fifty reads meet a 429 with Retry-After: 2 together: they come back jittered and spaced, never as a wave, and
    // the origin's published rate holds throughout.
    void rateLimitStormIsSpreadOut()
    {
        Fixture f;
        quint32 seed = 7;
        // A small generator with a fixed seed stands in for chance, so each run gives the same
        // delays. The result lies between 0 and upTo, both included; the unsigned arithmetic wraps
        // by definition.
        f.request.setJitter([&seed](qint64 upTo) {
            seed = seed * 1103515245u + 12345u;
            return qint64((seed >> 8) % quint32(upTo + 1));
        });
        f.request.limitOrigin(kRender, 400, 60000);
        // All fifty are out at once; the service refuses everything during its first second.
        f.transport.delayMs = 100;
        // Replaces the fixture's handler and answers by time, so `statuses` plays no part here.
        f.transport.handler = [&](const HttpRequest& r) -> Result<HttpResponse> {
            f.sentAt.append({r.url.host(), f.s.monotonicMs()});
            if (f.s.monotonicMs() < 1000)
                return response(429, "{}", {{"Retry-After", "2"}});
            return response(200);
        };
        // Sized in advance, because each start() keeps a reference to its element and a growing
        // vector would move them.
        std::vector<std::optional<Result<HttpResponse>>> outs(50);
        std::vector<QCoro::Task<void>> running;
        for (int i = 0; i < 50; ++i)
            running.push_back(f.start(kRender + QStringLiteral("/v1/services/srv-%1/deploys").arg(i), outs[std::size_t(i)]));
        // 600 steps of 100 ms make one minute, enough for the whole storm to be over.
        for (int i = 0; i < 600; ++i)
            f.s.advance(100);
        for (const auto& o : outs)
            QVERIFY(o && o->ok() && o->value().status == 200);
        // Fifty refused and fifty retried, so nobody needed a third try.
        QCOMPARE(f.sentAt.size(), 100);
        // The retries: no second holds more than a few of them.
        int worst = 0;
        // Counts for each retry how many leave in the second that starts with it. The fullest
        // second can be taken to start at a send, so no other starting points need a look.
        for (qsizetype i = 50; i < f.sentAt.size(); ++i) {
            const qint64 t = f.sentAt[i].second;
            worst = std::max<int>(worst, int(std::count_if(f.sentAt.cbegin() + 50, f.sentAt.cend(),
                                                          [t](const auto& s) { return s.second >= t && s.second < t + 1000; })));
        }
        QVERIFY2(worst <= 1000 / RequestWithBackoff::kRecoverySpacingMs, qPrintable(QString::number(worst)));
        // The refusals arrive after the 100 ms delay, and 2000 ms more makes 2100.
        QVERIFY(f.sentAt[50].second >= 2100); // never before the server's Retry-After
    }

    void abortedBeforeStartLeavesTheStateAlone()
    {
        Fixture f;
        f.statuses = {429};
        std::optional<Result<HttpResponse>> first, aborted;
        auto t1 = f.start(kRender, first);
        // Taken while the first request is waiting, so there is an entry that the aborted call
        // could disturb.
        const auto stateBefore = f.request.entry(kRender);
        AbortSignal abort;
        abort.abort();
        auto t2 = f.start(kRender, aborted, &abort);
        QCOMPARE(aborted->errorMessage(), QStringLiteral("Request cancelled"));
        QCOMPARE(f.request.entry(kRender), stateBefore);
        QCOMPARE(f.sentAt.size(), 1);
        f.s.advance(60000); // the first request ends its wait: nothing stays parked
        QVERIFY(first.has_value());
    }

    void abortWhileWaitingForTheAnswer()
    {
        Fixture f;
        f.transport.delayMs = 3000;
        AbortSignal abort;
        std::optional<Result<HttpResponse>> out;
        auto t = f.start(kRender, out, &abort);
        f.s.advance(1000);
        abort.abort();
        // The outcome is there as soon as abort() returns; the answer due at 3000 ms is not waited
        // for.
        QCOMPARE(out->errorMessage(), QStringLiteral("Request canceled"));
        // An abort says nothing about the origin's limit, so no entry is made.
        QVERIFY(!f.request.entry(kRender));
    }

    void refusedUrlFailsWithTheHostText()
    {
        Fixture f;
        std::optional<Result<HttpResponse>> out;
        auto t = f.start(QStringLiteral("https://evil.example/"), out);
        // The refusal comes back as an error result without any wait, and its text names the full
        // URL.
        QCOMPARE(out->errorMessage(), QStringLiteral("url not allowed on the configured scope: https://evil.example/"));
    }
};

CORVANE_TEST_GUILESS_MAIN(TestRequestWithBackoff)

} // namespace tst_requestwithbackoff
#include "tst_requestwithbackoff.moc"
