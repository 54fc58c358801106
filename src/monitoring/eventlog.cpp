#include "eventlog.h"
#include "historyfilter.h"

#include "core/timetext.h"
#include "host/lifetime.h"
#include "host/logging.h"
#include "host/platform/threadpriority.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>

#include <functional>
#include <limits>
#include <utility>

namespace corvane {

namespace {

constexpr qint64 kPruneEveryMs = 3600 * 1000;
// An event dated further ahead than this (a wrong clock, here or at the provider) is kept as seen now.
constexpr qint64 kFutureSkewMs = 300000;
// While another program holds the file, queued events are tried again at most this often, so a quit never waits
// behind a row of attempts.
constexpr qint64 kBusyRetryGapMs = 5000;
// Events waiting for a busy file; beyond this the oldest go.
constexpr qsizetype kMaxQueued = 10000;
constexpr auto kUserOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr auto kUserOnlyDir = kUserOnly | QFileDevice::ExeOwner;

// The schema this version writes, as SQLite keeps its text. Each step of kMigrations brings a file of version
// `from` to `from + 1`; version 0 is a file written before versions were kept, with this same layout.
constexpr int kSchemaVersion = 1;
const char* const kEventsTable =
    "CREATE TABLE events(seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,"
    " at INTEGER NOT NULL, seen INTEGER NOT NULL, source TEXT NOT NULL, source_name TEXT NOT NULL,"
    " severity TEXT NOT NULL, title TEXT NOT NULL, description TEXT NOT NULL)";
const char* const kMetaTable = "CREATE TABLE meta(key TEXT PRIMARY KEY, value INTEGER NOT NULL)";
struct Migration {
    int from;
    QStringList statements;
};
const QList<Migration> kMigrations = {{0, {}}};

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

int sqliteCode(const QSqlError& error)
{
    return error.nativeErrorCode().toInt() & 0xff;
}

// Another connection holds the file: wait and try again, never call it broken.
bool isBusy(const QSqlError& error)
{
    const int code = sqliteCode(error);
    return code == 5 /* SQLITE_BUSY */ || code == 6 /* SQLITE_LOCKED */;
}

// What keeps a file from being opened or read without saying anything about its content: no room, no permission,
// a failing disk.
bool isEnvironmental(const QSqlError& error)
{
    switch (sqliteCode(error)) {
    case 3:  // SQLITE_PERM
    case 7:  // SQLITE_NOMEM
    case 8:  // SQLITE_READONLY
    case 10: // SQLITE_IOERR
    case 13: // SQLITE_FULL
    case 14: // SQLITE_CANTOPEN
    case 22: // SQLITE_NOLFS
    case 23: // SQLITE_AUTH
        return true;
    default:
        return false;
    }
}

} // namespace

// Owns the connection; every method runs on the log's thread.
class EventLogWorker final : public QObject {
public:
    EventLogWorker(EventLogOptions options, std::function<void(QString, QString)> keptAsideAs)
        : m_options(std::move(options))
        , m_keptAsideAs(std::move(keptAsideAs))
        , m_waitMs(m_options.busyWaitMs)
    {
    }

    // The last chance for what waits: one attempt within what is left of the quit's budget (a write may wait twice,
    // for its lock and for its commit).
    void finish(qint64 leftMs)
    {
        if (m_queued.isEmpty())
            return;
        if (ready() && leftMs >= 20) {
            setBusyTimeout(int(leftMs / 2));
            writeQueued();
        }
        if (!m_queued.isEmpty())
            qCWarning(lcEvents) << m_queued.size() << "events could not be kept: the event log stayed busy";
        m_queued.clear();
    }

    ~EventLogWorker() override
    {
        if (m_db.isValid()) {
            m_db.close();
            m_db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
        }
    }

    void open()
    {
        m_name = QStringLiteral("corvane-events-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        if (!m_options.path.isEmpty()) {
            const QString folder = QFileInfo(m_options.path).absolutePath();
            QDir().mkpath(folder);
            // Bounced recipients and subjects: for the user's eyes only, journals included (SQLite gives them the
            // file's own permissions).
            QFile::setPermissions(folder, kUserOnlyDir);
            if (!looksLikeSqlite(m_options.path))
                keepAside(QStringLiteral("no es una base de datos"));
        }
        reopen();
    }

