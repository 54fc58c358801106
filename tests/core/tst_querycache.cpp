/*
 * Drives a QueryCache with a scheduler and a network that the tests move by hand, and checks when
 * it fetches, retries, refreshes, pauses, invalidates, stores and forgets. A test asks the cache
 * for a key and gets a handle; handles with an equal key share one entry and thus one fetch. The
 * fetch function comes from a scripted source that notes the time of each call, so most checks
 * compare call times or counts and then the state seen through the handle. The last test runs
 * mutations, whose success invalidates queries by key prefix.
 */
#include "core/async.h"
#include "core/manualscheduler.h"
#include "core/query/mutation.h"
#include "core/query/querycache.h"
#include "core/tokenfingerprint.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

#include "testmain.h"
namespace tst_querycache {

using namespace corvane;

namespace {
using Numbers = QList<qint64>;
using Abort = QPointer<AbortSignal>;

// A fetch function whose answers the test scripts; counts calls and records when they happened.
struct Source {
    // Held by reference, so the scheduler has to outlive the source.
    ManualScheduler& s;
    // Start time of each attempt, retries included, in the scheduler's milliseconds.
    QList<qint64> calls;
    // How many of the next attempts fail. Each failure uses one up, and 0 means that attempts
    // succeed.
    int failuresLeft = 0;
    // 0 answers at once without suspending, so a use() that fetches has its data before it
    // returns.
    qint64 latencyMs = 0;
    Numbers value{1, 2, 3};
    // One signal per attempt. The pointers turn null when the cache drops a signal, so checks
    // accept either null or aborted.
    QList<QPointer<AbortSignal>> aborts;

    // The returned function keeps a pointer to this source, so the source must not move and must
    // live as long as the function can be called.
    QueryFetch fn()
    {
        return [this](Abort abort) { return run(this, std::move(abort)); };
    }
    // A static coroutine, because its arguments are copied into the coroutine's frame and survive
    // suspension. The captures of a coroutine lambda would go with the lambda object while the
    // fetch still sleeps.
    static QCoro::Task<Result<QueryDataPtr>> run(Source* self, Abort abort)
    {
        // Noted before the wait, so an attempt that is later aborted counts as well.
        self->calls.append(self->s.monotonicMs());
        self->aborts.append(abort);
        const qint64 latency = self->latencyMs;
        // An aborted sleep returns without touching self again, as the source may be gone by then.
        if (latency > 0 && !co_await sleepUnlessAborted(self->s, latency, abort))
            co_return Error{QStringLiteral("Request canceled")};
        // Failure and value are read after the wait, so a test that changes them during a fetch
        // changes the answer of the fetch already running.
        if (self->failuresLeft > 0) {
            --self->failuresLeft;
            co_return Error{QStringLiteral("Render API error: 503"), 503};
        }
        co_return makeData(self->value);
    }
};

// The order of the members matters: the cache and the source take the scheduler, and the cache the
// network, so those two are built first and destroyed last. One scheduler drives both the
// latencies and the cache's timers.
struct Fixture {
    ManualScheduler s;
    ManualNetworkStatus network;
    QueryCache cache{s, s, network};
    Source source{s};

