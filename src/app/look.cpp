// Developer tool: renders one view, or one welcome slide, headless to a PNG at the window's default size, with
// made-up state and no network, so anyone can look at the work.
//
//   corvane-look --view settings --out /tmp/settings.png [--tokens] [--unread N] [--toast] [--confirm]
//   corvane-look --welcome 2 --out /tmp/slide2.png
//   corvane-look --view topology --workflows 5 --out /tmp/list.png
//   corvane-look --view topology --editor --select node|edge [--minimap] [--resources] [--settings|--menu|--help-dialog|--create]
//   corvane-look --view vercel --live --tab deployments --expand --runtime --out /tmp/d.png   (the APIs of the user
//       settings file, for instance the validating mocks, with the tokens of the credential store)
//   corvane-look --view github --tokens --tab branches --repo octo-team/web-app --out /tmp/b.png
#include "core/appcontext.h"
#include "core/appstore.h"
#include "core/clock.h"
#include "monitoring/views/channelsettings.h"
#include "core/net/requestwithbackoff.h"
#include "core/query/networkstatus.h"
#include "core/query/querycache.h"
#include "core/manualscheduler.h"
#include "core/qtscheduler.h"
#include "core/updatenotice.h"
#include "ui/animationdriver.h"
#include "ui/button.h"
#include "shell/header.h"
#include "ui/layoutcheck.h"
#include "ui/popups.h"
#include "shell/settingsview.h"
#include "shell/shell.h"
#include "ui/theme.h"
#include "ui/uicontext.h"
#include "shell/welcome.h"
#include "host/autostart.h"
#include "host/localstorage.h"
#include "host/net/httpgateway.h"
#include "host/settings.h"
#include "host/vaultservice.h"
#include "exampleworkflow.h"
#include "demoaccounts.h"
#include "demo/demosimulator.h"
#include "desktopruntime.h"
#include "program.h"
#include "host/net/qttransport.h"
#ifndef _WIN32
#include "host/platform/linux/secretservicebackend.h"
#endif
#include "providers/koyeb/views/appstab.h"
#include "providers/koyeb/views/koyebview.h"
#include "providers/koyeb/views/secretstab.h"
#include "providers/vercel/deployments.h"
#include "providers/github/views/githubview.h"
#include "providers/vercel/views/deploymentdetail.h"
#include "providers/resend/views/emailstab.h"
#include "providers/resend/views/listtabs.h"
#include "providers/resend/views/resendview.h"
#include "providers/vercel/views/deploymentstab.h"
#include "providers/vercel/views/envvarstab.h"
#include "providers/vercel/views/overviewtab.h"
#include "providers/vercel/views/projectstab.h"
#include "providers/render/views/renderview.h"
#include "providers/render/views/servicestab.h"
#include "providers/vercel/views/vercelview.h"
#include "topology/healthpolling.h"
#include "topology/library.h"
#include "topology/views/editorscreen.h"
#include "topology/views/sidepanels.h"
#include "topology/views/topologycanvas.h"
#include "topology/views/topologyscene.h"
#include "topology/views/topologyview.h"
#include "topology/views/workflowlist.h"
#include "topology/workflowstore.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLineParser>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>
#include "providers/render/key.h"
#include "providers/vercel/key.h"

using namespace corvane;

namespace {
// Never reaches the network: answers at once from the demo account as it is at its start (when asked to), and fails
// the rest.
class LookTransport final : public Transport {
public:
    // `demo` may be null, and then every request that is not refused fails as offline. `now` is
    // fixed for the transport's life, so the account gives its answers for one instant however far
    // virtual time moves on.
    LookTransport(DemoSimulator* demo, qint64 now, bool refuse = false) : m_demo(demo), m_now(now), m_refuse(refuse) {}

    // The checks run in a fixed order: a refusal wins over everything, then a missing demo account
    // fails the request, and only then is the account asked. The body never suspends, so an answer
    // is ready without any scheduler step, and the abort signal has nothing to interrupt.
    QCoro::Task<Result<HttpResponse>> send(HttpRequest request, QPointer<AbortSignal>) override
    {
        // A 401 is a real HTTP answer, not a transport error, so callers go through their handling
        // of a rejected token and not through their handling of a lost network.
        if (m_refuse) { // every provider refuses the token
            HttpResponse refused;
            refused.status = 401;
            refused.body = "{\"error\":{\"code\":\"forbidden\",\"message\":\"Not authorized\"}}";
            refused.finalUrl = request.url;
            co_return refused;
        }
        if (!m_demo)
            co_return Error{QStringLiteral("offline")};
        co_return m_demo->answer(request, m_now);
    }

private:
    // Not owned. It points at the simulator that `LookTransports` holds, or is null when no
    // made-up tokens were asked for.
    DemoSimulator* m_demo;
    qint64 m_now;
    bool m_refuse;
};

// Offers one made-up update; a download shows the asked progress and then waits, or fails with a message.
class LookUpdates final : public UpdateService {
public:
    // The three fields are filled by the `LookScreen` constructor before the notice can ask for
    // anything. A non-empty `failure` takes precedence over `progress`.
    QString version;
    int progress = -1;
    QString failure;