    // Queues the events and writes what waits, unless the file was busy a moment ago.
    int record(const QList<LoggedEvent>& events, qint64 nowMs)
    {
        const qint64 cutoff = nowMs - qint64(m_options.retentionDays) * kDayMs;
        for (LoggedEvent e : events) {
            if (e.at > nowMs + kFutureSkewMs)
                e.at = nowMs;
            if (e.at >= cutoff)
                m_queued.append({std::move(e), nowMs});
        }
        if (m_queued.size() > kMaxQueued) {
            if (!std::exchange(m_droppedWhileBusy, true))
                qCWarning(lcEvents) << "the oldest waiting events are being dropped: the event log stays busy";
            m_queued.remove(0, m_queued.size() - kMaxQueued);
        }
        if (m_queued.isEmpty() || (m_busyAt && nowMs - *m_busyAt < kBusyRetryGapMs && nowMs >= *m_busyAt))
            return 0;
        if (!ready() && !reopen()) {
            if (m_openBusy)
                noteBusy(nowMs);
            else
                m_queued.clear(); // a log that cannot be opened at all keeps nothing, as it said once
            return 0;
        }
        if (nowMs - m_lastPrune >= kPruneEveryMs)
            prune(nowMs);
        return writeQueued(nowMs);
    }

    // What waits, written now if the file lets us.
    int flush()
    {
        if (m_queued.isEmpty() || (!ready() && !reopen()))
            return 0;
        return writeQueued();
    }

    QList<LoggedEvent> list(const HistoryFilter& filter, int offset, int limit)
    {
        QList<LoggedEvent> out;
        if (!ready())
            return out;
        QString sql = QStringLiteral("SELECT id, at, source, severity, title, description,"
                                     " EXISTS(SELECT 1 FROM events r WHERE r.id = 'resolved:' || events.id)"
                                     " FROM events WHERE seq > ?");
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
        while (q.next()) {
            LoggedEvent e{q.value(0).toString(), q.value(1).toLongLong(), q.value(2).toString(), q.value(3).toString(),
                          q.value(4).toString(), q.value(5).toString()};
            e.resolved = q.value(6).toBool();
            out.append(std::move(e));
        }
        return out;
    }

    FeedStats counts()
    {
        FeedStats s;
        if (!ready())
            return s;
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("SELECT severity, COUNT(*) FROM events WHERE seq > ? GROUP BY severity"));
        q.addBindValue(clearedThrough());
        if (!q.exec())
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
        if (ready())
            q.exec(QStringLiteral("INSERT OR REPLACE INTO meta(key, value) VALUES('cleared_through',"
                                  " COALESCE((SELECT MAX(seq) FROM events), 0))"));
    }

    bool cleared()
    {
        QSqlQuery q(m_db);
        return ready() && q.exec(QStringLiteral("SELECT 1 FROM meta WHERE key = 'cleared_through'")) && q.next();
    }

    // Drops what is past the retention; what is dated ahead of now (an earlier wrong clock) is moved back to now.
    void prune(qint64 nowMs)
    {
        m_lastPrune = nowMs;
        if (!ready())
            return;
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("DELETE FROM events WHERE at < ?"));
        q.addBindValue(nowMs - qint64(m_options.retentionDays) * kDayMs);
        q.exec();
        q.prepare(QStringLiteral("UPDATE events SET at = ? WHERE at > ?"));
        q.addBindValue(nowMs);
        q.addBindValue(nowMs + kFutureSkewMs);
        q.exec();
    }

    QString keptAside() const { return m_keptAside; }

