#include "monitoring/eventlog.h"

#include "core/timetext.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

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
        QCOMPARE(again.counts().total, 3);
        QVERIFY(again.keptAside().isEmpty());
    }

    // What is queued when the log is destroyed is still written.
    void destroyedWithQueuedWrites()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("events.sqlite"));
        {
            EventLog log({path});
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
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("event log file was unreadable; kept aside as \"events\\.sqlite\\.corrupt-\\d{8}-\\d{6}\"")));
        EventLog log({path});
        const QString aside = log.keptAside();
        QVERIFY(aside.startsWith(path + QStringLiteral(".corrupt-")));
        QFile kept(aside);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), bytes);
        log.record({ev(QStringLiteral("a"))}, kNow);
        QCOMPARE(all(log).size(), 1);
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

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (const QString path = qEnvironmentVariable("CORVANE_EVENTLOG_WRITER"); !path.isEmpty())
        return writerMain(path);
    TestEventLog test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_eventlog.moc"