    // All options made here share one source, so its calls add up over different keys. A test that
    // has to count a key separately brings a second Source.
    QueryOptions options(QueryKey key = {QStringLiteral("render"), QStringLiteral("services")})
    {
        return QueryOptions{key, source.fn()};
    }
};
} // namespace

// Fails while the counter is above 0. Starting from 1, the first call sees 1 and fails, the second
// sees 0 and succeeds; further decrements below 0 change nothing.
QCoro::Task<Result<QJsonValue>> suspendAction(int& failNext, QString id)
{
    if (failNext-- > 0)
        co_return Error{QStringLiteral("Render suspend error: 403"), 403};
    co_return QJsonValue(id);
}

// Lets a test that is not a coroutine collect the result of one. The slot is held by reference and
// must outlive the work.
QCoro::Task<void> keep(QCoro::Task<Result<QJsonValue>> work, std::optional<Result<QJsonValue>>& slot)
{
    slot.emplace(co_await std::move(work));
}

// Each test makes its own scheduler, which starts at 0, so the call times listed in the checks are
// milliseconds since the start of that test.
class TestQueryCache : public QObject {
    Q_OBJECT
private slots:
    void fingerprintAndKeys()
    {
        // sha256("abc") = ba7816bf8f01cfea...
        QCOMPARE(tokenFingerprint(QStringLiteral("abc")), QStringLiteral("ba7816bf8f01cfea"));
        // The length is fixed at 16 hex digits whatever the input, including text outside ASCII.
        QCOMPARE(tokenFingerprint(QStringLiteral("ñ")).size(), 16);
        // The members of an object come out sorted by name, so two keys that differ only in the
        // order they were written give the same text and share an entry.
        QCOMPARE(canonicalKey(QueryKey{QStringLiteral("a"), QJsonObject{{QStringLiteral("z"), 1}, {QStringLiteral("b"), 2}}}),
                 QStringLiteral("[\"a\",{\"b\":2,\"z\":1}]"));
        const QueryKey key{QStringLiteral("vercel"), QStringLiteral("deployments"), QStringLiteral("fp"), 20};
        // The empty prefix matches any key and a key is a prefix of itself, but a prefix longer
        // than the key never matches.
        QVERIFY(keyHasPrefix(key, {}));
        QVERIFY(keyHasPrefix(key, QueryKey{QStringLiteral("vercel")}));
        QVERIFY(keyHasPrefix(key, key));
        QVERIFY(!keyHasPrefix(key, QueryKey{QStringLiteral("render")}));
        QVERIFY(!keyHasPrefix(QueryKey{QStringLiteral("vercel")}, key));
    }

    void twoUsersShareOneFetch()
    {
        Fixture f;
        f.source.latencyMs = 100;
        auto a = f.cache.use(f.options());
        // Joins while the first fetch is still under way, so it gets that answer and starts no
        // second call.
        auto b = f.cache.use(f.options());
        QVERIFY(a->state().isLoading());
        f.s.advance(100);
        QCOMPARE(f.source.calls.size(), 1);
        QCOMPARE(a->value<Numbers>(), f.source.value);
        QCOMPARE(b->value<Numbers>(), f.source.value);
        QVERIFY(a->state().isSuccess() && !a->state().isFetching);
    }

    void freshDataIsNotFetchedAgainOnUse()
    {
        Fixture f;
        auto a = f.cache.use(f.options());
        // Data stays fresh for 30000 ms. At 29999 a new user starts no fetch; 1 ms later the next
        // one does.
        f.s.advance(29999);
        auto b = f.cache.use(f.options());
        QCOMPARE(f.source.calls.size(), 1);
        f.s.advance(1);
        auto c = f.cache.use(f.options()); // 30 s old: stale
        QCOMPARE(f.source.calls.size(), 2);
    }

    void threeFailuresThenErrorThenTheNextRefreshStartsOver()
    {
        Fixture f;
        f.source.failuresLeft = 3;
        auto h = f.cache.use(f.options());
        QSignalSpy changed(h.get(), &QueryHandle::changed);
        f.s.advance(3000);
        // Three attempts in all, with waits of 1 s and 2 s between them: 0, 0 + 1000, 1000 + 2000.
        // The error shows only after the last one fails.
        QCOMPARE(f.source.calls, (QList<qint64>{0, 1000, 3000}));
        QVERIFY(h->state().isError());
        QCOMPARE(h->state().error->message, QStringLiteral("Render API error: 503"));
        QVERIFY(!h->state().hasData);
        // 3000 + 57000 = 60000. The refresh is due 60 s after the first attempt, not 60 s after
        // the last failure, which would be at 63000.
        f.s.advance(57000);
        QCOMPARE(f.source.calls.size(), 4); // the 60 s refresh
        QVERIFY(h->state().isSuccess());
        QVERIFY(!h->state().error);
    }

