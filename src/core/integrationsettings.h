// The integration settings as a model: the selected provider's card (draft, test, save, delete) and the global
// health test. The settings view only binds it.
#pragma once

#include "appstore.h"
#include "tokenfingerprint.h"
#include "host/net/http.h"
#include "host/result.h"

#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <optional>

namespace corvane {

class VaultService;
class RequestWithBackoff;
class LocalStorage;

enum class CardStatus { Idle, Testing, Ok, Error };

namespace settingstext {
inline QString offline() { return QStringLiteral("Sin conexión o token inválido"); }
} // namespace settingstext

using HealthResults = QMap<ProviderKey, ServiceStatus>;

// The footer's dot: grey for what says nothing of health (nothing configured, a test under way), green, red.
enum class FooterTone { Neutral, Ok, Issues };

struct FooterSummary {
    QString text;
    bool hasIssues = false;
    bool running = false;
    FooterTone tone = FooterTone::Neutral;
    bool operator==(const FooterSummary&) const = default;
};

// Issues are the stored tokens whose provider refused them or could not be reached. A provider without a token is
// no issue, only not configured; nothing is "healthy" while a stored token has had no answer yet.
FooterSummary footerSummary(bool running, const std::optional<HealthResults>& lastRun, const TokenMap& tokens,
                            const QMap<ProviderKey, ServiceStatus>& statuses);

// The detail card's failure box: its title and the advice after the message, by what the test met: no answer
// ("Provider Unreachable") or a refused token ("Authentication Failed").
struct FailureBox {
    QString title;
    QString advice;
};
FailureBox failureBox(ServiceStatus failure);

// What the last global test found for one provider, as its list card says it; empty before any test.
QString globalTestLine(const std::optional<HealthResults>& results, ProviderKey key);

// Label of the card's main button; first match wins.
QString mainButtonLabel(bool saving, CardStatus status, const QString& draft, const QString& stored);

// The message of a refused test: the body's `message`, else `error` (texts only), else "HTTP " + status; never
// containing the token that was tested.
QString testFailureMessage(const QByteArray& body, int status, const QString& token);

// A provider's token test, as its card sends it: GET of the registry's test path under the configured base, with
// the registry's extra headers, through the request function.
QCoro::Task<Result<HttpResponse>> sendTokenTest(RequestWithBackoff& request, const ProviderInfo& info, QString token,
                                                QUrl apiBase, QPointer<AbortSignal> abort = {});
// What a test's outcome says: a success connected, no answer unreachable, any other answer refused.
ServiceStatus statusOfTest(const Result<HttpResponse>& answer);

// Tests each stored token once (the shell does it at start), so every provider's status comes from a real answer.
// A status that moved on meanwhile (another answer, a new token) is left alone; nothing is touched after `abort`.
QCoro::Task<void> checkStoredTokens(AppStore& store, RequestWithBackoff& request, QMap<QString, QUrl> apiBases,
                                    QPointer<AbortSignal> abort);

class IntegrationSettings final : public QObject {
    Q_OBJECT
public:
    IntegrationSettings(QMap<QString, QUrl> apiBases, AppStore& store, VaultService& vault, RequestWithBackoff& request,
                        LocalStorage& storage, QObject* parent = nullptr);

    ProviderKey selected() const { return m_selected; }
    // Opens a provider's card afresh: the stored token as draft, the store's status when a token is stored.
    void select(ProviderKey key);

    CardStatus status() const { return m_status; }
    bool saving() const { return m_saving; }
    bool deleting() const { return m_deleting; }
    std::optional<QString> errorMessage() const { return m_error; }
    // What the failure was: Unreachable (no answer) or Error (refused); Ok while there is none.
    ServiceStatus failure() const { return m_failure; }
    QString draft() const { return m_draft; }
    QString storedToken() const;
    bool showToken() const { return m_showToken; }
    bool helpOpen() const { return m_helpOpen; }

    void setDraft(const QString& draft);
    void setShowToken(bool show);
    void setHelpOpen(bool open);
    void resetToken();
    // The selected provider's Workspace ID (a team id for Vercel): kept in local storage, not a secret.
    QString workspaceId() const;
    void setWorkspaceId(const QString& id);

    bool canTest() const;
    bool canDelete() const;
    QString mainButtonLabel() const;

    // Both run on after the card goes: the vault and the store get the outcome, the card only while it lives.
    void test();
    void deleteConfiguration();

    bool globalRunning() const { return m_globalRunning; }
    const std::optional<HealthResults>& globalResults() const { return m_globalResults; }
    void runGlobalHealthTest();
    FooterSummary footer() const;

signals:
    void changed();

private:
    bool stillShowing(quint64 generation) const { return generation == m_generation; }

    QMap<QString, QUrl> m_apiBases;
    AppStore& m_store;
    VaultService& m_vault;
    RequestWithBackoff& m_request;
    LocalStorage& m_storage;

    ProviderKey m_selected; // the first provider at first
    quint64 m_generation = 0; // bumped whenever the card starts afresh
    CardStatus m_status = CardStatus::Idle;
    bool m_saving = false;
    bool m_deleting = false;
    std::optional<QString> m_error;
    ServiceStatus m_failure = ServiceStatus::Ok;
    QString m_draft;
    bool m_showToken = false;
    bool m_helpOpen = false;

    bool m_globalRunning = false;
    std::optional<HealthResults> m_globalResults;
    AbortSignal* m_globalStop = new AbortSignal(this);
};

} // namespace corvane
