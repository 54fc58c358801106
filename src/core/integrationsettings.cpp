/*
 * Tests provider tokens, keeps accepted ones in the vault and the store, and turns the outcomes
 * into the texts of the settings card and its footer. The coroutines take the store, vault and
 * request function as parameters, so they can finish without the card; IntegrationSettings holds
 * the card's own state and hears of the outcome through callbacks. The callbacks of a test or a
 * deletion compare the generation they started with against the current one, which select()
 * raises, so a late answer can't write into a card opened since. Store changes come back through
 * AppStore::changed and reopen a card that is idle and unedited.
 */
#include "integrationsettings.h"

#include "async.h"
#include "net/requestwithbackoff.h"
#include "providerinfo.h"
#include "startup.h"
#include "host/localstorage.h"
#include "host/vaultservice.h"

#include <QCoroFuture>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace corvane {

// The first matching case wins: a run under way, issues, nothing stored, answers still awaited,
// then healthy.
FooterSummary footerSummary(bool running, const std::optional<HealthResults>&, const TokenMap& tokens,
                            const QMap<ProviderKey, ServiceStatus>& statuses)
{
    if (running)
        return {QStringLiteral("Testing all integrations..."), false, true, FooterTone::Neutral};
    int stored = 0;
    bool anyChecking = false;
    int issues = 0;
    // Every provider keeps a slot in the tokens.
    for (auto it = tokens.cbegin(); it != tokens.cend(); ++it) {
        const ProviderKey& key = it.key();
        if (it.value().isEmpty())
            continue;
        ++stored;
        // The statuses follow the last answers (a global test's included): a refused or unreachable provider is
        // an issue, one that has not answered yet is no health.
        const ServiceStatus status = statuses.value(key, ServiceStatus::Checking);
        issues += isTrouble(status) ? 1 : 0;
        anyChecking |= status == ServiceStatus::Checking;
    }
    // Issues outrank pending answers: one refused and one unanswered token read "1 Integration
    // with issues".
    if (issues > 0)
        return {QString::number(issues) + QStringLiteral(" Integration") + (issues > 1 ? QStringLiteral("s") : QString()) +
                    QStringLiteral(" with issues"),
                true, false, FooterTone::Issues};
    // Nothing configured is a state, not a fault and not health.
    if (stored == 0)
        return {QStringLiteral("No integrations configured"), false, false, FooterTone::Neutral};
    if (anyChecking)
        return {QStringLiteral("Checking integrations..."), false, false, FooterTone::Neutral};
    // Empty slots count too: four slots with three stored tokens, all Ok, give "3 of 4
    // integrations configured · all healthy".
    const qsizetype all = tokens.size();
    if (stored == all)
        return {QStringLiteral("All integrations healthy"), false, false, FooterTone::Ok};
    return {QString::number(stored) + QStringLiteral(" of ") + QString::number(all) +
                QStringLiteral(" integrations configured · all healthy"),
            false, false, FooterTone::Ok};
}

FailureBox failureBox(ServiceStatus failure)
{
    // Only Unreachable gets the connection advice; any other status falls through to the
    // authentication text. Both advices open with a full stop because they continue the message
    // shown before them.
    if (failure == ServiceStatus::Unreachable)
        return {QStringLiteral("Provider Unreachable"),
                QStringLiteral(". No hubo respuesta: comprueba tu conexión y vuelve a probar.")};
    return {QStringLiteral("Authentication Failed"),
            QStringLiteral(". Verifica que el token no haya expirado y tenga los scopes necesarios.")};
}

QString globalTestLine(const std::optional<HealthResults>& results, ProviderKey key)
{
    if (!results || !results->contains(key))
        return {};
    const ServiceStatus s = results->value(key);
    // The global test records Idle only for a provider whose token slot was empty, hence "no
    // token".
    return QStringLiteral("Global test: ") + (s == ServiceStatus::Idle ? QStringLiteral("no token") : serviceStatusLabel(s));
}

