#include "monitoring/eventlog.h"

#include "core/timetext.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

#include "testmain.h"
namespace tst_eventlog {

using namespace corvane;

namespace {

constexpr qint64 kNow = 1767261600000; // 2026-01-01T10:00:00Z

LoggedEvent ev(const QString& id, qint64 at = kNow, const char* severity = "error")
{
    return {id, at, QStringLiteral("vercel"), QString::fromLatin1(severity), QStringLiteral("Vercel — ") + id,
            QStringLiteral("d")};
}

QStringList ids(const QList<LoggedEvent>& events)
{
    QStringList out;
    for (const LoggedEvent& e : events)
        out << e.id;
    return out;
}

QList<LoggedEvent> all(EventLog& log) { return log.list(HistoryFilter{}, 0, 1 << 20); }

// Another program's connection to the log's file, as SQLite would give it one.
class OtherConnection {
public:
    explicit OtherConnection(const QString& path)
    {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        m_db.setDatabaseName(path);
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        m_db.open();
    }
    ~OtherConnection()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
    }
    bool run(const QString& sql)
    {
        QSqlQuery q(m_db);
        return q.exec(sql);
    }
    QVariant value(const QString& sql)
    {
        QSqlQuery q(m_db);
        return q.exec(sql) && q.next() ? q.value(0) : QVariant();
    }

private:
    QSqlDatabase m_db;
};

QStringList asideFiles(const QTemporaryDir& dir)
{
    return QDir(dir.path()).entryList({QStringLiteral("*.corrupt-*")}, QDir::Files);
}

// The writer the kill test runs in a child process: batches of 50 events, a line after each commit.
int writerMain(const QString& path)
{
    EventLog log({path});
    for (int batch = 0;; ++batch) {
        QList<LoggedEvent> events;
        for (int i = 0; i < 50; ++i)
            events.append(ev(QStringLiteral("b%1-%2").arg(batch).arg(i)));
        log.record(events, kNow);
        log.flush();
        std::printf("committed %d\n", batch);
        std::fflush(stdout);
    }
}

} // namespace

