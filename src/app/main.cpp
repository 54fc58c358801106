// Composition root: builds every long-lived object once and wires them together.
#include "core/clock.h"
#include "core/offload.h"
#include "core/stallmonitor.h"
#include "core/query/networkstatus.h"
#include "core/qtscheduler.h"
#include "core/startup.h"
#include "core/updatenotice.h"
#include "ui/animationdriver.h"
#include "ui/popups.h"
#include "shell/rootview.h"
#include "shell/shell.h"
#include "ui/theme.h"
#include "ui/uicontext.h"
#include "shell/welcome.h"
#include "shell/noticepresenter.h"
#include "host/localstorage.h"
#include "host/notices.h"
#include "host/platform/handover.h"
#include "host/platform/processguard.h"
#include "host/residentmemory.h"
#include "host/singleinstance.h"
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
#include "topology/library.h"
#include "exampleworkflow.h"
#include "demoaccounts.h"
#include "demo/demosimulator.h"
#include "desktopruntime.h"
#include "entrysteps.h"
#include "afterfirstframe.h"
#include "shell/probes.h"
#include "program.h"
#include "host/views/traycontroller.h"

#include <QApplication>
#include <QStandardPaths>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <future>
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

void offscreenWithoutDisplay()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fprintf(stderr, "corvane: no display found, running with the offscreen platform\n");
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

void nameApplication(const AppSettings& config)
{
    QApplication::setApplicationVersion(config.version);
    QApplication::setApplicationDisplayName(config.productName);
    QApplication::setQuitOnLastWindowClosed(false);
    QGuiApplication::setDesktopFileName(config.applicationId);
}

// The bundled fonts (reading them is the longest single step of a start) are read on a worker while the profile
// and the object graph are set up; dressApplication() waits for them before the first widget. Whatever ends main
// first waits for the worker too (the future's destructor).
std::future<void> readFontsBeside()
{
    return std::async(std::launch::async, [] { theme::loadFonts(); });
}

QIcon dressApplication(QApplication& app, std::future<void>& fonts)
{
    // Made while the fonts are still being read.
    const QIcon appIcon(QStringLiteral(":/icons/corvane.svg"));
    QApplication::setWindowIcon(appIcon);
    fonts.wait();
    theme::apply(app);
    return appIcon;
}

struct Options {
    bool startupProbe = false;
    QString snapshot;
    bool hidden = false;
    bool demo = false;
    bool loadedProbe = false;
    int demoLists = 0;
    std::optional<int> idleSeconds;

    bool probing() const { return startupProbe || loadedProbe || idleSeconds; }
};

Options parseOptions(QApplication& app, const AppSettings& config)
{
    QCommandLineParser cli;
    cli.setApplicationDescription(config.description);
    cli.addHelpOption();
    cli.addVersionOption();
    const QCommandLineOption probeOption(QStringLiteral("startup-probe"),
                                         QStringLiteral("Print the milliseconds to the first painted frame and exit."));
    const QCommandLineOption snapshotOption(QStringLiteral("snapshot"),
                                            QStringLiteral("With --startup-probe: save the first frame as a PNG."),
                                            QStringLiteral("file"));
    const QCommandLineOption hiddenOption(hiddenStartOption(), QStringLiteral("Start in the tray with the window hidden."));
    const QCommandLineOption demoOption(QStringLiteral("demo"),
                                        QStringLiteral("Try the program on a simulated account of every provider: no tokens, "
                                                       "no network, nothing kept."));
    const QCommandLineOption loadedProbeOption(
        QStringLiteral("loaded-probe"),
        QStringLiteral("Print the milliseconds until every provider has answered, and the resident memory then, and exit."));
    const QCommandLineOption demoListsOption(
        QStringLiteral("demo-lists"), QStringLiteral("With --demo: every list of the simulated account holds this many items."),
        QStringLiteral("length"));
    const QCommandLineOption idleProbeOption(
        QStringLiteral("idle-probe"),
        QStringLiteral("Minimise the window after its first frame, settle, then print how often the program woke up in "
                       "this many seconds, per minute, and exit."),
        QStringLiteral("seconds"));
    cli.addOptions({probeOption, snapshotOption, hiddenOption, demoOption, loadedProbeOption, demoListsOption, idleProbeOption});
    cli.process(app);
    Options o{cli.isSet(probeOption), cli.value(snapshotOption), cli.isSet(hiddenOption), cli.isSet(demoOption),
              cli.isSet(loadedProbeOption), cli.value(demoListsOption).toInt(), std::nullopt};
    if (cli.isSet(idleProbeOption))
        o.idleSeconds = std::max(1, cli.value(idleProbeOption).toInt());
    return o;
}

