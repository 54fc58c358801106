#include "core/manualscheduler.h"
#include "core/query/mutation.h"
#include "core/query/querycache.h"
#include "core/tokenfingerprint.h"

#include <QJsonObject>
#include <QtTest>

using namespace corvane;

namespace {
// A fetch function whose answers the test scripts; counts calls and records when they happened.
struct Source {
    ManualScheduler& s;
    QList<qint64> calls;
    int failuresLeft = 0;
    qint64 latencyMs = 0;
    QJsonValue value = QJsonArray{1, 2, 3};

    QueryFetch fn()
    {
        return [this]() -> QCoro::Task<Result<QJsonValue>> { return run(); };
    }
    QCoro::Task<Result<QJsonValue>> run()
    {
        calls.append(s.monotonicMs());
        if (latencyMs > 0)
            co_await sleepUnlessAborted(s, latencyMs);
        if (failuresLeft > 0) {
            --failuresLeft;
            co_return Error{QStringLiteral("Render API error: 503"), 503};
        }
        co_return QJsonValue(value); // a copy: QCoro moves from an lvalue it converts
    }
};

struct Fixture {
    ManualScheduler s;
    ManualNetworkStatus network;
    QueryCache cache{s, s, network};
    Source source{s};

    QueryOptions options(QueryKey key = {QStringLiteral("render"), QStringLiteral("services")})
    {
        return QueryOptions{key, source.fn()};
    }
};
} // namespace

class TestQueryCache : public QObject {
    Q_OBJECT
private slots:
    void fingerprintAndKeys()
    {
        // sha256("abc") = ba7816bf8f01cfea...
        QCOMPARE(tokenFingerprint(QStringLiteral("abc")), QStringLiteral("ba7816bf8f01cfea"));
        QCOMPARE(tokenFingerprint(QStringLiteral("ñ")).size(), 16);
        QCOMPARE(canonicalKey(QueryKey{QStringLiteral("a"), QJsonObject{{QStringLiteral("z"), 1}, {QStringLiteral("b"), 2}}}),
                 QStringLiteral("[\"a\",{\"b\":2,\"z\":1}]"));
        const QueryKey key{QStringLiteral("vercel"), QStringLiteral("deployments"), QStringLiteral("fp"), 20};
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
        auto b = f.cache.use(f.options());
        QVERIFY(a->state().isLoading());
        f.s.advance(100);
        QCOMPARE(f.source.calls.size(), 1);
        QCOMPARE(a->data(), f.source.value);
        QCOMPARE(b->data(), f.source.value);
        QVERIFY(a->state().isSuccess() && !a->state().isFetching);
    }

    void freshDataIsNotFetchedAgainOnUse()
    {
        Fixture f;
        auto a = f.cache.use(f.options());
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
        QCOMPARE(f.source.calls, (QList<qint64>{0, 1000, 3000}));
        QVERIFY(h->state().isError());
        QCOMPARE(h->state().error->message, QStringLiteral("Render API error: 503"));
        QVERIFY(!h->state().hasData);
        f.s.advance(57000);
        QCOMPARE(f.source.calls.size(), 4); // the 60 s refresh
        QVERIFY(h->state().isSuccess());
        QVERIFY(!h->state().error);
    }

    void errorKeepsTheLastGoodData()
    {
        Fixture f;
        auto h = f.cache.use(f.options());
        f.s.runDue();
        f.source.failuresLeft = 3;
        h->refetch();
        f.s.advance(3000);
        QVERIFY(h->state().isError());
        QCOMPARE(h->data(), f.source.value);
    }

    void refreshesKeepRunningWhileHiddenButRetriesWait()
    {
        Fixture f;
        auto h = f.cache.use(f.options());
        f.cache.setPageVisible(false);
        f.s.advance(180000);
        QCOMPARE(f.source.calls, (QList<qint64>{0, 60000, 120000, 180000}));
        f.source.failuresLeft = 1;
        f.s.advance(60000);          // refresh starts while hidden, fails
        f.s.advance(5000);           // its retry is due but waits for the window
        QCOMPARE(f.source.calls.size(), 5);
        QVERIFY(h->state().isPaused);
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
        f.network.setOnline(true);
        QCOMPARE(f.source.calls.size(), 1);
        QVERIFY(h->state().isSuccess());
    }

