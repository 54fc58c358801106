// Developer tool: renders one view, or one welcome slide, headless to a PNG at the window's default size, with
// made-up state and no network, so anyone can look at the work.
//
//   corvane-look --view settings --out /tmp/settings.png [--tokens] [--unread N] [--toast] [--confirm]
//   corvane-look --welcome 2 --out /tmp/slide2.png
#include "core/appcontext.h"
#include "core/appstore.h"
#include "core/clock.h"
#include "core/net/requestwithbackoff.h"
#include "core/query/networkstatus.h"
#include "core/query/querycache.h"
#include "core/qtscheduler.h"
#include "core/updatenotice.h"
#include "core/views/animationdriver.h"
#include "core/views/header.h"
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
#include "lookdata.h"
#include "program.h"
#include "providers/vercel/views/deploymentstab.h"
#include "providers/vercel/views/envvarstab.h"
#include "providers/vercel/views/projectstab.h"
#include "providers/vercel/views/vercelview.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>

using namespace corvane;

namespace {
// Never reaches the network: answers provider reads with made-up data (when asked to) and fails the rest.
class LookTransport final : public Transport {
public:
    LookTransport(bool demo, qint64 now) : m_demo(demo), m_now(now) {}

    QCoro::Task<Result<HttpResponse>> send(HttpRequest request, QPointer<AbortSignal>) override
    {
        const std::optional<QByteArray> body = m_demo ? look::answer(request, m_now) : std::nullopt;
        if (!body)
            co_return Error{QStringLiteral("offline")};
        HttpResponse r;
        r.status = 200;
        r.body = *body;
        r.finalUrl = request.url;
        co_return r;
    }

private:
    bool m_demo;
    qint64 m_now;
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
    const QCommandLineOption tokensOpt(QStringLiteral("tokens"), QStringLiteral("Pretend Vercel, Resend and GitHub are configured."));
    const QCommandLineOption unreadOpt(QStringLiteral("unread"), QStringLiteral("Add N unread notifications."), QStringLiteral("n"));
    const QCommandLineOption toastOpt(QStringLiteral("toast"), QStringLiteral("Show a toast."));
    const QCommandLineOption confirmOpt(QStringLiteral("confirm"), QStringLiteral("Show a confirmation dialog."));
    const QCommandLineOption errorOpt(QStringLiteral("auth-error"), QStringLiteral("Show a refused token test."));
    const QCommandLineOption tabOpt(QStringLiteral("tab"), QStringLiteral("Vercel tab to select."), QStringLiteral("key"));
    const QCommandLineOption paletteOpt(QStringLiteral("palette"), QStringLiteral("Open the command palette with a text."), QStringLiteral("text"));
    const QCommandLineOption expandOpt(QStringLiteral("expand"), QStringLiteral("Unfold the first deployment."));
    const QCommandLineOption updateOpt(QStringLiteral("update"), QStringLiteral("Offer this update version in the sidebar."), QStringLiteral("version"));
    const QCommandLineOption progressOpt(QStringLiteral("update-progress"), QStringLiteral("Show the update downloading at N %."), QStringLiteral("n"));
    const QCommandLineOption updateErrorOpt(QStringLiteral("update-error"), QStringLiteral("Show a failed update with this text."), QStringLiteral("text"));
    const QCommandLineOption autostartOpt(QStringLiteral("autostart"), QStringLiteral("Offer the start-at-login switch, turned on."));
    cli.addOptions({viewOpt, welcomeOpt, outOpt, tokensOpt, unreadOpt, toastOpt, confirmOpt, errorOpt, tabOpt, expandOpt, paletteOpt,
                    updateOpt, progressOpt, updateErrorOpt, autostartOpt});
    cli.process(app);
    if (!cli.isSet(outOpt) || (!cli.isSet(viewOpt) && !cli.isSet(welcomeOpt))) {
        std::fprintf(stderr, "corvane-look: give --out and either --view or --welcome\n");
        return 2;
    }

