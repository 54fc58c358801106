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
#include "monitoring/eventrecorder.h"
#include "monitoring/views/channelsettings.h"
#include "core/net/requestwithbackoff.h"
#include "core/query/networkstatus.h"
#include "core/query/querycache.h"
#include "core/qtscheduler.h"
#include "core/updatenotice.h"
#include "core/views/animationdriver.h"
#include "core/views/button.h"
#include "core/views/header.h"
#include "core/views/layoutcheck.h"
#include "core/views/popups.h"
#include "core/views/settingsview.h"
#include "core/views/shell.h"
#include "core/views/theme.h"
#include "core/views/uicontext.h"
#include "core/views/welcome.h"
#include "host/autostart.h"
#include "host/localstorage.h"
#include "host/net/httpgateway.h"
#include "host/settings.h"
#include "host/vaultservice.h"
#include "exampleworkflow.h"
#include "demoaccounts.h"
#include "demo/demosimulator.h"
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
    LookTransport(DemoSimulator* demo, qint64 now, bool refuse = false) : m_demo(demo), m_now(now), m_refuse(refuse) {}

    QCoro::Task<Result<HttpResponse>> send(HttpRequest request, QPointer<AbortSignal>) override
    {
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
    DemoSimulator* m_demo;
    qint64 m_now;
    bool m_refuse;
};

// Offers one made-up update; a download shows the asked progress and then waits, or fails with a message.
class LookUpdates final : public UpdateService {
public:
    QString version;
    int progress = -1;
    QString failure;

    QCoro::Task<Result<std::optional<UpdateInfo>>> check() override
    {
        UpdateInfo u;
        u.currentVersion = QStringLiteral("0.1.0");
        u.version = version;
        co_return std::optional<UpdateInfo>(u);
    }
    QCoro::Task<Status> downloadAndInstall(UpdateInfo, QObject*, std::function<void(const DownloadEvent&)> onEvent) override
    {
        if (!failure.isEmpty())
            co_return Error{failure};
        onEvent({DownloadEvent::Kind::Started, 100, 0});
        onEvent({DownloadEvent::Kind::Progress, std::nullopt, progress});
        co_await std::suspend_always{}; // the picture is taken mid-download
        co_return success();
    }
    void restart() override {}
};
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// What the Vercel page is asked to show and, with --act, to do (meant for the validating mocks).
struct VercelSteps {
    QString tab;
    bool expand = false;
    bool runtime = false;
    bool team = false;
    bool dialog = false;
    QString act; // redeploy, cancel, create-project, add-env, delete-env
    int wait = 300;
};

void driveDeployments(DeploymentsTab* tab, const VercelSteps& s)
{
    const QList<vercel::Deployment>& shown = tab->model()->items();
    if (s.act == u"redeploy" || s.act == u"cancel") {
        const vercel::RowAction wanted = s.act == u"redeploy" ? vercel::RowAction::Redeploy : vercel::RowAction::Cancel;
        for (const vercel::Deployment& d : shown)
            if (vercel::rowAction(d.readyState) == wanted) {
                tab->pressAction(d.uid);
                tab->pressAction(d.uid); // "Cancelar" asks first
                settle(s.wait);
                break;
            }
    }
    if (!s.expand || shown.isEmpty())
        return;
    tab->toggle(shown.first().uid);
    settle(s.wait);
    if (s.runtime && tab->detail()) {
        tab->detail()->showRuntime(true);
        settle(s.wait);
    }
}

void driveProjects(ProjectsTab* tab, const VercelSteps& s)
{
    if (s.expand)
        tab->toggle(tab->firstProjectId());
    if (s.dialog || s.act == u"create-project") {
        tab->openDialog();
        settle(s.wait);
        NewProjectForm* form = tab->form();
        if (form->namespaceBox()->count() > 1)
            form->namespaceBox()->setCurrentIndex(1);
        settle(s.wait);
        if (s.act == u"create-project") {
            form->nameField()->setText(QStringLiteral("corvane-look"));
            form->frameworkBox()->setCurrentIndex(form->frameworkBox()->findData(QStringLiteral("other")));
            form->createButton()->click();
        }
    }
    settle(s.wait);
}