QString mainButtonLabel(bool saving, CardStatus status, const QString& draft, const QString& stored)
{
    // Has to come first: while the vault write runs the status is already Ok and the draft may
    // still differ from the stored token, which would otherwise read "Guardar y probar".
    if (saving)
        return QStringLiteral("Guardando...");
    if (status == CardStatus::Testing)
        return QStringLiteral("Probando...");
    if (status == CardStatus::Error)
        return QStringLiteral("Reintentar conexión");
    if (draft != stored && !draft.isEmpty())
        return QStringLiteral("Guardar y probar");
    return QStringLiteral("Probar conexión");
}

QString testFailureMessage(const QByteArray& body, int status, const QString& token)
{
    // A body that is no JSON object becomes an empty object, so both lookups fail and a 502 with
    // an HTML page reads "HTTP 502". A `message` that is not a string is passed over in favour of
    // `error`.
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    QString message;
    if (object.value(QStringLiteral("message")).isString())
        message = object.value(QStringLiteral("message")).toString();
    else if (object.value(QStringLiteral("error")).isString())
        message = object.value(QStringLiteral("error")).toString();
    else
        message = QStringLiteral("HTTP ") + QString::number(status);
    // The provider's text may quote the token back, and this message ends up on the card.
    return redactToken(message, token);
}

QCoro::Task<Result<HttpResponse>> sendTokenTest(RequestWithBackoff& request, const ProviderInfo& info, QString token,
                                                QUrl apiBase, QPointer<AbortSignal> abort)
{
    RequestInit init;
    init.headers = info.testHeaders;
    // Works on the copy of the registry's headers, so `info` stays unchanged and the token is not
    // kept there.
    init.headers.prepend({"Authorization", "Bearer " + token.toUtf8()});
    init.signal = abort;
    return request(providerTestUrl(info, apiBase), init);
}

ServiceStatus statusOfTest(const Result<HttpResponse>& answer)
{
    // No response at all is told apart from a response that is not ok(); the failure box and the
    // card's message depend on this difference.
    if (!answer)
        return ServiceStatus::Unreachable;
    return answer.value().ok() ? ServiceStatus::Ok : ServiceStatus::Error;
}

QCoro::Task<void> checkStoredTokens(AppStore& store, RequestWithBackoff& request, QMap<QString, QUrl> apiBases,
                                    QPointer<AbortSignal> abort)
{
    // A copy, since the loop suspends at each request and the store may change before it resumes.
    const ProviderInfos providers = store.providers();
    for (const ProviderInfo& info : providers) {
        const ProviderKey key = info.key;
        // The pointer turns null when the signal is destroyed, and that counts as an abort. A
        // caller therefore has to pass a living signal, or nothing is tested.
        if (!abort || abort->isAborted())
            co_return;
        // Token and status are read anew for each provider, because earlier awaits gave others
        // time to change them.
        const QString token = store.state().tokens.value(key);
        if (token.isEmpty() || store.state().serviceStatus.value(key) != ServiceStatus::Checking)
            continue;
        const QUrl base = apiBases.value(providerKeyName(key)); // named, not a temporary of the awaited call (g++ 12)
        const Result<HttpResponse> answer = co_await sendTokenTest(request, info, token, base, abort);
        if (!abort || abort->isAborted())
            co_return;
        // If token A was sent and token B was stored before the answer came, the answer says
        // nothing about B and is dropped.
        if (store.state().tokens.value(key) == token && store.state().serviceStatus.value(key) == ServiceStatus::Checking)
            store.setServiceStatus(key, statusOfTest(answer));
    }
}

