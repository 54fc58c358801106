// What the window program and the look tool set up alike around the object graph: the query cache kept in the
// profile, the providers' lists watched with every event recorded in the log, and what reaches the tray.
#pragma once

#include "core/query/querypersister.h"
#include "monitoring/eventrecorder.h"
#include "monitoring/feedsources.h"
#include "monitoring/newerrors.h"

#include <QThreadPool>

#include <optional>

class QGuiApplication;

namespace corvane {

class Clock;
class LocalStorage;
class MainWindow;
class Program;
class Scheduler;
class Shell;
class TrayController;

class DesktopRuntime {
public:
    struct Parts {
        // The query cache restored from and written to this storage; null: the cache lives in memory only.
        LocalStorage* cacheStorage = nullptr;
        // Today's figures read beside the lists (the dashboard and the tray show them; the history needs none).
        bool dayFigures = true;
        // The stored copy is read when restoreStoredCache() asks, not at once (the window asks after its first
        // frame, so the reading does not compete with it).
        bool restoreLater = false;
    };
    DesktopRuntime(Program& program, const Clock& clock, Scheduler& scheduler, Parts parts);
    ~DesktopRuntime();
    DesktopRuntime(const DesktopRuntime&) = delete;
    DesktopRuntime& operator=(const DesktopRuntime&) = delete;

    FeedSources& feedWatch() { return m_feedWatch; }
    // Reads and decodes the stored copy of the query cache beside the window; a view shows the stored data once it
    // is in. Once is enough; nothing without a cache storage.
    void restoreStoredCache();

    // Whatever waits to be written is written on quit, and when the session manager asks before it ends the
    // session, in case the end comes harder than a signal.
    void saveOnExit(QGuiApplication& app);
    // The tray's tool tip says what the dashboard and the bell say; a failure that appears while the window is
    // hidden or minimised reaches the desktop, once. The connections go with `tray`, which this runtime outlives.
    void reportToTray(TrayController& tray, const MainWindow& window);
    // With the window in the tray, a notification the shell shows also reaches the desktop.
    static void reportToTray(Shell& shell, TrayController& tray, const MainWindow& window);

private:
    Program& m_program;
    const Clock& m_clock;
    QThreadPool m_cacheWriter;
    std::optional<QueryPersister> m_persister;
    FeedSources m_feedWatch;
    EventRecorder m_recorder;
    NewErrorEvents m_newErrors;
};

} // namespace corvane