    // There is an update on offer whatever `version` holds. Whether the interface sees it is
    // decided in `LookScreen`, which connects the notice only with --update.
    QCoro::Task<Result<std::optional<UpdateInfo>>> check() override
    {
        UpdateInfo u;
        u.currentVersion = QStringLiteral("0.1.0");
        u.version = version;
        co_return std::optional<UpdateInfo>(u);
    }
    // Ends at once with the error when a failure text was given. Otherwise it reports a start and
    // one step of progress and then stays suspended, so the notice never learns of a success.
    QCoro::Task<Status> downloadAndInstall(UpdateInfo, QObject*, std::function<void(const DownloadEvent&)> onEvent) override
    {
        if (!failure.isEmpty())
            co_return Error{failure};
        // The start announces a size of 100, so the progress that follows reads directly as a
        // percentage: --update-progress 40 reports 40 of 100.
        onEvent({DownloadEvent::Kind::Started, 100, 0});
        onEvent({DownloadEvent::Kind::Progress, std::nullopt, progress});
        co_await std::suspend_always{}; // the picture is taken mid-download
        co_return success();
    }
    // Does nothing, so no path through the update notice can end or relaunch the tool before the
    // picture is written.
    void restart() override {}
};
// Off the live APIs everything that takes time (the demo's latency, paced reads, retries, animations) runs on the
// scheduler, so the tool runs on virtual time: a settle moves it on as soon as nothing else is left to do, and the
// picture is the one a real wait would give, without the wait. The live APIs answer in real time.
ManualScheduler* virtualTime = nullptr;

// Every event now pending, and those they post, deferred deletions included.
void drainEvents()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    // The bound keeps a widget that posts a new event on every round, a repaint loop for instance,
    // from holding the tool here for ever. Normally the loop ends much sooner, at the first round
    // that handles nothing.
    for (int round = 0; round < 1000; ++round) {
        // Deferred deletions wait for control to return to an event loop, and on virtual time the
        // tool runs none, so they are sent by hand. Without this, widgets already given up with
        // deleteLater would stay in the tree and could be found or drawn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!dispatcher->processEvents(QEventLoop::AllEvents))
            break;
    }
}

// Lets `ms` milliseconds pass for the interface, virtual or real. Every step that starts a read,
// an animation or a timer needs a settle after it before its result can be looked up or drawn.
void settle(int ms)
{
    // No virtual clock means --live: answers come over the network in real time, so a real event
    // loop has to run for the whole wait.
    if (!virtualTime) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
        return;
    }
    // The end is worked out before anything runs, because each task moves the clock on. From 1000,
    // settle(300) ends at 1300: a task due at 1100 that schedules another for 1250 gets both run,
    // while one due at 1350 waits for a later settle.
    const qint64 until = virtualTime->nowMs() + ms;
    // Events are drained before each task, so a task finds the interface as its predecessors left
    // it, and whatever those events schedule is taken into account when the next task is chosen.
    do
        drainEvents();
    while (virtualTime->runNext(until));
    // Covers the rest of the wait after the last task. In the example above the last task ran at
    // 1250, so 50 ms remain; without them successive settles would add up to less than was asked.
    virtualTime->advance(until - virtualTime->nowMs());
    drainEvents();
}

// What the Vercel page is asked to show and, with --act, to do (meant for the validating mocks).
struct VercelSteps {
    // Callers fill this struct by position, so moving a field or putting a new one in the middle
    // changes the meaning of the lists in `driveProviderPages`. An empty `tab` leaves the page on
    // the tab it opened with.
    QString tab;
    bool expand = false;
    bool runtime = false;
    bool team = false;
    bool dialog = false;
    QString act; // redeploy, cancel, create-project, add-env, delete-env
    // Milliseconds given to `settle` after each step. The callers pass `LookOptions::wait()`,
    // which is longer for real APIs.
    int wait = 300;
};

// Performs the action first and unfolds afterwards, so with both --act and --expand the details
// opened are those of the first row once the action has been given its time.
void driveDeployments(DeploymentsTab* tab, const VercelSteps& s)
{
    const QList<vercel::Deployment>& shown = tab->model()->items();
    if (s.act == u"redeploy" || s.act == u"cancel") {
        const vercel::RowAction wanted = s.act == u"redeploy" ? vercel::RowAction::Redeploy : vercel::RowAction::Cancel;
        // Picks the first row whose state offers the wanted action, not simply the first row. If
        // no deployment is in such a state, nothing is pressed.
        for (const vercel::Deployment& d : shown)
            if (vercel::rowAction(d.readyState) == wanted) {
                tab->pressAction(d.uid);
                tab->pressAction(d.uid); // "Cancelar" asks first
                settle(s.wait);
                // Leaving at once matters: the settle above may have refreshed the list this loop
                // walks, and only one deployment is to be acted on.
                break;
            }
    }
    // --runtime depends on this too: the logs belong to an unfolded deployment, so without
    // --expand the option has no effect here.
    if (!s.expand || shown.isEmpty())
        return;
    tab->toggle(shown.first().uid);
    settle(s.wait);
    // The detail is looked up only after the settle, once the toggle has had time to build it.
    if (s.runtime && tab->detail()) {
        tab->detail()->showRuntime(true);
        settle(s.wait);
    }
}

void driveProjects(ProjectsTab* tab, const VercelSteps& s)
{
    // Unfolding and the dialog are independent, so --expand with --dialog leaves the project open
    // behind the form.
    if (s.expand)
        tab->toggle(tab->firstProjectId());
    // Creating a project goes through the same form a user fills in, so the action opens the
    // dialog even without --dialog.
    if (s.dialog || s.act == u"create-project") {
        tab->openDialog();
        settle(s.wait);
        NewProjectForm* form = tab->form();
        // Takes the second namespace when there is one, otherwise the preselected entry stays. The
        // settle after it lets whatever the change starts finish before the other fields are
        // filled.
        if (form->namespaceBox()->count() > 1)
            form->namespaceBox()->setCurrentIndex(1);
        settle(s.wait);
        if (s.act == u"create-project") {
            form->nameField()->setText(QStringLiteral("corvane-look"));
            // Looked up by the entry's data and not by its label, so a change of the displayed
            // text does not matter. An unknown value would give -1, which clears the selection.
            form->frameworkBox()->setCurrentIndex(form->frameworkBox()->findData(QStringLiteral("other")));
            form->createButton()->click();
        }
    }
    settle(s.wait);
}