IntegrationSettings::IntegrationSettings(QMap<QString, QUrl> apiBases, AppStore& store, VaultService& vault,
                                         RequestWithBackoff& request, LocalStorage& storage, QObject* parent)
    : QObject(parent)
    , m_apiBases(std::move(apiBases))
    , m_store(store)
    , m_vault(vault)
    , m_request(request)
    , m_storage(storage)
{
    if (!store.providers().isEmpty())
        select(store.providers().first().key);
    // Tokens can arrive after the card opened (the shell's token load); an untouched card follows them.
    connect(&store, &AppStore::changed, this, [this](const AppState& now, const AppState& prev) {
        // The draft is compared with the token stored before this change: an empty draft over an
        // empty slot counts as untouched, so a token loaded now fills it, while typed text that
        // differs from the old token is kept.
        const QString before = prev.tokens.value(m_selected);
        const bool tokenMoved = now.tokens.value(m_selected) != before;
        const bool statusMoved = now.serviceStatus.value(m_selected) != prev.serviceStatus.value(m_selected);
        // A running test or deletion changes the store itself. Reopening the card for that change
        // would raise the generation and shut out the operation's own final callback.
        const bool busy = m_status == CardStatus::Testing || m_saving || m_deleting;
        if ((tokenMoved || statusMoved) && !busy && m_draft == before && !m_error) {
            const bool help = m_helpOpen;
            select(m_selected);
            m_helpOpen = help;
        }
    });
}

QString IntegrationSettings::storedToken() const { return m_store.state().tokens.value(m_selected); }

// Also called for the provider already shown, to take over a token or status that moved in the
// store.
void IntegrationSettings::select(ProviderKey key)
{
    m_selected = key;
    // Shuts out the callbacks of tests and deletions begun earlier; their work on the vault and
    // the store still runs to its end.
    ++m_generation;
    m_draft = storedToken();
    if (m_draft.isEmpty()) {
        m_status = CardStatus::Idle;
    } else {
        switch (m_store.state().serviceStatus.value(key)) {
        case ServiceStatus::Ok: m_status = CardStatus::Ok; break;
        case ServiceStatus::Error:
        case ServiceStatus::Unreachable: m_status = CardStatus::Error; break;
        case ServiceStatus::Idle:
        case ServiceStatus::Checking: m_status = CardStatus::Idle; break;
        }
    }
    // Trouble counts only with a stored token, so an empty card reports no failure whatever status
    // the store holds.
    m_failure = m_draft.isEmpty() || !isTrouble(m_store.state().serviceStatus.value(key))
                    ? ServiceStatus::Ok
                    : m_store.state().serviceStatus.value(key);
    // Cleared here because the callbacks that would clear these flags belong to an older
    // generation now and return early.
    m_saving = false;
    m_deleting = false;
    m_error.reset();
    m_showToken = false;
    m_helpOpen = false;
    emit changed();
}

void IntegrationSettings::setDraft(const QString& draft)
{
    if (draft == m_draft)
        return;
    m_draft = draft;
    // An Ok or Error verdict was about the earlier text. Testing stays, since canTest() relies on
    // it to refuse a second test while the first is out.
    if (m_status != CardStatus::Idle && m_status != CardStatus::Testing)
        m_status = CardStatus::Idle;
    emit changed();
}

void IntegrationSettings::setShowToken(bool show)
{
    m_showToken = show;
    emit changed();
}

void IntegrationSettings::setHelpOpen(bool open)
{
    m_helpOpen = open;
    emit changed();
}

// Empties the field only; the stored token stays in the store and the vault, and select() brings
// it back as the draft.
void IntegrationSettings::resetToken()
{
    m_draft.clear();
    m_status = CardStatus::Idle;
    m_error.reset();
    emit changed();
}

QString IntegrationSettings::workspaceId() const { return m_store.state().workspaceIds.value(m_selected); }

void IntegrationSettings::setWorkspaceId(const QString& id)
{
    const QString trimmed = id.trimmed();
    // Compared after trimming, so adding spaces around the same id writes nothing.
    if (trimmed == workspaceId())
        return;
    m_store.setWorkspaceId(m_selected, trimmed);
    // Writes the ids of all providers as one map taken from the store, so the store must receive
    // the new id first.
    saveWorkspaceIds(m_storage, m_store.state().workspaceIds);
    emit changed();
}

