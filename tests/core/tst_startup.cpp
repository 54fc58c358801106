/*
 * Checks how the store is filled at startup and what happens when the vault answers late.
 * startUserInterface() takes the onboarding flag and the workspace ids from local storage and the
 * tokens from the vault; refreshTokenStatuses() reads the vault again and gives each provider a
 * status. The vault reads on a worker thread and its answers need the event loop, so cases wait
 * with the QTRY macros. Where the order matters, a semaphore or the vault's own hold() keeps the
 * worker back until the case lets it go on.
 */
#include "core/appstore.h"
#include "core/manualscheduler.h"
#include "core/startup.h"
#include "host/localstorage.h"
#include "host/vaultservice.h"

#include <QSemaphore>
#include <atomic>
#include <QtTest>
#include "testproviders.h"
#include "providers/github/key.h"
#include "providers/koyeb/key.h"
#include "providers/render/key.h"
#include "providers/vercel/key.h"

#include "testmain.h"
namespace tst_startup {

using namespace corvane;

namespace {
struct Fixture {
    ManualScheduler clock;
    // Members are built from top to bottom, so the clock has to stay declared above the store that
    // is given it.
    AppStore store{clock};
    MemoryLocalStorage storage;
    // Borrowed: the vault's commands own the backend. The pointer is good only as long as the
    // vault built in the constructor, so a case that replaces the vault must not use it
    // afterwards.
    MemorySecretBackend* secrets;
    std::unique_ptr<VaultService> vault;

    Fixture()
    {
        store.setProviders(test::fiveProviders());
        auto backend = std::make_unique<MemorySecretBackend>();
        // Taken before the move, which leaves the unique_ptr empty.
        secrets = backend.get();
        vault = std::make_unique<VaultService>(
            std::make_unique<VaultCommands>(QStringLiteral("Corvane"), std::move(backend)));
    }

    // Turns the event loop until the task completes, which lets the vault's answers reach this
    // thread.
    template <typename Task> void finish(Task&& task)
    {
        bool done = false;
        task.then([&] { done = true; });
        QTRY_VERIFY(done);
    }
    void refreshStatuses()
    {
        // Has to live until the callback has come, because answers for a destroyed owner are
        // dropped.
        QObject owner;
        bool done = false;
        refreshTokenStatuses(store, *vault, &owner, [&] { done = true; });
        QTRY_VERIFY(done);
    }
};
} // namespace

namespace {
// Every read waits at the gate until the test lets it through.
struct GatedBackend final : SecretBackend {
    // Starts with no permits, so a read blocks the worker until the test releases one. Each read
    // uses up one permit.
    QSemaphore gate;
    Result<QString> read(const CredentialId&) override
    {
        gate.acquire();
        // Whatever is asked for, the answer is that there is no such credential.
        return Error{vaulttext::notFound()};
    }
    Status write(const CredentialId&, const QString&) override { return success(); }
    Status remove(const CredentialId&) override { return success(); }
};
} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void cleanProfileGivesEmptyTokensIdleStatusesAndTheWelcome()
    {
        Fixture f;
        f.finish(startUserInterface(f.store, f.storage, *f.vault));
        QCOMPARE(f.store.state().tokens, test::emptyTokens());
        QVERIFY(!f.store.state().user);
        f.refreshStatuses();
        // Without a token there is nothing to test, so the status rests at Idle and does not
        // become an error.
        for (const ProviderKey& key : test::fiveKeys())
            QCOMPARE(f.store.state().serviceStatus.value(key), ServiceStatus::Idle);
    }