void driveEnv(EnvVarsTab* tab, const VercelSteps& s)
{
    // Without --expand or --act the tab is pictured as it opens, before any project is chosen. The
    // options that follow all need a selected project and its variables.
    if (!s.expand && s.act.isEmpty())
        return;
    tab->selectProject(tab->firstProjectId());
    // The variables belong to the project just selected, so the model can be consulted only after
    // this wait.
    settle(s.wait);
    if (!tab->model()->items().isEmpty())
        tab->toggleReveal(tab->model()->items().first().id);
    // Opened for --expand as well as for the actions, so the picture shows the revealed first
    // variable and the form together.
    tab->setFormOpen(true);
    if (s.act == u"add-env") {
        tab->keyField()->setText(QStringLiteral("LOOK_KEY"));
        tab->valueField()->setText(QStringLiteral("look-value"));
        tab->save();
    }
    if (s.act == u"delete-env" && !tab->model()->items().isEmpty()) {
        tab->pressTrash(tab->model()->items().first().id);
        tab->pressTrash(tab->model()->items().first().id);
    }
    settle(s.wait);
}

// Koyeb: --expand unfolds the first app and selects its first service (Apps) or opens the form (Secrets);
// --dialog opens "New Koyeb App".
void driveKoyeb(KoyebView* koyeb, const VercelSteps& s)
{
    if (!s.tab.isEmpty())
        koyeb->selectTab(s.tab);
    // The selected tab gets time to be built and filled before it is searched for below.
    settle(s.wait);
    // The lookup gives null when another tab is shown, which is how each step applies only to its
    // own tab. The ids are fixed, so they match only an account that holds this app and this
    // service.
    if (auto* apps = koyeb->findChild<KoyebAppsTab*>(); apps && s.expand) {
        apps->toggleApp(QStringLiteral("app-shop"));
        apps->selectService(QStringLiteral("svc-api"));
    }
    if (auto* apps = koyeb->findChild<KoyebAppsTab*>(); apps && s.dialog) {
        apps->openDialog();
        if (s.act == u"bad-name") // a name Koyeb would refuse, told before sending
            apps->nameField()->setText(QStringLiteral("Bad Name!!"));
    }
    if (auto* secrets = koyeb->findChild<KoyebSecretsTab*>(); secrets && s.expand)
        secrets->setFormOpen(true);
    settle(s.wait);
}

// Selects the tab, waits, and then tries the driver of each tab. A tab that does not exist at that
// moment is not found, so its driver is skipped and no tab names need comparing here.
void driveVercel(VercelView* vercel, const VercelSteps& s)
{
    if (!s.tab.isEmpty())
        vercel->selectTab(s.tab);
    settle(s.wait);
    if (auto* tab = vercel->findChild<VercelOverviewTab*>(); tab && s.team) {
        tab->toggleTeam(tab->firstTeam());
        settle(s.wait);
    }
    if (auto* tab = vercel->findChild<DeploymentsTab*>())
        driveDeployments(tab, s);
    if (auto* tab = vercel->findChild<ProjectsTab*>())
        driveProjects(tab, s);
    if (auto* tab = vercel->findChild<EnvVarsTab*>())
        driveEnv(tab, s);
}
// The Render page: a tab, the first service unfolded, or the creation dialog open.
void driveRender(RenderView* render, const VercelSteps& s)
{
    if (!s.tab.isEmpty())
        render->selectTab(s.tab);
    settle(s.wait);
    // Null when another tab is selected, in which case neither --expand nor --dialog does anything
    // on this page.
    auto* tab = render->findChild<RenderServicesTab*>();
    if (tab && s.expand && !tab->model()->items().isEmpty()) {
        tab->toggle(tab->model()->items().first().id);
        settle(s.wait);
    }
    if (tab && s.dialog) {
        tab->openCreate();
        settle(s.wait);
    }
}