    // A server that drips its answer (each byte resets the transport's idle timer) never keeps a query loading past
    // its deadline: the attempt fails, is retried after 1 s and 2 s, and the next refresh starts over.
    void aDrippingAnswerMeetsTheDeadline_data()
    {
        QTest::addColumn<qint64>("latency");  // when the whole answer would be there
        QTest::addColumn<qint64>("deadline"); // 0: the default
        QTest::addColumn<QList<qint64>>("calls");
        QTest::addColumn<QString>("error"); // after the attempts, empty: success
        // Each attempt is cut off after 60 s: 0 to 60000, a 1 s wait, 61000 to 121000, a 2 s wait,
        // 123000 to 183000. The error is there before the test looks at 200000.
        QTest::newRow("drips for 100 s") << qint64(100000) << qint64(0) << QList<qint64>{0, 61000, 123000}
                                         << QStringLiteral("no complete answer within 60 s");
        QTest::newRow("answers in 30 s") << qint64(30000) << qint64(0) << QList<qint64>{0} << QString();
        // The same 100 s answer that fails above gets through, because the deadline belongs to the
        // query and is longer here.
        QTest::newRow("a log allowed 3 min") << qint64(100000) << qint64(180000) << QList<qint64>{0} << QString();
    }
    void aDrippingAnswerMeetsTheDeadline()
    {
        QFETCH(qint64, latency);
        QFETCH(qint64, deadline);
        QFETCH(QList<qint64>, calls);
        QFETCH(QString, error);
        Fixture f;
        f.source.latencyMs = latency;
        QueryOptions options = f.options();
        // Moves the regular refresh past the 200 s looked at, so the recorded calls are only the
        // first attempt and its retries.
        options.refetchInterval = 300000;
        if (deadline > 0)
            options.deadlineMs = deadline;
        auto h = f.cache.use(options);
        f.s.advance(200000);
        QCOMPARE(f.source.calls, calls);
        QVERIFY(!h->state().isFetching);
        QCOMPARE(h->state().isError(), !error.isEmpty());
        if (!error.isEmpty()) {
            QCOMPARE(h->state().error->message, error);
            // Each attempt given up was told to stop.
            QVERIFY(std::all_of(f.source.aborts.cbegin(), f.source.aborts.cend(), [](const auto& a) { return !a || a->isAborted(); }));
            // The source answers at once from here on, so the refresh succeeds in the same step
            // that starts it.
            f.source.latencyMs = 0;
            f.s.advance(100000); // the refresh at 300 s
            QCOMPARE(f.source.calls.size(), 4);
            QVERIFY(h->state().isSuccess());
        }
    }

    void errorKeepsTheLastGoodData()
    {
        Fixture f;
        auto h = f.cache.use(f.options());
        f.s.runDue();
        // The first fetch has succeeded by now. The refetch and both its retries fail, which sets
        // the error but leaves the earlier value readable.
        f.source.failuresLeft = 3;
        h->refetch();
        f.s.advance(3000);
        QVERIFY(h->state().isError());
        QCOMPARE(h->value<Numbers>(), f.source.value);
    }

    void refreshesKeepRunningWhileHiddenButRetriesWait()
    {
        Fixture f;
        auto h = f.cache.use(f.options());
        f.cache.setPageVisible(false);
        // Three refreshes of 60 s go by while hidden and none is skipped.
        f.s.advance(180000);
        QCOMPARE(f.source.calls, (QList<qint64>{0, 60000, 120000, 180000}));
        f.source.failuresLeft = 1;
        f.s.advance(60000);          // refresh starts while hidden, fails
        f.s.advance(5000);           // its retry is due but waits for the window
        QCOMPARE(f.source.calls.size(), 5);
        QVERIFY(h->state().isPaused);
        // The retry fell due at 241000, 1 s after the failed refresh at 240000, and was held.
        // Showing the page runs it at once, without moving the clock.
        f.cache.setPageVisible(true);
        QCOMPARE(f.source.calls.size(), 6);
        QVERIFY(h->state().isSuccess() && !h->state().isPaused);
    }

    void offlineFetchWaitsForTheConnection()
    {
        Fixture f;
        f.network.setOnline(false);
        auto h = f.cache.use(f.options());
        f.s.advance(1000);
        QVERIFY(f.source.calls.isEmpty());
        QVERIFY(h->state().isPaused);
        // The held fetch starts as soon as the connection is back. It needs no second use() and no
        // time to pass.
        f.network.setOnline(true);
        QCOMPARE(f.source.calls.size(), 1);
        QVERIFY(h->state().isSuccess());
    }

    // The version goes up only when a fetch brings different data, so a user can tell a real
    // change from a refresh that found the same.
    void equalRefreshKeepsTheDataVersion()
    {
        Fixture f;
        auto h = f.cache.use(f.options());
        f.s.runDue();
        const auto version = h->state().dataVersion;
        h->refetch();
        f.s.runDue();
        QCOMPARE(h->state().dataVersion, version);
        f.source.value = Numbers{4};
        h->refetch();
        f.s.runDue();
        QCOMPARE(h->state().dataVersion, version + 1);
    }