// One program per profile: a second start brings the first one's window forward and ends. The demo opens no
// profile and may run beside it. An exit code when this start ends here.
std::optional<int> claimProfile(std::optional<SingleInstance>& instance, bool demo)
{
    if (demo)
        return std::nullopt;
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
    return std::nullopt;
}

// A second start brings this window forward, until the program ends.
void answerSecondStarts(SingleInstance& instance, QApplication& app, MainWindow& window)
{
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &instance, &SingleInstance::stopListening);
    QObject::connect(&instance, &SingleInstance::activationRequested, &window, &MainWindow::present);
}

// Demo mode keeps everything in memory: the person's own storage and credentials are never opened.
Profile openProfile(bool demo, const AppSettings& config, NoticeBoard& notices)
{
    return chooseProfile(
        demo, config.productName,
        [&notices] { return std::make_unique<FileLocalStorage>(FileLocalStorage::defaultDirectory(), &notices); },
        []() -> std::unique_ptr<SecretBackend> {
#ifdef _WIN32
            static wincred::SystemCredentialApi credentialManager;
            return std::make_unique<WinCredBackend>(credentialManager);
#else
            return std::make_unique<SecretServiceBackend>();
#endif
        });
}

void startProgram(Program& program, const Options& options, const AppSettings& config)
{
    program.startChannels(options.demo ? QString() : config.userSettingsPath);
    // Requests that met a rate limit together come back spread out.
    program.request.setJitter(RequestWithBackoff::randomJitter());
}

// The demo reaches no network: neither the network stack nor the system's network watch is set up for it. A
// health address the person types is probed for real, also in the demo: the network stack is set up then, and only
// then.
class Transports {
public:
    Transports(const AppSettings& config, const Options& options, Scheduler& scheduler, const Clock& clock)
        : m_simulator(quint32(clock.nowMs() / 1000), clock.nowMs(), demoAccounts())
        , m_demo(m_simulator, scheduler, clock, [this, &config]() -> Transport* {
            if (!m_demoOutside)
                setUpNetwork(m_demoOutside, config);
            return &*m_demoOutside;
        })
    {
        if (!options.demo)
            setUpNetwork(m_network, config);
        m_demo.setListLength(options.demoLists);
        if (options.demo) {
            m_status = std::make_unique<ManualNetworkStatus>();
        } else {
            auto system = std::make_unique<SystemNetworkStatus>(false);
            m_systemStatus = system.get();
            m_status = std::move(system);
        }
    }

    // The system's network watch, left for after the first frame; the demo has none.
    void watchNetwork()
    {
        if (m_systemStatus)
            m_systemStatus->watch();
    }

    Transport& active() { return m_network ? static_cast<Transport&>(*m_network) : m_demo; }
    // Null in the demo, which asks nothing of the network, updates included.
    QtTransport* network() { return m_network ? &*m_network : nullptr; }
    NetworkStatus& status() { return *m_status; }

private:
    std::optional<QtTransport> m_network;
    DemoSimulator m_simulator;
    std::optional<QtTransport> m_demoOutside;
    DemoTransport m_demo;
    std::unique_ptr<NetworkStatus> m_status;
    SystemNetworkStatus* m_systemStatus = nullptr;
};

// Answers are read into records on these threads, never on the window's.
struct Readers {
    QThreadPool pool;
    Readers()
    {
        pool.setMaxThreadCount(2);
        setOffloadPool(&pool);
    }
};