    void oneFailingReadEmptiesOnlyThatToken()
    {
        Fixture f;
        // Entries are named by the provider id, a dot and the name given to VaultCommands, here
        // "Corvane". The failures below go by the provider id alone.
        f.secrets->entries.insert(QStringLiteral("vercel.Corvane"), QStringLiteral("tok-v"));
        f.secrets->entries.insert(QStringLiteral("render.Corvane"), QStringLiteral("tok-r"));
        f.secrets->failFor.insert(QStringLiteral("render"), vaulttext::noAccess(QStringLiteral("locked")));
        f.secrets->entries.insert(QStringLiteral("github.Corvane"), QStringLiteral("tok-g"));
        f.finish(startUserInterface(f.store, f.storage, *f.vault));
        const TokenMap& t = f.store.state().tokens;
        QCOMPARE(t.value(vercel::kKey), QStringLiteral("tok-v"));
        QCOMPARE(t.value(render::kKey), QString());
        QCOMPARE(t.value(github::kKey), QStringLiteral("tok-g"));
        f.refreshStatuses();
        // No request has been answered yet: a stored token is "checking", never "connected" on trust.
        QCOMPARE(f.store.state().serviceStatus.value(vercel::kKey), ServiceStatus::Checking);
        // A read that failed ends like a token that was never saved: render is Idle just as koyeb
        // is.
        QCOMPARE(f.store.state().serviceStatus.value(render::kKey), ServiceStatus::Idle);
        QCOMPARE(f.store.state().serviceStatus.value(koyeb::kKey), ServiceStatus::Idle);
    }

    // A token saved while the shell's reload is still reading the vault is newer than what the read found.
    void tokenSetDuringTheReloadIsKept()
    {
        ManualScheduler clock;
        AppStore store{clock};
        store.setProviders(test::fiveProviders());
        auto backend = std::make_unique<GatedBackend>();
        GatedBackend* gated = backend.get();
        VaultService vault(std::make_unique<VaultCommands>(QStringLiteral("Corvane"), std::move(backend)));
        // A token the vault does not hold, so that the reload has something to empty.
        store.setToken(render::kKey, QStringLiteral("old"));
        bool done = false;
        QObject owner;
        refreshTokenStatuses(store, vault, &owner, [&] { done = true; });
        QVERIFY(!done); // every read waits at the gate
        // Saved and tested meanwhile, as the settings page does.
        store.setToken(vercel::kKey, QStringLiteral("fresh"));
        store.setServiceStatus(vercel::kKey, ServiceStatus::Ok);
        // One permit per provider lets the whole reload finish. Vercel's token changed after the
        // reload began and is kept; render's did not change, so the empty answer replaces it.
        gated->gate.release(int(test::fiveKeys().size()));
        QTRY_VERIFY(done);
        QCOMPARE(store.state().tokens.value(vercel::kKey), QStringLiteral("fresh"));
        QCOMPARE(store.state().serviceStatus.value(vercel::kKey), ServiceStatus::Ok);
        // Unchanged meanwhile: the vault's answer (no token) wins.
        QCOMPARE(store.state().tokens.value(render::kKey), QString());
        QCOMPARE(store.state().serviceStatus.value(render::kKey), ServiceStatus::Idle);
    }

    // The shell and its store gone while the credential store still reads: nothing is touched when it answers.
    void ownerGoneBeforeTheVaultAnswers()
    {
        auto backend = std::make_unique<GatedBackend>();
        GatedBackend* gated = backend.get();
        VaultService vault(std::make_unique<VaultCommands>(QStringLiteral("Corvane"), std::move(backend)));
        // The flag and the vault stand outside the inner block so that they outlive the owner, the
        // store and the clock, which are destroyed at its end while the reads still wait.
        bool called = false;
        {
            ManualScheduler clock;
            AppStore store{clock};
            store.setProviders(test::fiveProviders());
            QObject owner;
            refreshTokenStatuses(store, vault, &owner, [&called] { called = true; });
        }
        gated->gate.release(int(test::fiveKeys().size()));
        // The reads finish; their answers arrive at a destroyed owner and go nowhere.
        // One reader, in order: when a later read is done, so are the five.
        QFuture<Result<QString>> last = vault.getToken(QStringLiteral("vercel"));
        // The extra read queues behind the five and needs a permit of its own, or the worker would
        // wait for ever.
        gated->gate.release();
        QTRY_VERIFY(last.isFinished());
        // Delivers what the finished reads have posted to this thread. Without this turn the last
        // check could pass merely because nothing had arrived yet.
        QCoreApplication::processEvents();
        QVERIFY(!called);
    }

    void onboardingFlagEntersLocalModeOnTheDashboard()
    {
        Fixture f;
        f.storage.items.insert(onboardingFlagKey(), QStringLiteral("true"));
        f.finish(startUserInterface(f.store, f.storage, *f.vault));
        QVERIFY(f.store.state().user);
        QCOMPARE(f.store.state().user->type, QStringLiteral("local"));
        QCOMPARE(f.store.state().user->name, QStringLiteral("Local"));
        QCOMPARE(f.store.state().activeView, QStringLiteral("dashboard"));
    }

