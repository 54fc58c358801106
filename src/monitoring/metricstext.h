// Prometheus metrics: the providers' state, the families the modules give of their lists, the workflows' nodes
// and their probe latencies, in the text exposition format (version 0.0.4). Pure.
#pragma once

#include "feedsources.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>

namespace corvane {

// Upper bounds of the probe latency buckets, in seconds (+Inf follows).
inline constexpr std::array<double, 8> kLatencyBucketsS = {0.05, 0.1, 0.25, 0.5, 1, 1.5, 2.5, 5};

// Every probe answer seen since the start, per node: cumulative, as a Prometheus histogram must be.
inline constexpr qint64 kNoAnswer = -1;

struct LatencyHistogram {
    std::array<quint64, kLatencyBucketsS.size()> buckets{}; // answers at or below each bound
    quint64 count = 0;
    double sumS = 0;
    quint64 failures = 0; // probes without an answer (not in the histogram)
    void observe(qint64 latencyMs);
    bool operator==(const LatencyHistogram&) const = default;
};

struct NodeMetrics {
    QString workflow;
    QString node;
    QString health; // "healthy", "degraded", "unhealthy", "unknown"
    LatencyHistogram latency;
};

struct MetricsInputs {
    QList<std::pair<ProviderKey, SourceStatus>> statuses; // the monitored providers, in the modules' order
    QList<MetricsPart> parts;                             // the families the modules give of their lists
    QList<NodeMetrics> nodes;
};
// The statuses and the modules' families of what the sources hold now.
MetricsInputs metricsInputs(const FeedSources& sources, qint64 now);

// The whole exposition; label values escaped, every family with its HELP and TYPE.
QByteArray metricsText(const MetricsInputs& inputs);

} // namespace corvane
