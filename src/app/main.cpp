// Composition root: builds every long-lived object once and wires them together.
#include "core/clock.h"
#include "core/offload.h"
#include "core/stallmonitor.h"
#include "core/query/networkstatus.h"
#include "core/query/querypersister.h"
#include "core/qtscheduler.h"
#include "core/startup.h"
#include "core/updatenotice.h"
#include "core/views/animationdriver.h"
#include "core/views/popups.h"
#include "core/views/rootview.h"
#include "core/views/shell.h"
#include "core/views/theme.h"
#include "core/views/uicontext.h"
#include "core/views/welcome.h"
#include "core/views/noticepresenter.h"
#include "host/localstorage.h"
#include "host/notices.h"
#include "host/platform/handover.h"
#include "host/platform/processguard.h"
#include "host/residentmemory.h"
#include "host/singleinstance.h"
#include "monitoring/dashboard.h"
#include "monitoring/eventrecorder.h"
#include "host/net/qttransport.h"
#ifdef _WIN32
#include "host/platform/windows/wincredbackend.h"
#else
#include "host/platform/linux/secretservicebackend.h"
#endif
#include "host/platform/desktop.h"
#include "host/settings.h"
#include "host/views/mainwindow.h"
#include "monitoring/feedsources.h"
#include "monitoring/newerrors.h"
#include "topology/library.h"
#include "exampleworkflow.h"
#include "demoaccounts.h"
#include "demo/demosimulator.h"
#include "probes.h"
#include "program.h"
#include "host/views/traycontroller.h"

#include <QApplication>
#include <QStandardPaths>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QNetworkProxyFactory>
#include <QPointer>
#include <QProcess>
#include <QSessionManager>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

using namespace corvane;

namespace {

// Started from a menu, nobody reads stderr: the reason also shows in a window, where there is a screen for one.
int fail(const QString& message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    const QString platform = QGuiApplication::platformName();
    if (qApp && platform != u"offscreen" && platform != u"minimal")
        QMessageBox::critical(nullptr, QStringLiteral("Corvane"), message);
    return EXIT_FAILURE;
}

} // namespace

