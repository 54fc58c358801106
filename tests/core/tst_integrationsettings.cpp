/*
 * Checks how a provider's token is tested, saved, deleted and reported, from the HTTP request up
 * to the settings view. Most tests drive an IntegrationSettings model over a fixture with a
 * scripted transport and an in-memory vault: a draft is set, test() sends the provider's request,
 * and an accepted token goes to the vault and then to the store. The work is asynchronous, so a
 * test starts an action, waits with settle() or finish(), and then reads model, store and vault.
 * The footer and address rules are checked as plain functions, and the last tests go through the
 * real widgets and the system's credential store.
 */
#include "core/integrationsettings.h"
#include "core/providerinfo.h"
#include "core/startup.h"
#include "ui/button.h"
#include "shell/settingsview.h"
#include "ui/widgets.h"
#include "host/platform/linux/secretservicebackend.h"
#include "testproviders.h"
#include "uifixture.h"

#include <QDateTime>
#include <QLineEdit>
#include <QtTest>
#include "providers/github/key.h"
#include "providers/koyeb/key.h"
#include "providers/render/key.h"
#include "providers/resend/key.h"
#include "providers/vercel/key.h"

#include "testmain.h"
namespace tst_integrationsettings {

using namespace corvane;

namespace {
// The modules' own infos, as the program lists them.
ProviderInfos infos()
{
    // Serves the address test, which looks up one provider, and the restart test, which fills a
    // bare store with all five.
    return {vercel::providerInfo(), render::providerInfo(), resend::providerInfo(), koyeb::providerInfo(),
            github::providerInfo()};
}
} // namespace
using namespace corvane::test;

namespace {
const QString kVercelToken = QStringLiteral("vcp_correct-token-123");

// Runs the event loop until the task is over. On a timeout QTRY_VERIFY marks the test as failed
// and returns from this helper, not from the test that called it.
void finish(QCoro::Task<void>&& task)
{
    bool done = false;
    task.then([&done] { done = true; });
    QTRY_VERIFY(done);
}

// Waits until the card's test, save or delete and the global test are over.
void settle(const IntegrationSettings& m)
{
    // The condition is checked before any waiting, so with nothing running this returns at once:
    // start the action first. Saving is waited for apart from the test status, because the checks
    // that follow also read the vault and the store.
    QTRY_VERIFY(m.status() != CardStatus::Testing && !m.saving() && !m.deleting() && !m.globalRunning());
}

// The model is created with the fixture's window as its last argument, and no test deletes it. A
// new model stands on the vercel card, so tests that never call select() check vercel's entries.
IntegrationSettings& makeModel(UiFixture& f)
{
    return *new IntegrationSettings(f.settings.apiBaseUrls, f.store, f.program.vault, f.request, f.storage, &f.window);
}
} // namespace

class TestIntegrationSettings : public QObject {
    Q_OBJECT
private slots:
    void refusedTestShowsTheProvidersWordsAndSavesNothing_data()
    {
        // The message shown is the body's "message" text, or "error" when that is itself a string.
        // An "error" object is not searched, so {"error":{"message":"nested"}} falls back to "HTTP
        // 403", as a body that is not JSON does.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("message") << QByteArray("{\"error\":{\"code\":\"forbidden\"},\"message\":\"Not authorized\"}") << "Not authorized";
        QTest::newRow("error text") << QByteArray("{\"error\":\"invalid_token\"}") << "invalid_token";
        QTest::newRow("structured only") << QByteArray("{\"error\":{\"message\":\"nested\"}}") << "HTTP 403";
        QTest::newRow("unreadable") << QByteArray("<html>denied</html>") << "HTTP 403";
        // The draft is wrong-token-456. The provider repeats it in its answer, and it must be
        // replaced by [token] before the text is shown.
        QTest::newRow("echoes the token") << QByteArray("{\"message\":\"token wrong-token-456 is invalid\"}")
                                          << "token [token] is invalid";
    }
    void refusedTestShowsTheProvidersWordsAndSavesNothing()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        UiFixture f;
        f.store.setToken(vercel::kKey, QStringLiteral("old-token"));
        // The in-memory vault names its entries provider first, then product. The old token is put
        // in both places so that the test can see whether a refused draft overwrites either.
        f.secrets->entries.insert(QStringLiteral("vercel.Corvane"), QStringLiteral("old-token"));
        // The body is captured by value because the handler runs later, when the request is sent.
        f.transport.handler = [body](const HttpRequest&) { return Result<HttpResponse>(response(403, body)); };
        auto& m = makeModel(f);
        m.setDraft(QStringLiteral("wrong-token-456"));
        m.test();
        settle(m);
        QCOMPARE(m.status(), CardStatus::Error);
        QCOMPARE(m.errorMessage().value_or(QString()), message);
        QCOMPARE(f.store.state().serviceStatus.value(vercel::kKey), ServiceStatus::Error);
        // The earlier token stays where it was.
        QCOMPARE(f.store.state().tokens.value(vercel::kKey), QStringLiteral("old-token"));
        QCOMPARE(f.secrets->entries.value(QStringLiteral("vercel.Corvane")), QStringLiteral("old-token"));
        QCOMPARE(m.mainButtonLabel(), QStringLiteral("Reintentar conexión"));
    }

