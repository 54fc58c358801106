// Every asynchronous owner, destroyed while its work is suspended: the work finishes later (scripted transport,
// virtual time) and nothing resumes into the dead owner, nothing it owned is written, nothing leaks.
#include "app/afterfirstframe.h"
#include "app/statusread.h"
#include "core/integrationsettings.h"
#include "core/query/mutation.h"
#include "core/query/querypersister.h"
#include "monitoring/channelsender.h"
#include "monitoring/channelstore.h"
#include "monitoring/views/dashboardview.h"
#include "monitoring/views/notificationsview.h"
#include "providers/resend/views/listtabs.h"
#include "providers/resend/resendmodule.h"
#include "providers/resend/views/resendview.h"
#include "providers/vercel/runtimelogs.h"
#include "providers/vercel/views/deploymentdetail.h"
#include "providers/vercel/views/deploymentstab.h"
#include "providers/vercel/views/envvarstab.h"
#include "providers/vercel/vercelmodule.h"
#include "providers/vercel/views/vercelview.h"
#include "ui/controls.h"
#include "providers/views/rowactions.h"
#include "topology/healthpolling.h"
#include "topology/workflowstore.h"
#include "uifixture.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QThreadPool>
#include <QtTest>
#include "providers/resend/key.h"
#include "providers/vercel/key.h"
#include "providers/render/key.h"