void driveEnv(EnvVarsTab* tab, const VercelSteps& s)
{
    if (!s.expand && s.act.isEmpty())
        return;
    tab->selectProject(tab->firstProjectId());
    settle(s.wait);
    if (!tab->model()->items().isEmpty())
        tab->toggleReveal(tab->model()->items().first().id);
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
    settle(s.wait);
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
    settle(3200);
    if (auto* emails = resend->findChild<ResendEmailsTab*>(); emails && expand && !emails->shown().isEmpty())
        emails->toggle(emails->shown().first().id);
    if (auto* keys = resend->findChild<ResendApiKeysTab*>(); keys && expand && !keys->shown().isEmpty())
        keys->toggle(keys->shown().first().id);
    settle(300);
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    theme::apply(app);

    QCommandLineParser cli;
    cli.addHelpOption();
    const QCommandLineOption viewOpt(QStringLiteral("view"), QStringLiteral("View id to render."), QStringLiteral("id"));
    const QCommandLineOption welcomeOpt(QStringLiteral("welcome"), QStringLiteral("Welcome slide 0-4 to render."),
                                        QStringLiteral("n"));
    const QCommandLineOption outOpt(QStringLiteral("out"), QStringLiteral("PNG file to write."), QStringLiteral("file"));
    const QCommandLineOption tokensOpt(QStringLiteral("tokens"), QStringLiteral("Every provider configured, on the demo account as it starts."));
    const QCommandLineOption unreadOpt(QStringLiteral("unread"), QStringLiteral("Add N unread notifications."), QStringLiteral("n"));
    const QCommandLineOption toastOpt(QStringLiteral("toast"), QStringLiteral("Show a toast."));
    const QCommandLineOption confirmOpt(QStringLiteral("confirm"), QStringLiteral("Show a confirmation dialog."));
    const QCommandLineOption errorOpt(QStringLiteral("auth-error"), QStringLiteral("Show a refused token test."));
    const QCommandLineOption tabOpt(QStringLiteral("tab"), QStringLiteral("Vercel, Render, Koyeb, Resend or GitHub tab to select."), QStringLiteral("key"));
    const QCommandLineOption repoOpt(QStringLiteral("repo"), QStringLiteral("GitHub: choose this repository (its branches)."), QStringLiteral("full name"));
    const QCommandLineOption paletteOpt(QStringLiteral("palette"), QStringLiteral("Open the command palette with a text."), QStringLiteral("text"));
    const QCommandLineOption expandOpt(QStringLiteral("expand"), QStringLiteral("Unfold the first deployment (Resend: the first e-mail or key)."));
    const QCommandLineOption liveOpt(QStringLiteral("live"),
                                     QStringLiteral("Read the APIs of the user settings file (the validating mocks, say) with the stored tokens."));
    const QCommandLineOption runtimeOpt(QStringLiteral("runtime"), QStringLiteral("With --expand on deployments: show the runtime logs."));
    const QCommandLineOption teamOpt(QStringLiteral("team"), QStringLiteral("Overview: unfold the first team."));
    const QCommandLineOption dialogOpt(QStringLiteral("dialog"), QStringLiteral("Projects: open \"New Vercel Project\"."));
    const QCommandLineOption actOpt(QStringLiteral("act"), QStringLiteral("Vercel: redeploy, cancel, create-project, add-env or delete-env; Koyeb with --dialog: bad-name."),
                                    QStringLiteral("action"));
    const QCommandLineOption workspaceOpt(QStringLiteral("workspace"), QStringLiteral("Vercel Workspace ID (team)."), QStringLiteral("id"));
    const QCommandLineOption updateOpt(QStringLiteral("update"), QStringLiteral("Offer this update version in the sidebar."), QStringLiteral("version"));
    const QCommandLineOption progressOpt(QStringLiteral("update-progress"), QStringLiteral("Show the update downloading at N %."), QStringLiteral("n"));
    const QCommandLineOption updateErrorOpt(QStringLiteral("update-error"), QStringLiteral("Show a failed update with this text."), QStringLiteral("text"));
    const QCommandLineOption autostartOpt(QStringLiteral("autostart"), QStringLiteral("Offer the start-at-login switch, turned on."));
    const QCommandLineOption workflowsOpt(QStringLiteral("workflows"), QStringLiteral("Topology: N made-up workflows in the list."), QStringLiteral("n"));
    const QCommandLineOption editorOpt(QStringLiteral("editor"), QStringLiteral("Topology: open a made-up workflow in the editor."));
    const QCommandLineOption selectOpt(QStringLiteral("select"), QStringLiteral("Topology: select a node or an edge."), QStringLiteral("what"));
    const QCommandLineOption minimapOpt(QStringLiteral("minimap"), QStringLiteral("Topology: show the minimap."));
    const QCommandLineOption resourcesOpt(QStringLiteral("resources"), QStringLiteral("Topology: fill the resource library (implies --tokens)."));
    const QCommandLineOption topoSettingsOpt(QStringLiteral("settings"), QStringLiteral("Topology: open the workflow settings."));
    const QCommandLineOption menuOpt(QStringLiteral("menu"), QStringLiteral("Topology: open the editor menu (or a card menu in the list)."));
    const QCommandLineOption helpOpt(QStringLiteral("help-dialog"), QStringLiteral("Topology: show the help dialog."));
    const QCommandLineOption noPanelsOpt(QStringLiteral("no-panels"), QStringLiteral("Topology: hide the side panels."));
    const QCommandLineOption createOpt(QStringLiteral("create"), QStringLiteral("Topology: open the creation dialog."));
    const QCommandLineOption refuseOpt(QStringLiteral("refuse"), QStringLiteral("With --tokens: every provider refuses its token."));
    const QCommandLineOption sizeOpt(QStringLiteral("size"), QStringLiteral("Window size WxH."), QStringLiteral("size"));
    const QCommandLineOption offlineOpt(QStringLiteral("offline"), QStringLiteral("The machine has no network."));
    const QCommandLineOption outageOpt(QStringLiteral("outage"),
                                       QStringLiteral("Topology: an outage explained upstream and a silenced node."));
    const QCommandLineOption zoomOpt(QStringLiteral("zoom"), QStringLiteral("Topology: the canvas's zoom, e.g. 1.5."), QStringLiteral("factor"));
    const QCommandLineOption demoOpt(QStringLiteral("demo"),
                                     QStringLiteral("Every provider answered by the demo simulator, N minutes after its start."),
                                     QStringLiteral("minutes"));
    const QCommandLineOption checkOpt(QStringLiteral("check-layout"),
                                      QStringLiteral("Also list what the geometry says is wrong (overlaps, cut texts...); exit 3 if any."));
    const QCommandLineOption channelsOpt(QStringLiteral("channels"),
                                         QStringLiteral("Settings: two notification channels, one test sent, and the form open."));
    cli.addOptions({refuseOpt, sizeOpt, offlineOpt, outageOpt, zoomOpt, demoOpt, checkOpt, channelsOpt});
    cli.addOptions({viewOpt, welcomeOpt, outOpt, tokensOpt, unreadOpt, toastOpt, confirmOpt, errorOpt, tabOpt, expandOpt, paletteOpt,
                    updateOpt, progressOpt, updateErrorOpt, autostartOpt, workflowsOpt, editorOpt, selectOpt, minimapOpt,
                    resourcesOpt, topoSettingsOpt, menuOpt, helpOpt, createOpt, noPanelsOpt, liveOpt, runtimeOpt, teamOpt,
                    dialogOpt, actOpt, workspaceOpt, repoOpt});
    cli.process(app);
    const bool tokens = cli.isSet(tokensOpt) || cli.isSet(resourcesOpt);
    if (!cli.isSet(outOpt) || (!cli.isSet(viewOpt) && !cli.isSet(welcomeOpt))) {
        std::fprintf(stderr, "corvane-look: give --out and either --view or --welcome\n");
        return 2;
    }

    const bool live = cli.isSet(liveOpt);
    if (live)
        QCoreApplication::setApplicationName(QStringLiteral("Corvane")); // the program's own settings file
    auto settings = buildSettings(live ? defaultUserSettingsPath() : QString());
    if (!settings) {
        std::fprintf(stderr, "%s\n", qPrintable(settings.error().message));
        return 1;
    }
    SystemClock clock;
    QtScheduler scheduler;
    MemoryLocalStorage storage;
    const bool demoMode = cli.isSet(demoOpt);
    std::unique_ptr<SecretBackend> backend = tokens || demoMode ? demoSecrets(settings.value().productName)
                                                                : std::make_unique<MemorySecretBackend>();
#ifndef _WIN32
    if (live && !tokens) // with --tokens, made-up tokens (a validating mock takes any)
        backend = std::make_unique<SecretServiceBackend>();
#endif
    DemoSimulator simulator(1, clock.nowMs() - cli.value(demoOpt).toLongLong() * 60000, demoAccounts());
    LookTransport madeUp(tokens ? &simulator : nullptr, clock.nowMs(), cli.isSet(refuseOpt));
    DemoTransport demoTransport(simulator, scheduler, clock);
    QtTransport real(settings.value().trustedCaCertificates);
    ManualNetworkStatus network;
    network.setOnline(!cli.isSet(offlineOpt));
    Transport& transport = live ? static_cast<Transport&>(real) : demoMode ? static_cast<Transport&>(demoTransport) : madeUp;
    Program program({settings.value(), clock, scheduler, storage, std::move(backend), transport, network});
    AppStore& store = program.store;
    // The history lists the event log, which the running program fills from the providers' lists.
    std::unique_ptr<FeedSources> historyFeed;
    std::unique_ptr<EventRecorder> recorder;
    if (cli.value(viewOpt) == u"notifications") {
        historyFeed = std::make_unique<FeedSources>(program.queries, store, program.dashboardQueries());
        recorder = std::make_unique<EventRecorder>(*historyFeed, store, program.events, clock);
    }
    if (cli.isSet(workspaceOpt))
        store.setWorkspaceId(vercel::kKey, cli.value(workspaceOpt));
    store.setUser(LocalUser{});
    if (tokens)
        store.setGithubUser(QStringLiteral("octo-team"));
    WorkflowStore& workflows = program.workflows;
    if (!cli.isSet(helpOpt))
        storage.setItem(EditorScreen::onboardingKey(), QStringLiteral("true"));
    for (int i = 0; i < cli.value(workflowsOpt).toInt(); ++i) {
        const char* names[] = {"Producción", "Staging", "Marketing site", "Data pipeline", "Internal tools"};
        demo::addExampleWorkflow(workflows, QString::fromUtf8(names[i % 5]), i);
    }
    if (cli.isSet(editorOpt))
        demo::addExampleWorkflow(workflows, QStringLiteral("Producción"), 0, demoMode);
    else
        workflows.setActiveWorkflow(std::nullopt);

    if (cli.isSet(channelsOpt)) {
        ChannelConfig slack;
        slack.kind = ChannelKind::Slack;
        slack.name = QStringLiteral("#ops");
        slack.events = {ChannelEvent::ProviderError, ChannelEvent::Suspension, ChannelEvent::WorkflowOutage};
        program.channelStore.save(slack, {QStringLiteral("https://hooks.slack.com/services/T0/B0/made-up"), {}, {}}, [](const QString&) {});
        ChannelConfig mail;
        mail.kind = ChannelKind::Email;
        mail.name = QStringLiteral("Guardia");
        mail.from = QStringLiteral("alertas@example.com");
        mail.to = {QStringLiteral("ops@example.com"), QStringLiteral("dev@example.com")};
        mail.events = {ChannelEvent::WorkflowOutage, ChannelEvent::WorkflowRecovery, ChannelEvent::Bounce};
        program.channelStore.save(mail, {}, [](const QString&) {});
    }

    QWidget window;
    window.resize(settings.value().window.initialSize);
    if (const QStringList wh = cli.value(sizeOpt).split(u'x'); wh.size() == 2)
        window.resize(wh[0].toInt(), wh[1].toInt());
    window.setAutoFillBackground(true);
    AnimationDriver animations(scheduler, clock);
    PopupHost popups(&window, scheduler, clock, animations);
    UiContext ui = program.uiContext(animations, popups);
    LookUpdates updates;
    updates.version = cli.value(updateOpt);
    updates.progress = cli.value(progressOpt).toInt();
    updates.failure = cli.value(updateErrorOpt);
    UpdateNotice updateNotice(updates);
    if (cli.isSet(updateOpt))
        ui.updates = &updateNotice;
    MemoryAutostart autostart;
    autostart.enabled = true;
    if (cli.isSet(autostartOpt))
        ui.autostart = &autostart;

    QWidget* content = nullptr;
    SettingsView* settingsView = nullptr;
    if (cli.isSet(welcomeOpt)) {
        store.setUser(std::nullopt);
        auto* welcome = new WelcomeView(ui, &window);
        welcome->showSlideNow(cli.value(welcomeOpt).toInt());
        content = welcome;
    } else {
        const QString id = cli.value(viewOpt);
        store.setActiveView(id);
        content = new Shell(ui, [&ui, &settingsView, &program](const QString& v, QWidget* parent) -> QWidget* {
            QWidget* view = program.createView(v, ui, parent);
            if (auto* s = qobject_cast<SettingsView*>(view))
                settingsView = s;
            return view;
        }, &window);
    }
    content->setGeometry(window.rect());
    window.show();
    settle(live ? 3000 : cli.isSet(refuseOpt) ? 3600 : 400); // a refused token is told after two retries
    if (cli.isSet(channelsOpt) && settingsView) {
        if (auto* channels = settingsView->findChild<ChannelSettings*>()) {
            for (const ChannelConfig& c : program.channelStore.channels())
                program.channelSender.sendTest(c.id);
            channels->addButton()->click();
            channels->setFormKind(ChannelKind::Ntfy);
            settle(400);
        }
    }

    for (int i = 0; i < cli.value(unreadOpt).toInt(); ++i)
        store.addNotification({QStringLiteral("vercel"), QStringLiteral("error"), QStringLiteral("Deploy fallido"),
                               QStringLiteral("web-app — production")});
    program.events.flush();
    if (settingsView && cli.isSet(errorOpt)) {
        settingsView->model().select(render::kKey);
        settingsView->model().setDraft(QStringLiteral("rnd_not-a-real-key"));
        settingsView->model().test();
    }
    if (auto* vercel = window.findChild<VercelView*>()) {
        const VercelSteps steps{cli.value(tabOpt), cli.isSet(expandOpt), cli.isSet(runtimeOpt), cli.isSet(teamOpt),
                                cli.isSet(dialogOpt), cli.value(actOpt), live ? 2500 : 300};
        driveVercel(vercel, steps);
    }
    // "New Vercel Project" with --repo: the GitHub list, that repository chosen.
    if (auto* form = window.findChild<NewProjectForm*>(); form && form->isVisible() && form->githubBox() && cli.isSet(repoOpt)) {
        form->githubBox()->setChecked(true);
        settle(live ? 2500 : 300);
        form->githubRepoBox()->setCurrentIndex(std::max(0, form->githubRepoBox()->findData(cli.value(repoOpt))));
    }
    if (auto* github = window.findChild<GitHubView*>()) {
        if (cli.isSet(tabOpt))
            github->selectTab(cli.value(tabOpt));
        if (cli.isSet(repoOpt))
            github->chooseRepo(cli.value(repoOpt));
        settle(live ? 2500 : 300);
    }
    if (auto* koyeb = window.findChild<KoyebView*>())
        driveKoyeb(koyeb, VercelSteps{cli.value(tabOpt), cli.isSet(expandOpt), false, false, cli.isSet(dialogOpt), cli.value(actOpt), live ? 2500 : 300});
    if (auto* render = window.findChild<RenderView*>()) {
        const VercelSteps steps{cli.value(tabOpt), cli.isSet(expandOpt), false, false, cli.isSet(dialogOpt), {}, live ? 2500 : 300};
        driveRender(render, steps);
    }
    if (auto* resend = window.findChild<ResendView*>())
        driveResend(resend, cli.value(tabOpt), cli.isSet(expandOpt));
    if (auto* header = window.findChild<PageHeader*>(); header && cli.isSet(paletteOpt)) {
        header->togglePalette();
        header->palette()->input()->setText(cli.value(paletteOpt));
    }
    if (cli.isSet(updateOpt) && (cli.isSet(progressOpt) || cli.isSet(updateErrorOpt)))
        updateNotice.install();
    if (auto* view = window.findChild<TopologyView*>()) {
        if (EditorScreen* editor = view->editor()) {
            const Workflow* w = workflows.workflow(editor->workflowId());
            if (cli.isSet(outageOpt) && w->nodes.size() >= 5) {
                // billing-worker is down and takes the mail domain it feeds with it; the database is silenced.
                const QString worker = w->nodes[2].id, mail = w->nodes[4].id, db = w->nodes[3].id;
                workflows.updateNodeHealth(w->id, worker, QStringLiteral("unhealthy"), std::nullopt, QStringLiteral("2026-01-01T00:00:00.000Z"));
                workflows.updateNodeHealth(w->id, mail, QStringLiteral("unhealthy"), std::nullopt, QStringLiteral("2026-01-01T00:00:00.000Z"));
                workflows.updateNodeAffectedBy(w->id, mail, worker);
                workflows.updateNodeAlerts(w->id, db, {.silence = Silence{true, std::nullopt}});
                w = workflows.workflow(editor->workflowId());
            }
            // "node" is the second node; "node4" the fifth.
            if (const QString what = cli.value(selectOpt); what.startsWith(u"node"))
                editor->select(w->nodes[std::clamp<qsizetype>(what.size() > 4 ? what.mid(4).toInt() : 1, 0, w->nodes.size() - 1)].id,
                               std::nullopt);
            else if (cli.value(selectOpt) == u"edge")
                editor->select(std::nullopt, w->edges[1].id);
            if (cli.isSet(selectOpt) && editor->selectedNode())
                editor->canvas()->scene()->selectOnly(*editor->selectedNode(), {});
            if (cli.isSet(selectOpt) && editor->selectedEdge())
                editor->canvas()->scene()->selectOnly({}, *editor->selectedEdge());
            editor->canvas()->setMinimapShown(cli.isSet(minimapOpt));
            if (cli.isSet(zoomOpt)) {
                settle(100);
                editor->canvas()->view()->setZoom(cli.value(zoomOpt).toDouble());
            }
            if (cli.isSet(noPanelsOpt))
                editor->setSidePanelsShown(false);
            if (cli.isSet(topoSettingsOpt))
                editor->openSettings();
            if (cli.isSet(menuOpt))
                editor->openMenu();
        } else {
            if (cli.isSet(createOpt))
                view->list()->openCreate();
            if (cli.isSet(menuOpt) && !view->list()->cards().isEmpty())
                view->list()->openMenu(view->list()->cards().first()->workflowId(), QPoint(620, 240));
        }
        settle(300);
    }
    if (cli.isSet(toastOpt))
        popups.showToast({QStringLiteral("success"), QStringLiteral("Redeploy iniciado"),
                          QStringLiteral("web-app se está desplegando de nuevo.")});
    if (cli.isSet(confirmOpt))
        popups.confirmDialog({QStringLiteral("¿Eliminar el workflow?"),
                              QStringLiteral("Esta acción no se puede deshacer."), QStringLiteral("warning"),
                              QStringLiteral("Eliminar"), QStringLiteral("Cancelar"),
                              QColor::fromRgb(theme::color::error)},
                             nullptr, {});
    settle(500);
    const bool saved = window.grab().save(cli.value(outOpt));
    if (!saved)
        std::fprintf(stderr, "corvane-look: could not write %s\n", qPrintable(cli.value(outOpt)));
    if (saved && cli.isSet(checkOpt)) {
        const QStringList problems = layoutProblems(&window);
        for (const QString& p : problems)
            std::fprintf(stderr, "layout %dx%d: %s\n", window.width(), window.height(), qPrintable(p));
        if (!problems.isEmpty())
            return 3;
    }
    return saved ? 0 : 1;
}