// The Resend page: its reads are paced at two a second, so the first paint waits for all five.
void driveResend(ResendView* resend, const QString& tab, bool expand)
{
    if (!tab.isEmpty())
        resend->selectTab(tab);
    // Five reads at two a second take about 2.5 s, so 3200 ms leaves some 0.7 s for the answers
    // and the painting. The general wait of 300 ms would show a half-filled page.
    settle(3200);
    // The e-mails and the keys are looked up separately, so --expand unfolds the first row of
    // whichever of the two tabs exists, and nothing when its list is empty.
    if (auto* emails = resend->findChild<ResendEmailsTab*>(); emails && expand && !emails->shown().isEmpty())
        emails->toggle(emails->shown().first().id);
    if (auto* keys = resend->findChild<ResendApiKeysTab*>(); keys && expand && !keys->shown().isEmpty())
        keys->toggle(keys->shown().first().id);
    settle(300);
}
// Every option of the tool, read once; `set` and `value` answer for one of them.
struct LookOptions {
    // Each option is a member, so the rest of the tool names it as `o.view` and a misspelt one
    // does not compile. A new option must also be added to one of the lists in the constructor, or
    // the parser will reject it as unknown.
    const QCommandLineOption view{QStringLiteral("view"), QStringLiteral("View id to render."), QStringLiteral("id")};
    const QCommandLineOption welcome{QStringLiteral("welcome"), QStringLiteral("Welcome slide 0-4 to render."), QStringLiteral("n")};
    const QCommandLineOption out{QStringLiteral("out"), QStringLiteral("PNG file to write."), QStringLiteral("file")};
    const QCommandLineOption tokens{QStringLiteral("tokens"), QStringLiteral("Every provider configured, on the demo account as it starts.")};
    const QCommandLineOption unread{QStringLiteral("unread"), QStringLiteral("Add N unread notifications."), QStringLiteral("n")};
    const QCommandLineOption toast{QStringLiteral("toast"), QStringLiteral("Show a toast.")};
    const QCommandLineOption confirm{QStringLiteral("confirm"), QStringLiteral("Show a confirmation dialog.")};
    const QCommandLineOption error{QStringLiteral("auth-error"), QStringLiteral("Show a refused token test.")};
    const QCommandLineOption tab{QStringLiteral("tab"), QStringLiteral("Vercel, Render, Koyeb, Resend or GitHub tab to select."), QStringLiteral("key")};
    const QCommandLineOption repo{QStringLiteral("repo"), QStringLiteral("GitHub: choose this repository (its branches)."), QStringLiteral("full name")};
    const QCommandLineOption palette{QStringLiteral("palette"), QStringLiteral("Open the command palette with a text."), QStringLiteral("text")};
    const QCommandLineOption expand{QStringLiteral("expand"), QStringLiteral("Unfold the first deployment (Resend: the first e-mail or key).")};
    const QCommandLineOption live{QStringLiteral("live"), QStringLiteral("Read the APIs of the user settings file (the validating mocks, say) with the stored tokens.")};
    const QCommandLineOption runtime{QStringLiteral("runtime"), QStringLiteral("With --expand on deployments: show the runtime logs.")};
    const QCommandLineOption team{QStringLiteral("team"), QStringLiteral("Overview: unfold the first team.")};
    const QCommandLineOption dialog{QStringLiteral("dialog"), QStringLiteral("Projects: open \"New Vercel Project\".")};
    const QCommandLineOption act{QStringLiteral("act"), QStringLiteral("Vercel: redeploy, cancel, create-project, add-env or delete-env; Koyeb with --dialog: bad-name."), QStringLiteral("action")};
    const QCommandLineOption workspace{QStringLiteral("workspace"), QStringLiteral("Vercel Workspace ID (team)."), QStringLiteral("id")};
    const QCommandLineOption update{QStringLiteral("update"), QStringLiteral("Offer this update version in the sidebar."), QStringLiteral("version")};
    const QCommandLineOption progress{QStringLiteral("update-progress"), QStringLiteral("Show the update downloading at N %."), QStringLiteral("n")};
    const QCommandLineOption updateError{QStringLiteral("update-error"), QStringLiteral("Show a failed update with this text."), QStringLiteral("text")};
    const QCommandLineOption autostart{QStringLiteral("autostart"), QStringLiteral("Offer the start-at-login switch, turned on.")};
    const QCommandLineOption workflows{QStringLiteral("workflows"), QStringLiteral("Topology: N made-up workflows in the list."), QStringLiteral("n")};
    const QCommandLineOption editor{QStringLiteral("editor"), QStringLiteral("Topology: open a made-up workflow in the editor.")};
    // Takes `node`, `node` followed by an index counted from zero, or `edge`; `selectOnCanvas`
    // ignores other texts.
    const QCommandLineOption select{QStringLiteral("select"), QStringLiteral("Topology: select a node or an edge."), QStringLiteral("what")};
    const QCommandLineOption minimap{QStringLiteral("minimap"), QStringLiteral("Topology: show the minimap.")};
    const QCommandLineOption resources{QStringLiteral("resources"), QStringLiteral("Topology: fill the resource library (implies --tokens).")};
    const QCommandLineOption topoSettings{QStringLiteral("settings"), QStringLiteral("Topology: open the workflow settings.")};
    const QCommandLineOption menu{QStringLiteral("menu"), QStringLiteral("Topology: open the editor menu (or a card menu in the list).")};
    const QCommandLineOption help{QStringLiteral("help-dialog"), QStringLiteral("Topology: show the help dialog.")};
    const QCommandLineOption noPanels{QStringLiteral("no-panels"), QStringLiteral("Topology: hide the side panels.")};
    const QCommandLineOption create{QStringLiteral("create"), QStringLiteral("Topology: open the creation dialog.")};
    const QCommandLineOption refuse{QStringLiteral("refuse"), QStringLiteral("With --tokens: every provider refuses its token.")};
    const QCommandLineOption size{QStringLiteral("size"), QStringLiteral("Window size WxH."), QStringLiteral("size")};
    const QCommandLineOption offline{QStringLiteral("offline"), QStringLiteral("The machine has no network.")};
    const QCommandLineOption outage{QStringLiteral("outage"), QStringLiteral("Topology: an outage explained upstream and a silenced node.")};
    const QCommandLineOption zoom{QStringLiteral("zoom"), QStringLiteral("Topology: the canvas's zoom, e.g. 1.5."), QStringLiteral("factor")};
    const QCommandLineOption demo{QStringLiteral("demo"), QStringLiteral("Every provider answered by the demo simulator, N minutes after its start."), QStringLiteral("minutes")};
    const QCommandLineOption check{QStringLiteral("check-layout"), QStringLiteral("Also list what the geometry says is wrong (overlaps, cut texts...); exit 3 if any.")};
    const QCommandLineOption channels{QStringLiteral("channels"), QStringLiteral("Settings: two notification channels, one test sent, and the form open.")};
    QCommandLineParser cli;

    // `process` ends the program itself for --help, an unknown option or a missing value, so code
    // that holds a `LookOptions` can rely on a command line that parsed.
    explicit LookOptions(QApplication& app)
    {
        cli.addHelpOption();
        cli.addOptions({refuse, size, offline, outage, zoom, demo, check, channels});
        cli.addOptions({view, welcome, out, tokens, unread, toast, confirm, error, tab, expand, palette, update, progress, updateError, autostart, workflows, editor, select, minimap, resources, topoSettings, menu, help, create, noPanels, live, runtime, team, dialog, act, workspace, repo});
        cli.process(app);
    }
    bool set(const QCommandLineOption& o) const { return cli.isSet(o); }
    // Empty when the option was not given, so callers that must tell an absent option from an
    // empty text use `set` as well.
    QString value(const QCommandLineOption& o) const { return cli.value(o); }
    // Zero when the option is absent or its text is not a number. That makes it usable as a loop
    // bound without a check: no --unread adds no notifications.
    int number(const QCommandLineOption& o) const { return cli.value(o).toInt(); }
    // Every provider configured on the demo account (a filled resource library needs them).
    bool madeUpTokens() const { return set(tokens) || set(resources); }
    // How long a page's reads take: at once from the made-up account, a while from real APIs.
    int wait() const { return set(live) ? 2500 : 300; }
};