bool IntegrationSettings::canTest() const
{
    // A draft of nothing but spaces can't be tested. The saving flag is needed as well, because
    // the status has already left Testing by then.
    return !m_draft.trimmed().isEmpty() && m_status != CardStatus::Testing && !m_saving;
}

// Depends on the stored token, not the draft, so a configuration can be deleted while the field is
// empty or edited.
bool IntegrationSettings::canDelete() const { return !storedToken().isEmpty() && !m_deleting; }

QString IntegrationSettings::mainButtonLabel() const
{
    // Qualified, because the plain name would find this member instead of the free function.
    return corvane::mainButtonLabel(m_saving, m_status, m_draft, storedToken());
}

namespace {

// What a token test came to: the provider's answer and, when it accepted the token, whether the vault kept it.
struct TokenTestOutcome {
    TokenTestOutcome(Result<HttpResponse> answer, bool saved)
        : answer(std::move(answer))
        , saved(saved)
    {
    }
    Result<HttpResponse> answer;
    // False after a refused or unanswered test as well as after a failed vault write; `answer`
    // tells these apart.
    bool saved;
};

// Tests `token`; an accepted one goes to the vault and the store (`accepted` is told before saving starts). Runs to
// its end whoever asked: the store and the vault get the outcome even when the card has gone.
template <typename Accepted>
QCoro::Task<TokenTestOutcome> testAndKeepToken(RequestWithBackoff& request, VaultService& vault, AppStore& store,
                                               ProviderKey key, QString token, QUrl base, Accepted accepted)
{
    const QPointer<AbortSignal> noAbort; // named, not a temporary of the awaited call (g++ 12)
    // Copied so that it stays valid across the awaits; a key the store doesn't know gives an empty
    // ProviderInfo.
    const ProviderInfo info = store.provider(key) ? *store.provider(key) : ProviderInfo{};
    Result<HttpResponse> answer = co_await sendTokenTest(request, info, token, base, noAbort);
    if (!answer || !answer.value().ok()) {
        store.setServiceStatus(key, statusOfTest(answer));
        co_return TokenTestOutcome(std::move(answer), false);
    }
    accepted();
    // The vault comes before the store: if the write fails, the store keeps its previous token and
    // only the status turns to Error.
    const Status saved = co_await vault.setToken(providerKeyName(key), token);
    if (saved) {
        store.setToken(key, token);
        store.setServiceStatus(key, ServiceStatus::Ok);
        // Optional hook of the provider. It reads the answer after token and status are in the
        // store, and before the answer is moved into the outcome.
        if (info.onTestSuccess)
            info.onTestSuccess(answer.value(), store);
    } else {
        store.setServiceStatus(key, ServiceStatus::Error);
    }
    co_return TokenTestOutcome(std::move(answer), saved.ok());
}

QCoro::Task<void> forgetToken(VaultService& vault, AppStore& store, ProviderKey key)
{
    co_await vault.deleteToken(providerKeyName(key)); // a failure (already gone) still clears the rest
    store.setToken(key, QString());
    store.setServiceStatus(key, ServiceStatus::Idle);
}

// Each stored token's own test, one provider after another; stops when `stop` goes.
QCoro::Task<HealthResults> testEveryStoredToken(AppStore& store, RequestWithBackoff& request, QMap<QString, QUrl> bases,
                                                QPointer<AbortSignal> stop)
{
    HealthResults results;
    const ProviderInfos providers = store.providers();
    for (const ProviderInfo& info : providers) {
        const ProviderKey key = info.key;
        const QString token = store.state().tokens.value(key);
        if (token.isEmpty()) {
            // Noted for the run's results only; the store's status is left as it is.
            results.insert(key, ServiceStatus::Idle);
            continue;
        }
        const QUrl base = bases.value(providerKeyName(key));
        const Result<HttpResponse> answer = co_await sendTokenTest(request, info, token, base, stop);
        // The signal is a child of the settings model, so a null pointer means the model has gone;
        // the run then ends without touching the store again.
        if (!stop)
            co_return results;
        const ServiceStatus status = statusOfTest(answer);
        results.insert(key, status);
        // The run's results keep this answer either way, but the store's status must describe the
        // token it holds now.
        if (store.state().tokens.value(key) == token)
            store.setServiceStatus(key, status);
    }
    co_return results;
}

} // namespace