#include "testmain.h"
namespace tst_lifetimes {

using namespace corvane;
using namespace corvane::test;

namespace {
// Virtual milliseconds before a scripted answer arrives. Cases advance by half of it to stop with
// reads under way, by twice it to have the first answers in, and by ten times it to let the work
// run out.
constexpr qint64 kLatency = 1000;

// An action that waits for a slow answer from the Vercel API.
QCoro::Task<Result<QJsonValue>> slowAction(RequestWithBackoff& request)
{
    // Named, not temporaries in the awaited call: g++ 12 destroys a defaulted argument of an awaited coroutine
    // call twice.
    const QUrl url(QStringLiteral("https://api.vercel.com/v2/user"));
    const RequestInit init;
    // The coroutine is suspended here when the owner is destroyed. It holds a reference to the
    // request object, which belongs to the fixture and not to the owner, so resuming later is
    // valid.
    Result<HttpResponse> r = co_await request(url, init);
    if (!r)
        co_return r.error();
    co_return QJsonValue(r.value().status);
}

// Turns the result into what an action button expects: no text for success, the error's message
// for a failure.
QCoro::Task<std::optional<QString>> slowButtonAction(RequestWithBackoff& request)
{
    Result<QJsonValue> r = co_await slowAction(request);
    co_return r ? std::nullopt : std::optional<QString>(r.error().message);
}

// One value for each row of the data table. A new value needs a row and a case as well: the switch
// has no default, so a value without a case would reach the final checks and pass without testing
// anything.
enum class Owner { Mutation, ActionButton, RowActions, IntegrationTest, IntegrationDelete, IntegrationGlobalTest, HealthPoller, ProviderPage, EnvVarSave, Dashboard, History, ResendPage, ResendCopied, RuntimeLogStream, EnvReveal, UnfoldedDetail, DashboardRows, StatusReader, ChannelSender, ChannelStore, CacheRestore, AfterFirstFrame };
} // namespace

} // namespace tst_lifetimes
// The macro specializes a template and has to stand at global scope, hence the namespace closed
// above and reopened below. It lets the test table carry the enum in a column.
Q_DECLARE_METATYPE(tst_lifetimes::Owner)
namespace tst_lifetimes {

// Each row follows one script: start the owner's work, show that it is under way, destroy the
// owner, then run virtual time on. The checks after the switch are shared: no callback was counted
// and no notification was posted.
class TestLifetimes : public QObject {
    Q_OBJECT
private slots:
    void destroyedWhileSuspended_data()
    {
        QTest::addColumn<Owner>("owner");
        QTest::newRow("mutation") << Owner::Mutation;
        QTest::newRow("action button") << Owner::ActionButton;
        QTest::newRow("row actions") << Owner::RowActions;
        QTest::newRow("integration settings test") << Owner::IntegrationTest;
        QTest::newRow("integration settings delete") << Owner::IntegrationDelete;
        QTest::newRow("integration settings global test") << Owner::IntegrationGlobalTest;
        QTest::newRow("health poller") << Owner::HealthPoller;
        QTest::newRow("provider page during a fetch") << Owner::ProviderPage;
        QTest::newRow("env-var form saving") << Owner::EnvVarSave;
        QTest::newRow("dashboard during a fetch") << Owner::Dashboard;
        QTest::newRow("notifications history during a fetch") << Owner::History;
        QTest::newRow("Resend page during paced reads") << Owner::ResendPage;
        QTest::newRow("Resend key detail while \"Copied\"") << Owner::ResendCopied;
        QTest::newRow("runtime log stream while open") << Owner::RuntimeLogStream;
        QTest::newRow("env var being revealed") << Owner::EnvReveal;
        QTest::newRow("list with an unfolded detail reading, its close queued") << Owner::UnfoldedDetail;
        QTest::newRow("dashboard rows refilled, then the dashboard goes") << Owner::DashboardRows;
        QTest::newRow("stored cache being read in the background") << Owner::CacheRestore;
        QTest::newRow("status reader during its reads") << Owner::StatusReader;
        QTest::newRow("channel sender during a delivery and a retry") << Owner::ChannelSender;
        QTest::newRow("channel store while the credential store saves") << Owner::ChannelStore;
        QTest::newRow("work left for after the first frame, painted and its grace due") << Owner::AfterFirstFrame;
    }
    void destroyedWhileSuspended()
    {
        QFETCH(Owner, owner);
        UiFixture f;
        // Set before any owner exists, so that their requests are still unanswered when they are
        // destroyed.
        f.transport.delayMs = kLatency;
        // Counts what reaches the outside from the owner. Cases where signals are normal during
        // the setup put it back to 0 just before the destruction, so only later ones count.
        int callbacks = 0;
        // Extra checks for work that must still end properly without its owner. It does nothing by
        // default, so the end of the test can call it without asking.
        std::function<void()> afterwards = [] {};
        switch (owner) {
        case Owner::Mutation: {
            // Success and failure both raise the count, so whichever way the request ends, a dead
            // mutation that still reported it would be noticed.
            auto m = std::make_unique<Mutation<int>>(
                f.queries, Mutation<int>::Options{[&f](int) { return slowAction(f.request); },
                                                  [&callbacks](const QJsonValue&, const int&) { ++callbacks; },
                                                  [&callbacks](const Error&, const int&) { ++callbacks; },
                                                  {{QStringLiteral("vercel")}}});
            m->mutate(1);
            // Shows that the action is really suspended. Had it finished already, destroying the
            // mutation would prove nothing.
            QVERIFY(m->isPending());
            m.reset();
            break;
        }
        case Owner::ActionButton: {
            auto* b = new ActionButton(QStringLiteral("Redeploy"), QStringLiteral("refresh-cw"),
                                       [&f] { return slowButtonAction(f.request); }, ActionVariant::Primary, false,
                                       &f.animations, &f.popups, &f.window);
            b->click();
            QVERIFY(b->isRunning());
            // Deleted by hand while its parent window lives on, so the window, the popups and the
            // animations are still there when the answer comes.
            delete b;
            break;
        }
        case Owner::RowActions: {
            auto rows = std::make_unique<RowActions>(&f.popups);
            connect(rows.get(), &RowActions::finished, this, [&callbacks] { ++callbacks; });
            rows->press<QJsonValue>(QStringLiteral("dpl_1"), false, [&f] { return slowAction(f.request); },
                                    actionWords(ActionVerb::Redeploy));
            // The row's id is marked as running, which shows that the press started the action
            // before the object goes.
            QVERIFY(rows->isRunning(QStringLiteral("dpl_1")));
            rows.reset();
            break;
        }
        case Owner::IntegrationTest:
        case Owner::IntegrationDelete:
        case Owner::IntegrationGlobalTest: {
            // Gives the delete case something to delete. The two test cases work on the Vercel
            // key, which has no token yet.
            f.store.setToken(render::kKey, QStringLiteral("rnd_stored-token"));
            auto* model = new IntegrationSettings(f.settings.apiBaseUrls, f.store, *f.vault, f.request, f.storage, &f.window);
            connect(model, &IntegrationSettings::changed, this, [&callbacks] { ++callbacks; });
            model->select(owner == Owner::IntegrationDelete ? render::kKey : vercel::kKey);
            model->setDraft(QStringLiteral("vcp_made-up-token"));
            if (owner == Owner::IntegrationTest)
                model->test();
            else if (owner == Owner::IntegrationDelete)
                model->deleteConfiguration();
            else
                model->runGlobalHealthTest();
            // Selecting, typing the draft and starting the work may each have signalled a change;
            // those are not what is tested.
            callbacks = 0;
            delete model;
            // The card is gone, not the work: the store still hears how it ended.
            afterwards = [&f, owner] {
                // Retried in real time, because the token goes through the vault, which works on
                // its own thread and does not follow the virtual clock.
                if (owner == Owner::IntegrationTest)
                    QTRY_COMPARE(f.store.state().tokens.value(vercel::kKey), QStringLiteral("vcp_made-up-token"));
                // value() gives an empty string for a key that is not there, so this holds once
                // the token has been removed.
                if (owner == Owner::IntegrationDelete)
                    QTRY_COMPARE(f.store.state().tokens.value(render::kKey), QString());
            };
            break;
        }
        case Owner::HealthPoller: {
            // This storage and the workflow store live only inside this block. That is why the
            // case advances the time itself: after the block there would be no store left to
            // inspect.
            MemoryLocalStorage storage;
            WorkflowStore workflows(storage, f.time, f.time);
            const QString id = workflows.createWorkflow(QStringLiteral("w"));
            NodeInput node = customNode(QStringLiteral("status"), {0, 0}, QStringLiteral("abcdefgh"));
            node.healthEndpoint = QStringLiteral("https://status.example.com/health");
            workflows.addNode(id, node);
            // Makes sure the node kept its health address. Without one there would be nothing to
            // poll, and the check on lastChecked would pass for the wrong reason.
            QVERIFY(workflows.workflow(id)->nodes.first().healthEndpoint);
            auto poller = std::make_unique<HealthPoller>(workflows, f.store, f.gateway, f.time, f.time);
            poller->open(id);
            poller.reset();
            f.time.advance(10 * kLatency);
            // A check that ended after the poller was gone must not have written its time into the
            // node.
            QVERIFY(!workflows.workflow(id)->nodes.first().lastChecked);
            break;
        }
        case Owner::ProviderPage: {
            f.store.setToken(vercel::kKey, QStringLiteral("vcp_made-up-token"));
            auto* page = new VercelView(f.ui, f.program.find<VercelModule>()->client(), &f.window);
            // At 500 of 1000 ms the page's reads are out and none is answered yet.
            f.time.advance(kLatency / 2);
            delete page;
            break;
        }
        case Owner::Dashboard:
        case Owner::History: {
            f.store.setToken(vercel::kKey, QStringLiteral("vcp_made-up-token"));
            // The two views are different classes, so one side is cast to QWidget* to give the
            // conditional a common type.
            QWidget* view = owner == Owner::Dashboard
                                ? static_cast<QWidget*>(new DashboardView(f.ui, f.program.feedModules(), &f.window))
                                : new NotificationsView(f.ui, f.program.events, &f.window);
            f.time.advance(kLatency / 2);
            delete view;
            break;
        }
        case Owner::EnvVarSave: {
            f.store.setToken(vercel::kKey, QStringLiteral("vcp_made-up-token"));
            auto* tab = new EnvVarsTab(f.ui, f.program.find<VercelModule>()->client(), QStringLiteral("vcp_made-up-token"), &f.window);
            tab->selectProject(QStringLiteral("prj_1"));
            tab->setFormOpen(true);
            tab->keyField()->setText(QStringLiteral("KEY"));
            // The receiver is the test object, which outlives the tab, so the callback is due even
            // after the tab is deleted.
            QCoro::connect(tab->save(), this, [&callbacks](const std::optional<QString>&) { ++callbacks; });
            // One ending brings -1 to 0. None leaves -1 and a second gives 1, and both fail the
            // final check. An ending that came before this line would be overwritten, so it has to
            // come later.
            callbacks = -1; // the save's own ending still arrives (its receiver lives); it must be the only one
            delete tab;
            break;
        }
        case Owner::ResendPage: {
            f.store.setToken(resend::kKey, QStringLiteral("re_made-up-token"));
            auto* page = new ResendView(f.ui, f.program.find<ResendModule>()->client(), &f.window);
            f.time.advance(kLatency / 2); // the first read is out, the others wait for their slots
            delete page;
            break;
        }
        case Owner::RuntimeLogStream: {
            f.transport.chunks = [](const HttpRequest&) { return QList<QByteArray>{"{\"rowId\":\"1\",\"message\":\"a\"}\n"}; };
            // The connection stays open after the one line, so the stream is still listening when
            // it is destroyed.
            f.transport.holdOpen = true;
            auto stream = std::make_unique<vercel::RuntimeLogStream>(f.program.find<VercelModule>()->client(), f.time);
            connect(stream.get(), &vercel::RuntimeLogStream::changed, this, [&callbacks] { ++callbacks; });
            stream->start(QStringLiteral("vcp_made-up-token"), QStringLiteral("prj_1"), QStringLiteral("dpl_1"));
            // 1200 ms in total: the answer begins at 1000, and the rest leaves the stream time to
            // publish the entry checked below.
            f.time.advance(kLatency + 200);
            QCOMPARE(stream->entries().size(), 1);
            callbacks = 0;
            stream.reset();
            break;
        }
        case Owner::EnvReveal: {
            f.store.setToken(vercel::kKey, QStringLiteral("vcp_made-up-token"));
            f.transport.handler = [](const HttpRequest& r) {
                // The list's path ends in /env, while a path such as /env/e1 does not and gets the
                // single variable with its decrypted value.
                if (r.url.path().endsWith(u"/env"))
                    return Result<HttpResponse>(response(200, "{\"envs\":[{\"id\":\"e1\",\"key\":\"DB\",\"type\":\"encrypted\",\"value\":\"x\"}]}"));
                return Result<HttpResponse>(response(200, "{\"id\":\"e1\",\"key\":\"DB\",\"type\":\"encrypted\",\"value\":\"secret\"}"));
            };
            auto* tab = new EnvVarsTab(f.ui, f.program.find<VercelModule>()->client(), QStringLiteral("vcp_made-up-token"), &f.window);
            tab->selectProject(QStringLiteral("prj_1"));
            // The list has to be in before e1 can be revealed.
            f.time.advance(2 * kLatency);
            tab->toggleReveal(QStringLiteral("e1"));
            // The placeholder shows that the decrypted value has been asked for and has not
            // arrived.
            QCOMPARE(tab->shownValueOf(QStringLiteral("e1")), QStringLiteral("…"));
            delete tab; // the decrypted value arrives for nobody
            break;
        }
        case Owner::AfterFirstFrame: {
            // Painted, its step on the next turn and its grace on the scheduler: the watch goes before either.
            auto after = std::make_unique<corvane::AfterFirstFrame>(&f.window, [] { return true; }, f.time);
            after->then([&callbacks] { ++callbacks; });
            f.window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f.window));
            // repaint() paints at once instead of queueing an update, so the first frame is
            // certain to have been drawn here.
            f.window.repaint();
            after.reset();
            // Delivers the step queued for the next turn; the advance below then makes the grace
            // due. Neither may call the callback now.
            QCoreApplication::sendPostedEvents();
            f.time.advance(corvane::AfterFirstFrame::kGraceMs);
            break;
        }
        case Owner::CacheRestore: {
            // A stored copy of one list, read by a persister that goes before its reading lands.
            QueryCache cache(f.time, f.time, f.network);
            // The kind and its decoder are registered so that the stored list could be restored.
            // An empty cache at the end then comes from the persister's absence.
            cache.registerKind({QueryKey{QStringLiteral("render")}, decoderFor<QStringList>(), true});
            const DehydratedQuery stored{QueryKey{QStringLiteral("render"), QStringLiteral("services")}, {},
                                         makeData(QStringList{QStringLiteral("srv-1")}), f.time.nowMs() - 1000, 0, false};
            // Written with the persister's own key and format, so the background reading finds a
            // valid copy.
            f.storage.setItem(QueryPersister::storageKey(), QString::fromUtf8(QueryPersister::serialize({stored}, f.time.nowMs())));
            connect(&cache, &QueryCache::cacheChanged, this, [&callbacks] { ++callbacks; });
            // A pool of its own, so waitForDone() waits for just this reading and no unrelated
            // work.
            QThreadPool reader;
            auto persister = std::make_unique<QueryPersister>(cache, f.storage, f.time, f.time);
            persister->restoreInBackground(&reader);
            persister.reset();
            reader.waitForDone();
            // A result handed back from the worker thread would arrive as a posted event.
            // Delivering those now gives it its chance to land before the cache is counted.
            QCoreApplication::sendPostedEvents();
            QCOMPARE(cache.entryCount(), 0);
            break;
        }
        case Owner::UnfoldedDetail: {
            f.store.setToken(vercel::kKey, QStringLiteral("vcp_made-up-token"));
            f.transport.handler = [](const HttpRequest& r) {
                if (r.url.path() == u"/v6/deployments")
                    return Result<HttpResponse>(response(200, "{\"deployments\":[{\"uid\":\"dpl_1\",\"name\":\"web\","
                                                              "\"readyState\":\"READY\",\"createdAt\":1}]}"));
                return Result<HttpResponse>(response(200, "{}"));
            };
            auto* tab = new DeploymentsTab(f.ui, f.program.find<VercelModule>()->client(), QStringLiteral("vcp_made-up-token"), &f.window);
            f.time.advance(2 * kLatency);
            tab->toggle(QStringLiteral("dpl_1"));
            // Watches the detail without owning it, to show below that it goes together with the
            // tab.
            QPointer<DeploymentDetail> detail = tab->detail();
            QVERIFY(detail);
            f.time.advance(kLatency / 2); // the detail's own reads are out
            int closes = 0;
            for (auto* b : detail->findChildren<QAbstractButton*>())
                if (b->accessibleName() == u"Cerrar") {
                    b->click(); // folds on the next turn, after the list has gone
                    ++closes;
                }
            QCOMPARE(closes, 1);
            // The detail is still there right after the click, so the fold is queued and not done
            // directly. That queued call is what must find no one once the tab is deleted.
            QVERIFY(tab->detail());
            delete tab;
            QVERIFY(!detail);
            QCoreApplication::sendPostedEvents();
            break;
        }
        case Owner::DashboardRows: {
            f.store.setToken(vercel::kKey, QStringLiteral("vcp_made-up-token"));
            auto* view = new DashboardView(f.ui, f.program.feedModules(), &f.window);
            f.time.advance(2 * kLatency); // the recent rows are filled (and refilled) from the answers
            // Makes the Vercel queries stale so that they are read again. Half a latency later the
            // dashboard goes with filled rows and a second round of reads under way.
            f.queries.invalidate({QStringLiteral("vercel")});
            f.time.advance(kLatency / 2);
            delete view;
            break;
        }
        case Owner::StatusReader: {
            (void)f.secrets->write(CredentialId{QStringLiteral("Corvane"), QStringLiteral("vercel")}, QStringLiteral("vcp_made-up-token"));
            auto reader = std::make_unique<corvane::StatusReader>(f.program);
            connect(reader.get(), &corvane::StatusReader::finished, this, [&callbacks] { ++callbacks; });
            reader->start();
            // The tokens come from the vault's thread; then the list is read, slowly.
            QVERIFY(QTest::qWaitFor([&f] { return !f.transport.requests.isEmpty(); }, 10000));
            reader.reset();
            break;
        }
        case Owner::ChannelSender: {
            // Each delivery is refused with a 500, which sends the channel into its retries.
            f.transport.handler = [](const HttpRequest&) { return Result<HttpResponse>(response(500)); };
            auto sender = std::make_unique<corvane::ChannelSender>(f.transport, f.time, f.time, f.store, QUrl(), resend::kKey);
            connect(sender.get(), &corvane::ChannelSender::healthChanged, this, [&callbacks] { ++callbacks; });
            ChannelConfig hook;
            hook.id = QStringLiteral("h");
            hook.name = QStringLiteral("Hook");
            const ChannelSecret secret{QStringLiteral("https://hooks.example.com/abc"), {}, {}};
            hook.origin = channelOrigin(hook, secret);
            sender->setChannels({hook}, {{hook.id, secret}});
            // Has to be registered before the failure happens. QtTest also fails the test if the
            // expected warning never comes, so this confirms that the first attempt did fail.
            QTest::ignoreMessage(QtWarningMsg, "channel Hook could not deliver: HTTP 500");
            sender->sendTest(hook.id);
            f.time.advance(kLatency); // the first attempt fails; the retry waits on the scheduler
            QCOMPARE(sender->health(hook.id).state, ChannelHealth::State::Retrying);
            sender->sendTest(hook.id); // queued behind it
            // Advances by exactly the first backoff, so the retry has just started and its answer
            // is still a full latency away.
            f.time.advance(kDeliveryBackoffMs[0]); // the second attempt is on its way
            QCOMPARE(sender->health(hook.id).state, ChannelHealth::State::Sending);
            // The changes to Retrying and Sending were signalled while the sender lived and are
            // not counted.
            callbacks = 0;
            sender.reset();
            break;
        }
        case Owner::ChannelStore: {
            auto channels = std::make_unique<corvane::ChannelStore>(*f.vault, QJsonArray());
            connect(channels.get(), &corvane::ChannelStore::changed, this, [&callbacks] { ++callbacks; });
            ChannelConfig hook;
            hook.name = QStringLiteral("Hook");
            // Both the signal and the two save callbacks raise the count, so any of them arriving
            // after the store is gone fails the test.
            channels->save(hook, {QStringLiteral("https://hooks.example.com/abc"), {}, {}}, [&callbacks](const QString&) { ++callbacks; });
            channels->save(hook, {QStringLiteral("https://hooks.example.com/def"), {}, {}}, [&callbacks](const QString&) { ++callbacks; });
            channels.reset(); // the vault's answer comes back to no one
            // The vault runs its commands in order: once a later one is done, so is the save. (Not waitForFinished(),
            // which may run the later one at once on this thread.)
            const QFuture<Result<QString>> later = f.vault->getToken(QStringLiteral("vercel"));
            QVERIFY(QTest::qWaitFor([&later] { return later.isFinished(); }, 10000));
            QCOMPARE(f.secrets->entries.size(), 1); // the first save was under way; the second never started
            // Turns the event loop a few more times, so a late continuation of either save would
            // run here and be counted.
            for (int i = 0; i < 20; ++i)
                QCoreApplication::processEvents();
            break;
        }
        case Owner::ResendCopied: {
            f.store.setToken(resend::kKey, QStringLiteral("re_made-up-token"));
            resend::ApiKey key;
            key.id = QStringLiteral("k1");
            key.name = QStringLiteral("Production");
            auto* detail = new KeyDetail(f.ui, key, [](const QString&) { return true; }, &f.window);
            // Starts the 2 s reset on the virtual clock. The 10 000 ms advanced after the switch
            // run well past it, with the detail already gone.
            detail->copy();
            delete detail; // its 2 s reset must not run into it
            break;
        }
        }
        // 10 000 virtual ms, past the 1000 ms latency of the requests still open.
        f.time.advance(10 * kLatency); // the work finishes into nothing
        QCOMPARE(callbacks, 0);
        // Runs after the advance, since the work it checks ends only once its answers have
        // arrived.
        afterwards();
        // The end of orphaned work must not show up as a notification to the user either.
        QVERIFY(f.store.state().notifications.isEmpty());
    }
};

CORVANE_TEST_MAIN(TestLifetimes)

} // namespace tst_lifetimes
#include "tst_lifetimes.moc"