// The transport the programme reads through: the made-up account answering at once, the demo simulator on its own
// time (`--demo N`), or the APIs of the user settings file (`--live`).
class LookTransports {
public:
    // The simulator's start is moved back by the asked minutes: --demo 30 starts it 1,800,000 ms
    // before now, so the picture shows the account half an hour in. Without the option the offset
    // is 0. When several sources are asked for, --live wins over --demo, and --demo over the
    // made-up account.
    LookTransports(const LookOptions& o, const AppSettings& settings, Scheduler& scheduler, const Clock& clock)
        : m_simulator(1, clock.nowMs() - o.value(o.demo).toLongLong() * 60000, demoAccounts())
        , m_madeUp(o.madeUpTokens() ? &m_simulator : nullptr, clock.nowMs(), o.set(o.refuse))
        , m_demo(m_simulator, scheduler, clock)
        , m_real(settings.trustedCaCertificates)
        , m_active(o.set(o.live) ? static_cast<Transport&>(m_real) : o.set(o.demo) ? static_cast<Transport&>(m_demo) : m_madeUp)
    {
        network.setOnline(!o.set(o.offline));
    }
    Transport& active() { return m_active; }
    // Handed to the program beside the transport, so --offline is seen as the machine's own state
    // and does not depend on a request failing first.
    ManualNetworkStatus network;

private:
    // The order of declaration is the order of construction: the two transports below take the
    // simulator, and `m_active` refers to one of the transports, so the simulator stays first and
    // the reference last.
    DemoSimulator m_simulator;
    LookTransport m_madeUp;
    DemoTransport m_demo;
    QtTransport m_real;
    // Refers to a member of this same object, so the object must stay where it was built for as
    // long as anything uses the transport.
    Transport& m_active;
};

std::unique_ptr<SecretBackend> lookSecrets(const LookOptions& o, const AppSettings& settings)
{
    // --demo needs the made-up tokens as much as --tokens does, since a provider without a token
    // would not be asked anything. With neither option the store starts empty and the pages show
    // their unconfigured state.
    std::unique_ptr<SecretBackend> backend = o.madeUpTokens() || o.set(o.demo) ? demoSecrets(settings.productName)
                                                                             : std::make_unique<MemorySecretBackend>();
#ifndef _WIN32
    // --live replaces the store even when --demo is given too, in step with `LookTransports`,
    // where --live also comes first.
    if (o.set(o.live) && !o.madeUpTokens()) // with --tokens, made-up tokens (a validating mock takes any)
        backend = std::make_unique<SecretServiceBackend>();
#endif
    return backend;
}

// Two channels of different kinds, so that the list shows both layouts. Both listen to workflow
// outages and otherwise to different events. The callbacks drop their text, because the picture
// itself shows what was stored.
void addMadeUpChannels(ChannelStore& channels)
{
    ChannelConfig slack;
    slack.kind = ChannelKind::Slack;
    slack.name = QStringLiteral("#ops");
    slack.events = {ChannelEvent::ProviderError, ChannelEvent::Suspension, ChannelEvent::WorkflowOutage};
    channels.save(slack, {QStringLiteral("https://hooks.slack.com/services/T0/B0/made-up"), {}, {}}, [](const QString&) {});
    ChannelConfig mail;
    mail.kind = ChannelKind::Email;
    mail.name = QStringLiteral("Guardia");
    mail.from = QStringLiteral("alertas@example.com");
    mail.to = {QStringLiteral("ops@example.com"), QStringLiteral("dev@example.com")};
    mail.events = {ChannelEvent::WorkflowOutage, ChannelEvent::WorkflowRecovery, ChannelEvent::Bounce};
    channels.save(mail, {}, [](const QString&) {});
}

// The user, the workspace, the workflows and the channels the picture shows.
void fillMadeUpState(const LookOptions& o, Program& program, MemoryLocalStorage& storage)
{
    // Runs before the screen is built, so the first paint already has this state and no view has
    // to react to a later change.
    AppStore& store = program.store;
    if (o.set(o.workspace))
        store.setWorkspaceId(vercel::kKey, o.value(o.workspace));
    store.setUser(LocalUser{});
    if (o.madeUpTokens())
        store.setGithubUser(QStringLiteral("octo-team"));
    WorkflowStore& workflows = program.workflows;
    // Marks the introduction as already seen, so it does not cover the editor. Leaving the mark
    // out is all that --help-dialog does: no later step opens that dialog.
    if (!o.set(o.help))
        storage.setItem(EditorScreen::onboardingKey(), QStringLiteral("true"));
    // The names repeat after five: with --workflows 7, indexes 5 and 6 are again "Producción" and
    // "Staging". The index is passed along as well, so entries with the same name can still
    // differ.
    for (int i = 0; i < o.number(o.workflows); ++i) {
        const char* names[] = {"Producción", "Staging", "Marketing site", "Data pipeline", "Internal tools"};
        demo::addExampleWorkflow(workflows, QString::fromUtf8(names[i % 5]), i);
    }
    // Without --editor the active workflow is cleared after the loop above, so none of those just
    // added stays active and the page shows its list.
    if (o.set(o.editor))
        demo::addExampleWorkflow(workflows, QStringLiteral("Producción"), 0, o.set(o.demo));
    else
        workflows.setActiveWorkflow(std::nullopt);
    if (o.set(o.channels))
        addMadeUpChannels(program.channelStore);
}

