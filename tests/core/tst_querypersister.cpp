/*
 * Checks how the query cache is saved to local storage as one JSON text and read back at the next
 * start. Many tests plant a text under kKey, call restore() and look at the cache; others change
 * the cache, advance the clock through the one-second throttle and look at the storage. Fixture
 * ties cache, persister and in-memory storage to one ManualScheduler, so time moves when a test
 * moves it. Restoring has to come before writing, because an earlier write would replace the
 * stored copy before its data is in. File and thread behaviour is tested with FileLocalStorage and
 * QThreadPool.
 */
#include "core/manualscheduler.h"
#include "core/query/querycache.h"
#include "core/query/querypersister.h"
#include "core/tokenfingerprint.h"
#include "host/localstorage.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include "testmain.h"
namespace tst_querypersister {

using namespace corvane;

// The coroutine never suspends, so its answer is ready as soon as its body has run. `value` is
// taken by value to live in the coroutine frame; `calls` is a bare pointer and must outlive the
// call.
QCoro::Task<Result<QueryDataPtr>> answerNow(QStringList value, int* calls)
{
    if (calls)
        ++*calls;
    co_return makeData(value);
}

namespace {
constexpr qint64 kHour = 3600000;
const QString kKey = QStringLiteral("CORVANE_QUERY_CACHE");

// One timestamp dates the whole copy, its single query and that query's data, so a test ages
// everything with one number. The data is "srv-1", while Fixture::services() fetches "fresh"; the
// text a test sees therefore tells where it came from.
QString storedCopy(qint64 timestamp, const QString& buster = QString())
{
    const QJsonObject state{{QStringLiteral("data"), QJsonArray{QStringLiteral("srv-1")}},
                            {QStringLiteral("dataUpdatedAt"), timestamp},
                            {QStringLiteral("status"), QStringLiteral("success")}};
    const QJsonObject query{{QStringLiteral("dehydratedAt"), timestamp},
                            {QStringLiteral("state"), state},
                            {QStringLiteral("queryKey"), QJsonArray{QStringLiteral("render"), QStringLiteral("services")}},
                            {QStringLiteral("queryHash"), QStringLiteral("[\"render\",\"services\"]")}};
    const QJsonObject root{{QStringLiteral("buster"), buster},
                           {QStringLiteral("timestamp"), timestamp},
                           {QStringLiteral("clientState"),
                            QJsonObject{{QStringLiteral("mutations"), QJsonArray()}, {QStringLiteral("queries"), QJsonArray{query}}}}};
    return QString::fromUtf8(QJsonDocument(root).toJson());
}

// A fetch that answers `value` at once, counting its calls.
QueryFetch answer(QStringList value, int* calls = nullptr)
{
    // The lambda keeps its own copy of `value` and passes another to each call, so a query can
    // fetch again and get the same answer.
    return [value, calls](QPointer<AbortSignal>) { return answerNow(value, calls); };
}

// The kinds are registered by the first key part alone; stored entries such as render/services are
// decoded to QStringList through them.
void registerKinds(QueryCache& cache)
{
    cache.registerKind({QueryKey{QStringLiteral("render")}, decoderFor<QStringList>(), true});
    cache.registerKind({QueryKey{QStringLiteral("github")}, decoderFor<QStringList>(), true});
}

// The order of the members matters: the cache is built from `s` and `network`, the persister from
// the cache and the storage. What they are handed is thus constructed before them and destroyed
// after them.
struct Fixture {
    ManualScheduler s;
    ManualNetworkStatus network;
    MemoryLocalStorage storage;
    QueryCache cache{s, s, network};
    QueryPersister persister{cache, storage, s, s};
    // services() hands out the address of this counter, so a Fixture must stay in place while one
    // of its queries can still fetch.
    int fetches = 0;

    // Registering here puts the kinds in place before a test can call restore().
    Fixture() { registerKinds(cache); }

