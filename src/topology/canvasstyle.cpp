/*
 * Turns health, status and connection type keys, together with selection and latency, into the
 * colours, texts and stroke settings of cards and edges. Badges and edge statuses go through
 * toneOfHealth and stateArgb, while tints, labels and fills take theme colours directly. Nothing
 * is kept between calls, so a changed record needs a fresh call. Keys are compared exactly, case
 * included, and an unmatched one ends in each function's fallback.
 */
#include "canvasstyle.h"

#include "core/colours.h"
#include "core/statecolours.h"

#include <cmath>

namespace corvane::canvas {

namespace {
// fromRgb ignores the token's top byte and gives an opaque colour; the opacity comes from `a`
// alone.
QColor rgba(quint32 token, qreal a)
{
    QColor c = QColor::fromRgb(token);
    c.setAlphaF(float(a));
    return c;
}
} // namespace

// The braces fill BadgeStyle by position: label, colour, background, border, glow. Reordering the
// struct's fields would silently swap the colours.
BadgeStyle badgeStyle(const QString& health)
{
    const StateTone tone = toneOfHealth(health);
    const QColor c = QColor::fromRgba(stateArgb(tone));
    const auto tint = [&c](qreal a) {
        QColor t = c;
        t.setAlphaF(float(a));
        return t;
    };
    if (health == u"healthy")
        return {QStringLiteral("HEALTHY"), c, tint(0.1), c, tint(0.3)};
    if (health == u"degraded")
        return {QStringLiteral("DEGRADED"), c, tint(0.1), c, tint(0.25)};
    if (health == u"unhealthy")
        return {QStringLiteral("UNHEALTHY"), c, tint(0.1), c, tint(0.3)};
    if (health == u"loading") {
        // Loading borrows the degraded tone for its text and border instead of the tone looked up
        // for its own key.
        const QColor amber = QColor::fromRgba(stateArgb(StateTone::Degraded));
        return {QStringLiteral("LOADING"), amber, rgba(theme::color::warning, 0.08), amber,
                rgba(theme::color::warning, 0.15)};
    }
    // Our network is gone: the last result is history, drawn in no health colour.
    if (health == u"stale")
        return {QStringLiteral("STALE"), c, tint(0.08), QColor::fromRgb(theme::color::outlineVariant),
                Qt::transparent};
    return {QStringLiteral("UNKNOWN"), c, tint(0.08), QColor::fromRgb(theme::color::outlineVariant),
            Qt::transparent};
}

// Blends each channel by hand: with slate at 0.2 and canvas at 0.1, an unselected card gets 0.2 *
// 0.65 + 0.1 * 0.35 = 0.165. The result carries full alpha.
QColor cardFill(bool selected)
{
    const QColor slate = QColor::fromRgb(theme::color::surface2);
    const QColor canvas = QColor::fromRgb(theme::color::background);
    const qreal a = selected ? 0.85 : 0.65;
    return QColor::fromRgbF(float(slate.redF() * a + canvas.redF() * (1 - a)), float(slate.greenF() * a + canvas.greenF() * (1 - a)),
                            float(slate.blueF() * a + canvas.blueF() * (1 - a)));
}

QColor iconTileFill(const QString& health)
{
    if (health == u"unhealthy") return rgba(theme::color::error, 0.15);
    if (health == u"degraded") return rgba(theme::color::warning, 0.15);
    return rgba(theme::color::primary, 0.08);
}

QColor nodeLabelColour(const QString& health)
{
    return health == u"unhealthy" ? QColor::fromRgb(theme::color::error)
                                  : QColor::fromRgb(theme::color::onSurface);
}

// Later underscores stay: "a_b_c" becomes "A B_C". Without any underscore indexOf gives -1, which
// must not be used as an index.
QString resourceCaption(const QString& resourceType)
{
    QString text = resourceType;
    const qsizetype underscore = text.indexOf(u'_');
    if (underscore >= 0)
        text[underscore] = u' ';
    return text.toUpper();
}

// Both limits are exclusive: 500 still gets the body text colour and 200 the secondary one.
QColor cardLatencyColour(qint64 latencyMs)
{
    if (latencyMs > 500) return QColor::fromRgb(theme::color::warning);
    if (latencyMs > 200) return QColor::fromRgb(theme::color::bodyText);
    return QColor::fromRgb(theme::color::secondary);
}

QString cardLatencyText(qint64 latencyMs) { return QString::number(latencyMs) + QStringLiteral("ms"); }

bool showsAlertDot(const QString& health) { return health == u"degraded" || health == u"unhealthy"; }

QColor edgeStatusColour(const QString& status) { return QColor::fromRgba(stateArgb(toneOfHealth(status))); }

// Neither status nor selection is taken into account, so the head keeps its type colour even where
// edgeStroke recolours the line.
QColor arrowColour(const QString& connectionType)
{
    const QString key = connectionType.isEmpty() ? QStringLiteral("http_call") : connectionType;
    for (const ConnectionTypeInfo& t : connectionTypes())
        if (t.key == key)
            return QColor(t.colour);
    return QColor::fromRgb(theme::color::primary);
}

// Selection overrides only the status colour; dashes, pulse and glow still follow the status. A
// selected unhealthy edge is therefore drawn in its type colour at width 2.5 and full opacity, yet
// dashed, pulsing and with the error glow. An edge in neither trouble state leaves glow unset.
EdgeStroke edgeStroke(const WorkflowEdge& edge, bool selected)
{
    const QColor typeColour(connectionColour(edge.connectionType));
    const QString status = edge.edgeStatus.isEmpty() ? QStringLiteral("unknown") : edge.edgeStatus;
    const bool troubled = status == u"degraded" || status == u"unhealthy";
    EdgeStroke s;
    s.colour = !selected && troubled ? edgeStatusColour(status) : typeColour;
    s.width = selected ? 2.5 : 2;
    s.opacity = selected ? 1 : 0.8;
    s.dashed = status == u"unhealthy";
    s.pulses = troubled;
    if (troubled)
        s.glow = status == u"unhealthy" ? QColor::fromRgb(theme::color::error)
                                        : QColor::fromRgb(theme::color::caution);
    return s;
}

qreal edgePulse(qint64 ms)
{
    // The second modulo keeps the phase in range for negative times: -100 becomes 1400. At 375 ms
    // the phase is 0.25, the cosine is 0 and the factor comes to 0.8.
    const qreal phase = qreal(((ms % kPulseMs) + kPulseMs) % kPulseMs) / kPulseMs; // 0 … 1
    // 0.6 at both ends, 1 in the middle, along a cosine: eased in and out.
    return 0.6 + 0.4 * (1 - std::cos(phase * 2 * M_PI)) / 2;
}

EdgeLabel edgeLabel(const WorkflowEdge& edge)
{
    EdgeLabel l;
    l.text = edge.label;
    // This tests presence, not value: a measured 0 with no target latency reads "0ms / —". With
    // both missing, latencies stays empty and shown() depends on the text alone.
    if (edge.sourceLatencyMs || edge.targetLatencyMs) {
        const auto part = [](const std::optional<qint64>& v) {
            return v ? QString::number(*v) + QStringLiteral("ms") : QStringLiteral("—");
        };
        l.latencies = part(edge.sourceLatencyMs) + QStringLiteral(" / ") + part(edge.targetLatencyMs);
    }
    return l;
}

} // namespace corvane::canvas