// The window at its default (or the asked) size with the view context, the offered update and the start-at-login
// switch the options ask for.
struct LookScreen {
    // The members are built in this order and need it: the popups take the window and the
    // animations, the context takes both, and the notice takes the update service.
    QWidget window;
    AnimationDriver animations;
    PopupHost popups;
    UiContext ui;
    LookUpdates updates;
    UpdateNotice updateNotice;
    MemoryAutostart autostart;
    // Null until the shell builds the settings view, and for good when another view is shown. The
    // view belongs to its parent widget, not to this struct.
    SettingsView* settingsView = nullptr;

    LookScreen(const LookOptions& o, const AppSettings& settings, Program& program, Scheduler& scheduler, const Clock& clock)
        : animations(scheduler, clock)
        , popups(sized(window, o, settings), scheduler, clock, animations)
        , ui(program.uiContext(animations, popups))
        , updateNotice(updates)
    {
        updates.version = o.value(o.update);
        updates.progress = o.number(o.progress);
        updates.failure = o.value(o.updateError);
        // The context is completed here, before `showContent` hands it to the views. An unset
        // pointer means the feature is not offered. Both pointers lead into this struct, so it has
        // to stay in place while the views live.
        if (o.set(o.update))
            ui.updates = &updateNotice;
        autostart.enabled = true;
        if (o.set(o.autostart))
            ui.autostart = &autostart;
    }

    // Sized before the popups cover it.
    static QWidget* sized(QWidget& window, const LookOptions& o, const AppSettings& settings)
    {
        window.resize(settings.window.initialSize);
        // "1280x800" splits into 1280 and 800. A text that does not give exactly two parts, the
        // empty one of an absent option included, keeps the default size set above.
        if (const QStringList wh = o.value(o.size).split(u'x'); wh.size() == 2)
            window.resize(wh[0].toInt(), wh[1].toInt());
        window.setAutoFillBackground(true);
        return &window;
    }

    // The welcome slide or the shell on the asked view, filling the window.
    void showContent(const LookOptions& o, Program& program)
    {
        QWidget* content = nullptr;
        if (o.set(o.welcome)) {
            // Undoes the user that `fillMadeUpState` set, because the welcome slides belong to the
            // state before there is one.
            program.store.setUser(std::nullopt);
            auto* welcome = new WelcomeView(ui, &window);
            welcome->showSlideNow(o.number(o.welcome));
            content = welcome;
        } else {
            // Set before the shell is constructed, so the shell starts on the asked view and
            // builds no other one first.
            program.store.setActiveView(o.value(o.view));
            // The shell calls this to build a view from its id. It keeps `this` and a reference to
            // the program, so both must outlive the shell.
            content = new Shell(ui, [this, &program](const QString& v, QWidget* parent) -> QWidget* {
                QWidget* view = program.createView(v, ui, parent);
                // The cast gives null for every other view, so the pointer is recorded only for
                // the settings and `driveSettings` can use it as its test.
                if (auto* s = qobject_cast<SettingsView*>(view))
                    settingsView = s;
                return view;
            }, &window);
        }
        // No layout manages the window, so the content is given its size by hand. This works
        // because `sized` has already run and nothing resizes the window afterwards.
        content->setGeometry(window.rect());
        window.show();
    }
};

// The settings view: a test sent on every channel and the form open; a refused token test.
void driveSettings(LookScreen& screen, const LookOptions& o, Program& program)
{
    if (!screen.settingsView)
        return;
    if (auto* channels = screen.settingsView->findChild<ChannelSettings*>(); channels && o.set(o.channels)) {
        // Every stored channel gets a test, and the settle below gives the sends time to end, so
        // the rows show an outcome and not a test under way.
        for (const ChannelConfig& c : program.channelStore.channels())
            program.channelSender.sendTest(c.id);
        // The form is opened first and its kind chosen afterwards, as a user would do it.
        channels->addButton()->click();
        channels->setFormKind(ChannelKind::Ntfy);
        settle(400);
    }
}

void addUnread(AppStore& store, int count)
{
    for (int i = 0; i < count; ++i)
        store.addNotification({QStringLiteral("vercel"), QStringLiteral("error"), QStringLiteral("Deploy fallido"),
                               QStringLiteral("web-app — production")});
}

void testRefusedToken(SettingsView* settingsView)
{
    // The provider is selected before the draft is set, and the test comes last so that it has the
    // draft to work on. It is only started here; the settles further on in `main` leave time for
    // its answer.
    settingsView->model().select(render::kKey);
    settingsView->model().setDraft(QStringLiteral("rnd_not-a-real-key"));
    settingsView->model().test();
}

// "New Vercel Project" with --repo: the GitHub list, that repository chosen.
void chooseProjectRepo(QWidget& window, const LookOptions& o)
{
    // Relies on `driveVercel` having run just before, since that opens the form. Without an open
    // form, a GitHub box or --repo, the dialog stays as it is.
    auto* form = window.findChild<NewProjectForm*>();
    if (!form || !form->isVisible() || !form->githubBox() || !o.set(o.repo))
        return;
    form->githubBox()->setChecked(true);
    // Ticking the box asks for the repositories, so the combo box is filled only after this wait.
    settle(o.wait());
    // A repository that is not in the list gives -1, which is raised to 0, so the first entry is
    // chosen and the box is not left blank.
    form->githubRepoBox()->setCurrentIndex(std::max(0, form->githubRepoBox()->findData(o.value(o.repo))));
}