struct Updates {
    std::optional<Updater> updater;
    std::optional<UpdateNotice> notice;

    Updates(QtTransport* network, const AppSettings& config, UpdateInstaller& installer)
    {
        if (!network)
            return;
        updater.emplace(updaterConfig(config), *network, installer);
        notice.emplace(*updater);
    }
};

// In the window before the popups cover it.
RootView* placed(MainWindow& window, RootView* root)
{
    window.setContent(root);
    return root;
}

// The window, the root view its pages change in, and the view context of both.
struct Screen {
    MainWindow window;
    AnimationDriver animations;
    RootView* root;
    PopupHost popups;
    // Files kept aside and saves refused, told once each in the window.
    NoticePresenter noticePresenter;
    UiContext ui;
    // The first painted page is the shell or the welcome, never the spinner before them.
    AfterFirstFrame afterFirstFrame;

    Screen(const AppSettings& config, Program& program, Scheduler& scheduler, const Clock& clock, NoticeBoard& notices)
        : window(config.window)
        , animations(scheduler, clock)
        , root(placed(window, new RootView(&animations)))
        , popups(root, scheduler, clock, animations)
        , noticePresenter(notices, popups)
        , ui(program.uiContext(animations, popups))
        , afterFirstFrame(&window, [root = root] { return root->page() != RootView::Page::Starting; }, scheduler)
    {
        QObject::connect(&window, &MainWindow::visibilityChanged, &animations, &AnimationDriver::setWindowVisible);
        // Retries wait while the window is hidden or minimised; refreshes go on.
        QObject::connect(&window, &MainWindow::visibilityChanged, &program.queries, &QueryCache::setPageVisible);
    }
};

// The update notice and the autostart switch the views offer; the demo leaves the desktop as it found it.
void lendDesktop(UiContext& ui, Updates& updates, DesktopIntegration& desktop, bool demo)
{
    ui.updates = updates.notice ? &*updates.notice : nullptr;
    ui.autostart = demo ? nullptr : desktop.autostart.get();
}

// What the first frame does not show: the credential store, the stored lists, the system's network watch, the
// event log's file.
void leaveForAfterTheFirstFrame(AfterFirstFrame& after, DesktopRuntime& runtime, Transports& transports, Program& program)
{
    after.then([&runtime, &transports, &program] {
        program.vault.release();
        runtime.restoreStoredCache();
        transports.watchNetwork();
        program.events.open();
    });
}

// Entering or leaving demo mode starts the program afresh, so nothing of one profile lingers in the other.
void offerDemoSwitch(UiContext& ui, Program& program, bool demo)
{
    const auto restartWith = [](const QStringList& arguments) {
        if (QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments))
            QCoreApplication::exit(0);
    };
    if (demo) {
        ui.leaveDemo = [restartWith] { restartWith({}); };
        demo::addExampleWorkflow(program.workflows, QStringLiteral("Producción"), 0, true);
    } else {
        ui.tryDemo = [restartWith] { restartWith({QStringLiteral("--demo")}); };
    }
}

// Closing the window hides it in the tray where there is one, and ends the program where there is none.
void closeToTray(QApplication& app, TrayController& tray, MainWindow& window, LocalStorage& storage)
{
    QObject::connect(&tray, &TrayController::quitRequested, &app, [] { QCoreApplication::exit(0); });
    window.setHideOnClose(tray.install());
    tray.remindOnFirstHide(storage);
    if (!window.hideOnClose())
        QObject::connect(&window, &MainWindow::visibilityChanged, &app, [&window](bool) {
            if (!window.isVisible())
                QCoreApplication::exit(0);
        });
}

// What the benchmarks measure: the first frame, the loaded program and an idle one (bench/startup.sh, all.sh).
class StartupProbes {
public:
    // Made before the work left for after the first frame, so the figures are taken before it runs.
    StartupProbes(const Options& options, QApplication& app, Screen& screen, const QElapsedTimer& sinceStart)
        : m_options(options)
        , m_app(app)
        , m_screen(screen)
        , m_sinceStart(sinceStart)
    {
        if (options.probing())
            screen.afterFirstFrame.then([this] { firstFrame(); });
    }

