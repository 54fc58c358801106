#include "core/appstore.h"
#include "core/manualscheduler.h"
#include "core/startup.h"
#include "host/localstorage.h"
#include "host/vaultservice.h"

#include <QSemaphore>
#include <QtTest>

using namespace corvane;

namespace {
struct Fixture {
    ManualScheduler clock;
    AppStore store{clock};
    MemoryLocalStorage storage;
    MemorySecretBackend* secrets;
    std::unique_ptr<VaultService> vault;

    Fixture()
    {
        auto backend = std::make_unique<MemorySecretBackend>();
        secrets = backend.get();
        vault = std::make_unique<VaultService>(
            std::make_unique<VaultCommands>(QStringLiteral("Corvane"), std::move(backend)));
    }

    template <typename Task> void finish(Task&& task)
    {
        bool done = false;
        task.then([&] { done = true; });
        QTRY_VERIFY(done);
    }
};
} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void cleanProfileGivesEmptyTokensIdleStatusesAndTheWelcome()
    {
        Fixture f;
        f.finish(startUserInterface(f.store, f.storage, *f.vault));
        QCOMPARE(f.store.state().tokens, AppState::emptyTokens());
        QVERIFY(!f.store.state().user);
        f.finish(refreshTokenStatuses(f.store, *f.vault));
        QCOMPARE(f.store.state().serviceStatus, AppState::allIdle());
    }

    void oneFailingReadEmptiesOnlyThatToken()
    {
        Fixture f;
        f.secrets->entries.insert(QStringLiteral("vercel.Corvane"), QStringLiteral("tok-v"));
        f.secrets->entries.insert(QStringLiteral("render.Corvane"), QStringLiteral("tok-r"));
        f.secrets->failFor.insert(QStringLiteral("render"), vaulttext::noAccess(QStringLiteral("locked")));
        f.secrets->entries.insert(QStringLiteral("github.Corvane"), QStringLiteral("tok-g"));
        f.finish(startUserInterface(f.store, f.storage, *f.vault));
        const TokenMap& t = f.store.state().tokens;
        QCOMPARE(t.value(ProviderKey::Vercel), QStringLiteral("tok-v"));
        QCOMPARE(t.value(ProviderKey::Render), QString());
        QCOMPARE(t.value(ProviderKey::Github), QStringLiteral("tok-g"));
        f.finish(refreshTokenStatuses(f.store, *f.vault));
        // No request has been answered yet: a stored token is "checking", never "connected" on trust.
        QCOMPARE(f.store.state().serviceStatus.value(ProviderKey::Vercel), ServiceStatus::Checking);
        QCOMPARE(f.store.state().serviceStatus.value(ProviderKey::Render), ServiceStatus::Idle);
        QCOMPARE(f.store.state().serviceStatus.value(ProviderKey::Koyeb), ServiceStatus::Idle);
    }

    // A token saved while the shell's reload is still reading the vault is newer than what the read found.
    void tokenSetDuringTheReloadIsKept()
    {
        struct GatedBackend final : SecretBackend {
            QSemaphore gate;
            Result<QString> read(const CredentialId&) override
            {
                gate.acquire();
                return Error{vaulttext::notFound()};
            }
            Status write(const CredentialId&, const QString&) override { return success(); }
            Status remove(const CredentialId&) override { return success(); }
        };
        ManualScheduler clock;
        AppStore store{clock};
        auto backend = std::make_unique<GatedBackend>();
        GatedBackend* gated = backend.get();
        VaultService vault(std::make_unique<VaultCommands>(QStringLiteral("Corvane"), std::move(backend)));
        store.setToken(ProviderKey::Render, QStringLiteral("old"));
        bool done = false;
        refreshTokenStatuses(store, vault).then([&] { done = true; });
        QVERIFY(!done); // every read waits at the gate
        // Saved and tested meanwhile, as the settings page does.
        store.setToken(ProviderKey::Vercel, QStringLiteral("fresh"));
        store.setServiceStatus(ProviderKey::Vercel, ServiceStatus::Ok);
        gated->gate.release(int(kProviderKeys.size()));
        QTRY_VERIFY(done);
        QCOMPARE(store.state().tokens.value(ProviderKey::Vercel), QStringLiteral("fresh"));
        QCOMPARE(store.state().serviceStatus.value(ProviderKey::Vercel), ServiceStatus::Ok);
        // Unchanged meanwhile: the vault's answer (no token) wins.
        QCOMPARE(store.state().tokens.value(ProviderKey::Render), QString());
        QCOMPARE(store.state().serviceStatus.value(ProviderKey::Render), ServiceStatus::Idle);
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

    void workspaceIdsComeBackFromLocalStorage()
    {
        Fixture f;
        f.storage.items.insert(workspaceIdsKey(), QStringLiteral("{\"vercel\":\" team_1 \",\"render\":5,\"nobody\":\"x\"}"));
        f.finish(startUserInterface(f.store, f.storage, *f.vault));
        QCOMPARE(f.store.state().workspaceIds.value(ProviderKey::Vercel), QStringLiteral("team_1"));
        QCOMPARE(f.store.state().workspaceIds.value(ProviderKey::Render), QString()); // not a text: none
        QVERIFY(saveWorkspaceIds(f.storage, {{ProviderKey::Koyeb, QStringLiteral("w")}, {ProviderKey::Github, QString()}}));
        QCOMPARE(f.storage.items.value(workspaceIdsKey()), QStringLiteral("{\"koyeb\":\"w\"}"));
        f.storage.items.insert(workspaceIdsKey(), QStringLiteral("not json"));
        QVERIFY(loadWorkspaceIds(f.storage).isEmpty());
    }
};

#include "testmain.h"
CORVANE_TEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