// Each provider's page, as the options ask, whichever the shell shows.
void driveProviderPages(QWidget& window, const LookOptions& o)
{
    // Each lookup finds its page only if the shell built it, so usually one branch runs and the
    // others cost nothing. The values follow the field order of `VercelSteps`.
    if (auto* vercel = window.findChild<VercelView*>())
        driveVercel(vercel, {o.value(o.tab), o.set(o.expand), o.set(o.runtime), o.set(o.team), o.set(o.dialog), o.value(o.act), o.wait()});
    chooseProjectRepo(window, o);
    if (auto* github = window.findChild<GitHubView*>()) {
        // The tab is selected before the repository, so the choice is made on the page as it will
        // be shown.
        if (o.set(o.tab))
            github->selectTab(o.value(o.tab));
        if (o.set(o.repo))
            github->chooseRepo(o.value(o.repo));
        settle(o.wait());
    }
    // The two false values fill the places of `runtime` and `team`, which have no meaning on this
    // page.
    if (auto* koyeb = window.findChild<KoyebView*>())
        driveKoyeb(koyeb, {o.value(o.tab), o.set(o.expand), false, false, o.set(o.dialog), o.value(o.act), o.wait()});
    if (auto* render = window.findChild<RenderView*>())
        driveRender(render, {o.value(o.tab), o.set(o.expand), false, false, o.set(o.dialog), {}, o.wait()});
    if (auto* resend = window.findChild<ResendView*>())
        driveResend(resend, o.value(o.tab), o.set(o.expand));
}

// billing-worker is down and takes the mail domain it feeds with it; the database is silenced.
const Workflow* showOutage(WorkflowStore& workflows, const Workflow* w)
{
    // The indexes below reach 4, so a workflow with fewer than five nodes is returned unchanged.
    if (w->nodes.size() < 5)
        return w;
    // The ids are copied out before the updates, so the later calls do not depend on the node list
    // staying as it is now.
    const QString worker = w->nodes[2].id, mail = w->nodes[4].id, db = w->nodes[3].id;
    workflows.updateNodeHealth(w->id, worker, QStringLiteral("unhealthy"), std::nullopt, QStringLiteral("2026-01-01T00:00:00.000Z"));
    workflows.updateNodeHealth(w->id, mail, QStringLiteral("unhealthy"), std::nullopt, QStringLiteral("2026-01-01T00:00:00.000Z"));
    // This link is what makes the mail node a consequence and not a second outage of its own: both
    // are unhealthy, but one names the other as its cause.
    workflows.updateNodeAffectedBy(w->id, mail, worker);
    workflows.updateNodeAlerts(w->id, db, {.silence = Silence{true, std::nullopt}});
    // Looked up again so that the caller goes on with the workflow as the updates left it.
    return workflows.workflow(w->id);
}

// The index is clamped to the nodes there are: with six nodes, "node9" selects the last one, index
// 5. A suffix that is not a number reads as 0 and selects the first node.
void selectOnCanvas(EditorScreen* editor, const Workflow* w, const QString& what)
{
    // "node" is the second node; "node4" the fifth.
    if (what.startsWith(u"node"))
        editor->select(w->nodes[std::clamp<qsizetype>(what.size() > 4 ? what.mid(4).toInt() : 1, 0, w->nodes.size() - 1)].id,
                       std::nullopt);
    else if (what == u"edge")
        editor->select(std::nullopt, w->edges[1].id);
    // The editor and the scene each hold a selection. Copying the editor's to the scene draws the
    // highlight that goes with the panel.
    if (editor->selectedNode())
        editor->canvas()->scene()->selectOnly(*editor->selectedNode(), {});
    if (editor->selectedEdge())
        editor->canvas()->scene()->selectOnly({}, *editor->selectedEdge());
}

void driveEditor(EditorScreen* editor, const LookOptions& o, WorkflowStore& workflows)
{
    const Workflow* w = workflows.workflow(editor->workflowId());
    // Done before the selection, because it returns the workflow whose nodes are then indexed.
    if (o.set(o.outage))
        w = showOutage(workflows, w);
    if (o.set(o.select))
        selectOnCanvas(editor, w, o.value(o.select));
    // Set in both cases, so the minimap is hidden without the option whatever the editor's own
    // default is.
    editor->canvas()->setMinimapShown(o.set(o.minimap));
    if (o.set(o.zoom)) {
        // Lets what the canvas queued while opening run first, so that the asked zoom is the last
        // one applied.
        settle(100);
        editor->canvas()->view()->setZoom(o.value(o.zoom).toDouble());
    }
    if (o.set(o.noPanels))
        editor->setSidePanelsShown(false);
    if (o.set(o.topoSettings))
        editor->openSettings();
    if (o.set(o.menu))
        editor->openMenu();
}

void driveTopology(TopologyView* view, const LookOptions& o, WorkflowStore& workflows)
{
    // The page has an editor only while a workflow is open; otherwise the options act on the list.
    // --menu therefore means the editor's menu in one case and the first card's in the other.
    if (EditorScreen* editor = view->editor()) {
        driveEditor(editor, o, workflows);
    } else {
        if (o.set(o.create))
            view->list()->openCreate();
        // The menu needs a card to belong to, so an empty list opens none. Its position is a fixed
        // point because there is no mouse to take it from.
        if (o.set(o.menu) && !view->list()->cards().isEmpty())
            view->list()->openMenu(view->list()->cards().first()->workflowId(), QPoint(620, 240));
    }
    settle(300);
}