    QueryOptions services() { return {{QStringLiteral("render"), QStringLiteral("services")}, answer({QStringLiteral("fresh")}, &fetches)}; }
};
} // namespace

class TestQueryPersister : public QObject {
    Q_OBJECT
private slots:
    void restoreByAge_data()
    {
        QTest::addColumn<qint64>("ageMs");
        QTest::addColumn<QString>("buster");
        QTest::addColumn<bool>("restored");
        // 23 h is within the age limit and the 25 h row of unusableCopies_data is past it, so the
        // cut-off lies between the two.
        QTest::newRow("23 h old") << 23 * kHour << QString() << true;
    }
    void restoreByAge()
    {
        QFETCH(qint64, ageMs);
        QFETCH(QString, buster);
        QFETCH(bool, restored);
        Fixture f;
        f.storage.items.insert(kKey, storedCopy(f.s.nowMs() - ageMs, buster));
        f.persister.restore();
        QCOMPARE(f.cache.peek({QStringLiteral("render"), QStringLiteral("services")}).has_value(), restored);
        // A copy that was accepted stays in the storage; restoring does not consume it.
        QCOMPARE(f.storage.items.contains(kKey), restored);
        if (restored) {
            // Old restored data shows at once and refreshes in the background.
            auto h = f.cache.use(f.services());
            // No clock step is needed: the fetch answers without suspending, so "fresh" has
            // already replaced "srv-1" here.
            QCOMPARE(h->value<QStringList>(), QStringList{QStringLiteral("fresh")});
            QCOMPARE(f.fetches, 1);
        }
    }

    void recentRestoredDataCountsAsFresh()
    {
        Fixture f;
        // At 10 s old the data is young enough that use() starts no fetch, unlike the 23 h copy
        // above, which is fetched again.
        f.storage.items.insert(kKey, storedCopy(f.s.nowMs() - 10000));
        f.persister.restore();
        auto h = f.cache.use(f.services());
        QCOMPARE(f.fetches, 0);
        QCOMPARE(h->value<QStringList>(), QStringList{QStringLiteral("srv-1")});
    }

    // Hostile or broken copies: nothing restored, nothing crashes, one line in the log; what cannot be read is
    // kept aside, what is merely old or from another version goes.
    void unusableCopies_data()
    {
        QTest::addColumn<QString>("text");
        // True expects a warning and the text moved to the ".aside-1" key; false expects an info
        // line and the text dropped.
        QTest::addColumn<bool>("keptAside");
        // Nesting this deep is refused by Qt's JSON parser with an error, so the row stands for a
        // text that is balanced but still cannot be parsed.
        const QString deep = QString(10000, QLatin1Char('[')) + QString(10000, QLatin1Char(']'));
        QTest::newRow("broken json") << QStringLiteral("{\"timestamp\": 12") << true;
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("10 000 deep") << deep << true;
        QTest::newRow("no timestamp") << QStringLiteral("{\"buster\":\"\",\"clientState\":{}}") << true;
        QTest::newRow("array") << QStringLiteral("[]") << true;
        // The present time minus this value does not fit in a qint64. The row expects it to be
        // sorted out as unreadable, not taken for a very old copy.
        QTest::newRow("smallest timestamp") << storedCopy(std::numeric_limits<qint64>::min()) << true;
        // This is the start of the year 2100 in milliseconds, later than the test clock. A copy
        // from the future counts as unreadable, not as new.
        QTest::newRow("year 2100") << storedCopy(4102444800000) << true;
        // The timestamp equals the clock's start and the buster is the expected one, which leaves
        // the missing query list as the only reason to refuse.
        QTest::newRow("no query list") << QStringLiteral("{\"buster\":\"\",\"timestamp\":1700000000000,\"clientState\":{}}") << true;
        // One hour is well within the age limit, so the buster alone decides this row.
        QTest::newRow("other buster") << storedCopy(1700000000000 - kHour, QStringLiteral("v2")) << false;
        QTest::newRow("too old") << storedCopy(1700000000000 - 25 * kHour) << false;
    }
    void unusableCopies()
    {
        QFETCH(QString, text);
        QFETCH(bool, keptAside);
        Fixture f;
        f.storage.items.insert(kKey, text);
        // The message must be announced before restore() runs. QTest also fails the test if it
        // never arrives, so this checks the log line and its level.
        QTest::ignoreMessage(keptAside ? QtWarningMsg : QtInfoMsg, QRegularExpression(QStringLiteral("not restoring the stored query cache")));
        f.persister.restore();
        QCOMPARE(f.cache.entryCount(), 0);
        QVERIFY(!f.storage.items.contains(kKey));
        // value() gives an empty text for a key that is absent, so the false rows check here that
        // nothing was put aside.
        QCOMPARE(f.storage.items.value(kKey + QStringLiteral(".aside-1")), keptAside ? text : QString());
    }

