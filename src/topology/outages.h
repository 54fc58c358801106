// What a health pass means for alerts: consecutive failures before a node is down and good passes before it is
// up again, slowness held for as many passes, root causes only, one alert per outage with its recovery, silenced
// nodes, and passes that say only that our own network is gone. Pure: the poller feeds it each pass's results.
#pragma once

#include "rootcause.h"
#include "workflow.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace corvane {

// Which answers count as up; the default takes any answer, as a probe always did.
struct ExpectedStatus {
    enum class Kind { Any, Success, SuccessOrRedirect, Codes };
    Kind kind = Kind::Any;
    QList<int> codes; // Kind::Codes
    bool operator==(const ExpectedStatus&) const = default;
};
// The saved text: "any", "2xx", "2xx-3xx", or status codes separated by commas or spaces ("200, 204"); none for
// anything else.
std::optional<ExpectedStatus> parseExpectedStatus(const QString& text);
bool statusAccepted(const ExpectedStatus& expected, std::optional<int> status);

struct AlertRules {
    int failuresToDown = 1; // consecutive failed passes before a node is down
    int passesToRecover = 1; // consecutive good passes before it is up again
    bool rootCauseOnly = true;
    bool everyPass = true;  // false: one alert per outage; either way one more when it ends
    std::optional<qint64> slowAboveMs; // a latency above this, held as long as a failure, is "lento"
    ExpectedStatus expected;
    bool operator==(const AlertRules&) const = default;
};
// Empty when the rules can be used; else what is wrong, as the panels say it.
QString rulesProblem(const AlertRules& rules);
// The same checks, one value at a time, for the panels' fields.
QString passesProblem(qint64 passes);
QString latencyProblem(qint64 ms);
QString expectedStatusProblem(const QString& text);

struct ProbeOutcome {
    QString nodeId;
    qint64 latencyMs = -1; // negative: no answer
    std::optional<int> status;
};

// Every probe failed and so did the check of the providers' hosts: the pass says nothing about the nodes.
bool offlinePass(const QList<ProbeOutcome>& probes, bool providerHostsReachable);

struct OutageNotice {
    enum class Kind { Down, Slow, Recovered };
    Kind kind = Kind::Down;
    QString nodeId;
    qint64 outageMs = 0; // Recovered: how long it was down
    bool operator==(const OutageNotice&) const = default;
};

struct PassVerdict {
    QHash<QString, bool> down;             // each probed node: down after this pass
    QHash<QString, QString> affectedBy;    // down nodes an upstream outage explains
    QList<OutageNotice> notices;           // what to raise, in node order
};

class OutageTracker {
public:
    // `rulesFor`: the rules in force for a node (the workflow's, or the node's own where set); `silenced`: nodes
    // that raise nothing now. Nodes absent from `probes` keep their state.
    PassVerdict pass(const QStringList& nodes, const QList<GraphEdge>& edges, const QList<ProbeOutcome>& probes,
                     const std::function<AlertRules(const QString&)>& rulesFor, const QSet<QString>& silenced,
                     qint64 nowMs);
    // Forgets a node (removed from the workflow).
    void forget(const QString& nodeId) { m_nodes.remove(nodeId); }

private:
    struct NodeState {
        int failures = 0;
        int goods = 0;
        int slow = 0;
        bool down = false;
        bool slowTold = false;
        bool downTold = false;
        qint64 downSince = 0;
    };
    QHash<QString, NodeState> m_nodes;
};

QString outageText(const OutageNotice& notice, const QString& nodeName);

// The silences the panels offer, as "silenciar 1 h / hasta mañana / hasta que lo reactive" say.
enum class SilenceChoice { Off, OneHour, UntilTomorrow, UntilReactivated };
// "Hasta mañana" ends at 08:00 local time on the next day.
Silence silenceFor(SilenceChoice choice, qint64 nowMs);
// "Silenciado hasta 16/12 08:00", "Silenciado hasta que lo reactives", or empty when not silenced now.
QString silenceText(const Silence& silence, qint64 nowMs); // "api está caído", "api se ha recuperado (5 min)"

} // namespace corvane