void showPopups(PopupHost& popups, const LookOptions& o)
{
    // Shown as one of the last steps, with only the final settle of 500 ms after it, so the toast
    // has appeared and has had little time to expire.
    if (o.set(o.toast))
        popups.showToast({QStringLiteral("success"), QStringLiteral("Redeploy iniciado"),
                          QStringLiteral("web-app se está desplegando de nuevo.")});
    // Nobody answers the dialog, so no parent object or callback is needed and it is still open
    // when the picture is taken.
    if (o.set(o.confirm))
        popups.confirmDialog({QStringLiteral("¿Eliminar el workflow?"),
                              QStringLiteral("Esta acción no se puede deshacer."), QStringLiteral("warning"),
                              QStringLiteral("Eliminar"), QStringLiteral("Cancelar"),
                              QColor::fromRgb(theme::color::error)},
                             nullptr, {});
}

// 0 with the picture written; 1 when it could not be; 3 when the geometry check found something wrong.
int savePicture(QWidget& window, const LookOptions& o)
{
    // `grab` draws the window with all its children, the popups that cover it included. The image
    // format follows from the file's suffix, so an unknown suffix fails in the same way as a path
    // that cannot be written.
    const bool saved = window.grab().save(o.value(o.out));
    if (!saved)
        std::fprintf(stderr, "corvane-look: could not write %s\n", qPrintable(o.value(o.out)));
    // Checked only once the picture exists, so a failed write is reported as 1 and never hidden
    // behind a 3. With 3 the picture is there to look at beside the listed problems.
    if (saved && o.set(o.check)) {
        const QStringList problems = layoutProblems(&window);
        for (const QString& p : problems)
            std::fprintf(stderr, "layout %dx%d: %s\n", window.width(), window.height(), qPrintable(p));
        if (!problems.isEmpty())
            return 3;
    }
    return saved ? 0 : 1;
}
} // namespace

// Builds the settings, time, state and screen in that order, then lets each driver act on whatever
// view is there, and ends with the picture. It returns 2 for missing options and 1 for settings
// that could not be built.
int main(int argc, char** argv)
{
    // Must come before the `QApplication`, which picks its platform plugin when constructed. A
    // platform already set in the environment is respected, so the tool can also be run on a real
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    theme::apply(app);
    const LookOptions o(app);
    if (!o.set(o.out) || (!o.set(o.view) && !o.set(o.welcome))) {
        std::fprintf(stderr, "corvane-look: give --out and either --view or --welcome\n");
        return 2;
    }
    // Set before the settings path is asked for on the next lines, because Qt's standard locations
    // depend on the application name.
    if (o.set(o.live))
        QCoreApplication::setApplicationName(QStringLiteral("Corvane")); // the program's own settings file
    auto settings = buildSettings(o.set(o.live) ? defaultUserSettingsPath() : QString());
    if (!settings) {
        std::fprintf(stderr, "%s\n", qPrintable(settings.error().message));
        return 1;
    }
    SystemClock realClock;
    QtScheduler realScheduler;
    // Starts at the real time, so that dates and ages in the picture are current although the
    // clock then moves only when told to.
    ManualScheduler virtualScheduler(realClock.nowMs());
    // Has to be set before the scheduler and the clock are chosen and before the first `settle`,
    // since all three go by this pointer.
    if (!o.set(o.live))
        virtualTime = &virtualScheduler;
    // The scheduler and the clock are always taken from the same pair. Mixing them would compare
    // due times of one clock with the present of the other, and delays would end too early or not
    // at all.
    Scheduler& scheduler = virtualTime ? static_cast<Scheduler&>(virtualScheduler) : realScheduler;
    const Clock& clock = virtualTime ? static_cast<const Clock&>(virtualScheduler) : realClock;
    MemoryLocalStorage storage;
    std::unique_ptr<SecretBackend> secrets = lookSecrets(o, settings.value());
    // Declared before the program, like the storage and the clocks, because the program uses them
    // by reference and locals are destroyed in reverse order.
    LookTransports transports(o, settings.value(), scheduler, clock);
    Program program({settings.value(), clock, scheduler, storage, std::move(secrets), transports.active(), transports.network});
    // The history lists the event log, which the running program fills from the providers' lists.
    std::optional<DesktopRuntime> history;
    // Built only for the view that lists the log, so no other picture has the runtime's work going
    // on behind it. It takes part from before the first settle, in time for the lists that settle
    // brings in.
    if (o.value(o.view) == u"notifications")
        history.emplace(program, clock, scheduler, DesktopRuntime::Parts{.cacheStorage = nullptr, .dayFigures = false});
    fillMadeUpState(o, program, storage);

    LookScreen screen(o, settings.value(), program, scheduler, clock);
    screen.showContent(o, program);
    // The first reads and animations end here, and every driver below counts on it. Virtual waits
    // cost no real time, so the longer one for --refuse does not slow the tool down.
    settle(o.set(o.live) ? 3000 : o.set(o.refuse) ? 3600 : 400); // a refused token is told after two retries
    driveSettings(screen, o, program);
    addUnread(program.store, o.number(o.unread));
    // Pushes the queued events out now, so the views have received them before the drivers below
    // start looking for widgets.
    program.events.flush();
    if (screen.settingsView && o.set(o.error))
        testRefusedToken(screen.settingsView);
    driveProviderPages(screen.window, o);
    if (auto* header = screen.window.findChild<PageHeader*>(); header && o.set(o.palette)) {
        // The palette starts closed, so one toggle opens it. The text is entered afterwards, into
        // the field of the opened palette.
        header->togglePalette();
        header->palette()->input()->setText(o.value(o.palette));
    }
    // Without --update-progress or --update-error the offer stays untouched in the sidebar. With
    // either one the install is started, and `LookUpdates` stops it at the asked point.
    if (o.set(o.update) && (o.set(o.progress) || o.set(o.updateError)))
        screen.updateNotice.install();
    if (auto* view = screen.window.findChild<TopologyView*>())
        driveTopology(view, o, program.workflows);
    showPopups(screen.popups, o);
    // The last wait lets the palette, the update notice and the popups finish appearing before the
    // window is drawn.
    settle(500);
    return savePicture(screen.window, o);
}