    void unusableQueriesAreSkippedAndTheRestRestored_data()
    {
        QTest::addColumn<QJsonValue>("dataUpdatedAt");
        // As a double this rounds to -2^63, the smallest qint64, so an age computed from it would
        // overflow.
        QTest::newRow("smallest number") << QJsonValue(-9223372036854775807.0);
        QTest::newRow("text") << QJsonValue(QStringLiteral("yesterday"));
        QTest::newRow("from the future") << QJsonValue(4102444800000.0);
        // Zero is a readable number and not in the future, yet a query with this date is skipped
        // too.
        QTest::newRow("zero") << QJsonValue(0);
    }
    void unusableQueriesAreSkippedAndTheRestRestored()
    {
        QFETCH(QJsonValue, dataUpdatedAt);
        Fixture f;
        // Qt's JSON objects and arrays are values, so each level taken out is a copy. The change
        // has to be put back from the inside out: state into query, query into list, list into
        // client state, client state into root.
        QJsonObject root = QJsonDocument::fromJson(storedCopy(f.s.nowMs() - kHour).toUtf8()).object();
        QJsonObject client = root.value(QStringLiteral("clientState")).toObject();
        QJsonArray queries = client.value(QStringLiteral("queries")).toArray();
        QJsonObject bad = queries.first().toObject();
        QJsonObject state = bad.value(QStringLiteral("state")).toObject();
        state.insert(QStringLiteral("dataUpdatedAt"), dataUpdatedAt);
        bad.insert(QStringLiteral("state"), state);
        // With a key of its own the bad query would show up as a second entry, so a count of 1
        // proves that it was skipped.
        bad.insert(QStringLiteral("queryKey"), QJsonArray{QStringLiteral("render"), QStringLiteral("bad")});
        queries.append(bad);
        client.insert(QStringLiteral("queries"), queries);
        root.insert(QStringLiteral("clientState"), client);
        f.storage.items.insert(kKey, QString::fromUtf8(QJsonDocument(root).toJson()));
        f.persister.restore();
        QCOMPARE(f.cache.entryCount(), 1);
        QVERIFY(f.cache.peek({QStringLiteral("render"), QStringLiteral("services")}));
    }