    void invalidationRefetchesUsersAndMarksTheRest()
    {
        Fixture f;
        // A source of its own, so that fetches for the released key are counted apart.
        Source other{f.s};
        auto inUse = f.cache.use(f.options());
        {
            // The handle goes at the end of the block, but the entry stays in the cache without a
            // user.
            auto released = f.cache.use({{QStringLiteral("render"), QStringLiteral("deploys")}, other.fn()});
        }
        auto vercel = f.cache.use(f.options({QStringLiteral("vercel"), QStringLiteral("projects")}));
        f.s.runDue();
        QCOMPARE(f.source.calls.size(), 2);
        QCOMPARE(other.calls.size(), 1);

        f.cache.invalidate({QStringLiteral("render")});
        f.s.runDue();
        QCOMPARE(f.source.calls.size(), 3); // render in use: refetched; vercel untouched
        QCOMPARE(other.calls.size(), 1);    // not in use: only marked
        QVERIFY(f.cache.peek({QStringLiteral("render"), QStringLiteral("deploys")})->isInvalidated);
        auto back = f.cache.use({{QStringLiteral("render"), QStringLiteral("deploys")}, other.fn()});
        QCOMPARE(other.calls.size(), 2); // fetched when next used, though only seconds old

        f.cache.invalidate();
        f.s.runDue();
        // The 3 calls from before plus one each for the services and the vercel query, since no
        // prefix means every key. The deploys query counts on the other source.
        QCOMPARE(f.source.calls.size(), 5);
    }

    // Neither an invalidation, an explicit refetch nor ten refresh intervals can start a disabled
    // query. It stays pending, as it has no data, but is not loading, as nothing is being fetched.
    void disabledQueriesNeverFetch()
    {
        Fixture f;
        QueryOptions o = f.options();
        o.enabled = false;
        auto h = f.cache.use(o);
        f.cache.invalidate();
        h->refetch();
        f.s.advance(600000);
        QVERIFY(f.source.calls.isEmpty());
        QVERIFY(h->state().isPending() && !h->state().isLoading());
    }

    void newTokenSwitchesKeysAndNeverShowsOldData()
    {
        Fixture f;
        auto keyFor = [](const QString& token) {
            // The fingerprint of the token is part of the key, so another token leads to another
            // entry and the token itself never appears in the key.
            return QueryKey{QStringLiteral("render"), QStringLiteral("services"), tokenFingerprint(token)};
        };
        auto h = f.cache.use(f.options(keyFor(QStringLiteral("old-token"))));
        f.s.runDue();
        QCOMPARE(h->value<Numbers>(), f.source.value);
        // The delay makes the time between the switch and the answer visible. With 0 the new data
        // would already be there and the check for old data would prove nothing.
        f.source.latencyMs = 500;
        f.source.value = Numbers{42};
        h->setOptions(f.options(keyFor(QStringLiteral("new-token"))));
        QVERIFY(h->state().isLoading());
        // The handle shows the new key's empty entry and does not carry over the value of the old
        // key while it waits.
        QVERIFY(!h->state().hasData);
        f.s.advance(500);
        QCOMPARE(h->value<Numbers>(), Numbers{42});
    }

    void unusedEntriesGoAfterADay()
    {
        Fixture f;
        {
            auto h = f.cache.use(f.options());
            f.s.runDue();
        }
        // One ms short of the limit, so the unused entry still has to be there.
        f.s.advance(QueryCache::kRemoveAfterMs - 1);
        QCOMPARE(f.cache.entryCount(), 1);
        auto again = f.cache.use(f.options()); // back in use: the removal is called off
        again.reset();
        f.s.advance(QueryCache::kRemoveAfterMs);
        QCOMPARE(f.cache.entryCount(), 0);
        // One call from the first use and one from the second, which found data far older than 30
        // s.
        QCOMPARE(f.source.calls.size(), 2); // and no refreshes ran while unused
    }

    void aSecretEntryStaysSecretWhateverLaterHandlesSay()
    {
        Fixture f;
        // The kind allows storing, so the empty snapshot below can only come from the handle that
        // asked for no persistence.
        f.cache.registerKind({QueryKey{QStringLiteral("render")}, decoderFor<Numbers>(), true});
        QueryOptions secret = f.options();
        secret.persist = false;
        auto a = f.cache.use(secret);
        auto b = f.cache.use(f.options()); // persist = true
        f.s.runDue();
        QVERIFY(f.cache.snapshot().isEmpty());
    }