int main(int argc, char** argv)
{
    // `status` and `--headless` load no widget library: the program beside this one serves them.
    if (wantsHeadless(argc, argv))
        return handOverToHeadless(argc, argv);
    QElapsedTimer sinceStart;
    sinceStart.start();
    // Before any token is read: a crash must not leave them in a core file.
    disableCoreDumps();

    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fprintf(stderr, "corvane: no display found, running with the offscreen platform\n");
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    QCoreApplication::setApplicationName(QStringLiteral("Corvane"));
    // The application object first: reading CA certificates sets up TLS, which connects to it, and a settings
    // error is shown in a message box.
    QApplication app(argc, argv);
    auto settings = buildSettingsOnStartupThread(defaultUserSettingsPath());
    if (!settings)
        return fail(settings.error().message);
    const AppSettings& config = settings.value();

    QApplication::setApplicationVersion(config.version);
    QApplication::setApplicationDisplayName(config.productName);
    QApplication::setQuitOnLastWindowClosed(false);
    const QIcon appIcon(QStringLiteral(":/icons/corvane.svg"));
    QApplication::setWindowIcon(appIcon);
    QGuiApplication::setDesktopFileName(config.applicationId);
    theme::apply(app);

    QCommandLineParser cli;
    cli.setApplicationDescription(config.description);
    cli.addHelpOption();
    cli.addVersionOption();
    const QCommandLineOption probeOption(QStringLiteral("startup-probe"),
                                         QStringLiteral("Print the milliseconds to the first painted frame and exit."));
    cli.addOption(probeOption);
    const QCommandLineOption snapshotOption(QStringLiteral("snapshot"),
                                            QStringLiteral("With --startup-probe: save the first frame as a PNG."),
                                            QStringLiteral("file"));
    cli.addOption(snapshotOption);
    const QCommandLineOption hiddenOption(hiddenStartOption(), QStringLiteral("Start in the tray with the window hidden."));
    cli.addOption(hiddenOption);
    const QCommandLineOption demoOption(QStringLiteral("demo"),
                                        QStringLiteral("Try the program on a simulated account of every provider: no tokens, "
                                                       "no network, nothing kept."));
    cli.addOption(demoOption);
    const QCommandLineOption loadedProbeOption(
        QStringLiteral("loaded-probe"),
        QStringLiteral("Print the milliseconds until every provider has answered, and the resident memory then, and exit."));
    cli.addOption(loadedProbeOption);
    const QCommandLineOption demoListsOption(
        QStringLiteral("demo-lists"), QStringLiteral("With --demo: every list of the simulated account holds this many items."),
        QStringLiteral("length"));
    cli.addOption(demoListsOption);
    const QCommandLineOption idleProbeOption(
        QStringLiteral("idle-probe"),
        QStringLiteral("Minimise the window after its first frame, settle, then print how often the program woke up in "
                       "this many seconds, per minute, and exit."),
        QStringLiteral("seconds"));
    cli.addOption(idleProbeOption);
    cli.process(app);
    const bool demoMode = cli.isSet(demoOption);

    // One program per profile: a second start brings the first one's window forward and ends. The demo opens no
    // profile and may run beside it.
    std::optional<SingleInstance> instance;
    if (!demoMode) {
        instance.emplace(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        switch (instance->claim()) {
        case SingleInstance::Claim::Owner:
            break;
        case SingleInstance::Claim::Forwarded:
            std::fprintf(stderr, "corvane: already running with this profile; its window was brought forward\n");
            return EXIT_SUCCESS;
        case SingleInstance::Claim::Held:
            return fail(QStringLiteral("Corvane ya está abierto con este perfil y no responde; ciérralo antes de volver a abrirlo."));
        }
    }
    // Logout, shutdown or `kill` end the program like "Salir": whatever waits to be saved is saved.
    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::received, &app, [] { QCoreApplication::quit(); });

    SystemClock clock;
    QtScheduler scheduler;
    NoticeBoard notices;
    // Demo mode keeps everything in memory: the person's own storage and credentials are never opened.
    Profile profile = chooseProfile(
        demoMode, config.productName,
        [&notices] { return std::make_unique<FileLocalStorage>(FileLocalStorage::defaultDirectory(), &notices); },
        []() -> std::unique_ptr<SecretBackend> {
#ifdef _WIN32
            static wincred::SystemCredentialApi credentialManager;
            return std::make_unique<WinCredBackend>(credentialManager);
#else
            return std::make_unique<SecretServiceBackend>();
#endif
        });
    std::unique_ptr<LocalStorage> storageOwner = std::move(profile.storage);
    std::unique_ptr<SecretBackend> secrets = std::move(profile.secrets);
    LocalStorage& storage = *storageOwner;
    // The demo reaches no network: neither the network stack nor the system's network watch is set up for it.
    std::optional<QtTransport> networkTransport;
    if (!demoMode) {
        QNetworkProxyFactory::setUseSystemConfiguration(true);
        networkTransport.emplace(config.trustedCaCertificates);
        if (config.proxy)
            networkTransport->setProxy(*config.proxy);
    }
    DemoSimulator simulator(quint32(clock.nowMs() / 1000), clock.nowMs(), demoAccounts());
    // A health address the person types is probed for real, also in the demo: the network stack is set up then,
    // and only then.
    std::optional<QtTransport> demoOutside;
    DemoTransport demoTransport(simulator, scheduler, clock, [&demoOutside, &config]() -> Transport* {
        if (!demoOutside) {
            QNetworkProxyFactory::setUseSystemConfiguration(true);
            demoOutside.emplace(config.trustedCaCertificates);
            if (config.proxy)
                demoOutside->setProxy(*config.proxy);
        }
        return &*demoOutside;
    });
    demoTransport.setListLength(cli.value(demoListsOption).toInt());
    Transport& transport = demoMode ? static_cast<Transport&>(demoTransport) : *networkTransport;
    // Answers are read into records on these threads, never on the window's.
    QThreadPool readers;
    readers.setMaxThreadCount(2);
    setOffloadPool(&readers);
    DesktopIntegration desktop = makeDesktopIntegration(config, QCoreApplication::applicationFilePath());
    // The demo asks nothing of the network, updates included.
    std::optional<Updater> updater;
    std::optional<UpdateNotice> updateNotice;
    if (networkTransport) {
        updater.emplace(updaterConfig(config), *networkTransport, *desktop.installer);
        updateNotice.emplace(*updater);
    }
    std::unique_ptr<NetworkStatus> networkOwner = demoMode ? std::unique_ptr<NetworkStatus>(std::make_unique<ManualNetworkStatus>())
                                                           : std::make_unique<SystemNetworkStatus>();
    NetworkStatus& network = *networkOwner;
    const QString eventLogPath =
        demoMode ? QString() : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/events.sqlite");
    Program program({config, clock, scheduler, storage, std::move(secrets), transport, network, nullptr, eventLogPath, &notices});
    program.startChannels(demoMode ? QString() : config.userSettingsPath);
    // Requests that met a rate limit together come back spread out.
    program.request.setJitter(RequestWithBackoff::randomJitter());
    AppStore& store = program.store;
    QueryCache& queries = program.queries;
    QThreadPool cacheWriter;
    cacheWriter.setMaxThreadCount(1);
    QueryPersister persister(queries, storage, scheduler, clock, &cacheWriter);
    // Read and decoded beside the window, which opens meanwhile; a view shows the stored data once it is in.
    persister.restoreInBackground(&cacheWriter);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &persister, &QueryPersister::flush);
    if (instance)
        QObject::connect(&app, &QCoreApplication::aboutToQuit, &*instance, &SingleInstance::stopListening);
    // The session manager asks before it ends the session: everything waiting is written then, in case the end
    // comes harder than a signal.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &persister, [&persister, &program](QSessionManager&) {
        persister.flush();
        (void)program.workflows.saveNow();
        program.events.flush();
    });

    MainWindow window(config.window);
    AnimationDriver animations(scheduler, clock);
    auto* root = new RootView(&animations);
    window.setContent(root);
    PopupHost popups(root, scheduler, clock, animations);
    // Files kept aside and saves refused, told once each in the window.
    NoticePresenter noticePresenter(notices, popups);
    UiContext ui = program.uiContext(animations, popups);
    ui.updates = updateNotice ? &*updateNotice : nullptr;
    ui.autostart = demoMode ? nullptr : desktop.autostart.get(); // the demo leaves the desktop as it found it
    // Entering or leaving demo mode starts the program afresh, so nothing of one profile lingers in the other.
    const auto restartWith = [](const QStringList& arguments) {
        if (QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments))
            QCoreApplication::exit(0);
    };
    if (demoMode) {
        ui.leaveDemo = [restartWith] { restartWith({}); };
        demo::addExampleWorkflow(program.workflows, QStringLiteral("Producción"), 0, true);
    } else {
        ui.tryDemo = [restartWith] { restartWith({QStringLiteral("--demo")}); };
    }
    QObject::connect(&window, &MainWindow::visibilityChanged, &animations, &AnimationDriver::setWindowVisible);

    // Retries wait while the window is hidden or minimised; refreshes go on.
    QObject::connect(&window, &MainWindow::visibilityChanged, &queries,
                     &QueryCache::setPageVisible);

    if (instance)
        QObject::connect(&*instance, &SingleInstance::activationRequested, &window, &MainWindow::present);
    TrayController tray(config.tray, appIcon, &window);
    QObject::connect(&tray, &TrayController::quitRequested, &app, [] { QCoreApplication::exit(0); });
    window.setHideOnClose(tray.install());
    tray.remindOnFirstHide(storage);
    if (!window.hideOnClose())
        QObject::connect(&window, &MainWindow::visibilityChanged, &app, [&window](bool) {
            if (!window.isVisible())
                QCoreApplication::exit(0);
        });

    // Every event is kept in the log; a failure that appears while the window is hidden or minimised reaches the
    // desktop, once.
    FeedSources feedWatch(queries, store, program.dashboardQueries(), program.dayQueries());
    EventRecorder recorder(feedWatch, store, program.events, clock);
    NewErrorEvents newErrors;
    // The tray's tool tip says what the dashboard and the bell say, from the same figures.
    const auto summarise = [&feedWatch, &tray, &clock, &store] {
        tray.setSummary(trayTooltip(dashboardFigures(feedWatch, clock.nowMs()), store.state().unreadCount()));
    };
    QObject::connect(&feedWatch, &FeedSources::changed, &tray, summarise);
    store.watch(&tray, [](const AppState& s) { return s.unreadCount(); }, [summarise](int) { summarise(); });
    QObject::connect(&feedWatch, &FeedSources::changed, &tray, [&feedWatch, &newErrors, &tray, &window] {
        QSet<ProviderKey> answered;
        for (ProviderKey key : kFeedProviders)
            if (feedWatch.status(key).updatedAt > 0)
                answered.insert(key);
        for (const FeedEvent& e : newErrors.take(deriveFeed(feedWatch.inputs()), answered))
            if (!window.isVisible() || window.isMinimized())
                tray.showMessage(e.title, e.description, e.severity);
    });

    // Loaded: the four providers the feed reads have answered, and GitHub's repositories are in the resource library.
    // The longest the window's thread went unserved counts from the first frame on.
    std::optional<StallMonitor> stalls;
    std::shared_ptr<void> libraryLists;
    if (cli.isSet(loadedProbeOption)) {
        stalls.emplace(scheduler, clock);
        ResourceSource& library = program.topology.resources;
        libraryLists = library.keepInUse();
        const auto report = [&feedWatch, &library, &sinceStart, &stalls, printed = std::make_shared<bool>(false)] {
            for (ProviderKey key : kFeedProviders)
                if (*printed || feedWatch.status(key).updatedAt <= 0)
                    return;
            const QList<ResourceEntry> entries = library.entries();
            if (std::none_of(entries.begin(), entries.end(), [](const ResourceEntry& e) { return e.provider == u"github"; }))
                return;
            *printed = true;
            std::printf("loaded-ms %lld\nrss-kb %lld\nlongest-stall-ms %lld\n", static_cast<long long>(sinceStart.elapsed()),
                        residentKb(), static_cast<long long>(stalls->meter().longestMs()));
            std::fflush(stdout);
            QCoreApplication::exit(0);
        };
        QObject::connect(&feedWatch, &FeedSources::changed, &app, report);
        QObject::connect(&library, &ResourceSource::changed, &app, report);
    }
    std::unique_ptr<WakeupCount> wakeups;
    FirstFrameWatch firstFrame(&window, root, [&] {
        if (stalls)
            stalls->reset();
        if (cli.isSet(idleProbeOption)) {
            // Counted from a settled start: what the first seconds bring (the tokens, the first checks) is no idling.
            window.showMinimized();
            const int seconds = std::max(1, cli.value(idleProbeOption).toInt());
            QTimer::singleShot(2000, &app, [&wakeups, &app, seconds] {
                wakeups = std::make_unique<WakeupCount>();
                QTimer::singleShot(seconds * 1000, &app, [&wakeups, seconds] {
                    // The wake-up that ends the count is the probe's own.
                    std::printf("idle-wakeups-per-minute %.1f\n", std::max(0, wakeups->count() - 1) * 60.0 / seconds);
                    std::fflush(stdout);
                    QCoreApplication::exit(0);
                });
            });
        }
        if (!cli.isSet(probeOption))
            return;
        std::printf("first-frame-ms %lld\n", static_cast<long long>(sinceStart.elapsed()));
        std::printf("page %s\n", root->page() == RootView::Page::Shell ? "shell" : "welcome");
        std::printf("rss-kb %lld\n", residentKb());
        std::fflush(stdout);
        const QString snapshot = cli.value(snapshotOption);
        const bool saved = snapshot.isEmpty() || window.grab().save(snapshot);
        QCoreApplication::exit(saved ? 0 : 1);
    });
    if (cli.isSet(probeOption) || cli.isSet(loadedProbeOption) || cli.isSet(idleProbeOption))
        app.installEventFilter(&firstFrame);

    if (!cli.isSet(hiddenOption) || !window.hideOnClose())
        window.show();

    // The shell is built when it is first needed: it loads the tokens a second time as it mounts.
    auto showShell = [&ui, &tray, &window, root, &program] {
        if (root->page() == RootView::Page::Shell)
            return;
        // Made inside the root view, so nothing is restyled as it moves in.
        auto* shell = new Shell(ui, [&ui, &program](const QString& id, QWidget* parent) {
            return program.createView(id, ui, parent);
        }, root);
        // With the window in the tray, a new notification also reaches the desktop.
        QObject::connect(shell, &Shell::notificationShown, &tray, [&tray, &window](const Notification& n) {
            if (!window.isVisible() || window.isMinimized())
                tray.showMessage(n.title, n.body, n.severity);
        });
        root->setShell(shell);
        root->showPage(RootView::Page::Shell);
    };
    store.watch(root, [](const AppState& s) { return s.user.has_value(); }, [showShell](bool hasUser) {
        if (hasUser)
            showShell();
    });

    QCoro::connect(startUserInterface(store, storage, program.vault), root, [&ui, root, showShell] {
        if (ui.app.store.state().user) {
            showShell();
        } else {
            root->setWelcome(new WelcomeView(ui));
            root->showPage(RootView::Page::Welcome);
        }
    });

    return app.exec();
}