class TestEventLog : public QObject {
    Q_OBJECT
private slots:
    // An event is kept the first time it is seen; `appended` tells only of new ones.
    void firstSeenOnce()
    {
        EventLog log({});
        QSignalSpy appended(&log, &EventLog::appended);
        log.record({ev(QStringLiteral("a")), ev(QStringLiteral("b"), kNow - 1000)}, kNow);
        log.flush();
        QCOMPARE(appended.size(), 1);
        LoggedEvent changed = ev(QStringLiteral("a"));
        changed.title = QStringLiteral("other");
        log.record({changed}, kNow + 5000);
        log.flush();
        QCOMPARE(appended.size(), 1);
        const QList<LoggedEvent> rows = all(log);
        QCOMPARE(ids(rows), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(rows.first().title, QStringLiteral("Vercel — a"));
        QCOMPARE(log.counts().error, 2);
    }

    // Events derived from big lists are made on the log's thread, and land in the order they were recorded in: what
    // a later record holds again (the same id) stays as the earlier one wrote it.
    void derivedEventsKeepTheirTurn()
    {
        EventLog log({});
        QThread* derivedOn = nullptr;
        log.record({ev(QStringLiteral("a"))}, kNow);
        log.record([&derivedOn] {
            derivedOn = QThread::currentThread();
            LoggedEvent again = ev(QStringLiteral("a"));
            again.title = QStringLiteral("derived");
            return QList<LoggedEvent>{again, ev(QStringLiteral("b"))};
        }, kNow);
        LoggedEvent third = ev(QStringLiteral("b"));
        third.title = QStringLiteral("last");
        log.record({third, ev(QStringLiteral("c"))}, kNow);
        const QList<LoggedEvent> rows = all(log);
        QVERIFY(derivedOn && derivedOn != QThread::currentThread());
        // Newest first: the same time, so in the order written.
        QCOMPARE(ids(rows), (QStringList{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}));
        QCOMPARE(rows.at(1).title, QStringLiteral("Vercel — b"));
        QCOMPARE(rows.at(2).title, QStringLiteral("Vercel — a"));
    }

    // Events older than the retention are not taken, and leave once they age past it.
    void retention()
    {
        EventLog log({QString(), 30});
        log.record({ev(QStringLiteral("old"), kNow - 31 * kDayMs), ev(QStringLiteral("edge"), kNow - 29 * kDayMs),
                    ev(QStringLiteral("new"), kNow)},
                   kNow);
        QCOMPARE(ids(all(log)), (QStringList{QStringLiteral("new"), QStringLiteral("edge")}));
        log.prune(kNow + 2 * kDayMs);
        QCOMPARE(ids(all(log)), QStringList{QStringLiteral("new")});
        // Arriving events prune too, at most hourly.
        log.record({ev(QStringLiteral("later"), kNow + 31 * kDayMs)}, kNow + 31 * kDayMs);
        QCOMPARE(ids(all(log)), QStringList{QStringLiteral("later")});
    }

    void paging()
    {
        EventLog log({});
        QList<LoggedEvent> events;
        for (int i = 0; i < 250; ++i)
            events.append(ev(QString::number(i), kNow - i * 1000, i % 2 ? "info" : "error"));
        log.record(events, kNow);
        QCOMPARE(log.list({}, 0, 100).size(), 100);
        QCOMPARE(log.list({}, 200, 100).size(), 50);
        QCOMPARE(log.list({}, 100, 1).first().id, QStringLiteral("100"));
        HistoryFilter errors;
        errors.severity = QStringLiteral("error");
        QCOMPARE(log.list(errors, 0, 3).last().id, QStringLiteral("4"));
        const FeedStats s = log.counts();
        QCOMPARE(s.total, 250);
        QCOMPARE(s.error, 125);
        QCOMPARE(s.info, 125);
    }

    // Clearing hides what is there now, later events are listed, and both hold after the log is opened again.
    void clearingSurvivesRestart()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("events.sqlite"));
        {
            EventLog log({path});
            QVERIFY(!log.cleared());
            log.record({ev(QStringLiteral("a")), ev(QStringLiteral("b"))}, kNow);
            log.clearListed();
            QVERIFY(log.cleared());
            QVERIFY(all(log).isEmpty());
            // An event first seen after the clearing is listed even when it happened before it.
            log.record({ev(QStringLiteral("c"), kNow - 60000)}, kNow);
            QCOMPARE(ids(all(log)), QStringList{QStringLiteral("c")});
        }
        EventLog again({path});
        QVERIFY(again.cleared());
        QCOMPARE(ids(all(again)), QStringList{QStringLiteral("c")});
        // The counters count what is listed: a clear empties them too.
        QCOMPARE(again.counts().total, 1);
        QCOMPARE(again.counts().error, 1);
        QVERIFY(again.keptAside().isEmpty());
    }

    // A lasting condition ("S": seen, "E": ended, one pass of the lists each) is one row until it ends, and the row
    // that ends it marks it resolved; seen again afterwards, it is a row of its own.
    // Made idle, the log touches no file until it is opened or first used, and one never used ends cleanly; a
    // record made before the open finds the file open. Records held (the window records its first feed before its
    // first frame and opens the log after it) wait in memory and are written first.
    void opensOnlyWhenAskedOrUsed()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("events.sqlite"));
        {
            EventLog idle({path});
        }
        QVERIFY(!QFile::exists(path));
        {
            const QString used = dir.filePath(QStringLiteral("used.sqlite"));
            EventLog log({used});
            log.record({ev(QStringLiteral("first"))}, kNow);
            log.flush();
            QVERIFY(QFile::exists(used));
        }
        {
            EventLog log({path});
            log.holdRecords();
            log.record({ev(QStringLiteral("a"))}, kNow);
            log.record([] { return QList<LoggedEvent>{ev(QStringLiteral("b"), kNow + 1)}; }, kNow + 1);
            QVERIFY(!QFile::exists(path));
            log.open();
            log.record({ev(QStringLiteral("c"), kNow + 2)}, kNow + 2);
            log.flush();
            QVERIFY(QFile::exists(path));
        }
        EventLog again({path});
        again.open();
        QCOMPARE(ids(all(again)), (QStringList{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}));
    }

    void lastingConditions_data()
    {
        QTest::addColumn<QString>("passes");
        QTest::addColumn<QStringList>("rows"); // newest first, "+" for a resolved one
        QTest::newRow("seen on every pass is one row") << "SSS" << QStringList{QStringLiteral("x")};
        QTest::newRow("ended") << "SSE" << QStringList{QStringLiteral("resolved:x"), QStringLiteral("x+")};
        QTest::newRow("an end with nothing open") << "E" << QStringList{};
        QTest::newRow("ended twice") << "SEE" << QStringList{QStringLiteral("resolved:x"), QStringLiteral("x+")};
        QTest::newRow("back again") << "SES"
                                    << QStringList{QStringLiteral("x#2"), QStringLiteral("resolved:x"), QStringLiteral("x+")};
        QTest::newRow("back and ended again")
            << "SESE" << QStringList{QStringLiteral("resolved:x#2"), QStringLiteral("x#2+"), QStringLiteral("resolved:x"), QStringLiteral("x+")};
    }
    void lastingConditions()
    {
        QFETCH(QString, passes);
        QFETCH(QStringList, rows);
        EventLog log({});
        qint64 at = kNow;
        for (QChar c : passes) {
            LoggedEvent e = ev(QStringLiteral("x"), at, c == u'S' ? "warning" : "info");
            e.lasting = c == u'S' ? LoggedEvent::Lasting::Starts : LoggedEvent::Lasting::Ends;
            log.record({e}, at);
            at += 60000;
        }
        QStringList listed;
        for (const LoggedEvent& e : all(log))
            listed << e.id + (e.resolved ? QStringLiteral("+") : QString());
        QCOMPARE(listed, rows);
    }

    // What is queued when the log is destroyed is still written.
    void destroyedWithQueuedWrites_data()
    {
        QTest::addColumn<bool>("held");
        QTest::newRow("queued on the log's thread") << false;
        QTest::newRow("held, the log never opened") << true;
    }
    void destroyedWithQueuedWrites()
    {
        QFETCH(bool, held);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("events.sqlite"));
        {
            EventLog log({path});
            if (held)
                log.holdRecords();
            for (int i = 0; i < 20; ++i)
                log.record({ev(QString::number(i))}, kNow);
        }
        EventLog again({path});
        QCOMPARE(all(again).size(), 20);
    }

    void unreadableFileKeptAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not a database") << QByteArray("{\"this\": \"is json\"}");
        QTest::newRow("database header, garbage after it")
            << QByteArray("SQLite format 3\0", 16) + QByteArray(4096, '\xa5');
    }
    void unreadableFileKeptAside()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("events.sqlite"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("event log file was unusable \\(.*\\); kept aside as \"events\\.sqlite\\.corrupt-\\d{8}-\\d{6}\"")));
        EventLog log({path});
        const QString aside = log.keptAside();
        QVERIFY(aside.startsWith(path + QStringLiteral(".corrupt-")));
        QFile kept(aside);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), bytes);
        log.record({ev(QStringLiteral("a"))}, kNow);
        QCOMPARE(all(log).size(), 1);
    }

    // Another program holding the file is waited for: nothing is kept aside, what arrives meanwhile waits and is
    // written once the file is free, and a quit while it is held never waits more than two seconds.
    void aBusyLogIsNotBroken_data()
    {
        QTest::addColumn<QString>("hold"); // how the other program holds the file
        QTest::addColumn<bool>("atOpen");  // already when the log opens, or only once it runs
        QTest::newRow("all of it (rollback journal), from the start") << "exclusive" << true;
        QTest::newRow("its write lock, from the start") << "write" << true;
        QTest::newRow("its write lock, while recording") << "write" << false;
    }
    void aBusyLogIsNotBroken()
    {
        QFETCH(QString, hold);
        QFETCH(bool, atOpen);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("events.sqlite"));
        {
            EventLog first({path});
            first.record({ev(QStringLiteral("before"))}, kNow);
        }
        auto other = std::make_unique<OtherConnection>(path);
        const auto take = [&](bool all) {
            // Out of WAL mode only while nobody else has the file open.
            if (all)
                QVERIFY(other->run(QStringLiteral("PRAGMA journal_mode=DELETE")));
            QVERIFY(other->run(all ? QStringLiteral("BEGIN EXCLUSIVE") : QStringLiteral("BEGIN IMMEDIATE")));
            QVERIFY(other->run(QStringLiteral("INSERT OR REPLACE INTO meta(key, value) VALUES('other', 1)")));
        };
        if (atOpen)
            take(hold == u"exclusive");
        EventLogOptions options{path};
        options.busyWaitMs = 50;
        EventLog log(options);
        QSignalSpy aside(&log, &EventLog::keptAsideAs);
        if (!atOpen) {
            QCOMPARE(ids(all(log)), QStringList{QStringLiteral("before")});
            take(false);
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("the event log is busy")));
        log.record({ev(QStringLiteral("held-1"))}, kNow);
        log.record({ev(QStringLiteral("held-2"))}, kNow + 1000); // within the retry gap: only queued
        log.flush();
        QVERIFY(other->run(QStringLiteral("COMMIT")));
        log.record({ev(QStringLiteral("free"))}, kNow + 6000);
        log.flush();
        QCOMPARE(ids(all(log)), (QStringList{QStringLiteral("free"), QStringLiteral("held-2"), QStringLiteral("held-1"),
                                             QStringLiteral("before")}));
        QVERIFY(log.keptAside().isEmpty());
        QVERIFY(asideFiles(dir).isEmpty());
        QCOMPARE(aside.size(), 0);

        // Held again, for good: the quit gives up within its budget.
        take(false);
        auto last = std::make_unique<EventLog>(options);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("the event log is busy")));
        last->record({ev(QStringLiteral("lost"))}, kNow + 20000);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("1 events could not be kept")));
        QElapsedTimer quitting;
        quitting.start();
        last.reset();
        QVERIFY2(quitting.elapsed() <= 2000, qPrintable(QString::number(quitting.elapsed())));
        other.reset();
        QVERIFY(asideFiles(dir).isEmpty());
    }

    // A file whose schema is not the one this version writes is never written to: it is kept aside (once) and a
    // new log begun. A file from before versions were kept, with the same layout, is taken over as it is.
    void theSchemaIsChecked_data()
    {
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<bool>("keptAside");
        const QString meta = QStringLiteral("CREATE TABLE meta(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
        const QString events = QStringLiteral(
            "CREATE TABLE events(seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,"
            " at INTEGER NOT NULL, seen INTEGER NOT NULL, source TEXT NOT NULL, source_name TEXT NOT NULL,"
            " severity TEXT NOT NULL, title TEXT NOT NULL, description TEXT NOT NULL)");
        const QString row = QStringLiteral("INSERT INTO events(id, at, seen, source, source_name, severity, title, description)"
                                           " VALUES('old', %1, %1, 'vercel', 'Vercel', 'error', 't', 'd')").arg(kNow - 1000);
        QTest::newRow("written before versions") << QStringList{events, meta, row} << false;
        QTest::newRow("a column missing")
            << QStringList{QStringLiteral("CREATE TABLE events(seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,"
                                          " at INTEGER NOT NULL, seen INTEGER NOT NULL, source TEXT NOT NULL,"
                                          " source_name TEXT NOT NULL, severity TEXT NOT NULL, title TEXT NOT NULL)"),
                           meta}
            << true;
        QTest::newRow("a column of another type")
            << QStringList{QString(events).replace(QStringLiteral("seq INTEGER PRIMARY KEY AUTOINCREMENT"),
                                                   QStringLiteral("seq TEXT")), meta}
            << true;
        QTest::newRow("ids not unique") << QStringList{QString(events).replace(QStringLiteral(" UNIQUE"), QString()), meta} << true;
        QTest::newRow("a newer version") << QStringList{events, meta, QStringLiteral("PRAGMA user_version=7")} << true;
        QTest::newRow("a table of someone else's") << QStringList{QStringLiteral("CREATE TABLE notes(text)")} << true;
    }
    void theSchemaIsChecked()
    {
        QFETCH(QStringList, setup);
        QFETCH(bool, keptAside);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("events.sqlite"));
        {
            OtherConnection other(path);
            for (const QString& sql : setup)
                QVERIFY2(other.run(sql), qPrintable(sql));
        }
        if (keptAside)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("unusable \\(su formato no es el de esta versión\\)")));
        EventLog log({path});
        QSignalSpy aside(&log, &EventLog::keptAsideAs);
        log.record({ev(QStringLiteral("new"))}, kNow);
        QCOMPARE(ids(all(log)), keptAside ? QStringList{QStringLiteral("new")} : (QStringList{QStringLiteral("new"), QStringLiteral("old")}));
        QCOMPARE(asideFiles(dir).size(), keptAside ? 1 : 0);
        QTRY_COMPARE(aside.size(), keptAside ? 1 : 0);
        if (keptAside)
            QCOMPARE(aside.first().first().toString(), log.keptAside());
        OtherConnection check(path);
        QCOMPARE(check.value(QStringLiteral("PRAGMA user_version")).toInt(), 1);
    }

    // Bounced recipients and subjects are for the user's eyes only.
    void filesAreTheUsersOnly()
    {
#ifdef _WIN32
        QSKIP("permissions are the folder's ACL here");
#endif
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Corvane"));
        const QString path = folder + QStringLiteral("/events.sqlite");
        EventLog log({path});
        log.record({ev(QStringLiteral("a"))}, kNow);
        log.flush();
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(QFile::permissions(folder) & others, QFileDevice::Permissions());
        for (const QString& file : QDir(folder).entryList(QDir::Files)) {
            QCOMPARE(QFile::permissions(folder + QLatin1Char('/') + file) & others, QFileDevice::Permissions());
            QVERIFY2(!(QFile::permissions(folder + QLatin1Char('/') + file) & QFileDevice::ExeOwner), qPrintable(file));
        }
        QVERIFY(QDir(folder).entryList(QDir::Files).contains(QStringLiteral("events.sqlite-wal")));
    }

    // An event dated ahead (a wrong clock at the provider, or here before) is kept as seen now, and so is one that an
    // earlier run stored with a time in the future, so the history's order and its pruning hold.
    void futureDatesAreClamped()
    {
        EventLog log({});
        log.record({ev(QStringLiteral("tomorrow"), kNow + kDayMs), ev(QStringLiteral("soon"), kNow + 60000)}, kNow);
        QList<LoggedEvent> rows = all(log);
        QCOMPARE(ids(rows), (QStringList{QStringLiteral("soon"), QStringLiteral("tomorrow")}));
        QCOMPARE(rows[1].at, kNow);
        QCOMPARE(rows[0].at, kNow + 60000); // within the skew allowed
        // Recorded when the clock read two days later; the clock is now right again.
        log.record({ev(QStringLiteral("skewed"), kNow + 2 * kDayMs)}, kNow + 2 * kDayMs);
        log.prune(kNow);
        rows = all(log);
        QCOMPARE(ids(rows), (QStringList{QStringLiteral("soon"), QStringLiteral("skewed"), QStringLiteral("tomorrow")}));
        QCOMPARE(rows[1].at, kNow);
    }

    // A full disk fails every write: one log line, nothing thrown, and the log works again once there is room.
    void fullDisk()
    {
        QTemporaryDir dir;
        EventLog log({dir.filePath(QStringLiteral("events.sqlite")), 30, 8});
        QList<LoggedEvent> big;
        for (int i = 0; i < 400; ++i) {
            LoggedEvent e = ev(QString::number(i));
            e.description = QString(200, QLatin1Char('x'));
            big.append(e);
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("events are not being kept: the event log cannot be written")));
        log.record(big, kNow);
        log.record(big, kNow);
        log.flush();
        QVERIFY(all(log).isEmpty());
        log.record({ev(QStringLiteral("small"))}, kNow);
        QCOMPARE(ids(all(log)), QStringList{QStringLiteral("small")});
    }

    // A writer killed between and during transactions loses nothing it had committed, and the file opens clean.
    void killMidWrite()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("events.sqlite"));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CORVANE_EVENTLOG_WRITER"), path);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        int committed = -1;
        while (committed < 8) {
            if (!child.canReadLine())
                QVERIFY2(child.waitForReadyRead(60000), "the writer stopped writing");
            while (child.canReadLine()) {
                const QByteArray line = child.readLine().trimmed();
                if (line.startsWith("committed "))
                    committed = line.mid(10).toInt();
            }
        }
        child.kill();
        QVERIFY(child.waitForFinished());
        // Lines written before the kill may still be in the pipe.
        while (child.canReadLine()) {
            const QByteArray line = child.readLine().trimmed();
            if (line.startsWith("committed "))
                committed = line.mid(10).toInt();
        }

        EventLog log({path});
        QVERIFY(log.keptAside().isEmpty());
        const QStringList held = ids(all(log));
        QVERIFY(held.size() >= (committed + 1) * 50);
        for (int batch = 0; batch <= committed; ++batch)
            for (int i = 0; i < 50; i += 7)
                QVERIFY2(held.contains(QStringLiteral("b%1-%2").arg(batch).arg(i)), qPrintable(QString::number(batch)));
        QCOMPARE(held.size() % 50, 0); // a transaction is whole or absent
    }
};

static int eventLogMain(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (const QString path = qEnvironmentVariable("CORVANE_EVENTLOG_WRITER"); !path.isEmpty())
        return writerMain(path);
    TestEventLog test;
    return QTest::qExec(&test, argc, argv);
}

CORVANE_TEST_OWN_MAIN(eventLogMain)

} // namespace tst_eventlog
#include "tst_eventlog.moc"
