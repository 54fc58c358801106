// `corvane status`: the tokens, one read of each provider's list, one probe of every workflow node with a health
// address, then the report. Gives up on what has not answered by the deadline (it counts as "could not tell").
#pragma once

#include "core/scheduler.h"
#include "monitoring/statusreport.h"
#include "topology/workflow.h"

#include <QCoroTask>
#include <QObject>

#include <memory>

namespace corvane {

class Clock;
class FeedSources;
class HttpGateway;
class Runtime;

inline constexpr qint64 kStatusDeadlineMs = 30000;

// The nodes of `workflows` whose probe failed or answered a status their rules do not accept; `offline` when
// every probe failed and so did every provider host.
struct ProbedOutages {
    QList<WorkflowOutage> outages;
    bool offline = false;
};
QCoro::Task<ProbedOutages> probeWorkflows(HttpGateway& gateway, Scheduler& scheduler, const Clock& clock,
                                          QList<Workflow> workflows, QList<QUrl> providerHosts);

class StatusReader final : public QObject {
    Q_OBJECT
public:
    explicit StatusReader(Runtime& runtime, qint64 deadlineMs = kStatusDeadlineMs, QObject* parent = nullptr);
    ~StatusReader() override;

    void start();

signals:
    void finished(const corvane::StatusReport& report);

private:
    void tokensLoaded();
    void check();
    void finish();

    Runtime& m_runtime;
    qint64 m_deadlineMs;
    std::unique_ptr<FeedSources> m_feed;
    ScheduledCall m_deadline;
    std::optional<ProbedOutages> m_probed;
    bool m_done = false;
};

} // namespace corvane
