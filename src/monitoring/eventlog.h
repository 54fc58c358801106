// The lasting event log: every feed event and every store notification, kept the first time it is seen, in an
// SQLite file in the per-user data folder (readable by the user only), for a number of days. Writes run on a thread
// of their own; reads wait for the writes queued before them, so what a reader sees includes everything recorded so
// far. A file another program holds is waited for, its events queued and written later, never called broken; a
// file that fails its check or holds another schema is kept aside and a new log begun.
#pragma once

#include "core/providerinfo.h"

#include "historyfilter.h"

#include <QObject>
#include <QString>

#include <functional>
#include <vector>
#include <memory>

class QThread;

namespace corvane {

struct LoggedEvent {
    // A condition that lasts (a suspended service, a node down) is one row from the first time it is seen until an
    // event that ends it; seen again after that, it is a new row. Kept in the ids: a later occurrence is
    // "<id>#2", "#3", …, and the row that ends one is "resolved:" and that row's id.
    enum class Lasting { No, Starts, Ends };

    QString id;        // Ends: the id of the condition it ends
    qint64 at = 0;     // when it happened (when first seen, for an event without a readable time)
    QString source;    // a provider key name, or the service a store notification names
    QString severity;  // "error", "warning" or "info"
    QString title;
    QString description;
    Lasting lasting = Lasting::No;
    bool resolved = false; // as listed: a condition that has ended since
    bool operator==(const LoggedEvent&) const = default;
};

struct EventLogOptions {
    QString path;           // empty: a log in memory, gone with the object
    int retentionDays = 30; // events older than this are dropped, and never recorded
    int maxPages = 0;       // > 0: the file stops growing at this many pages (a full disk, for tests)
    // How long one step waits for a file another program holds before the events are queued for later; and how
    // long the log may hold up the quit, all waits included.
    int busyWaitMs = 500;
    int quitBudgetMs = 1800;
    // The providers, for the name each row is searched by.
    ProviderInfos providers = {};
};

class EventLogWorker;

class EventLog final : public QObject {
    Q_OBJECT
public:
    explicit EventLog(EventLogOptions options, QObject* parent = nullptr);
    ~EventLog() override;

    const ProviderInfos& providers() const { return m_providers; }

    // Starts the log's thread, which opens the file. Made idle, the log waits for this or its first use.
    void open();
    // Until open(), what is recorded waits in memory, and is written first then: the window records its first
    // feed before its first frame, which shows nothing of the log, and opens it after.
    void holdRecords();

    // Queues the events; those whose id the log already holds, and those older than the retention, are skipped, and
    // one dated ahead of `nowMs` (a wrong clock somewhere) is kept as seen now.
    void record(const QList<LoggedEvent>& events, qint64 nowMs);
    // The same for events still to be derived from big lists: `derive` runs on the log's thread, in turn with every
    // other record, so the window's thread spends nothing on them. It holds only copies.
    void record(std::function<QList<LoggedEvent>()> derive, qint64 nowMs);
    // Waits until what was queued is written (or found the file busy), and delivers `appended` for it.
    void flush();

    // Newest first, without what clearing hid; `offset`/`limit` page through it.
    QList<LoggedEvent> list(const HistoryFilter& filter, int offset, int limit);
    // By severity, of what is listed: clearing empties them too.
    FeedStats counts();
    // Hides everything held now; later events are listed. Kept across restarts.
    void clearListed();
    bool cleared();
    // Drops what is older than the retention and moves what is dated ahead of now back to now; also done at most
    // hourly as events arrive.
    void prune(qint64 nowMs);

    // The file in use; empty for a log in memory. A file that could not be used was moved to `keptAside`.
    QString path() const { return m_path; }
    QString keptAside();

signals:
    // New events were written.
    void appended();
    // The file at the log's path could not be used and was moved to `path`; a new log was begun.
    void keptAsideAs(const QString& path, const QString& reason);

private:
    template <class F> auto onWorker(F f);
    // Run on the log's thread, which opens the file first unless records are held.
    void whenOpen(std::function<void()> step);

    QString m_path;
    int m_quitBudgetMs;
    ProviderInfos m_providers;
    QThread* m_thread;
    EventLogWorker* m_worker;
    bool m_opened = false;
    bool m_holding = false;
    std::vector<std::function<void()>> m_waiting;
};

// The log's row for a store notification or a feed event.
LoggedEvent loggedEvent(const FeedEvent& e, qint64 seenMs);

} // namespace corvane