private:
    struct Queued {
        LoggedEvent event;
        qint64 seen = 0;
    };

    bool ready() const { return m_ready; }

    void setBusyTimeout(int ms)
    {
        m_waitMs = ms;
        QSqlQuery q(m_db);
        if (m_db.isOpen())
            q.exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(ms));
    }

    // Opens the file, checks it and brings its schema up to date. A file that is not a database, fails its check
    // on an unlocked file or holds another schema is kept aside and a new log begun; a busy file is left as it
    // is and tried again later.
    bool reopen()
    {
        m_ready = false;
        const QString path = m_options.path.isEmpty() ? QStringLiteral(":memory:") : m_options.path;
        for (int tries = 0; tries < 2; ++tries) {
            if (!m_options.path.isEmpty())
                protectFiles();
            if (!connect(path)) {
                m_openBusy = false;
                if (!std::exchange(m_openFailed, true))
                    qCWarning(lcEvents) << "the event log could not be opened:" << m_db.lastError().text();
                return false;
            }
            const Check check = checkFile();
            m_openBusy = check == Check::Busy;
            if (m_openBusy)
                return false;
            if (check == Check::Usable) {
                m_ready = true;
                m_openFailed = false;
                return true;
            }
            if (check == Check::Failed || m_options.path.isEmpty()) {
                if (!std::exchange(m_openFailed, true))
                    qCWarning(lcEvents) << "the event log could not be opened:" << m_db.lastError().text();
                return false;
            }
            keepAside(check == Check::Corrupt ? QStringLiteral("no se podía leer") : QStringLiteral("su formato no es el de esta versión"));
        }
        return false;
    }

    enum class Check { Usable, Busy, Corrupt, OtherSchema, Failed };

    Check checkFile()
    {
        QSqlQuery q(m_db);
        if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next())
            return isBusy(q.lastError()) ? Check::Busy : isEnvironmental(q.lastError()) ? Check::Failed : Check::Corrupt;
        if (q.value(0).toString() != u"ok")
            return Check::Corrupt;
        q.finish();
        if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
            return isBusy(q.lastError()) ? Check::Busy : Check::Failed;
        int version = q.value(0).toInt();
        q.finish();
        const QHash<QString, QString> tables = tableTexts();
        if (version == 0 && tables.isEmpty())
            return createSchema() ? Check::Usable : busyOr(Check::Failed);
        // Every version so far has this layout; a file that only claims a version, or was changed by hand (a
        // column missing, another type, no unique id), is not ours to write.
        if (version < 0 || version > kSchemaVersion || tables.size() != 2 ||
            tables.value(QStringLiteral("events")) != QLatin1String(kEventsTable) ||
            tables.value(QStringLiteral("meta")) != QLatin1String(kMetaTable))
            return Check::OtherSchema;
        for (const Migration& step : kMigrations) {
            if (step.from != version)
                continue;
            if (!migrate(step))
                return busyOr(Check::Failed);
            ++version;
        }
        configure();
        return Check::Usable;
    }

    Check busyOr(Check other) const { return isBusy(m_db.lastError()) || m_lastBusy ? Check::Busy : other; }

    QHash<QString, QString> tableTexts()
    {
        QHash<QString, QString> out;
        QSqlQuery q(m_db);
        if (q.exec(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")))
            while (q.next())
                out.insert(q.value(0).toString(), q.value(1).toString());
        return out;
    }

    bool run(const QStringList& statements)
    {
        QSqlQuery q(m_db);
        for (const QString& s : statements) {
            if (!q.exec(s)) {
                m_lastBusy = isBusy(q.lastError());
                return false;
            }
        }
        m_lastBusy = false;
        return true;
    }

    bool migrate(const Migration& step)
    {
        if (!m_db.transaction())
            return false;
        QStringList statements = step.statements;
        statements << QStringLiteral("PRAGMA user_version=%1").arg(step.from + 1);
        if (!run(statements)) {
            m_db.rollback();
            return false;
        }
        return m_db.commit();
    }

    bool createSchema()
    {
        if (!m_db.transaction())
            return false;
        if (!run({QLatin1String(kEventsTable), QStringLiteral("CREATE INDEX events_newest ON events(at DESC, seq DESC)"),
                  QLatin1String(kMetaTable), QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion)})) {
            m_db.rollback();
            return false;
        }
        return m_db.commit() && configure();
    }

    // Preferences, not needs: a file another program keeps in another journal mode is still written.
    bool configure()
    {
        run({QStringLiteral("PRAGMA journal_mode=WAL")});
        run({QStringLiteral("PRAGMA synchronous=NORMAL")});
        if (m_options.maxPages > 0)
            run({QStringLiteral("PRAGMA max_page_count=%1").arg(m_options.maxPages)});
        return true;
    }

    void protectFiles()
    {
        const QString& path = m_options.path;
        if (!QFileInfo::exists(path)) {
            // Created by us first, with the user's permissions only; SQLite keeps them and gives them to the journals.
            QFile f(path);
            if (f.open(QIODevice::WriteOnly))
                f.setPermissions(kUserOnly);
        }
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            if (QFileInfo::exists(path + QLatin1String(suffix)))
                QFile::setPermissions(path + QLatin1String(suffix), kUserOnly);
    }

    int writeQueued(std::optional<qint64> nowMs = std::nullopt)
    {
        int added = 0;
        bool ok = m_db.transaction();
        QSqlQuery q(m_db);
        ok = ok && q.prepare(QStringLiteral(
                       "INSERT OR IGNORE INTO events(id, at, seen, source, source_name, severity, title, description)"
                       " VALUES(?, ?, ?, ?, ?, ?, ?, ?)"));
        for (const Queued& item : std::as_const(m_queued)) {
            if (!ok)
                break;
            const LoggedEvent& e = item.event;
            QString id = e.id;
            if (e.lasting != LoggedEvent::Lasting::No) {
                const std::optional<QString> rowId = lastingRowId(e);
                if (!rowId)
                    continue; // still the same condition, or nothing to end
                id = *rowId;
            }
            q.addBindValue(text(id));
            q.addBindValue(e.at);
            q.addBindValue(item.seen);
            q.addBindValue(text(e.source));
            q.addBindValue(text(sourceDisplayName(m_options.providers, e.source)));
            q.addBindValue(text(e.severity));
            q.addBindValue(text(e.title));
            q.addBindValue(text(e.description));
            ok = q.exec();
            added += ok ? q.numRowsAffected() : 0;
        }
        ok = ok && m_db.commit();
        if (!ok) {
            const QSqlError error = q.lastError().isValid() ? q.lastError() : m_db.lastError();
            m_db.rollback();
            if (isBusy(error)) {
                // Kept for the next attempt: another program holding the file is no reason to lose events.
                noteBusy(nowMs.value_or(m_busyAt.value_or(0)));
                return 0;
            }
            m_queued.clear();
            // One line per spell of failures (a full disk fails every write until space is freed).
            if (!m_failing)
                qCWarning(lcEvents) << "events are not being kept: the event log cannot be written:" << error.text();
            m_failing = true;
            return 0;
        }
        m_queued.clear();
        m_failing = false;
        m_droppedWhileBusy = false;
        if (std::exchange(m_busyAt, std::nullopt))
            qCInfo(lcEvents) << "the event log is free again; the waiting events are written";
        return added;
    }

    // The row a condition's event goes to: its first id, the next "#n" after one that ended, or (for the end) the
    // "resolved:" row of the one open now; none when it is open already, or there is nothing open to end.
    std::optional<QString> lastingRowId(const LoggedEvent& e)
    {
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("SELECT id, (SELECT COUNT(*) FROM events WHERE id = ? OR (id >= ? AND id < ?)),"
                                 " EXISTS(SELECT 1 FROM events r WHERE r.id = 'resolved:' || events.id)"
                                 " FROM events WHERE id = ? OR (id >= ? AND id < ?) ORDER BY seq DESC LIMIT 1"));
        // '$' follows '#': every "<id>#…" sorts between the two bounds.
        for (int twice = 0; twice < 2; ++twice) {
            q.addBindValue(text(e.id));
            q.addBindValue(QString(e.id + QLatin1Char('#')));
            q.addBindValue(QString(e.id + QLatin1Char('$')));
        }
        const bool found = q.exec() && q.next();
        const bool ended = found && q.value(2).toBool();
        if (e.lasting == LoggedEvent::Lasting::Ends)
            return found && !ended ? std::optional(QStringLiteral("resolved:") + q.value(0).toString()) : std::nullopt;
        if (!found)
            return e.id;
        if (!ended)
            return std::nullopt;
        return e.id + QLatin1Char('#') + QString::number(q.value(1).toLongLong() + 1);
    }

    void noteBusy(qint64 nowMs)
    {
        if (!m_busyAt)
            qCWarning(lcEvents) << "the event log is busy (another program holds it);" << m_queued.size()
                                << "events wait to be written";
        m_busyAt = nowMs;
    }

    bool connect(const QString& path)
    {
        if (m_db.isValid())
            m_db.close();
        else
            m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        m_db.setDatabaseName(path);
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(m_waitMs));
        return m_db.open();
    }

    qint64 clearedThrough()
    {
        QSqlQuery q(m_db);
        if (q.exec(QStringLiteral("SELECT value FROM meta WHERE key = 'cleared_through'")) && q.next())
            return q.value(0).toLongLong();
        return 0;
    }

    // Moves the file (and its journal) to "<path>.corrupt-<yyyyMMdd-HHmmss>"; nothing is deleted.
    void keepAside(const QString& reason)
    {
        const QString& path = m_options.path;
        m_ready = false;
        if (m_db.isValid())
            m_db.close();
        const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        QString target = path + QStringLiteral(".corrupt-") + stamp;
        for (int n = 2; QFile::exists(target); ++n)
            target = path + QStringLiteral(".corrupt-") + stamp + QLatin1Char('-') + QString::number(n);
        if (!QFile::rename(path, target)) {
            qCWarning(lcEvents) << "the event log file is unusable and could not be moved aside";
            return;
        }
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            if (QFile::exists(path + QLatin1String(suffix)))
                QFile::rename(path + QLatin1String(suffix), target + QLatin1String(suffix));
        m_keptAside = target;
        qCWarning(lcEvents).noquote() << QStringLiteral("the event log file was unusable (%1); kept aside as \"%2\"")
                                             .arg(reason, QFileInfo(target).fileName());
        if (m_keptAsideAs)
            m_keptAsideAs(target, reason);
    }

    EventLogOptions m_options;
    std::function<void(QString, QString)> m_keptAsideAs;
    int m_waitMs;
    QString m_name;
    QSqlDatabase m_db;
    bool m_ready = false;
    bool m_openFailed = false;
    bool m_failing = false;
    bool m_lastBusy = false;
    bool m_openBusy = false;
    bool m_droppedWhileBusy = false;
    std::optional<qint64> m_busyAt; // when the file was last found busy, while it stays so
    QList<Queued> m_queued;
    qint64 m_lastPrune = std::numeric_limits<qint64>::min() / 2;
    QString m_keptAside;
};

