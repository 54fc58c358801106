// corvane-headless: `corvane status [--json]` and `corvane --headless`, with no window and no widget library
// loaded. `corvane` hands both entries over to this program before it builds its QApplication.
#include "core/clock.h"
#include "core/query/networkstatus.h"
#include "core/query/querypersister.h"
#include "core/qtscheduler.h"
#include "core/startup.h"
#include "exampleworkflow.h"
#include "demoaccounts.h"
#include "demo/demosimulator.h"
#include "entrysteps.h"
#include "metrics.h"
#include "host/credentialsdirectory.h"
#include "host/localstorage.h"
#include "host/net/qttransport.h"
#include "host/platform/processguard.h"
#include "host/settings.h"
#include "host/singleinstance.h"
#include "monitoring/dashboard.h"
#include "monitoring/eventrecorder.h"
#include "monitoring/feedsources.h"
#include "runtime.h"
#include "statusread.h"
#ifdef _WIN32
#include "host/platform/windows/wincredbackend.h"
#else
#include "host/platform/linux/secretservicebackend.h"
#endif

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QThreadPool>

#include <cstdio>
#include <optional>

using namespace corvane;

namespace {

// A credentials directory named by the environment wins over the platform's own secret store. The
// function is passed to chooseProfile() as a factory, not called up front.
std::unique_ptr<SecretBackend> ownSecrets()
{
    // A system service receives its tokens from its manager, never from the environment or the command line.
    if (const auto dir = CredentialsDirectoryBackend::fromEnvironment())
        return std::make_unique<CredentialsDirectoryBackend>(*dir);
#ifdef _WIN32
    // Static, so that it outlives the backend returned to the caller, which is built on it.
    static wincred::SystemCredentialApi credentialManager;
    return std::make_unique<WinCredBackend>(credentialManager);
#else
    return std::make_unique<SecretServiceBackend>();
#endif
}

// Both stores are passed as factories, so demo mode can leave the person's files and tokens
// unopened. `access` is captured by value and decides whether the storage may write.
Profile openProfile(bool demoMode, const AppSettings& config, FileLocalStorage::Access access)
{
    return chooseProfile(
        demoMode, config.productName,
        [access] { return std::make_unique<FileLocalStorage>(FileLocalStorage::defaultDirectory(), nullptr, access); },
        ownSecrets);
}

// Filled in place by buildTransports(), because the demo transport keeps a reference to the
// simulator beside it; moving the struct would break that. The simulator is declared first so that
// it is destroyed after the transport using it.
struct Transports {
    std::optional<QtTransport> network;
    std::optional<DemoSimulator> simulator;
    std::optional<DemoTransport> demo;
    std::unique_ptr<NetworkStatus> status;
    // Valid only after buildTransports() has run: with neither transport built, this would
    // dereference an empty optional.
    Transport& transport() { return demo ? static_cast<Transport&>(*demo) : *network; }
};

// Fills either the simulator pair or the real network, never both, and a status object in each
// case. The scheduler and clock must outlive `t`, since the demo transport holds references to
// them.
void buildTransports(Transports& t, bool demoMode, const AppSettings& config, Scheduler& scheduler, const Clock& clock)
{
    if (demoMode) {
        // The demo account answers everything it owns; an address of the person's own is refused, not probed.
        t.simulator.emplace(quint32(clock.nowMs() / 1000), clock.nowMs(), demoAccounts());
        t.demo.emplace(*t.simulator, scheduler, clock);
        t.status = std::make_unique<ManualNetworkStatus>();
        return;
    }
    setUpNetwork(t.network, config);
    t.status = std::make_unique<SystemNetworkStatus>();
}

// Runs the event loop for a single report and returns the exit code for the shell. The locals are
// declared in dependency order, so the runtime is destroyed before the profile, transports,
// scheduler and clock it was given.
int runStatus(const AppSettings& config, bool demoMode, bool json)
{
    SystemClock clock;
    QtScheduler scheduler;
    Transports t;
    buildTransports(t, demoMode, config, scheduler, clock);
    // A status check beside the running program reads the profile and writes nothing of it: no cache, no log.
    Profile profile = openProfile(demoMode, config, FileLocalStorage::Access::ReadOnly);
    Runtime runtime({config, clock, scheduler, *profile.storage, std::move(profile.secrets), t.transport(), *t.status});
    if (demoMode)
        demo::addExampleWorkflow(runtime.workflows, QStringLiteral("Producción"), 0, true);
    // Stays at unknown if the loop ends before a report arrives.
    int code = kStatusUnknown;
    StatusReader reader(runtime);
    QObject::connect(&reader, &StatusReader::finished, &reader, [&code, json](const StatusReport& report) {
        // The result travels through `code`, not through exit(), whose 0 merely ends the loop.
        // Capturing it by reference works because exec() blocks in this same function.
        code = statusExitCode(report);
        const QByteArray out = json ? QJsonDocument(statusJson(report)).toJson(QJsonDocument::Indented)
                                    : statusText(report).toUtf8();
        std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    reader.start();
    QCoreApplication::exec();
    return code;
}

// The service runs alone on its profile, the window program included. False when another holds it.
bool claimProfile(std::optional<SingleInstance>& instance, bool demoMode)
{
    // Demo mode keeps its profile in memory, so there is nothing to claim. `instance` stays empty,
    // which saveOnQuit() checks for.
    if (demoMode)
        return true;
    instance.emplace(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    // Every outcome other than Owner counts as a refusal.
    if (instance->claim() == SingleInstance::Claim::Owner)
        return true;
    std::fprintf(stderr, "corvane: another Corvane runs with this profile; the service does not start\n");
    return false;
}

// On quit the cache copy, the workflows and the event log are written and the profile is let go.
void saveOnQuit(Runtime& runtime, QueryPersister& persister, std::optional<SingleInstance>& instance)
{
    // Qt calls these slots in the order they were connected: cache, then workflows and events,
    // then the instance. Keep the instance last, so that another process cannot take the profile
    // before the writes have been made.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &persister, &QueryPersister::flush);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &runtime.events, [&runtime] {
        (void)runtime.workflows.saveNow();
        runtime.events.flush();
    });
    if (instance)
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, &*instance, &SingleInstance::stopListening);
}

// Builds the text afresh on each call, with the clock's current time. The feed knows only the
// providers, so the probed workflow nodes are added separately.
QByteArray currentMetrics(const FeedSources& feed, const ProbeObserver& probes, const Clock& clock)
{
    MetricsInputs in = metricsInputs(feed, clock.nowMs());
    in.nodes = probes.nodes();
    return metricsText(in);
}

// False when the asked address cannot be listened on; nothing asked, nothing served.
bool serveMetrics(MetricsServer& metrics, const std::optional<ListenAddress>& at)
{
    if (!at)
        return true;
    if (const Status listening = metrics.listen(*at); !listening) {
        std::fprintf(stderr, "corvane: %s\n", qPrintable(listening.error().message));
        return false;
    }
    // The port is read from the server once it listens, so the line shows the one in use. It goes
    // to stderr, as the service's other messages do.
    std::fprintf(stderr, "corvane: metrics on http://%s:%u/metrics\n", qPrintable(at->address.toString()),
                 unsigned(metrics.port()));
    return true;
}

int runService(const AppSettings& config, bool demoMode, const std::optional<ListenAddress>& metricsAt)
{
    // Declared first and therefore destroyed last: the claim on the profile is held until
    // everything below that uses the profile is gone.
    std::optional<SingleInstance> instance;
    // Must come before openProfile(), which opens the same profile for writing.
    if (!claimProfile(instance, demoMode))
        return EXIT_FAILURE;
    // SIGTERM (systemctl stop) quits the loop the ordinary way: the cache copy and the event log are written.
    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::received, qApp, [] { QCoreApplication::quit(); });

