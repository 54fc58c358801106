#include "eventlog.h"

#include "core/timetext.h"
#include "host/logging.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>

#include <limits>

namespace corvane {

namespace {

constexpr qint64 kPruneEveryMs = 3600 * 1000;

QString likePattern(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

// A null text binds as SQL NULL, which the columns refuse.
QString text(const QString& s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

bool looksLikeSqlite(const QString& path)
{
    QFile f(path);
    if (!f.exists() || f.size() == 0)
        return true;
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

} // namespace

// Owns the connection; every method runs on the log's thread.
class EventLogWorker final : public QObject {
public:
    explicit EventLogWorker(EventLogOptions options) : m_options(std::move(options)) {}

    ~EventLogWorker() override
    {
        if (m_open) {
            m_db.close();
            m_db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
        }
    }

    void open()
    {
        m_name = QStringLiteral("corvane-events-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QString path = m_options.path.isEmpty() ? QStringLiteral(":memory:") : m_options.path;
        if (!m_options.path.isEmpty()) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            if (!looksLikeSqlite(path))
                keepAside(path);
        }
        if (!connect(path) || !usable()) {
            m_db.close();
            if (!m_options.path.isEmpty()) {
                keepAside(path);
                if (!connect(path) || !usable())
                    m_db.close();
            }
        }
        m_open = m_db.isOpen() && createSchema();
        if (!m_open)
            qCWarning(lcEvents) << "the event log could not be opened:" << m_db.lastError().text();
    }

    int record(const QList<LoggedEvent>& events, qint64 nowMs)
    {
        if (!m_open || events.isEmpty())
            return 0;
        if (nowMs - m_lastPrune >= kPruneEveryMs)
            prune(nowMs);
        const qint64 cutoff = nowMs - qint64(m_options.retentionDays) * kDayMs;
        int added = 0;
        bool ok = m_db.transaction();
        QSqlQuery q(m_db);
        ok = ok && q.prepare(QStringLiteral(
                       "INSERT OR IGNORE INTO events(id, at, seen, source, source_name, severity, title, description)"
                       " VALUES(?, ?, ?, ?, ?, ?, ?, ?)"));
        for (const LoggedEvent& e : events) {
            if (!ok)
                break;
            if (e.at < cutoff)
                continue;
            q.addBindValue(text(e.id));
            q.addBindValue(e.at);
            q.addBindValue(nowMs);
            q.addBindValue(text(e.source));
            q.addBindValue(text(sourceDisplayName(e.source)));
            q.addBindValue(text(e.severity));
            q.addBindValue(text(e.title));
            q.addBindValue(text(e.description));
            ok = q.exec();
            added += ok ? q.numRowsAffected() : 0;
        }
        ok = ok && m_db.commit();
        if (!ok) {
            const QString why = q.lastError().isValid() ? q.lastError().text() : m_db.lastError().text();
            m_db.rollback();
            // One line per spell of failures (a full disk fails every write until space is freed).
            if (!m_failing)
                qCWarning(lcEvents) << "events are not being kept: the event log cannot be written:" << why;
            m_failing = true;
            return 0;
        }
        m_failing = false;
        return added;
    }

    QList<LoggedEvent> list(const HistoryFilter& filter, int offset, int limit)
    {
        QList<LoggedEvent> out;
        if (!m_open)
            return out;
        QString sql = QStringLiteral("SELECT id, at, source, severity, title, description FROM events WHERE seq > ?");
        QVariantList binds{clearedThrough()};
        if (!filter.search.isEmpty()) {
            sql += QStringLiteral(" AND (title LIKE ? ESCAPE '\\' OR description LIKE ? ESCAPE '\\' OR source_name LIKE ? ESCAPE '\\')");
            const QString pattern = likePattern(filter.search);
            binds << pattern << pattern << pattern;
        }
        if (filter.provider != u"all") {
            sql += QStringLiteral(" AND source = ?");
            binds << filter.provider;
        }
        if (filter.severity != u"all") {
            sql += QStringLiteral(" AND severity = ?");
            binds << filter.severity;
        }
        sql += QStringLiteral(" ORDER BY at DESC, seq DESC LIMIT ? OFFSET ?");
        binds << limit << offset;
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        q.prepare(sql);
        for (const QVariant& v : binds)
            q.addBindValue(v);
        if (!q.exec())
            return out;
        while (q.next())
            out.append({q.value(0).toString(), q.value(1).toLongLong(), q.value(2).toString(), q.value(3).toString(),
                        q.value(4).toString(), q.value(5).toString()});
        return out;
    }

    FeedStats counts()
    {
        FeedStats s;
        QSqlQuery q(m_db);
        if (!m_open || !q.exec(QStringLiteral("SELECT severity, COUNT(*) FROM events GROUP BY severity")))
            return s;
        while (q.next()) {
            const QString severity = q.value(0).toString();
            const int n = q.value(1).toInt();
            s.total += n;
            if (severity == u"error")
                s.error += n;
            else if (severity == u"warning")
                s.warning += n;
            else
                s.info += n;
        }
        return s;
    }

    void clearListed()
    {
        QSqlQuery q(m_db);
        if (m_open)
            q.exec(QStringLiteral("INSERT OR REPLACE INTO meta(key, value) VALUES('cleared_through',"
                                  " COALESCE((SELECT MAX(seq) FROM events), 0))"));
    }

    bool cleared()
    {
        QSqlQuery q(m_db);
        return m_open && q.exec(QStringLiteral("SELECT 1 FROM meta WHERE key = 'cleared_through'")) && q.next();
    }

    void prune(qint64 nowMs)
    {
        m_lastPrune = nowMs;
        if (!m_open)
            return;
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("DELETE FROM events WHERE at < ?"));
        q.addBindValue(nowMs - qint64(m_options.retentionDays) * kDayMs);
        q.exec();
    }

    QString keptAside() const { return m_keptAside; }

private:
    bool connect(const QString& path)
    {
        if (m_db.isValid())
            m_db.close();
        else
            m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        m_db.setDatabaseName(path);
        return m_db.open();
    }

    // Opens as SQLite and passes the quick check; a file that is not a database fails here.
    bool usable()
    {
        QSqlQuery q(m_db);
        return q.exec(QStringLiteral("PRAGMA quick_check")) && q.next() && q.value(0).toString() == u"ok";
    }

    bool createSchema()
    {
        QSqlQuery q(m_db);
        const QStringList statements{
            QStringLiteral("PRAGMA journal_mode=WAL"),
            QStringLiteral("PRAGMA synchronous=NORMAL"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS events(seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,"
                           " at INTEGER NOT NULL, seen INTEGER NOT NULL, source TEXT NOT NULL, source_name TEXT NOT NULL,"
                           " severity TEXT NOT NULL, title TEXT NOT NULL, description TEXT NOT NULL)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS events_newest ON events(at DESC, seq DESC)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value INTEGER NOT NULL)"),
        };
        for (const QString& s : statements)
            if (!q.exec(s))
                return false;
        if (m_options.maxPages > 0)
            q.exec(QStringLiteral("PRAGMA max_page_count=%1").arg(m_options.maxPages));
        return true;
    }

    qint64 clearedThrough()
    {
        QSqlQuery q(m_db);
        if (q.exec(QStringLiteral("SELECT value FROM meta WHERE key = 'cleared_through'")) && q.next())
            return q.value(0).toLongLong();
        return 0;
    }

    // Moves the file (and its journal) to "<path>.corrupt-<yyyyMMdd-HHmmss>"; nothing is deleted.
    void keepAside(const QString& path)
    {
        if (m_db.isValid())
            m_db.close();
        const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        QString target = path + QStringLiteral(".corrupt-") + stamp;
        for (int n = 2; QFile::exists(target); ++n)
            target = path + QStringLiteral(".corrupt-") + stamp + QLatin1Char('-') + QString::number(n);
        if (!QFile::rename(path, target)) {
            qCWarning(lcEvents) << "the event log file is unreadable and could not be moved aside";
            return;
        }
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            if (QFile::exists(path + QLatin1String(suffix)))
                QFile::rename(path + QLatin1String(suffix), target + QLatin1String(suffix));
        m_keptAside = target;
        qCWarning(lcEvents) << "the event log file was unreadable; kept aside as" << QFileInfo(target).fileName();
    }

    EventLogOptions m_options;
    QString m_name;
    QSqlDatabase m_db;
    bool m_open = false;
    bool m_failing = false;
    qint64 m_lastPrune = std::numeric_limits<qint64>::min() / 2;
    QString m_keptAside;
};

EventLog::EventLog(EventLogOptions options, QObject* parent)
    : QObject(parent)
    , m_path(options.path)
    , m_thread(new QThread)
    , m_worker(new EventLogWorker(std::move(options)))
{
    m_thread->setObjectName(QStringLiteral("event log"));
    m_worker->moveToThread(m_thread);
    m_thread->start();
    QMetaObject::invokeMethod(m_worker, [w = m_worker] { w->open(); }, Qt::QueuedConnection);
}

EventLog::~EventLog()
{
    // The worker is deleted on its own thread, after what was queued is written.
    QMetaObject::invokeMethod(m_worker, [w = m_worker] { delete w; }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

template <class F> auto EventLog::onWorker(F f)
{
    using R = decltype(f(*m_worker));
    R result{};
    QMetaObject::invokeMethod(m_worker, [&result, &f, w = m_worker] { result = f(*w); }, Qt::BlockingQueuedConnection);
    return result;
}

void EventLog::record(const QList<LoggedEvent>& events, qint64 nowMs)
{
    if (events.isEmpty())
        return;
    QMetaObject::invokeMethod(
        m_worker,
        [w = m_worker, self = this, events, nowMs] {
            if (w->record(events, nowMs) > 0)
                QMetaObject::invokeMethod(self, &EventLog::appended, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void EventLog::flush()
{
    onWorker([](EventLogWorker&) { return true; });
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

QList<LoggedEvent> EventLog::list(const HistoryFilter& filter, int offset, int limit)
{
    return onWorker([&](EventLogWorker& w) { return w.list(filter, offset, limit); });
}

FeedStats EventLog::counts()
{
    return onWorker([](EventLogWorker& w) { return w.counts(); });
}

void EventLog::clearListed()
{
    onWorker([](EventLogWorker& w) {
        w.clearListed();
        return true;
    });
}

bool EventLog::cleared()
{
    return onWorker([](EventLogWorker& w) { return w.cleared(); });
}

void EventLog::prune(qint64 nowMs)
{
    onWorker([nowMs](EventLogWorker& w) {
        w.prune(nowMs);
        return true;
    });
}

QString EventLog::keptAside()
{
    return onWorker([](EventLogWorker& w) { return w.keptAside(); });
}

LoggedEvent loggedEvent(const FeedEvent& e, qint64 seenMs)
{
    return {e.id, parseInstant(e.timestamp).value_or(seenMs), providerKeyName(e.source), e.severity, e.title, e.description};
}

QString sourceDisplayName(const QString& source)
{
    if (const auto key = providerKeyFromName(source))
        return sourceDisplayName(*key);
    return source.isEmpty() ? source : source.left(1).toUpper() + source.mid(1);
}

} // namespace corvane
