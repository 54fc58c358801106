// The demo account on every provider: answers requests as the providers' APIs would, from the example data, and
// moves with the clock (deployments queue, build and finish, a Render service is suspended by billing, an e-mail
// bounces, a Koyeb service degrades and recovers, a health address goes down for a while) and with the actions
// (redeploy, cancel, suspend, resume, pause, create, delete). Seeded: the same seed and start give the same account at
// the same times.
#pragma once

#include "core/scheduler.h"
#include "host/net/transport.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace corvane {

class Clock;
class SecretBackend;

class LocalStorage;

// The demo's tokens: placeholders held in memory, one for every provider.
std::unique_ptr<SecretBackend> demoSecrets(const QString& productName);

// Where the program keeps what it stores and its tokens: the person's own (made only when asked for), or, in
// demo mode, memory that starts past the welcome and holds the placeholder tokens.
struct Profile {
    std::unique_ptr<LocalStorage> storage;
    std::unique_ptr<SecretBackend> secrets;
};
Profile chooseProfile(bool demo, const QString& productName, const std::function<std::unique_ptr<LocalStorage>()>& ownStorage,
                      const std::function<std::unique_ptr<SecretBackend>()>& ownSecrets);

class DemoSimulator {
public:
    DemoSimulator(quint32 seed, qint64 startMs);

    HttpResponse answer(const HttpRequest& request, qint64 nowMs);
    // The hosts the demo account lives on: the five providers' APIs and the example nodes' health addresses.
    static bool owns(const QUrl& url);
    // How long the answer takes: steady per host, a few tens of milliseconds to a little over a second.
    qint64 delayFor(const HttpRequest& request) const;

    // A build the account runs: queued, then building, then done or failed, unless cancelled first.
    struct Build {
        QString id;
        QString owner; // the Vercel project, or the Render or Koyeb service
        qint64 createdMs = 0;
        bool fails = false;
        std::optional<qint64> canceledMs;
    };
    enum class Phase { Queued, Building, Done, Failed, Canceled };
    static Phase phaseOf(const Build& build, qint64 nowMs);

    // The Vercel deployments made since the start, oldest first, and the state each shows at a time.
    const QList<Build>& vercelDeployments(qint64 nowMs);
    static QString vercelState(const Build& deployment, qint64 nowMs);
    bool renderSuspendedByBilling(qint64 nowMs) const;
    QString koyebApiStatus(qint64 nowMs) const;
    bool healthAddressDown(const QString& host, qint64 nowMs) const;

    // The health address of an example node, answered by the simulator.
    static QString healthAddress(const QString& name);
    // A big account, for measuring: every list of the answer (a bare array, or an array member of an object) made
    // `length` items long with copies of its first item under new ids and names. A read past the first page (a
    // `cursor`, `offset`, `after` or `until` in the address) finds nothing more.
    static HttpResponse lengthened(const HttpResponse& answer, const QUrl& url, int length);
    static constexpr qint64 kQueuedMs = 20000;
    static constexpr qint64 kBuildMs = 100000;

private:
    quint32 draw(quint32 a, quint32 b = 0) const;
    void advanceTo(qint64 nowMs);
    HttpResponse vercel(const HttpRequest& request, qint64 nowMs);
    HttpResponse render(const HttpRequest& request, qint64 nowMs);
    HttpResponse koyeb(const HttpRequest& request, qint64 nowMs);
    HttpResponse resend(const HttpRequest& request, qint64 nowMs);

    // What the actions added to a list (newest first, as the list holds its entries) and took from it, keyed by the
    // list's host and path.
    struct ListChanges {
        QJsonArray added;
        QSet<QString> removed;
    };
    QJsonArray withChanges(const QString& list, const QJsonArray& entries, const QString& wrap = {}) const;
    QJsonObject added(const QString& list, const QString& id, const QString& wrap = {}) const;
    void add(const QString& list, const QJsonObject& entry);
    bool remove(const QString& list, const QString& id, const QJsonArray& entries);
    QString newId(const char* prefix);

    quint32 m_seed;
    qint64 m_start;
    QList<Build> m_deployments;
    qint64 m_nextDeploymentMs;
    QSet<QString> m_renderSuspended; // by the user, through the actions
    QSet<QString> m_renderResumed;   // resumed after billing suspended them
    QSet<QString> m_koyebPaused;
    QHash<QString, ListChanges> m_lists;
    QList<Build> m_renderDeploys;
    QList<Build> m_koyebDeployments;
    QSet<QString> m_canceledExamples; // example builds cancelled through the actions
    int m_created = 0;
};

// The simulator behind the transport seam: what the demo account owns goes to it. Any other address (a health
// address the person typed) goes to `outside`, made on first use, so it is probed for real; without one it is
// refused, saying why, and never answered by the simulator.
class DemoTransport final : public Transport {
public:
    DemoTransport(DemoSimulator& simulator, Scheduler& scheduler, const Clock& clock,
                  std::function<Transport*()> outside = {});
    QCoro::Task<Result<HttpResponse>> send(HttpRequest request, QPointer<AbortSignal> abort) override;
    // A runtime log stays open and gains a line every few seconds until its reader leaves, as the service's does.
    QCoro::Task<Result<HttpResponse>> stream(HttpRequest request, ChunkSink sink, QPointer<AbortSignal> abort) override;

    static QString refusedText();
    // Every list answered holds `length` items (0: as the account has them), made off the window's thread.
    void setListLength(int length) { m_listLength = length; }

private:
    DemoSimulator& m_simulator;
    Scheduler& m_scheduler;
    const Clock& m_clock;
    std::function<Transport*()> m_outside;
    int m_listLength = 0;
};

} // namespace corvane
