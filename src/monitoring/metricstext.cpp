/*
 * Renders provider states, the modules' own families and workflow node figures as Prometheus text.
 * metricsInputs() gathers statuses and module parts from the sources and leaves the nodes for the
 * caller to fill in; metricsText() writes it all through Exposition, which appends to one buffer
 * in call order. Samples must follow their family's header, so the loops run family by family and
 * not provider by provider. LatencyHistogram::observe() keeps its buckets cumulative, so they are
 * printed as they stand.
 */
#include "metricstext.h"

#include <algorithm>

namespace corvane {

namespace {

QByteArray escaped(const QString& value)
{
    QByteArray out;
    // Works on UTF-8 bytes: those of a multi-byte character are all above the ASCII range, so none
    // is mistaken for a backslash, quote or line feed.
    for (const char c : value.toUtf8()) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '"')
            out += "\\\"";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

QByteArray number(double v)
{
    // Whole values are written as integers, since ten significant digits would cut a larger count:
    // 12345678901 would lose its last digit.
    if (v == double(qint64(v)))
        return QByteArray::number(qint64(v));
    return QByteArray::number(v, 'g', 10);
}

class Exposition {
public:
    void family(const char* name, const char* type, const char* help)
    {
        m_out += QByteArray("# HELP ") + name + ' ' + help + "\n# TYPE " + name + ' ' + type + '\n';
    }
    // The name is not checked against the last family(); the caller must pass that family's name,
    // or for a histogram the name with its _bucket, _sum or _count suffix.
    void sample(const QByteArray& name, const QList<std::pair<QByteArray, QString>>& labels, double value)
    {
        m_out += name;
        if (!labels.isEmpty()) {
            m_out += '{';
            for (qsizetype i = 0; i < labels.size(); ++i)
                m_out += (i ? "," : "") + labels[i].first + "=\"" + escaped(labels[i].second) + '"';
            m_out += '}';
        }
        m_out += ' ' + number(value) + '\n';
    }
    // Moves the buffer out, so it is the last call on an Exposition.
    QByteArray take() { return std::move(m_out); }

private:
    QByteArray m_out;
};

} // namespace

void LatencyHistogram::observe(qint64 latencyMs)
{
    // A probe without an answer raises only the failures, so it distorts neither the count nor the
    // sum.
    if (latencyMs < 0 || latencyMs == kNoAnswer) {
        ++failures;
        return;
    }
    const double s = double(latencyMs) / 1000.0;
    // There is no break, as each bucket also counts the faster answers: 300 ms is 0.3 s and raises
    // the bounds 0.5, 1, 1.5, 2.5 and 5. An answer of 6 s raises none and shows only in the count,
    // which serves as the +Inf bucket.
    for (size_t i = 0; i < kLatencyBucketsS.size(); ++i)
        if (s <= kLatencyBucketsS[i])
            ++buckets[i];
    ++count;
    sumS += s;
}

MetricsInputs metricsInputs(const FeedSources& sources, qint64 now)
{
    MetricsInputs in;
    for (const ProviderKey& key : sources.cardKeys()) {
        const MonitorInput input = sources.input(key, now);
        in.statuses.append({key, input.status});
        if (std::optional<MetricsPart> part = sources.module(key)->metricsPart(input))
            in.parts.append(std::move(*part));
    }
    return in;
}

QByteArray metricsText(const MetricsInputs& in)
{
    Exposition e;
    e.family("corvane_provider_configured", "gauge", "1 when the provider has a token.");
    for (const auto& [key, s] : in.statuses)
        e.sample("corvane_provider_configured", {{"provider", providerKeyName(key)}}, s.state == SourceState::NotConfigured ? 0 : 1);
    // A provider without a token gets no sample here, so its absence does not read as an outage;
    // one still loading reads 0.
    e.family("corvane_provider_up", "gauge", "1 when the provider's last read succeeded.");
    for (const auto& [key, s] : in.statuses)
        if (s.state != SourceState::NotConfigured)
            e.sample("corvane_provider_up", {{"provider", providerKeyName(key)}}, s.state == SourceState::Ready ? 1 : 0);
    // A provider that now fails but answered before keeps its sample, so the age of its data can
    // be told. A time of 0 means no answer yet and is left out, as it would read as 1970.
    e.family("corvane_provider_last_success_timestamp_seconds", "gauge", "When the provider last answered, in Unix seconds.");
    for (const auto& [key, s] : in.statuses)
        if (s.state != SourceState::NotConfigured && s.updatedAt > 0)
            e.sample("corvane_provider_last_success_timestamp_seconds", {{"provider", providerKeyName(key)}},
                     double(s.updatedAt / 1000));
    // The modules' own families, in the program's order of them.
    QList<MetricsPart> parts = in.parts;
    // Stable, so parts with the same place keep the order of the providers.
    std::stable_sort(parts.begin(), parts.end(), [](const MetricsPart& a, const MetricsPart& b) { return a.place < b.place; });
    // Each part writes its own headers, and the format allows one TYPE per metric name, so two
    // modules must not give a family of the same name.
    for (const MetricsPart& part : parts)
        for (const MetricFamily& f : part.families) {
            e.family(f.name.constData(), f.type.constData(), f.help.constData());
            for (const MetricSample& sample : f.samples)
                e.sample(f.name, sample.labels, sample.value);
        }

    // The value is a constant 1 and the health is in the label, so a change of health ends one
    // series and starts another.
    e.family("corvane_workflow_node_health", "gauge", "1 for the health each workflow node shows now.");
    for (const NodeMetrics& n : in.nodes)
        e.sample("corvane_workflow_node_health", {{"workflow", n.workflow}, {"node", n.node}, {"health", n.health}}, 1);
    e.family("corvane_probe_latency_seconds", "histogram", "Health probe answers, by latency.");
    for (const NodeMetrics& n : in.nodes) {
        // A node not probed yet has no histogram; one with failures alone gets a histogram of
        // zeros.
        if (n.latency.count == 0 && n.latency.failures == 0)
            continue;
        for (size_t i = 0; i < kLatencyBucketsS.size(); ++i)
            e.sample("corvane_probe_latency_seconds_bucket",
                     {{"workflow", n.workflow}, {"node", n.node}, {"le", QString::fromLatin1(number(kLatencyBucketsS[i]))}},
                     double(n.latency.buckets[i]));
        // The format wants the +Inf bucket equal to _count, so both are written from the same
        // field.
        e.sample("corvane_probe_latency_seconds_bucket", {{"workflow", n.workflow}, {"node", n.node}, {"le", QStringLiteral("+Inf")}},
                 double(n.latency.count));
        e.sample("corvane_probe_latency_seconds_sum", {{"workflow", n.workflow}, {"node", n.node}}, n.latency.sumS);
        e.sample("corvane_probe_latency_seconds_count", {{"workflow", n.workflow}, {"node", n.node}}, double(n.latency.count));
    }
    e.family("corvane_probe_failures_total", "counter", "Health probes that got no answer.");
    for (const NodeMetrics& n : in.nodes)
        if (n.latency.count > 0 || n.latency.failures > 0)
            e.sample("corvane_probe_failures_total", {{"workflow", n.workflow}, {"node", n.node}}, double(n.latency.failures));
    return e.take();
}

} // namespace corvane