    // Loaded: every provider the feed reads has answered, and the repositories are in the resource library
    // (where a provider hosts them). The longest the window's thread went unserved counts from the first frame
    // on, up to the turn in which the last list came in; looked at once a turn, so the looking adds no stall of
    // its own.
    void watchLoading(Program& program, FeedSources& feedWatch, Scheduler& scheduler, const Clock& clock)
    {
        if (!m_options.loadedProbe)
            return;
        m_stalls.emplace(scheduler, clock);
        ResourceSource& library = program.topology.resources;
        m_libraryLists = library.keepInUse();
        struct Loading {
            bool looking = false;
            bool libraryChanged = true;
            bool repositories = false;
        };
        const auto state = std::make_shared<Loading>();
        const auto loaded = [&feedWatch, &library, state] {
            for (const ProviderKey& key : feedWatch.cardKeys())
                if (feedWatch.status(key).updatedAt <= 0)
                    return false;
            // The library's entries are thousands: read again only after it said it changed.
            if (std::exchange(state->libraryChanged, false)) {
                const std::optional<RepositoryHost> host = library.repositoryHost();
                const QList<ResourceEntry> entries = library.entries();
                state->repositories = !host || std::any_of(entries.begin(), entries.end(), [&host](const ResourceEntry& e) {
                    return e.provider == host->provider;
                });
            }
            return state->repositories;
        };
        const auto report = [this, &clock, loaded, state] {
            if (std::exchange(state->looking, true))
                return;
            QTimer::singleShot(0, &m_app, [this, &clock, loaded, state] {
                // Read before the looking, which is the probe's own work.
                const qint64 longest = m_stalls->meter().longestBy(clock.monotonicMs());
                const qint64 sinceStart = m_sinceStart.elapsed();
                if (!loaded()) {
                    state->looking = false;
                    return;
                }
                std::printf("loaded-ms %lld\nrss-kb %lld\nlongest-stall-ms %lld\n", static_cast<long long>(sinceStart),
                            residentKb(), static_cast<long long>(longest));
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        };
        QObject::connect(&feedWatch, &FeedSources::changed, &m_app, report);
        QObject::connect(&library, &ResourceSource::changed, &m_app, [state, report] {
            state->libraryChanged = true;
            report();
        });
    }

private:
    void firstFrame()
    {
        if (m_stalls)
            m_stalls->reset();
        if (m_options.idleSeconds)
            countIdleWakeups(*m_options.idleSeconds);
        if (!m_options.startupProbe)
            return;
        std::printf("first-frame-ms %lld\n", static_cast<long long>(m_sinceStart.elapsed()));
        std::printf("page %s\n", m_screen.root->page() == RootView::Page::Shell ? "shell" : "welcome");
        std::printf("rss-kb %lld\n", residentKb());
        std::fflush(stdout);
        const bool saved = m_options.snapshot.isEmpty() || m_screen.window.grab().save(m_options.snapshot);
        QCoreApplication::exit(saved ? 0 : 1);
    }

    // Counted from a settled start: what the first seconds bring (the tokens, the first checks) is no idling.
    void countIdleWakeups(int seconds)
    {
        m_screen.window.showMinimized();
        QTimer::singleShot(2000, &m_app, [this, seconds] {
            m_wakeups = std::make_unique<WakeupCount>();
            QTimer::singleShot(seconds * 1000, &m_app, [this, seconds] {
                // The wake-up that ends the count is the probe's own.
                std::printf("idle-wakeups-per-minute %.1f\n", std::max(0, m_wakeups->count() - 1) * 60.0 / seconds);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        });
    }

    const Options& m_options;
    QApplication& m_app;
    Screen& m_screen;
    const QElapsedTimer& m_sinceStart;
    std::optional<StallMonitor> m_stalls;
    std::shared_ptr<void> m_libraryLists;
    std::unique_ptr<WakeupCount> m_wakeups;
};

// The shell is built when it is first needed: it loads the tokens a second time as it mounts. Before there is a
// user, the welcome.
void showUserInterface(Screen& screen, Program& program, LocalStorage& storage, TrayController& tray)
{
    UiContext& ui = screen.ui;
    RootView* root = screen.root;
    MainWindow& window = screen.window;
    auto showShell = [&ui, &tray, &window, root, &program] {
        if (root->page() == RootView::Page::Shell)
            return;
        // Made inside the root view, so nothing is restyled as it moves in.
        auto* shell = new Shell(ui, [&ui, &program](const QString& id, QWidget* parent) {
            return program.createView(id, ui, parent);
        }, root);
        DesktopRuntime::reportToTray(*shell, tray, window);
        root->setShell(shell);
        root->showPage(RootView::Page::Shell);
    };
    program.store.watch(root, [](const AppState& s) { return s.user.has_value(); }, [showShell](bool hasUser) {
        if (hasUser)
            showShell();
    });
    // Whether there is a user is known before the tokens are read (they come after the first frame); so is the
    // welcome's turn.
    QCoro::Task<> starting = startUserInterface(program.store, storage, program.vault);
    if (!program.store.state().user) {
        root->setWelcome(new WelcomeView(ui));
        root->showPage(RootView::Page::Welcome);
    }
    // Kept alive with the root view until the tokens are in the store; nothing is left to do after.
    QCoro::connect(std::move(starting), root, [] {});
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
    offscreenWithoutDisplay();

    QCoreApplication::setApplicationName(QStringLiteral("Corvane"));
    // The application object first: reading CA certificates sets up TLS, which connects to it, and a settings
    // error is shown in a message box.
    QApplication app(argc, argv);
    auto settings = buildSettingsOnStartupThread(defaultUserSettingsPath());
    if (!settings)
        return fail(settings.error().message);
    const AppSettings& config = settings.value();
    nameApplication(config);
    const Options options = parseOptions(app, config);

    std::optional<SingleInstance> instance;
    if (const std::optional<int> exitCode = claimProfile(instance, options.demo))
        return *exitCode;
    std::future<void> fonts = readFontsBeside();
    // Logout, shutdown or `kill` end the program like "Salir": whatever waits to be saved is saved.
    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::received, &app, [] { QCoreApplication::quit(); });

    SystemClock clock;
    QtScheduler scheduler;
    NoticeBoard notices;
    Profile profile = openProfile(options.demo, config, notices);
    LocalStorage& storage = *profile.storage;
    Transports transports(config, options, scheduler, clock);
    Readers readers;
    DesktopIntegration desktop = makeDesktopIntegration(config, QCoreApplication::applicationFilePath());
    Updates updates(transports.network(), config, *desktop.installer);
    Program program({config, clock, scheduler, storage, std::move(profile.secrets), transports.active(), transports.status(),
                     nullptr, profileEventLog(options.demo), &notices});
    program.vault.hold();
    program.events.holdRecords();
    startProgram(program, options, config);
    DesktopRuntime runtime(program, clock, scheduler, {.cacheStorage = &storage, .restoreLater = true});
    runtime.saveOnExit(app);
    const QIcon appIcon = dressApplication(app, fonts);
    Screen screen(config, program, scheduler, clock, notices);
    lendDesktop(screen.ui, updates, desktop, options.demo);
    offerDemoSwitch(screen.ui, program, options.demo);
    if (instance)
        answerSecondStarts(*instance, app, screen.window);
    TrayController tray(config.tray, appIcon, &screen.window);
    closeToTray(app, tray, screen.window, storage);
    runtime.reportToTray(tray, screen.window);
    StartupProbes probes(options, app, screen, sinceStart);
    leaveForAfterTheFirstFrame(screen.afterFirstFrame, runtime, transports, program);
    probes.watchLoading(program, runtime.feedWatch(), scheduler, clock);
    if (!options.hidden || !screen.window.hideOnClose())
        screen.window.show();
    showUserInterface(screen, program, storage, tray);
    return app.exec();
}