void IntegrationSettings::test()
{
    if (!canTest())
        return;
    // Key, token and generation are fixed here, since the selection and the draft can change
    // before the answer arrives.
    const ProviderKey key = m_selected;
    const quint64 generation = m_generation;
    const QString token = m_draft;
    m_status = CardStatus::Testing;
    m_error.reset();
    // Announced before the request starts, so views see Testing and canTest() already refuses
    // another call.
    emit changed();

    // The card may have moved on to another provider meanwhile: then only the store and the vault hear of it.
    auto accepted = guard(this, [this, generation] {
        if (!stillShowing(generation))
            return;
        m_status = CardStatus::Ok;
        m_saving = true;
        emit changed();
    });
    // The coroutine gets references to the store, vault and request function but not to the card,
    // so those three must outlive the test while the card need not.
    QCoro::connect(testAndKeepToken(m_request, m_vault, m_store, key, token, m_apiBases.value(providerKeyName(key)),
                                    std::move(accepted)),
                   this, [this, generation, token](const TokenTestOutcome& outcome) {
                       if (!stillShowing(generation))
                           return;
                       const Result<HttpResponse>& answer = outcome.answer;
                       if (answer && answer.value().ok()) {
                           // The provider accepted the token but the vault didn't keep it: the
                           // card turns from Ok to Error with the fixed offline text.
                           if (!outcome.saved) {
                               m_status = CardStatus::Error;
                               m_failure = ServiceStatus::Error;
                               m_error = settingstext::offline();
                           }
                       } else {
                           m_status = CardStatus::Error;
                           m_failure = statusOfTest(answer);
                           // A refusal shows the provider's own words, or "HTTP 401" for a 401
                           // with an empty body; without an answer there is no body to read.
                           m_error = answer ? testFailureMessage(answer.value().body, answer.value().status, token)
                                            : settingstext::offline();
                       }
                       // Ends the state that `accepted` began; after a kept token this is all that
                       // is left to do, as the status was set there.
                       m_saving = false;
                       emit changed();
                   });
}

void IntegrationSettings::deleteConfiguration()
{
    if (!canDelete())
        return;
    const quint64 generation = m_generation;
    // Set before the work starts: the store changes made by forgetToken() would otherwise reopen
    // the card through the changed handler.
    m_deleting = true;
    emit changed();
    QCoro::connect(forgetToken(m_vault, m_store, m_selected), this, [this, generation] {
        if (!stillShowing(generation))
            return;
        m_draft.clear();
        m_status = CardStatus::Idle;
        m_error.reset();
        m_deleting = false;
        emit changed();
    });
}

void IntegrationSettings::runGlobalHealthTest()
{
    // One run at a time; a second call is ignored, not queued.
    if (m_globalRunning)
        return;
    m_globalRunning = true;
    emit changed();
    // The settings view is gone with its test: the stop signal goes with it.
    QCoro::connect(testEveryStoredToken(m_store, m_request, m_apiBases, m_globalStop), this,
                   [this](const HealthResults& results) {
                       // Taken without a generation check, because the results cover all providers
                       // and stay valid when another card is opened. Until this point the previous
                       // run's results remain visible.
                       m_globalResults = results;
                       m_globalRunning = false;
                       emit changed();
                   });
}

FooterSummary IntegrationSettings::footer() const
{
    // Uses the store's current statuses, so a single card's test or a deletion moves the footer
    // too, without a new global run.
    return footerSummary(m_globalRunning, m_globalResults, m_store.state().tokens, m_store.state().serviceStatus);
}

} // namespace corvane
