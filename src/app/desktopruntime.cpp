/*
 * Ties the provider feeds to the event log, the on-disk query cache and the tray. The constructor
 * sets up the feed watch and a recorder listening to it, and adds a persister only when it is
 * given a cache storage, which is why restoring and saving both test for one. From then on a
 * change in the feed watch drives the tray's summary and its failure messages.
 */
#include "desktopruntime.h"

#include "shell/shell.h"
#include "host/views/mainwindow.h"
#include "host/views/traycontroller.h"
#include "monitoring/dashboard.h"
#include "program.h"

#include <QGuiApplication>
#include <QSessionManager>

namespace corvane {

namespace {

bool away(const MainWindow& window)
{
    return !window.isVisible() || window.isMinimized();
}

} // namespace

DesktopRuntime::DesktopRuntime(Program& program, const Clock& clock, Scheduler& scheduler, Parts parts)
    : m_program(program)
    , m_clock(clock)
    , m_feedWatch(program.queries, program.store, program.feedModules(parts.dayFigures))
    , m_recorder(m_feedWatch, program.store, program.events, clock)
{
    if (!parts.cacheStorage)
        return;
    // One thread runs the restore and the writes handed to this pool one at a time, in the order
    // they were queued.
    m_cacheWriter.setMaxThreadCount(1);
    m_persister.emplace(program.queries, *parts.cacheStorage, scheduler, clock, &m_cacheWriter);
    if (!parts.restoreLater)
        restoreStoredCache();
}

void DesktopRuntime::restoreStoredCache()
{
    if (m_persister)
        m_persister->restoreInBackground(&m_cacheWriter);
}

DesktopRuntime::~DesktopRuntime() = default;

void DesktopRuntime::saveOnExit(QGuiApplication& app)
{
    if (!m_persister)
        return;
    // The persister is also the context of both connections. It is a member of this runtime, so
    // the lambda cannot fire after `this` is gone.
    QueryPersister* persister = &*m_persister;
    QObject::connect(&app, &QCoreApplication::aboutToQuit, persister, &QueryPersister::flush);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, persister, [persister, this](QSessionManager&) {
        persister->flush();
        (void)m_program.workflows.saveNow();
        m_program.events.flush();
    });
}

void DesktopRuntime::reportToTray(TrayController& tray, const MainWindow& window)
{
    AppStore& store = m_program.store;
    const auto summarise = [this, &tray, &store] {
        tray.setSummary(trayTooltip(dashboardFigures(m_feedWatch, m_clock.nowMs()), store.state().unreadCount()));
    };
    QObject::connect(&m_feedWatch, &FeedSources::changed, &tray, summarise);
    store.watch(&tray, [](const AppState& s) { return s.unreadCount(); }, [summarise](int) { summarise(); });
    // The lists may be in already (the tokens were known before the tray was wired).
    summarise();
    // Only cards that have been answered at least once (updatedAt above 0) count as answered.
    // take() runs whether or not the window is away; that test only decides if a message is shown.
    QObject::connect(&m_feedWatch, &FeedSources::changed, &tray, [this, &tray, &window] {
        QSet<ProviderKey> answered;
        for (const ProviderKey& key : m_feedWatch.cardKeys())
            if (m_feedWatch.status(key).updatedAt > 0)
                answered.insert(key);
        for (const FeedEvent& e : m_newErrors.take(deriveFeed(m_feedWatch), answered))
            if (away(window))
                tray.showMessage(e.title, e.description, e.severity);
    });
}

void DesktopRuntime::reportToTray(Shell& shell, TrayController& tray, const MainWindow& window)
{
    QObject::connect(&shell, &Shell::notificationShown, &tray, [&tray, &window](const Notification& n) {
        if (away(window))
            tray.showMessage(n.title, n.body, n.severity);
    });
}

} // namespace corvane