    // Held until the window's first frame: the user is known at once, the credential store is asked nothing until
    // the release, and then every request runs, in order. A service destroyed while held finishes what was asked.
    void aHeldVaultWaitsForItsRelease()
    {
        struct OrderedBackend final : SecretBackend {
            MemorySecretBackend held;
            // Atomic because the test's thread sets it while the vault's worker reads it.
            std::atomic_bool released = false;
            QList<bool> readAfterRelease; // only the vault's one worker writes it
            Result<QString> read(const CredentialId& id) override
            {
                readAfterRelease.append(released.load());
                return held.read(id);
            }
            Status write(const CredentialId& id, const QString& secret) override { return held.write(id, secret); }
            Status remove(const CredentialId& id) override { return held.remove(id); }
        };
        Fixture f;
        auto backend = std::make_unique<OrderedBackend>();
        OrderedBackend* ordered = backend.get();
        ordered->held.entries.insert(QStringLiteral("vercel.Corvane"), QStringLiteral("tok-v"));
        // The vault built by the fixture is destroyed here along with its backend, so from now on
        // the case works through ordered and not through f.secrets.
        f.vault = std::make_unique<VaultService>(std::make_unique<VaultCommands>(QStringLiteral("Corvane"), std::move(backend)));
        f.storage.items.insert(onboardingFlagKey(), QStringLiteral("true"));
        f.vault->hold();
        bool done = false;
        startUserInterface(f.store, f.storage, *f.vault).then([&done] { done = true; });
        QVERIFY(f.store.state().user);
        // Gives an answer that slipped past the hold a chance to arrive before done is checked.
        QCoreApplication::processEvents();
        QVERIFY(!done);
        // Set ahead of the release, so that a read which ran too early is the only kind to record
        // false.
        ordered->released = true;
        f.vault->release();
        QTRY_VERIFY(done);
        QCOMPARE(f.store.state().tokens.value(vercel::kKey), QStringLiteral("tok-v"));
        // One true for each provider: each token was read exactly once, and after the release.
        QCOMPARE(ordered->readAfterRelease, QList<bool>(int(test::fiveKeys().size()), true));

        f.vault->hold();
        QFuture<Result<QString>> asked = f.vault->getToken(QStringLiteral("vercel"));
        // Destroying a held vault has to run the waiting request first. The future is therefore
        // finished as soon as this returns, with no turn of the event loop.
        f.vault.reset();
        QVERIFY(asked.isFinished());
        QCOMPARE(asked.result().valueOr(QString()), QStringLiteral("tok-v"));
    }

    void workspaceIdsComeBackFromLocalStorage()
    {
        Fixture f;
        // Three kinds of entry at once: an id with spaces around it, which comes back trimmed, a
        // number, and a name that is no provider.
        f.storage.items.insert(workspaceIdsKey(), QStringLiteral("{\"vercel\":\" team_1 \",\"render\":5,\"nobody\":\"x\"}"));
        f.finish(startUserInterface(f.store, f.storage, *f.vault));
        QCOMPARE(f.store.state().workspaceIds.value(vercel::kKey), QStringLiteral("team_1"));
        QCOMPARE(f.store.state().workspaceIds.value(render::kKey), QString()); // not a text: none
        // An empty id is left out of the saved text, so only koyeb is written.
        QVERIFY(saveWorkspaceIds(f.storage, {{koyeb::kKey, QStringLiteral("w")}, {github::kKey, QString()}}));
        QCOMPARE(f.storage.items.value(workspaceIdsKey()), QStringLiteral("{\"koyeb\":\"w\"}"));
        f.storage.items.insert(workspaceIdsKey(), QStringLiteral("not json"));
        // Text that does not parse gives no ids at all instead of stopping the start.
        QVERIFY(loadWorkspaceIds(f.storage, test::fiveKeys()).isEmpty());
    }
};

CORVANE_TEST_GUILESS_MAIN(TestStartup)

} // namespace tst_startup
#include "tst_startup.moc"