    void anOversizedCopyIsKeptAsideBeforeItIsRead()
    {
        QTemporaryDir dir;
        FileLocalStorage files(dir.path());
        // 1024 characters are stored and the read below allows 1000, so the size alone is what
        // makes the value unusable.
        QVERIFY(files.setItem(kKey, QString(1024, QLatin1Char('x'))));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("larger than")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("kept an unreadable stored value aside")));
        QCOMPARE(files.getItem(kKey, 1000), std::nullopt);
        QVERIFY(!QFile::exists(files.filePathFor(kKey)));
        // The value was renamed, not deleted: its usual path is free again and exactly one file
        // holds the old text.
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.unreadable-*")}, QDir::Files).size(), 1);
    }

    // The writer keeps to the reader's cap, leaving out whole kinds, the largest first; what is written restores.
    void theCopyNeverPassesTheReadersCap_data()
    {
        QTest::addColumn<qint64>("cap");
        QTest::addColumn<QStringList>("kept"); // the kinds written, as "provider/kind"
        QTest::addColumn<int>("restored");     // queries
        // The five queries are one of services, three of deploys and one of repos; 1 MiB holds
        // them all.
        QTest::newRow("room for all") << qint64(1 << 20) << QStringList{QStringLiteral("github/repos"), QStringLiteral("render/deploys"), QStringLiteral("render/services")} << 5;
        // The data alone is 3 x 30 x 50 = 4500 characters of deploys, 20 x 100 = 2000 of services
        // and 3 x 10 = 30 of repos. That is over 6000, so deploys go as a whole and two queries
        // remain.
        QTest::newRow("the largest kind goes") << qint64(6000) << QStringList{QStringLiteral("github/repos"), QStringLiteral("render/services")} << 2;
        // Without deploys, services and repos still hold 2030 characters, so services go next.
        QTest::newRow("then the next") << qint64(1000) << QStringList{QStringLiteral("github/repos")} << 1;
        // Even repos are left out here. The size check applies to this row too, so the frame
        // around an empty query list has to fit in 100 bytes.
        QTest::newRow("nothing fits") << qint64(100) << QStringList{} << 0;
    }
    void theCopyNeverPassesTheReadersCap()
    {
        QFETCH(qint64, cap);
        QFETCH(QStringList, kept);
        QFETCH(int, restored);
        Fixture f;
        const qint64 now = f.s.nowMs();
        const auto list = [](int n, int length) {
            QStringList out;
            for (int i = 0; i < n; ++i)
                out << QString(length, QLatin1Char('a' + i % 26));
            return out;
        };
        const auto query = [now](QString provider, QString kind, QString param, QStringList data) {
            return DehydratedQuery{QueryKey{provider, kind, param}, {}, makeData(std::move(data)), now - 1000, 0, false};
        };
        // Deployments are the largest kind in all, though each of its queries is smaller than the services list.
        const QList<DehydratedQuery> queries{query(QStringLiteral("render"), QStringLiteral("services"), QStringLiteral("a"), list(20, 100)),
                                             query(QStringLiteral("render"), QStringLiteral("deploys"), QStringLiteral("srv-1"), list(30, 50)),
                                             query(QStringLiteral("render"), QStringLiteral("deploys"), QStringLiteral("srv-2"), list(30, 50)),
                                             query(QStringLiteral("render"), QStringLiteral("deploys"), QStringLiteral("srv-3"), list(30, 50)),
                                             query(QStringLiteral("github"), QStringLiteral("repos"), QStringLiteral("a"), list(3, 10))};
        // The cap is an argument, so small limits can be tried without storing anything.
        const QByteArray copy = QueryPersister::serialize(queries, now, cap);
        QVERIFY2(copy.size() <= cap, qPrintable(QString::number(copy.size())));
        const QJsonObject root = QJsonDocument::fromJson(copy).object();
        QCOMPARE(root.value(QStringLiteral("timestamp")).toInteger(), now);
        // A missing member would be an undefined value and unequal to an empty text, so this
        // checks that the buster is really written.
        QCOMPARE(root.value(QStringLiteral("buster")), QJsonValue(QString()));
        QStringList written;
        for (const QJsonValue& q : root.value(QStringLiteral("clientState")).toObject().value(QStringLiteral("queries")).toArray()) {
            const QJsonArray key = q.toObject().value(QStringLiteral("queryKey")).toArray();
            const QString kind = key.at(0).toString() + QLatin1Char('/') + key.at(1).toString();
            // The three deploys queries give one name, since kinds are left out or kept whole.
            if (!written.contains(kind))
                written << kind;
        }
        // The rows list the kinds alphabetically, so the order in the copy does not matter.
        written.sort();
        QCOMPARE(written, kept);
        // What was written is a copy the next start reads back.
        f.storage.items.insert(kKey, QString::fromUtf8(copy));
        f.persister.restore();
        QCOMPARE(f.cache.entryCount(), restored);
    }

    void writesAreThrottledToOncePerSecondWithTheLatestState()
    {
        Fixture f;
        f.persister.restore();
        auto h = f.cache.use(f.services());
        // The fetch has already changed the cache, so the second is running; at 999 ms nothing may
        // be written yet.
        f.s.advance(999);
        QCOMPARE(f.storage.writes, 0);
        f.s.advance(1);
        QCOMPARE(f.storage.writes, 1);
        const QJsonObject root = QJsonDocument::fromJson(f.storage.items.value(kKey).toUtf8()).object();
        QCOMPARE(root.value(QStringLiteral("buster")).toString(), QString());
        // The clock has not moved since the write, so the stamp must equal the present time
        // exactly: it is taken when the copy is written, not when the change came.
        QCOMPARE(root.value(QStringLiteral("timestamp")).toInteger(), f.s.nowMs());
        const QJsonObject client = root.value(QStringLiteral("clientState")).toObject();
        QCOMPARE(client.value(QStringLiteral("mutations")).toArray(), QJsonArray());
        const QJsonObject q = client.value(QStringLiteral("queries")).toArray().at(0).toObject();
        QCOMPARE(q.value(QStringLiteral("queryHash")).toString(), QStringLiteral("[\"render\",\"services\"]"));
        QCOMPARE(q.value(QStringLiteral("state")).toObject().value(QStringLiteral("data")),
                 QJsonValue(QJsonArray{QStringLiteral("fresh")}));
        // Ten more windows pass without a write, because a change starts the throttle and not a
        // repeating timer.
        f.s.advance(10000);
        QCOMPARE(f.storage.writes, 1); // nothing changed since
    }

    void refusedWriteIsDroppedAndRetriedOnTheNextChange()
    {
        Fixture f;
        f.persister.restore();
        f.storage.refuseWrites = true;
        auto h = f.cache.use(f.services());
        f.s.advance(1000);
        QVERIFY(!f.storage.items.contains(kKey));
        f.storage.refuseWrites = false;
        // The answer is the same as before, but fetching again still counts as a change and
        // schedules another copy.
        h->refetch();
        f.s.advance(1000);
        QVERIFY(f.storage.items.contains(kKey));
    }

    void writerThreadLandsTheCopyByFlush()
    {
        QTemporaryDir dir;
        FileLocalStorage files(dir.path());
        QThreadPool writer;
        // A single thread runs the writes one after another, so an older copy cannot land after a
        // newer one.
        writer.setMaxThreadCount(1);
        ManualScheduler s;
        ManualNetworkStatus network;
        QueryCache cache(s, s, network);
        registerKinds(cache);
        // Declared after the cache, the files and the pool, so it is destroyed before them.
        QueryPersister persister(cache, files, s, s, &writer);
        persister.restore();
        auto h = cache.use({{QStringLiteral("github"), QStringLiteral("repos")}, answer({QStringLiteral("seven")})});
        persister.flush(); // the pending copy is written at once, and waited for
        // The clock was never advanced, so the throttled write cannot have run; what is found here
        // was written by flush().
        const auto text = files.getItem(kKey);
        QVERIFY(text && text->contains(QStringLiteral("\"repos\"")));
    }

    void noTokenAndNoSecretValuesEverReachTheCopy()
    {
        Fixture f;
        const QString token = QStringLiteral("rnd_SECRET_TOKEN_7f3a9c");
        f.persister.restore();
        // The fetch uses the token; the key holds only its fingerprint.
        auto services = f.cache.use({{QStringLiteral("render"), QStringLiteral("services"), tokenFingerprint(token)},
                                     answer({QStringLiteral("srv-1")})});
        QueryOptions env{{QStringLiteral("render"), QStringLiteral("env-vars"), tokenFingerprint(token), QStringLiteral("srv-1")},
                         answer({QStringLiteral("DB_URL=postgres://ENV_SECRET_VALUE")})};
        // Has to be set before use(), which is handed the options. It must keep both the data and
        // the key out of the copy.
        env.persist = false;
        auto vars = f.cache.use(env);
        f.s.advance(1000);
        const QString copy = f.storage.items.value(kKey);
        // This shows that a copy was written at all; without it the checks below would pass on an
        // empty text.
        QVERIFY(copy.contains(tokenFingerprint(token)));
        QVERIFY(!copy.contains(token));
        QVERIFY(!copy.contains(QStringLiteral("SECRET_TOKEN")));
        QVERIFY(!copy.contains(QStringLiteral("ENV_SECRET_VALUE")));
        QVERIFY(!copy.contains(QStringLiteral("env-vars")));
    }

    // Read beside the window: the stored data comes in when the reading lands, a newer answer that came first stays,
    // and no copy is written over the stored one before it is in.
    void aBackgroundRestoreLandsLaterAndKeepsNewerAnswers_data()
    {
        QTest::addColumn<bool>("fetchFirst");
        QTest::newRow("nothing fetched meanwhile") << false;
        QTest::newRow("a fetch answered first") << true;
    }
    void aBackgroundRestoreLandsLaterAndKeepsNewerAnswers()
    {
        QFETCH(bool, fetchFirst);
        Fixture f;
        f.storage.items.insert(kKey, storedCopy(f.s.nowMs() - kHour));
        QThreadPool reader;
        reader.setMaxThreadCount(1);
        f.persister.restoreInBackground(&reader);
        std::unique_ptr<QueryHandle> h;
        if (fetchFirst) {
            h = f.cache.use(f.services());
            f.s.runDue();
            QCOMPARE(h->value<QStringList>(), QStringList{QStringLiteral("fresh")});
        }
        // Any change schedules a copy; it waits while the stored one is being read.
        f.cache.noteMutationChange();
        // Waiting for the pool runs no events on this thread, so the result is read but not yet
        // taken over.
        reader.waitForDone(); // the reading is done; it lands on this thread's next turn
        f.s.advance(QueryPersister::kThrottleMs);
        // Had the due copy been written, the stored "srv-1" would be gone before the cache had it.
        QVERIFY(f.storage.items.value(kKey).contains(QStringLiteral("srv-1")));
        QVERIFY(!f.persister.isRestored());
        // Delivers the posted result by hand, as no event loop is running in the test.
        QCoreApplication::sendPostedEvents();
        QVERIFY(f.persister.isRestored());
        const auto state = f.cache.peek({QStringLiteral("render"), QStringLiteral("services")});
        QVERIFY(state);
        // The stored data is an hour old, so an answer fetched in the meantime is newer and must
        // win.
        QCOMPARE(state->value<QStringList>(), fetchFirst ? QStringList{QStringLiteral("fresh")} : QStringList{QStringLiteral("srv-1")});
        // The copy that was held back is written once the restore is in.
        f.s.advance(QueryPersister::kThrottleMs);
        QCOMPARE(f.storage.items.value(kKey).contains(QStringLiteral("fresh")), fetchFirst);
    }

    // At quit, what is still being read lands before the last copy is written, so the copy keeps it.
    void flushLandsAReadingStillUnderWay()
    {
        Fixture f;
        f.storage.items.insert(kKey, storedCopy(f.s.nowMs() - kHour));
        QThreadPool reader;
        f.persister.restoreInBackground(&reader);
        // Uses another key than the stored query, so neither replaces the other and the copy must
        // hold both.
        auto h = f.cache.use({{QStringLiteral("github"), QStringLiteral("repos")}, answer({QStringLiteral("seven")})});
        f.s.runDue();
        // Nothing waits for the pool or delivers its events here, so flush() itself has to finish
        // the reading and take it over before it writes.
        f.persister.flush();
        QVERIFY(f.persister.isRestored());
        const QString copy = f.storage.items.value(kKey);
        QVERIFY(copy.contains(QStringLiteral("srv-1")) && copy.contains(QStringLiteral("seven")));
    }
};

CORVANE_TEST_GUILESS_MAIN(TestQueryPersister)

} // namespace tst_querypersister
#include "tst_querypersister.moc"