    void onlyKnownKindsAreStoredAndRestored()
    {
        Fixture f;
        f.cache.registerKind({QueryKey{QStringLiteral("render")}, decoderFor<Numbers>(), true});
        // A key under render/envvars matches both registered prefixes. The narrower one decides,
        // so these values are not stored although "render" as a whole is.
        f.cache.registerKind({QueryKey{QStringLiteral("render"), QStringLiteral("envvars")}, {}, false});
        auto known = f.cache.use(f.options());
        auto secret = f.cache.use(f.options({QStringLiteral("render"), QStringLiteral("envvars"), QStringLiteral("s1")}));
        auto unknown = f.cache.use(f.options({QStringLiteral("other"), QStringLiteral("list")}));
        f.s.runDue();
        const QList<DehydratedQuery> stored = f.cache.snapshot();
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().key, (QueryKey{QStringLiteral("render"), QStringLiteral("services")}));

        // Builds one query in its stored form: the key, and a state with the data and the time it
        // was updated.
        auto entry = [](QueryKey key, QJsonValue data) {
            return QJsonObject{{QStringLiteral("queryKey"), key},
                               {QStringLiteral("state"), QJsonObject{{QStringLiteral("data"), data}, {QStringLiteral("dataUpdatedAt"), 5}}}};
        };
        // A second cache with the same kinds stands for the next start of the program. Kinds are
        // registered before hydrate(), which needs them to decide what to take in.
        Fixture g;
        g.cache.registerKind({QueryKey{QStringLiteral("render")}, decoderFor<Numbers>(), true});
        g.cache.registerKind({QueryKey{QStringLiteral("render"), QStringLiteral("envvars")}, {}, false});
        // Only the first of the three is restored. In its list the text "x" becomes 0 and the
        // numbers around it keep their places: 7, 0, 8.
        g.cache.hydrate(QJsonArray{entry({QStringLiteral("render"), QStringLiteral("services")}, QJsonArray{7, QStringLiteral("x"), 8}),
                                   entry({QStringLiteral("render"), QStringLiteral("envvars"), QStringLiteral("s1")}, QJsonArray{1}),
                                   entry({QStringLiteral("other"), QStringLiteral("list")}, QJsonArray{1})});
        QCOMPARE(g.cache.entryCount(), 1);
        // Read back through the records' reader: what is not a number is not kept.
        QCOMPARE(g.cache.peek({QStringLiteral("render"), QStringLiteral("services")})->value<Numbers>(), (Numbers{7, 0, 8}));
    }

    void invalidatingDuringAFetchFetchesOnceMoreAfterIt()
    {
        Fixture f;
        f.source.latencyMs = 100;
        auto h = f.cache.use(f.options());
        f.s.advance(50);
        f.cache.invalidate({QStringLiteral("render")});
        // Invalidating twice during one fetch still leads to a single extra fetch. It waits for
        // the running one to end at 100 and is itself done at 200.
        f.cache.invalidate({QStringLiteral("render")});
        f.s.advance(50);
        QCOMPARE(f.source.calls, (QList<qint64>{0, 100}));
        f.s.advance(100);
        // The extra fetch clears the mark. If it stayed set, the entry would count as outdated
        // again on its next use.
        QVERIFY(h->state().isSuccess() && !h->state().isFetching && !h->state().isInvalidated);
        QCOMPARE(f.source.calls.size(), 2);
    }

    void equalNotificationsAreNotPassedOn()
    {
        Fixture f;
        f.source.latencyMs = 10;
        auto h = f.cache.use(f.options());
        int updates = 0;
        QObject context;
        // Attached while the first fetch is running, so the start of that fetch is not counted.
        onQueryChange(h.get(), &context, [&updates] { ++updates; });
        f.s.advance(10); // data arrives
        QCOMPARE(updates, 1);
        h->refetch(); // fetching
        f.s.advance(10); // equal data
        // One update for the data at 10 ms, one for the start of the refetch and one for its end.
        // The last is passed on although the data is equal, as the state is no longer fetching.
        QCOMPARE(updates, 3);
        // The signal is sent by hand with nothing changed, and the comparison with the last state
        // seen holds it back.
        emit h->changed();
        QCOMPARE(updates, 3);
    }