    SystemClock clock;
    QtScheduler scheduler;
    Transports t;
    buildTransports(t, demoMode, config, scheduler, clock);
    Profile profile = openProfile(demoMode, config, FileLocalStorage::Access::ReadWrite);
    Runtime runtime({config, clock, scheduler, *profile.storage, std::move(profile.secrets), t.transport(), *t.status,
                     nullptr, profileEventLog(demoMode)});
    // Varies the waits between retries at random; runStatus() leaves the runtime's default.
    runtime.request.setJitter(RequestWithBackoff::randomJitter());
    // The service sends to the channels saved from the window program; it never saves any itself.
    runtime.startChannels(QString());
    // Declared before the persister, which holds a pointer to it, so the pool is destroyed after
    // it. A single thread keeps the cache writes in order.
    QThreadPool cacheWriter;
    cacheWriter.setMaxThreadCount(1);
    QueryPersister persister(runtime.queries, *profile.storage, scheduler, clock, &cacheWriter);
    // Done before the feed sources are created, so they start from the stored answers. The window
    // uses restoreInBackground() instead.
    persister.restore();
    saveOnQuit(runtime, persister, instance);
    if (demoMode)
        demo::addExampleWorkflow(runtime.workflows, QStringLiteral("Producción"), 0, true);

    FeedSources feed(runtime.queries, runtime.store, runtime.feedModules());
    EventRecorder recorder(feed, runtime.store, runtime.events, clock);
    ProbeObserver probes(runtime.workflows);
    // The callback holds references to the feed, probes and clock. All three are declared earlier,
    // so they outlive the server that calls it.
    MetricsServer metrics([&feed, &probes, &clock] { return currentMetrics(feed, probes, clock); }, scheduler);
    if (!serveMetrics(metrics, metricsAt))
        return EXIT_FAILURE;
    // Workflow watching begins only when the startup task has finished, which needs the loop
    // started below. With the event log as context, the continuation is dropped if the runtime
    // goes first.
    QCoro::connect(startUserInterface(runtime.store, *profile.storage, runtime.vault), &runtime.events,
                   [&runtime] { runtime.watchWorkflows(); });
    std::fprintf(stderr, "corvane: running headless\n");
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    // Before any token is read: a crash must not leave them in a core file.
    disableCoreDumps();
    // Needed before any profile path is asked for: AppDataLocation contains the application name,
    // and both the instance claim and the event log are placed under it.
    QCoreApplication::setApplicationName(QStringLiteral("Corvane"));
    QCoreApplication app(argc, argv);

    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("Corvane without a window: `status` once, or `--headless` as a service."));
    cli.addHelpOption();
    const QCommandLineOption headlessOption(QStringLiteral("headless"),
                                            QStringLiteral("Poll, keep the event log and send alerts, with no window."));
    cli.addOption(headlessOption);
    const QCommandLineOption demoOption(QStringLiteral("demo"), QStringLiteral("Answer from the simulated demo account."));
    cli.addOption(demoOption);
    const QCommandLineOption jsonOption(QStringLiteral("json"), QStringLiteral("With status: print JSON."));
    cli.addOption(jsonOption);
    const QCommandLineOption metricsOption(QStringLiteral("metrics-listen"),
                                           QStringLiteral("With --headless: serve Prometheus metrics at this address "
                                                          "(a bare port listens on 127.0.0.1 only)."),
                                           QStringLiteral("address:port"));
    cli.addOption(metricsOption);
    cli.addPositionalArgument(QStringLiteral("status"), QStringLiteral("Print every provider's state and exit: 0 all well, "
                                                                       "1 something down, 2 could not tell."));
    // parse() is used because process() would itself exit with 1 on a bad option, and for `status`
    // 1 means that something is down.
    if (!cli.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "corvane: %s\n", qPrintable(cli.errorText()));
        return kStatusUnknown;
    }
    // parse() does not act on --help, so it is handled here; showHelp() ends the process.
    if (cli.isSet(QStringLiteral("help")))
        cli.showHelp(0);
    // value(0) gives an empty string when there is no argument. If both `status` and --headless
    // are given, `status` wins.
    const bool status = cli.positionalArguments().value(0) == u"status";
    if (!status && !cli.isSet(headlessOption)) {
        std::fprintf(stderr, "corvane-headless: say `status` or `--headless`\n");
        return kStatusUnknown;
    }

    std::optional<ListenAddress> metricsAt;
    // Checked for `status` too, so a malformed address makes that fail as well, although only the
    // service listens.
    if (cli.isSet(metricsOption)) {
        auto parsed = parseListenAddress(cli.value(metricsOption));
        if (!parsed) {
            std::fprintf(stderr, "corvane: %s\n", qPrintable(parsed.error().message));
            // EXIT_FAILURE is 1 on the usual platforms, which a caller of `status` would read as
            // an outage, so that command reports unknown instead. The settings failure below
            // follows the same rule.
            return status ? kStatusUnknown : EXIT_FAILURE;
        }
        metricsAt = parsed.value();
    }

    auto settings = buildSettingsOnStartupThread(defaultUserSettingsPath());
    if (!settings) {
        std::fprintf(stderr, "corvane: %s\n", qPrintable(settings.error().message));
        return status ? kStatusUnknown : EXIT_FAILURE;
    }
    // The version comes from the settings, so it can be set only once they have loaded.
    QCoreApplication::setApplicationVersion(settings.value().version);
    if (status)
        return runStatus(settings.value(), cli.isSet(demoOption), cli.isSet(jsonOption));
    return runService(settings.value(), cli.isSet(demoOption), metricsAt);
}
