/*
 * Decides when a node counts as down, slow or recovered, and words the notices and silences that
 * go with it. `OutageTracker::pass` does this in two stages: it first updates the counters of the
 * probed nodes, then, with the full set of down nodes known, holds back outages explained by
 * another node. Its state lasts between calls, so it must be given each pass once and in order.
 * The other functions are stateless and parse, check or format the rules.
 */
#include "outages.h"

#include "core/timetext.h"

#include <QDateTime>
#include <QRegularExpression>

namespace corvane {

std::optional<ExpectedStatus> parseExpectedStatus(const QString& text)
{
    const QString t = text.trimmed().toLower();
    if (t == u"any")
        return ExpectedStatus{};
    if (t == u"2xx")
        return ExpectedStatus{ExpectedStatus::Kind::Success, {}};
    if (t == u"2xx-3xx")
        return ExpectedStatus{ExpectedStatus::Kind::SuccessOrRedirect, {}};
    ExpectedStatus codes{ExpectedStatus::Kind::Codes, {}};
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    for (const QString& part : t.split(separators, Qt::SkipEmptyParts)) {
        bool ok = false;
        const int code = part.toInt(&ok);
        // The length test turns away forms that `toInt` would accept, such as "+200" and "0200".
        if (!ok || code < 100 || code > 599 || part.size() != 3)
            return std::nullopt;
        if (!codes.codes.contains(code))
            codes.codes.append(code);
    }
    // Blank text, or nothing but separators, is an error here and does not mean "any".
    if (codes.codes.isEmpty())
        return std::nullopt;
    return codes;
}

// Without a status only `Any` accepts; the other kinds treat it as a failure.
bool statusAccepted(const ExpectedStatus& expected, std::optional<int> status)
{
    switch (expected.kind) {
    case ExpectedStatus::Kind::Any: return true;
    case ExpectedStatus::Kind::Success: return status && *status >= 200 && *status < 300;
    case ExpectedStatus::Kind::SuccessOrRedirect: return status && *status >= 200 && *status < 400;
    case ExpectedStatus::Kind::Codes: return status && expected.codes.contains(*status);
    }
    return true;
}

QString passesProblem(qint64 passes)
{
    if (passes < 1 || passes > kMaxPassThreshold)
        return QStringLiteral("Las pasadas deben estar entre 1 y %1").arg(kMaxPassThreshold);
    return {};
}

QString latencyProblem(qint64 ms)
{
    if (ms < 1 || ms > 60000)
        return QStringLiteral("El umbral de latencia debe estar entre 1 y 60000 ms");
    return {};
}

QString expectedStatusProblem(const QString& text)
{
    if (parseExpectedStatus(text))
        return {};
    return QStringLiteral("Estado esperado: any, 2xx, 2xx-3xx o códigos entre 100 y 599 (200, 204)");
}

// Returns the first problem found, and checks the latency only when a threshold is set.
QString rulesProblem(const AlertRules& rules)
{
    QString problem = passesProblem(rules.failuresToDown);
    if (problem.isEmpty())
        problem = passesProblem(rules.passesToRecover);
    if (problem.isEmpty() && rules.slowAboveMs)
        problem = latencyProblem(*rules.slowAboveMs);
    return problem;
}

bool offlinePass(const QList<ProbeOutcome>& probes, bool providerHostsReachable)
{
    // With no probes there is no evidence of a dead network, so the pass is not offline.
    if (providerHostsReachable || probes.isEmpty())
        return false;
    for (const ProbeOutcome& p : probes)
        if (p.latencyMs >= 0)
            return false;
    return true;
}

PassVerdict OutageTracker::pass(const QStringList& nodes, const QList<GraphEdge>& edges, const QList<ProbeOutcome>& probes,
                                const std::function<AlertRules(const QString&)>& rulesFor, const QSet<QString>& silenced,
                                qint64 nowMs)
{
    PassVerdict verdict;
    QList<OutageNotice> started;
    QList<OutageNotice> others;
    for (const ProbeOutcome& p : probes) {
        const AlertRules rules = rulesFor(p.nodeId);
        NodeState& s = m_nodes[p.nodeId];
        const bool failed = p.latencyMs < 0 || !statusAccepted(rules.expected, p.status);
        // Each result resets the opposite counter, so both count consecutive passes: fail, fail,
        // good, fail leaves `failures` at 1.
        s.failures = failed ? s.failures + 1 : 0;
        s.goods = failed ? 0 : s.goods + 1;
        const bool slowNow = !failed && rules.slowAboveMs && p.latencyMs > *rules.slowAboveMs;
        s.slow = slowNow ? s.slow + 1 : 0;
        // With `failuresToDown` at 2, the second failure in a row brings the node down, and the
        // outage is timed from that pass, not from the first failure.
        if (!s.down && s.failures >= rules.failuresToDown) {
            s.down = true;
            s.downTold = false;
            s.downSince = nowMs;
        } else if (s.down && s.goods >= rules.passesToRecover) {
            s.down = false;
            // An outage that was told ends with its own notice, whether or not it was repeated meanwhile.
            if (s.downTold && !silenced.contains(p.nodeId))
                others.append({OutageNotice::Kind::Recovered, p.nodeId, nowMs - s.downSince});
        }
        // Only a candidate at this point. An outage that stays untold comes back on each pass, so
        // it is announced later if its silence ends or its root recovers while it lasts.
        if (s.down && (rules.everyPass || !s.downTold))
            started.append({OutageNotice::Kind::Down, p.nodeId, 0});
        // One pass that is not slow ends the episode, so the next one is told anew. While
        // silenced, `slowTold` stays false and the notice can follow once the silence is over.
        if (s.slow == 0)
            s.slowTold = false;
        else if (s.slow >= rules.failuresToDown && (rules.everyPass || !s.slowTold) && !silenced.contains(p.nodeId)) {
            others.append({OutageNotice::Kind::Slow, p.nodeId, 0});
            s.slowTold = true;
        }
    }
    // Taken from the whole state, not just this pass's probes, so a node that was not probed
    // remains down. Nodes no longer in the graph are left out.
    QSet<QString> down;
    for (auto it = m_nodes.cbegin(); it != m_nodes.cend(); ++it)
        if (it.value().down && nodes.contains(it.key()))
            down.insert(it.key());
    for (const ProbeOutcome& p : probes)
        verdict.down.insert(p.nodeId, m_nodes.value(p.nodeId).down);
    verdict.affectedBy = affectedRoots(nodes, edges, down);
    for (const OutageNotice& n : started) {
        const bool explained = rulesFor(n.nodeId).rootCauseOnly && verdict.affectedBy.contains(n.nodeId);
        if (explained || silenced.contains(n.nodeId))
            continue;
        // Set only when the notice really goes out; the recovery above relies on it to stay quiet
        // about an outage nobody was told of.
        m_nodes[n.nodeId].downTold = true;
        verdict.notices.append(n);
    }
    // New outages come first, followed by recoveries and slowness in probe order.
    verdict.notices += others;
    return verdict;
}

QString outageText(const OutageNotice& notice, const QString& nodeName)
{
    switch (notice.kind) {
    case OutageNotice::Kind::Down: return nodeName + QStringLiteral(" está caído");
    case OutageNotice::Kind::Slow: return nodeName + QStringLiteral(" va lento");
    case OutageNotice::Kind::Recovered: {
        // Rounded up to whole minutes: 1 ms gives 1 min, 90000 ms gives 2 min, and 3900000 ms
        // gives 65, shown as "1 h 5 min".
        const qint64 minutes = (notice.outageMs + 59999) / 60000;
        const QString span = minutes < 60 ? QString(QString::number(minutes) + QStringLiteral(" min"))
                                          : QString(QString::number(minutes / 60) + QStringLiteral(" h ") +
                                                    QString::number(minutes % 60) + QStringLiteral(" min"));
        return nodeName + QStringLiteral(" se ha recuperado (") + span + QStringLiteral(")");
    }
    }
    return nodeName;
}

Silence silenceFor(SilenceChoice choice, qint64 nowMs)
{
    switch (choice) {
    case SilenceChoice::Off: return {};
    case SilenceChoice::OneHour: return {true, isoUtcMs(nowMs + 3600000)};
    case SilenceChoice::UntilTomorrow: {
        // Local time, so "tomorrow" is the next calendar day at 08:00: about 8 hours away at
        // 23:50, but nearly 32 at 00:10.
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(nowMs);
        const QDateTime morning(now.date().addDays(1), QTime(8, 0));
        return {true, isoUtcMs(morning.toMSecsSinceEpoch())};
    }
    // On with no end time, which `silenceText` words as lasting until it is switched back on.
    case SilenceChoice::UntilReactivated: return {true, std::nullopt};
    }
    return {};
}

QString silenceText(const Silence& silence, qint64 nowMs)
{
    if (!silenceActive(silence, nowMs))
        return {};
    if (!silence.until)
        return QStringLiteral("Silenciado hasta que lo reactives");
    // The end is stored as UTC text and converted to local time only for display.
    const QDateTime until = QDateTime::fromString(*silence.until, Qt::ISODateWithMs).toLocalTime();
    return QStringLiteral("Silenciado hasta ") + until.toString(QStringLiteral("dd/MM HH:mm"));
}

} // namespace corvane
