// What a provider's module tells monitoring about its own lists: its feed events, its dashboard card with its
// today's count and alert, its share of the traffic and the totals, its lines of the status report, its metrics
// and what its channel mail says. Each is a plain value made from the module's lists as they stand, so the
// feed, the dashboard, `corvane status` and the metrics compose them in the modules' order without knowing any
// provider.
#pragma once

#include "core/cardface.h"
#include "host/result.h"
#include "core/figures.h"
#include "core/providerkey.h"

#include <QByteArray>
#include <QtGui/qrgb.h>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace corvane {

struct QueryState;

enum class SourceState { NotConfigured, Loading, Error, Ready };

struct SourceStatus {
    SourceState state = SourceState::NotConfigured;
    QString error;          // the query's failure text while it is failed
    qint64 updatedAt = 0;   // last successful answer, 0 for none
    bool fetching = false;
    std::optional<Error> failure; // the failure itself (its status says whether the token was refused)
    bool partial = false;         // the list held is a part: the service holds more than was read
    QString refusedHint;          // what to check when the provider refused the token
    bool operator==(const SourceStatus&) const = default;
};

struct FeedEvent {
    QString id;
    QString timestamp; // date-time text
    ProviderKey source{QString()};
    QString severity; // "info", "warning", "error"
    QString title;
    QString description;
    // Worth a desktop notification when new: a failure, or a service stopped by its provider's billing.
    bool urgent = false;
    // A condition that lasts until the lists show it ended (a suspension, an unhealthy state), not a happening.
    bool lasting = false;
    bool operator==(const FeedEvent&) const = default;
};

// A module's lists at one moment, as monitoring hands them over.
struct MonitorInput {
    const QueryState* list = nullptr; // its dashboard list, null before any answer
    const QueryState* day = nullptr;  // its own figures for today, null where none has answered
    SourceStatus status;
    qint64 now = 0;
    qint64 midnight = 0; // the start of today in local time
    bool configured() const { return status.state != SourceState::NotConfigured; }
    // A figure is known once its list (or the provider's own count) has been read: before that it is "—".
    bool read() const { return day || status.updatedAt > 0 || status.state == SourceState::Ready; }
};

// The feed: which records make an event, ordered before any text is built, so that only the 50 that stay get
// their texts.
inline constexpr qint64 kUnreadableInstant = std::numeric_limits<qint64>::min(); // sorts after every readable one
struct FeedCandidate {
    qint64 instant = kUnreadableInstant;
    int index = 0; // the record's place in the module's list
    int rule = 0;  // the module's own kind of event
};
struct FeedPart {
    std::vector<FeedCandidate> candidates; // in the list's order
    std::function<FeedEvent(const FeedCandidate&)> event;
};
// The candidates `ruleOf` finds in `list`, each at its `instantOf`, and their events as `make` writes them.
template <class T, class Rule, class At, class Make>
FeedPart feedPartOf(const QList<T>& list, Rule ruleOf, At instantOf, Make make)
{
    FeedPart part;
    for (qsizetype i = 0; i < list.size(); ++i)
        if (const std::optional<int> rule = ruleOf(list.at(i)))
            part.candidates.push_back({instantOf(list.at(i)).ms.value_or(kUnreadableInstant), int(i), *rule});
    part.event = [list, make](const FeedCandidate& c) { return make(c.rule, list.at(c.index)); };
    return part;
}

// What the card draws under its texts: the day bars (Vercel's), the share of services running (Render's).
struct CardBars {
    QList<int> heights; // percentages of the largest, oldest first
    QList<int> counts;
    QString one;  // "deployment"
    QString many; // "deployments"
    QRgb colour = 0;
    bool operator==(const CardBars&) const = default;
};
struct CardShare {
    int part = 0;
    int whole = 0;
    CardState state = CardState::Idle; // error and warn tint it as such
    QRgb colour = 0;                   // its fill otherwise
    bool operator==(const CardShare&) const = default;
};
enum class CardVisual { None, Bars, Share };

// The alert banner's candidate; the lowest rank among the modules is shown.
struct AlertCandidate {
    int rank = 0;
    QString message;
    QString detail;
    QString view;
    bool operator==(const AlertCandidate&) const = default;
};

// One of the traffic panel's totals as a module adds to it; `unknown`: the whole total reads "—".
struct TotalShare {
    qint64 value = 0;
    bool unknown = false;
    bool lowerBound = false;
    bool operator==(const TotalShare&) const = default;
};
enum class Total { ActiveDeployments, TotalServices, EmailsToday }; // "Deployments activos", "Servicios totales", "Emails hoy"
inline constexpr int kTotals = 3;

struct DashboardPart {
    CardFace face; // today's count already in its headline
    CardVisual visual = CardVisual::None;
    CardBars bars;
    CardShare share;
    // Today's figure as every view shows it, and how the tray's line says it (" deployments hoy"); none: the
    // module has no figure of the day.
    std::optional<Count> today;
    QString todayUnit;
    std::optional<AlertCandidate> alert;
    QList<qint64> traffic; // the instants its day bars count (deployments, e-mails)
    std::optional<TotalShare> totals[kTotals];
};

// Its line of `corvane status` once its list has answered: what is down. A member left out is not told at all
// (neither in the text nor in the JSON).
struct StatusPart {
    std::optional<QStringList> failedDeployments; // projects whose newest deployment failed
    std::optional<QStringList> suspendedServices; // suspended other than by the user alone, unhealthy
    QString servicesWord;                          // "suspendido", "degradado"
    bool operator==(const StatusPart&) const = default;
};

// The names of the records of `list` that `pred` picks, in the list's order.
template <class T, class Pred> QStringList namesWhere(const QList<T>& list, Pred pred)
{
    QStringList names;
    for (const T& item : list)
        if (pred(item))
            names.append(item.name);
    return names;
}

// Prometheus families of its own lists; `place` orders them among the modules' (the program's order, not the
// modules').
struct MetricSample {
    QList<std::pair<QByteArray, QString>> labels;
    double value = 0;
};
struct MetricFamily {
    QByteArray name;
    QByteArray type; // "gauge"
    QByteArray help;
    QList<MetricSample> samples;
};
struct MetricsPart {
    int place = 0;
    QList<MetricFamily> families;
};
// One gauge sample per state `stateOf` gives, counted over `list` ("unknown" for an empty state), states sorted.
template <class T, class StateOf>
MetricFamily countedByState(QByteArray name, QByteArray help, const QList<T>& list, StateOf stateOf)
{
    std::map<QString, int> counts;
    for (const T& item : list) {
        const QString state = stateOf(item);
        ++counts[state.isEmpty() ? QStringLiteral("unknown") : state];
    }
    MetricFamily f{std::move(name), "gauge", std::move(help), {}};
    for (const auto& [state, n] : counts)
        f.samples.append({{{"state", state}}, double(n)});
    return f;
}

// What a feed event's channel mail says beyond its title: what kind of alert, the resource and a link to the
// provider's own dashboard. Never a description, which may quote an e-mail.
// A link from a provider's answer, passed on only when it is a plain https address; else `fallback`.
QString httpsOr(const QString& link, const QString& fallback);

struct ChannelMail {
    enum class Kind { ProviderError, Suspension, Bounce };
    Kind kind = Kind::ProviderError;
    QString resource;
    QString link;
    bool operator==(const ChannelMail&) const = default;
};

// What ends a lasting event the list no longer shows (a service running again): the id it ends and its texts.
struct FeedRecovery {
    QString id;
    QString title;
    QString description;
    bool operator==(const FeedRecovery&) const = default;
};

} // namespace corvane