    // The owner goes while its work is suspended: nothing resumes into it, nothing is left parked (the leak
    // checker runs with every test).
    void destroyedWhileSuspended_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<qint64>("latency");
        QTest::addColumn<qint64>("destroyAt");
        QTest::newRow("during a fetch") << 0 << qint64(500) << qint64(100);
        // The first attempt fails at 0 and the retry is due at 1000, so destroying at 500 falls
        // into the wait.
        QTest::newRow("waiting for a retry") << 3 << qint64(0) << qint64(500);
        QTest::newRow("a retry held back while hidden") << 3 << qint64(0) << qint64(2000);
    }
    void destroyedWhileSuspended()
    {
        QFETCH(int, failures);
        QFETCH(qint64, latency);
        QFETCH(qint64, destroyAt);
        ManualScheduler s;
        ManualNetworkStatus network;
        Source source{s};
        source.failuresLeft = failures;
        source.latencyMs = latency;
        // On the heap, so that the cache can be destroyed before the handle and the source it
        // works with.
        auto cache = std::make_unique<QueryCache>(s, s, network);
        auto h = cache->use(QueryOptions{QueryKey{QStringLiteral("render"), QStringLiteral("services")}, source.fn()});
        // The time also selects the hidden case: any row destroyed at 2000 ms or later runs with
        // the page hidden. The retry due at 1000 is then still held when the cache goes.
        if (destroyAt >= 2000)
            cache->setPageVisible(false);
        s.advance(destroyAt);
        // Holds for all three rows, as waiting for a retry, or having one held back, still counts
        // as fetching.
        QVERIFY(h->state().isFetching);
        cache.reset();
        QVERIFY(std::all_of(source.aborts.cbegin(), source.aborts.cend(), [](const auto& a) { return !a || a->isAborted(); }));
        // Far past every latency and retry delay in the table, so a callback left in the scheduler
        // would run now.
        s.advance(600000); // whatever was due runs into nothing
        QCOMPARE(h->state().isFetching, false); // the handle no longer sees the entry
        // The handle is let go after its cache, the reverse of the usual order.
        h.reset();
    }

    void oneTimerCollectsEveryUnusedEntry()
    {
        Fixture f;
        // The number in the key gives each round an entry of its own, and they have no fetch
        // function since nothing is to be fetched.
        for (int i = 0; i < 20000; ++i)
            // Used and let go at once: every entry is unused from the start.
            (void)f.cache.use(QueryOptions{QueryKey{QStringLiteral("render"), QStringLiteral("service"), i}, {}, false});
        QCOMPARE(f.cache.entryCount(), 20000);
        QCOMPARE(f.s.pendingCount(), 1); // one sweep for all of them, not a timer each
        f.s.advance(QueryCache::kRemoveAfterMs);
        QCOMPARE(f.cache.entryCount(), 0);
        // With no entries left the sweep does not post itself again, so an empty cache leaves the
        // scheduler idle.
        QCOMPARE(f.s.pendingCount(), 0);
    }

    void mutations()
    {
        Fixture f;
        auto list = f.cache.use(f.options());
        f.s.runDue();
        int failNext = 1;
        QStringList log;
        // Takes the action, what to do on success, what to do on failure, and the key prefixes to
        // invalidate after a success.
        Mutation<QString> suspend(f.cache, {
            [&failNext](QString id) { return suspendAction(failNext, std::move(id)); },
            [&](const QJsonValue& v, const QString&) { log << QStringLiteral("ok ") + v.toString(); },
            [&](const Error& e, const QString&) { log << e.message; },
            {{QStringLiteral("render")}},
        });
        // The action never suspends, so the result is known when mutate() returns and can be
        // checked without moving the clock.
        suspend.mutate(QStringLiteral("srv-1"));
        QVERIFY(suspend.isError());
        QCOMPARE(f.source.calls.size(), 1); // no retry, no invalidation on failure
        std::optional<Result<QJsonValue>> out;
        // The task is kept in a local so that it lives until its result has been written to out.
        auto t = keep(suspend.mutateAsync(QStringLiteral("srv-2")), out);
        QVERIFY(out && out->ok());
        QVERIFY(suspend.isSuccess() && !suspend.isPending());
        f.s.runDue();
        // One call from the first use and one from the invalidation after srv-2. The failed srv-1
        // added none.
        QCOMPARE(f.source.calls.size(), 2); // the "render" prefix was invalidated
        QCOMPARE(log, (QStringList{QStringLiteral("Render suspend error: 403"), QStringLiteral("ok srv-2")}));
    }
};

CORVANE_TEST_GUILESS_MAIN(TestQueryCache)

} // namespace tst_querycache
#include "tst_querycache.moc"