EventLog::EventLog(EventLogOptions options, QObject* parent)
    : QObject(parent)
    , m_path(options.path)
    , m_quitBudgetMs(options.quitBudgetMs)
    , m_providers(options.providers)
    , m_thread(new QThread)
    // The worker ends before this object does (the destructor waits for it), so it may always post to it.
    , m_worker(new EventLogWorker(std::move(options), [self = this](QString path, QString reason) {
        later(self, [self, path, reason] { emit self->keptAsideAs(path, reason); });
    }))
{
    m_thread->setObjectName(QStringLiteral("event log"));
    m_worker->moveToThread(m_thread);
}

void EventLog::open()
{
    if (m_opened)
        return;
    m_opened = true;
    m_thread->start();
    // Queued first: whatever is asked of the worker finds the file open.
    later(m_worker, [w = m_worker] {
        runBehindWindow();
        w->open();
    });
    for (std::function<void()>& step : std::exchange(m_waiting, {}))
        later(m_worker, std::move(step));
}

void EventLog::holdRecords() { m_holding = true; }

void EventLog::whenOpen(std::function<void()> step)
{
    if (m_holding && !m_opened) {
        m_waiting.push_back(std::move(step));
        return;
    }
    open();
    later(m_worker, std::move(step));
}

EventLog::~EventLog()
{
    // Events recorded before anything opened the log are still written.
    if (!m_waiting.empty())
        open();
    // Never opened: nothing was asked of the worker, and its thread never ran.
    if (!m_opened) {
        delete m_worker;
        delete m_thread;
        return;
    }
    // The worker is deleted on its own thread, after what was queued is written or, while another program holds
    // the file, once the quit's budget is spent.
    QElapsedTimer quitting;
    quitting.start();
    QMetaObject::invokeMethod(
        m_worker,
        [w = m_worker, &quitting, budget = m_quitBudgetMs] {
            w->finish(budget - quitting.elapsed());
            delete w;
        },
        Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

template <class F> auto EventLog::onWorker(F f)
{
    using R = decltype(f(*m_worker));
    open();
    R result{};
    QMetaObject::invokeMethod(m_worker, [&result, &f, w = m_worker] { result = f(*w); }, Qt::BlockingQueuedConnection);
    return result;
}

void EventLog::record(const QList<LoggedEvent>& events, qint64 nowMs)
{
    if (events.isEmpty())
        return;
    whenOpen([w = m_worker, self = this, events, nowMs] {
        if (w->record(events, nowMs) > 0)
            later(self, [self] { emit self->appended(); });
    });
}

void EventLog::record(std::function<QList<LoggedEvent>()> derive, qint64 nowMs)
{
    whenOpen([w = m_worker, self = this, derive = std::move(derive), nowMs] {
        const QList<LoggedEvent> events = derive();
        if (!events.isEmpty() && w->record(events, nowMs) > 0)
            later(self, [self] { emit self->appended(); });
    });
}

void EventLog::flush()
{
    if (onWorker([](EventLogWorker& w) { return w.flush(); }) > 0)
        later(this, [this] { emit appended(); });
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
    // A suspension or an unhealthy state lasts until the lists show it ended (see recoveries()); a deployment or
    // a bounce happens once.
    const bool lasting = e.lasting;
    return {e.id, parseInstant(e.timestamp).value_or(seenMs), providerKeyName(e.source), e.severity, e.title, e.description,
            lasting ? LoggedEvent::Lasting::Starts : LoggedEvent::Lasting::No};
}

} // namespace corvane