    void testSendsTheRegistryRequest_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("headerCount");
        // headerCount is the exact number of headers. One means the Authorization header alone;
        // GitHub's request has four, three of which are compared by value in the test.
        QTest::newRow("vercel") << vercel::kKey.name() << "https://api.vercel.com/v2/user" << 1;
        QTest::newRow("render") << render::kKey.name() << "https://api.render.com/v1/services?limit=1" << 1;
        QTest::newRow("resend") << resend::kKey.name() << "https://api.resend.com/domains" << 1;
        QTest::newRow("koyeb") << koyeb::kKey.name() << "https://app.koyeb.com/v1/apps" << 1;
        QTest::newRow("github") << github::kKey.name() << "https://api.github.com/user" << 4;
    }
    void testSendsTheRegistryRequest()
    {
        QFETCH(QString, provider);
        QFETCH(QString, url);
        QFETCH(int, headerCount);
        UiFixture f;
        auto& m = makeModel(f);
        m.select(ProviderKey(provider));
        // The blanks are deliberate: "Bearer " followed by " tok en " gives two spaces after the
        // scheme, and trimming the draft would show up as one.
        m.setDraft(QStringLiteral(" tok en "));
        m.test();
        settle(m);
        // Comes before constFirst(), which must not be called on an empty list; QCOMPARE leaves
        // the test if nothing was sent.
        QCOMPARE(f.transport.requests.size(), 1);
        const HttpRequest& sent = f.transport.requests.constFirst();
        QCOMPARE(sent.url.toString(), url);
        QCOMPARE(sent.headers.size(), headerCount);
        QCOMPARE(headerValue(sent.headers, "Authorization"), QByteArray("Bearer  tok en ")); // the draft as typed
        if (ProviderKey(provider) == github::kKey) {
            QCOMPARE(headerValue(sent.headers, "X-GitHub-Api-Version"), QByteArray("2022-11-28"));
            QCOMPARE(headerValue(sent.headers, "User-Agent"), QByteArray("Corvane/1.0"));
        }
    }

    void acceptedTokenGoesToTheVaultBeforeTheStore()
    {
        UiFixture f;
        auto& m = makeModel(f);
        // The order can be seen only at the moment the store changes. Once everything has settled,
        // both places hold the token whichever came first.
        bool vaultHadItFirst = false;
        connect(&f.store, &AppStore::changed, &f.window, [&](const AppState& now, const AppState& prev) {
            // changed() also fires for status updates, so the vault is looked at only when
            // vercel's token is what changed.
            if (now.tokens.value(vercel::kKey) != prev.tokens.value(vercel::kKey))
                vaultHadItFirst = f.secrets->entries.value(QStringLiteral("vercel.Corvane")) == kVercelToken;
        });
        m.setDraft(kVercelToken);
        QCOMPARE(m.mainButtonLabel(), QStringLiteral("Guardar y probar"));
        m.test();
        settle(m);
        QVERIFY(vaultHadItFirst);
        QCOMPARE(f.store.state().tokens.value(vercel::kKey), kVercelToken);
        QCOMPARE(f.store.state().serviceStatus.value(vercel::kKey), ServiceStatus::Ok);
        QCOMPARE(m.status(), CardStatus::Ok);
        QVERIFY(!m.saving());
        // Testing the stored token again offers "Probar conexión" and saves it again.
        QCOMPARE(m.mainButtonLabel(), QStringLiteral("Probar conexión"));
        // Emptied so that the entry found afterwards must come from the second test; the first
        // save would otherwise satisfy the check by itself.
        f.secrets->entries.clear();
        m.test();
        settle(m);
        QCOMPARE(f.secrets->entries.value(QStringLiteral("vercel.Corvane")), kVercelToken);
    }

    void failures_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::newRow("no connection") << true;
        QTest::newRow("vault refuses the write") << false;
    }
    void failures()
    {
        // Both rows start with a good token and an empty store. Either the transport gives no
        // answer, or the default answer is accepted and the vault then refuses to write.
        QFETCH(bool, offline);
        UiFixture f;
        if (offline)
            f.transport.handler = [](const HttpRequest&) { return Result<HttpResponse>(Error{QStringLiteral("refused")}); };
        else
            f.secrets->failFor.insert(QStringLiteral("vercel"), vaulttext::noAccess(QStringLiteral("locked")));
        auto& m = makeModel(f);
        m.setDraft(kVercelToken);
        m.test();
        settle(m);
        QCOMPARE(m.status(), CardStatus::Error);
        // The card shows the same text for both failures; the difference is kept in the service
        // status checked next.
        QCOMPARE(m.errorMessage().value_or(QString()), QStringLiteral("Sin conexión o token inválido"));
        // No answer at all is "unreachable"; a refused save after a good answer is an error.
        QCOMPARE(f.store.state().serviceStatus.value(vercel::kKey), offline ? ServiceStatus::Unreachable : ServiceStatus::Error);
        // The vault is written before the store, so a refused write must leave the store without
        // the token. Otherwise the program would use a token that is gone after a restart.
        QCOMPARE(f.store.state().tokens.value(vercel::kKey), QString());
        QVERIFY(!m.saving());
    }

    void typingAfterAFailureStartsOver()
    {
        UiFixture f;
        // A 401 without a body is enough: this test is about leaving the error state, not about
        // its text.
        f.transport.handler = [](const HttpRequest&) { return Result<HttpResponse>(response(401)); };
        auto& m = makeModel(f);
        m.setDraft(QStringLiteral("bad"));
        m.test();
        settle(m);
        QCOMPARE(m.status(), CardStatus::Error);
        // Any edit makes the old result stale, so status and button label return to what an
        // untested draft has.
        m.setDraft(QStringLiteral("bad2"));
        QCOMPARE(m.status(), CardStatus::Idle);
        QCOMPARE(m.mainButtonLabel(), QStringLiteral("Guardar y probar"));
        m.resetToken();
        QCOMPARE(m.draft(), QString());
        // An empty draft with no stored token leaves nothing to test.
        QVERIFY(!m.canTest());
        QCOMPARE(m.mainButtonLabel(), QStringLiteral("Probar conexión"));
    }

    void deletingAMissingEntryStillClears()
    {
        UiFixture f;
        // The token is put in the store alone. The vault stays empty, so deleting its entry has
        // nothing to find.
        f.store.setToken(render::kKey, QStringLiteral("rnd_x"));
        f.store.setServiceStatus(render::kKey, ServiceStatus::Ok);
        auto& m = makeModel(f);
        m.select(render::kKey);
        // A newly selected card takes its status from the store, which is why the status is set
        // before select().
        QCOMPARE(m.status(), CardStatus::Ok);
        QVERIFY(m.canDelete());
        m.deleteConfiguration(); // the vault has no entry: its failure is ignored
        settle(m);
        QCOMPARE(f.store.state().tokens.value(render::kKey), QString());
        QCOMPARE(f.store.state().serviceStatus.value(render::kKey), ServiceStatus::Idle);
        QCOMPARE(m.status(), CardStatus::Idle);
        QCOMPARE(m.draft(), QString());
        // With the token gone from the store there is nothing left to delete, so the action is off
        // again.
        QVERIFY(!m.canDelete());
    }

    void githubLoginIsKept_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("login");
        QTest::newRow("login") << QByteArray("{\"login\":\"octo\"}") << "octo";
        // A 200 means that the token works. A body without a login, or one that is not JSON, loses
        // the name but must not turn the result into an error.
        QTest::newRow("none") << QByteArray("{\"id\":1}") << "";
        QTest::newRow("not json") << QByteArray("nope") << "";
    }
    void githubLoginIsKept()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, login);
        UiFixture f;
        f.transport.handler = [body](const HttpRequest&) { return Result<HttpResponse>(response(200, body)); };
        auto& m = makeModel(f);
        m.select(github::kKey);
        m.setDraft(QStringLiteral("ghp_x"));
        m.test();
        settle(m);
        // An absent login and an empty one both read as "" here, so the two rows without a login
        // accept either.
        QCOMPARE(f.store.state().githubUser.value_or(QString()), login);
        QCOMPARE(m.status(), CardStatus::Ok);
    }

    void footerSummary_data()
    {
        // The rows follow the order in which the summary decides: a running test hides everything
        // else, issues outrank health, and an unanswered check keeps the footer from calling
        // anything healthy. The "n of 5" form is for a partly configured set; when all five have
        // answered well the count is dropped.
        QTest::addColumn<bool>("running");
        QTest::addColumn<QList<int>>("statuses"); // one ServiceStatus per provider; Idle means no token
        QTest::addColumn<bool>("ran");            // a global test has run since the view opened
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("issues");
        QTest::addColumn<int>("tone"); // FooterTone: the dot is grey, green or red
        const int ok = int(ServiceStatus::Ok), err = int(ServiceStatus::Error), idle = int(ServiceStatus::Idle);
        const int checking = int(ServiceStatus::Checking), away = int(ServiceStatus::Unreachable);
        const int neutral = int(FooterTone::Neutral), green = int(FooterTone::Ok), red = int(FooterTone::Issues);
        QTest::newRow("running") << true << QList<int>{ok, ok, idle, idle, idle} << false << "Testing all integrations..." << false << neutral;
        // A provider without a token is not configured, which is no issue and no health.
        QTest::newRow("no run, one missing") << false << QList<int>{ok, ok, ok, ok, idle} << false
                                             << "4 of 5 integrations configured · all healthy" << false << green;
        QTest::newRow("no run, none configured") << false << QList<int>{idle, idle, idle, idle, idle} << false
                                                 << "No integrations configured" << false << neutral;
        QTest::newRow("all answered") << false << QList<int>{ok, ok, ok, ok, ok} << false << "All integrations healthy" << false << green;
        // Before any answer nothing is called healthy.
        QTest::newRow("not answered yet") << false << QList<int>{checking, ok, ok, ok, ok} << false << "Checking integrations..." << false
                                          << neutral;
        // One refused and one unreachable provider make 2 issues; the three healthy ones do not
        // soften the red tone.
        QTest::newRow("refused and unreachable") << false << QList<int>{err, ok, away, ok, ok} << false << "2 Integrations with issues"
                                                 << true << red;
        // A finished run gives Idle to providers without a token. Two of five are configured and
        // both are well, so the tone stays green.
        QTest::newRow("run, idle is no issue") << false << QList<int>{ok, ok, idle, idle, idle} << true
                                               << "2 of 5 integrations configured · all healthy" << false << green;
        QTest::newRow("run, nothing configured") << false << QList<int>{idle, idle, idle, idle, idle} << true
                                                 << "No integrations configured" << false << neutral;
    }
    void footerSummary()
    {
        QFETCH(bool, running);
        QFETCH(QList<int>, statuses);
        QFETCH(bool, ran);
        QFETCH(QString, text);
        QFETCH(bool, issues);
        TokenMap tokens = test::emptyTokens();
        QMap<ProviderKey, ServiceStatus> status;
        for (int i = 0; i < 5; ++i) {
            status.insert(test::fiveKeys()[i], ServiceStatus(statuses[i]));
            // A token is given for each status but Idle, so Checking counts as configured although
            // no answer has come yet.
            if (ServiceStatus(statuses[i]) != ServiceStatus::Idle)
                tokens[test::fiveKeys()[i]] = QStringLiteral("t");
        }
        // A run that took place reports the same statuses as the store; nullopt stands for no run
        // since the view opened.
        const std::optional<HealthResults> run = ran ? std::optional<HealthResults>(status) : std::nullopt;
        // The namespace is needed: inside this class the plain name means the test slot, which
        // hides the free function.
        const FooterSummary s = corvane::footerSummary(running, run, tokens, status);
        QCOMPARE(s.text, text);
        QCOMPARE(s.hasIssues, issues);
        QCOMPARE(s.running, running);
        QTEST(int(s.tone), "tone");
    }

    // The failure box is titled by what happened: no answer at all is not a refused token.
    void failureBoxTitles()
    {
        // The title depends on whether an answer came at all. The advice for an unreachable
        // provider must not mention the token either, as nothing has shown it to be wrong.
        QCOMPARE(failureBox(ServiceStatus::Unreachable).title, QStringLiteral("Provider Unreachable"));
        QCOMPARE(failureBox(ServiceStatus::Error).title, QStringLiteral("Authentication Failed"));
        QVERIFY(!failureBox(ServiceStatus::Unreachable).advice.contains(QStringLiteral("token")));
    }

    // The global test runs each card's own test (with its headers) and each card shows the outcome.
    void globalTestRunsEachCardsTest()
    {
        UiFixture f;
        // Three of the five providers get a token. Render and resend have none, so they are
        // skipped and exactly three requests are expected.
        f.store.setToken(vercel::kKey, QStringLiteral("v"));
        f.store.setToken(github::kKey, QStringLiteral("g"));
        f.store.setToken(koyeb::kKey, QStringLiteral("k"));
        // The three outcomes in one run: koyeb gives no answer, github refuses with 401, vercel
        // accepts with 200. Both returns name Result<HttpResponse> because a lambda must deduce
        // one type from all of them.
        f.transport.handler = [](const HttpRequest& r) {
            if (r.url.host() == u"app.koyeb.com")
                return Result<HttpResponse>(Error{QStringLiteral("connection refused")});
            return Result<HttpResponse>(response(r.url.host() == u"api.github.com" ? 401 : 200));
        };
        auto& m = makeModel(f);
        m.runGlobalHealthTest();
        settle(m);
        QVERIFY(!m.globalRunning());
        QCOMPARE(f.transport.requests.size(), 3);
        for (const HttpRequest& r : std::as_const(f.transport.requests))
            QCOMPARE(r.headers.size(), r.url.host() == u"api.github.com" ? 4 : 1);
        const HealthResults results = m.globalResults().value();
        QCOMPARE(results.value(vercel::kKey), ServiceStatus::Ok);
        // A provider without a token is still listed in the results, as Idle, which its card words
        // as "no token".
        QCOMPARE(results.value(render::kKey), ServiceStatus::Idle);
        QCOMPARE(results.value(github::kKey), ServiceStatus::Error);
        QCOMPARE(results.value(koyeb::kKey), ServiceStatus::Unreachable);
        QCOMPARE(f.store.state().serviceStatus.value(github::kKey), ServiceStatus::Error);
        QCOMPARE(f.store.state().serviceStatus.value(koyeb::kKey), ServiceStatus::Unreachable);
        QCOMPARE(f.store.state().serviceStatus.value(vercel::kKey), ServiceStatus::Ok);
        // The refused github and the unreachable koyeb are the 2; vercel is well, and the two
        // providers without a token do not count.
        QCOMPARE(m.footer().text, QStringLiteral("2 Integrations with issues"));
        // Each provider's own result, as its list card says it.
        QCOMPARE(globalTestLine(m.globalResults(), koyeb::kKey), QStringLiteral("Global test: Unreachable"));
        QCOMPARE(globalTestLine(m.globalResults(), render::kKey), QStringLiteral("Global test: no token"));
        // Before any global test there is no line at all, rather than "no token".
        QCOMPARE(globalTestLine(std::nullopt, render::kKey), QString());
    }

    void testAddressUnderTheConfiguredBase_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("url");
        QTest::newRow("vercel") << vercel::kKey.name() << "https://api.vercel.com" << "https://api.vercel.com/v2/user";
        // Port and path of the base are kept, and its closing slash must not become a double one:
        // /vercel/ plus v2/user gives /vercel/v2/user.
        QTest::newRow("vercel behind a proxy") << vercel::kKey.name() << "https://proxy.example:8443/vercel/"
                                               << "https://proxy.example:8443/vercel/v2/user";
        // Render's base already ends in /v1, so its test path adds just the services part; koyeb's
        // base has no /v1, and its test path brings it.
        QTest::newRow("render's own /v1") << render::kKey.name() << "https://api.render.com/v1" << "https://api.render.com/v1/services?limit=1";
        QTest::newRow("render behind a proxy") << render::kKey.name() << "https://proxy.example/render/v1"
                                               << "https://proxy.example/render/v1/services?limit=1";
        QTest::newRow("koyeb without /v1") << koyeb::kKey.name() << "https://proxy.example/k" << "https://proxy.example/k/v1/apps";
        QTest::newRow("github") << github::kKey.name() << "https://proxy.example/gh" << "https://proxy.example/gh/user";
    }
    void testAddressUnderTheConfiguredBase()
    {
        QFETCH(QString, provider);
        QFETCH(QString, base);
        // The lookup result is used without a check, so a new row must name a provider that
        // infos() lists.
        QTEST(providerTestUrl(*findProvider(infos(), ProviderKey(provider)), QUrl(base)).toString(), "url");
    }

    // At start every stored token is tested once: each provider's status comes from a real answer.
    void storedTokensAreCheckedOnce()
    {
        UiFixture f;
        // A stored token that has not been tested stands at Checking, the state that
        // refreshTokenStatuses leaves in the restart test below. Each of the three must move on
        // from it.
        for (const auto& key : {vercel::kKey, render::kKey, koyeb::kKey}) {
            f.store.setToken(key, QStringLiteral("t"));
            f.store.setServiceStatus(key, ServiceStatus::Checking);
        }
        f.transport.handler = [](const HttpRequest& r) {
            if (r.url.host() == u"app.koyeb.com")
                return Result<HttpResponse>(Error{QStringLiteral("TLS handshake failed")});
            return Result<HttpResponse>(response(r.url.host() == u"api.render.com" ? 401 : 200));
        };
        AbortSignal abort;
        // The same signal is passed to both calls. Here it is not yet set, so the check runs to
        // its end.
        finish(checkStoredTokens(f.store, f.request, f.settings.apiBaseUrls, &abort));
        QCOMPARE(f.store.state().serviceStatus.value(vercel::kKey), ServiceStatus::Ok);
        QCOMPARE(f.store.state().serviceStatus.value(render::kKey), ServiceStatus::Error);
        QCOMPARE(f.store.state().serviceStatus.value(koyeb::kKey), ServiceStatus::Unreachable);
        // Github has no token, so it is neither asked nor moved from Idle; the count of 3 below
        // confirms it.
        QCOMPARE(f.store.state().serviceStatus.value(github::kKey), ServiceStatus::Idle);
        QCOMPARE(f.transport.requests.size(), 3);

        // Given up (the shell closed): it sends nothing and touches nothing.
        f.store.setServiceStatus(vercel::kKey, ServiceStatus::Checking);
        abort.abort();
        finish(checkStoredTokens(f.store, f.request, f.settings.apiBaseUrls, &abort));
        QCOMPARE(f.transport.requests.size(), 3);
        QCOMPARE(f.store.state().serviceStatus.value(vercel::kKey), ServiceStatus::Checking);
    }

    void workspaceIdIsKeptInLocalStorage()
    {
        UiFixture f;
        auto& m = makeModel(f);
        // The blanks around the id are trimmed before it is kept, unlike a token draft, which is
        // sent as typed.
        m.setWorkspaceId(QStringLiteral("  team_abc "));
        QCOMPARE(f.store.state().workspaceIds.value(vercel::kKey), QStringLiteral("team_abc"));
        // All ids share one storage item, a JSON object with the provider's name as key.
        QCOMPARE(f.storage.items.value(workspaceIdsKey()), QStringLiteral("{\"vercel\":\"team_abc\"}"));
        m.select(render::kKey);
        // Ids are kept by provider: vercel's must not appear on render's card, and must be back
        // when vercel is selected again.
        QCOMPARE(m.workspaceId(), QString());
        m.select(vercel::kKey);
        QCOMPARE(m.workspaceId(), QStringLiteral("team_abc"));
        // Never next to a token.
        QVERIFY(!f.storage.items.value(workspaceIdsKey()).contains(QStringLiteral("vcp_")));
    }

    void viewShowsTheOutcome()
    {
        UiFixture f;
        // The local user is set before the view is built; the banner check below depends on it.
        f.store.setUser(LocalUser{});
        f.transport.handler = [](const HttpRequest& r) {
            if (r.url.host() == u"api.github.com")
                return Result<HttpResponse>(response(200, "{\"login\":\"octo\"}"));
            return Result<HttpResponse>(response(403, "{\"message\":\"Forbidden token\"}"));
        };
        // Created on the heap with the window as parent, which deletes it when the fixture ends.
        auto* view = new SettingsView(f.ui, &f.window);
        view->resize(1000, 800);
        QVERIFY(view->localBannerShown());
        QCOMPARE(view->footerText(), QStringLiteral("No integrations configured"));
        QCOMPARE(view->footerDotTone(), QStringLiteral("neutral"));
        view->tokenInput()->setFocus();
        // Real key events take the same path as a person's typing, so this also proves that the
        // field is wired to the model's draft.
        QTest::keyClicks(view->tokenInput(), QStringLiteral("vcp_wrong"));
        QCOMPARE(view->mainButton()->text(), QStringLiteral("Guardar y probar"));
        QTest::mouseClick(view->mainButton(), Qt::LeftButton);
        // The click only starts the request. The answer comes through the event loop, so the first
        // check has to wait; the ones after it read the same outcome.
        QTRY_COMPARE(view->model().status(), CardStatus::Error);
        // The box puts the provider's own message first, then a full stop and the fixed advice
        // about expiry and scopes.
        QCOMPARE(view->errorBoxText(), QStringLiteral("Forbidden token. Verifica que el token no haya expirado y tenga los "
                                                      "scopes necesarios."));
        QCOMPARE(view->errorBoxTitle(), QStringLiteral("Authentication Failed"));
        QCOMPARE(view->listCard(vercel::kKey)->statusText(), QStringLiteral("Auth Failed"));
        QCOMPARE(view->badge()->text(), QStringLiteral("Connection Error"));
        // One more character clears the error. The badge says "Not configured" because the refused
        // token was never stored.
        QTest::keyClick(view->tokenInput(), Qt::Key_X);
        QCOMPARE(view->badge()->text(), QStringLiteral("Not configured"));
        QCOMPARE(view->mainButton()->text(), QStringLiteral("Guardar y probar"));
        QCOMPARE(view->errorBoxText(), QString());

        // GitHub: no Workspace ID, and the login beside "Connected".
        QTest::mouseClick(view->listCard(github::kKey), Qt::LeftButton);
        QVERIFY(!view->workspaceShown());
        QCOMPARE(view->tokenInput()->placeholderText(), QStringLiteral("ghp_... o github_pat_..."));
        QTest::keyClicks(view->tokenInput(), QStringLiteral("ghp_ok"));
        // Return in the token field starts the test, as a click on the main button does.
        QTest::keyClick(view->tokenInput(), Qt::Key_Return);
        QTRY_COMPARE(view->badge()->text(), QStringLiteral("Connected"));
        auto loginShown = [view] {
            for (auto* label : view->findChildren<QLabel*>())
                if (label->isVisibleTo(view) && label->text() == u"@octo")
                    return true;
            return false;
        };
        // Waited for on its own, because the login label may appear later than the badge does.
        QTRY_VERIFY(loginShown());
        QCOMPARE(view->listCard(github::kKey)->statusText(), QStringLiteral("Connected"));
    }

    // Offline, a test gets no answer: the box says the provider could not be reached, not that the token failed.
    void offlineIsUnreachable()
    {
        UiFixture f;
        // The handler returns an Error and not a response, which is what separates "unreachable"
        // from a refusal such as the 403 above.
        f.transport.handler = [](const HttpRequest&) { return Result<HttpResponse>(Error{QStringLiteral("host not found")}); };
        auto* view = new SettingsView(f.ui, &f.window);
        QTest::keyClicks(view->tokenInput(), QStringLiteral("vcp_x"));
        QTest::mouseClick(view->mainButton(), Qt::LeftButton);
        QTRY_COMPARE(view->model().status(), CardStatus::Error);
        QCOMPARE(view->errorBoxTitle(), QStringLiteral("Provider Unreachable"));
        QCOMPARE(view->listCard(vercel::kKey)->statusText(), QStringLiteral("Unreachable"));
    }

    void acceptedTokenSurvivesARestart()
    {
        // The Secret Service is reached over the D-Bus session bus, so without one the test cannot
        // run.
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("needs the private keyring session of scripts/test");
        // A service name of its own keeps the test's entry apart from the program's.
        const QString service = QStringLiteral("Corvane-settings-test");
        // The time in milliseconds makes each run's token different, so an entry left by an
        // earlier run cannot pass for this one.
        const QString token = QStringLiteral("vcp_restart-") + QString::number(QDateTime::currentMSecsSinceEpoch());
        {
            // This block is the first run of the program: its fixture and vault are destroyed at
            // the brace, before the second start is set up.
            UiFixture f;
            VaultService vault(std::make_unique<VaultCommands>(service, std::make_unique<SecretServiceBackend>()));
            auto& m = *new IntegrationSettings(f.settings.apiBaseUrls, f.store, vault, f.request, f.storage, &f.window);
            m.setDraft(token);
            m.test();
            settle(m);
            QCOMPARE(m.status(), CardStatus::Ok);
        }
        // A new start reads it back from the credential store.
        ManualScheduler time;
        AppStore store(time);
        store.setProviders(infos());
        // Store and local storage are new and empty, so the token can come back only through the
        // credential store.
        MemoryLocalStorage storage;
        VaultService vault(std::make_unique<VaultCommands>(service, std::make_unique<SecretServiceBackend>()));
        finish(startUserInterface(store, storage, vault));
        QCOMPARE(store.state().tokens.value(vercel::kKey), token);
        QObject owner;
        bool refreshed = false;
        refreshTokenStatuses(store, vault, &owner, [&refreshed] { refreshed = true; });
        QTRY_VERIFY(refreshed);
        // Reading a token back does not prove that it still works: it stands at Checking until a
        // provider has answered.
        QCOMPARE(store.state().serviceStatus.value(vercel::kKey), ServiceStatus::Checking);
        auto removed = vault.deleteToken(QStringLiteral("vercel"));
        // Waits so that the entry is gone before the vault leaves scope and the test ends.
        removed.waitForFinished();
    }
};

CORVANE_TEST_MAIN(TestIntegrationSettings)

} // namespace tst_integrationsettings
#include "tst_integrationsettings.moc"