    void equalRefreshKeepsTheDataVersion()
    {
        Fixture f;
        auto h = f.cache.use(f.options());
        f.s.runDue();
        const auto version = h->state().dataVersion;
        h->refetch();
        f.s.runDue();
        QCOMPARE(h->state().dataVersion, version);
        f.source.value = QJsonArray{4};
        h->refetch();
        f.s.runDue();
        QCOMPARE(h->state().dataVersion, version + 1);
    }

    void invalidationRefetchesUsersAndMarksTheRest()
    {
        Fixture f;
        Source other{f.s};
        auto inUse = f.cache.use(f.options());
        {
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
        QCOMPARE(f.source.calls.size(), 5);
    }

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
            return QueryKey{QStringLiteral("render"), QStringLiteral("services"), tokenFingerprint(token)};
        };
        auto h = f.cache.use(f.options(keyFor(QStringLiteral("old-token"))));
        f.s.runDue();
        QCOMPARE(h->data(), f.source.value);
        f.source.latencyMs = 500;
        f.source.value = QJsonArray{QStringLiteral("new")};
        h->setOptions(f.options(keyFor(QStringLiteral("new-token"))));
        QVERIFY(h->state().isLoading());
        QVERIFY(!h->state().hasData);
        f.s.advance(500);
        QCOMPARE(h->data(), QJsonValue(QJsonArray{QStringLiteral("new")}));
    }

    void unusedEntriesGoAfterADay()
    {
        Fixture f;
        {
            auto h = f.cache.use(f.options());
            f.s.runDue();
        }
        f.s.advance(QueryCache::kRemoveAfterMs - 1);
        QCOMPARE(f.cache.entryCount(), 1);
        auto again = f.cache.use(f.options()); // back in use: the removal is called off
        again.reset();
        f.s.advance(QueryCache::kRemoveAfterMs);
        QCOMPARE(f.cache.entryCount(), 0);
        QCOMPARE(f.source.calls.size(), 2); // and no refreshes ran while unused
    }

    void mutations()
    {
        Fixture f;
        auto list = f.cache.use(f.options());
        f.s.runDue();
        int failNext = 1;
        QStringList log;
        Mutation<QString> suspend(f.cache, {
            [&](QString id) -> QCoro::Task<Result<QJsonValue>> {
                if (failNext-- > 0)
                    co_return Error{QStringLiteral("Render suspend error: 403"), 403};
                co_return QJsonValue(id);
            },
            [&](const QJsonValue& v, const QString&) { log << QStringLiteral("ok ") + v.toString(); },
            [&](const Error& e, const QString&) { log << e.message; },
            {{QStringLiteral("render")}},
        });
        suspend.mutate(QStringLiteral("srv-1"));
        QVERIFY(suspend.isError());
        QCOMPARE(f.source.calls.size(), 1); // no retry, no invalidation on failure
        std::optional<Result<QJsonValue>> out;
        auto run = [](Mutation<QString>& m, std::optional<Result<QJsonValue>>& slot) -> QCoro::Task<void> {
            slot.emplace(co_await m.mutateAsync(QStringLiteral("srv-2")));
        };
        auto t = run(suspend, out);
        QVERIFY(out && out->ok());
        QVERIFY(suspend.isSuccess() && !suspend.isPending());
        f.s.runDue();
        QCOMPARE(f.source.calls.size(), 2); // the "render" prefix was invalidated
        QCOMPARE(log, (QStringList{QStringLiteral("Render suspend error: 403"), QStringLiteral("ok srv-2")}));
    }
};

QTEST_GUILESS_MAIN(TestQueryCache)
#include "tst_querycache.moc"