    auto settings = buildSettings(QString());
    if (!settings) {
        std::fprintf(stderr, "%s\n", qPrintable(settings.error().message));
        return 1;
    }
    SystemClock clock;
    QtScheduler scheduler;
    MemoryLocalStorage storage;
    auto backend = std::make_unique<MemorySecretBackend>();
    MemorySecretBackend* secrets = backend.get();
    if (cli.isSet(tokensOpt))
        for (auto [key, token] : {std::pair{ProviderKey::Vercel, "look-vercel"}, std::pair{ProviderKey::Resend, "look-resend"},
                                  std::pair{ProviderKey::Github, "look-github"}})
            secrets->entries.insert(providerKeyName(key) + QStringLiteral(".Corvane"), QString::fromLatin1(token));
    LookTransport transport(cli.isSet(tokensOpt), clock.nowMs());
    ManualNetworkStatus network;
    Program program({settings.value(), clock, scheduler, storage, std::move(backend), transport, network});
    AppStore& store = program.store;
    store.setUser(LocalUser{});
    if (cli.isSet(tokensOpt))
        store.setGithubUser(QStringLiteral("octo-team"));

    QWidget window;
    window.resize(settings.value().window.initialSize);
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
        content = new Shell(ui, [&ui, &settingsView, &program](const QString& v) -> QWidget* {
            QWidget* view = program.createView(v, ui);
            if (auto* s = qobject_cast<SettingsView*>(view))
                settingsView = s;
            return view;
        }, &window);
    }
    content->setGeometry(window.rect());
    window.show();
    settle(400);

    for (int i = 0; i < cli.value(unreadOpt).toInt(); ++i)
        store.addNotification({QStringLiteral("vercel"), QStringLiteral("error"), QStringLiteral("Deploy fallido"),
                               QStringLiteral("web-app — production")});
    if (settingsView && cli.isSet(errorOpt)) {
        settingsView->model().select(ProviderKey::Render);
        settingsView->model().setDraft(QStringLiteral("rnd_not-a-real-key"));
        settingsView->model().test();
    }
    if (auto* vercel = window.findChild<VercelView*>(); vercel && cli.isSet(tabOpt)) {
        vercel->selectTab(cli.value(tabOpt));
        settle(300);
        if (auto* tab = vercel->findChild<DeploymentsTab*>(); tab && cli.isSet(expandOpt) && !tab->model()->shown().isEmpty())
            tab->toggle(tab->model()->shown().first().uid);
        if (auto* tab = vercel->findChild<ProjectsTab*>(); tab && cli.isSet(expandOpt))
            tab->toggle(QStringLiteral("prj_1"));
        if (auto* tab = vercel->findChild<EnvVarsTab*>(); tab && cli.isSet(expandOpt)) {
            tab->selectProject(QStringLiteral("prj_1"));
            settle(200);
            tab->toggleReveal(QStringLiteral("e2"));
            tab->setFormOpen(true);
        }
    }
    if (auto* header = window.findChild<PageHeader*>(); header && cli.isSet(paletteOpt)) {
        header->togglePalette();
        header->palette()->input()->setText(cli.value(paletteOpt));
    }
    if (cli.isSet(updateOpt) && (cli.isSet(progressOpt) || cli.isSet(updateErrorOpt)))
        updateNotice.install();
    if (cli.isSet(toastOpt))
        popups.showToast({QStringLiteral("success"), QStringLiteral("Redeploy iniciado"),
                          QStringLiteral("web-app se está desplegando de nuevo.")});
    if (cli.isSet(confirmOpt))
        popups.confirmDialog({QStringLiteral("¿Eliminar el workflow?"), QStringLiteral("Esta acción no se puede deshacer."),
                              QStringLiteral("warning"), QStringLiteral("Eliminar"), QStringLiteral("Cancelar"),
                              QColor(0xff, 0xb4, 0xab)},
                             nullptr, {});
    settle(500);
    const bool saved = window.grab().save(cli.value(outOpt));
    if (!saved)
        std::fprintf(stderr, "corvane-look: could not write %s\n", qPrintable(cli.value(outOpt)));
    return saved ? 0 : 1;
}
