/*
 * Collects one status report: load the tokens, read the providers through a feed while probing the
 * workflow nodes, and finish when both have settled or the deadline passes. StatusReader moves
 * forward by callbacks: start() leads to tokensLoaded(), and from there each feed change and the
 * probe result call check(), which calls finish() once nothing is pending. The deadline calls
 * finish() directly, so that method has to cope with whatever part is still absent.
 */
#include "statusread.h"

#include "core/startup.h"
#include "host/settings.h"
#include "monitoring/feedsources.h"
#include "runtime.h"
#include "topology/healthpolling.h"

namespace corvane {

QCoro::Task<ProbedOutages> probeWorkflows(HttpGateway& gateway, Scheduler& scheduler, const Clock& clock,
                                          QList<Workflow> workflows, QList<QUrl> providerHosts)
{
    QList<ProbeTarget> targets;
    // Runs parallel to `targets`: entry i names the node behind target i, so both are appended
    // together. The pointers lead into `workflows`, which is taken by value so that it lives in
    // the coroutine across the wait; it must not be modified after this.
    QList<std::pair<const Workflow*, const WorkflowNode*>> probed;
    for (const Workflow& w : workflows)
        for (const WorkflowNode& n : w.nodes)
            if (n.healthEndpoint && !n.healthEndpoint->trimmed().isEmpty()) {
                targets.append({n.healthEndpoint->trimmed(), probeOrigin(n)});
                probed.append({&w, &n});
            }
    ProbedOutages result;
    if (targets.isEmpty())
        co_return result;
    const PassAnswers answers = co_await probePass(gateway, scheduler, clock, targets, providerHosts);
    // With no provider host reachable either, failed probes say nothing about the nodes, so none
    // is listed as an outage.
    if (!answers.hostsReachable) {
        result.offline = true;
        co_return result;
    }
    for (qsizetype i = 0; i < probed.size() && i < answers.probes.size(); ++i) {
        const auto [workflow, node] = probed[i];
        const ProbeAnswer& answer = answers.probes[i];
        // A rule that does not parse falls back to the default rule instead of counting as an
        // outage by itself.
        const ExpectedStatus expected = parseExpectedStatus(node->expectedStatus).value_or(ExpectedStatus{});
        if (answer.latencyMs == kFailedProbe || !statusAccepted(expected, answer.status))
            result.outages.append({workflow->name, node->label.isEmpty() ? node->resourceName : node->label});
    }
    co_return result;
}

StatusReader::StatusReader(Runtime& runtime, qint64 deadlineMs, QObject* parent)
    : QObject(parent)
    , m_runtime(runtime)
    , m_deadlineMs(deadlineMs)
{
}

StatusReader::~StatusReader() = default;

void StatusReader::start()
{
    // Scheduled before anything is awaited, so a credential store that never answers still ends in
    // a report.
    m_deadline = m_runtime.context.scheduler.schedule(m_deadlineMs, [this] { finish(); });
    const QMap<ProviderKey, QString> workspaces = loadWorkspaceIds(m_runtime.context.storage, m_runtime.store.providerKeys());
    for (auto it = workspaces.cbegin(); it != workspaces.cend(); ++it)
        m_runtime.store.setWorkspaceId(it.key(), it.value());
    QCoro::connect(loadTokens(m_runtime.vault, m_runtime.store.providerKeys()), this, [this](TokenMap tokens) {
        // The tokens must be in the store before tokensLoaded() builds the feed over it.
        m_runtime.store.setTokens(std::move(tokens));
        tokensLoaded();
    });
}

void StatusReader::tokensLoaded()
{
    m_feed = std::make_unique<FeedSources>(m_runtime.queries, m_runtime.store, m_runtime.feedModules(false));
    connect(m_feed.get(), &FeedSources::changed, this, &StatusReader::check);
    // All configured addresses, with or without a token, unlike the runtime's own pollers.
    QList<QUrl> hosts = m_runtime.context.settings.apiBaseUrls.values();
    QCoro::connect(probeWorkflows(m_runtime.gateway, m_runtime.context.scheduler, m_runtime.context.clock,
                                  m_runtime.workflows.workflows(), std::move(hosts)),
                   this, [this](ProbedOutages probed) {
                       m_probed = std::move(probed);
                       check();
                   });
    check();
}

void StatusReader::check()
{
    if (!m_feed || !m_probed)
        return;
    for (const ProviderKey& key : m_feed->cardKeys()) {
        const SourceStatus s = m_feed->status(key);
        // A source that already has data but is fetching again also holds the report back, so it
        // does not show the older answer.
        if (s.state == SourceState::Loading || s.fetching)
            return;
    }
    finish();
}

void StatusReader::finish()
{
    // The deadline, a feed change and the probe result can each get here; only the first one sends
    // the report.
    if (m_done)
        return;
    m_done = true;
    m_deadline.cancel();
    QList<ProviderStatusLine> lines;
    if (m_feed) {
        lines = statusLines(*m_feed);
    } else {
        // The credential store never answered: every provider is unknown, none "not configured".
        const SourceStatus unread{SourceState::Error, QStringLiteral("sin acceso al almacén de credenciales")};
        for (const ProviderKey& key : monitoredKeys(m_runtime.store.providers(), m_runtime.feedModules(false)))
            lines.append(statusLine(key, unread, m_runtime.module(key)->statusPart(nullptr)));
    }
    const ProbedOutages probed = m_probed.value_or(ProbedOutages{});
    emit finished(statusReport(std::move(lines), probed.outages, probed.offline));
}

} // namespace corvane
