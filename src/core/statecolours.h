// One colour per state for every view that shows one: a dashboard card's dot and label, a node, a connection, a
// history row, a status bar. A state always reads in the same colour, so a word and its colour never disagree.
#pragma once

#include <QString>

namespace corvane {

enum class StateTone {
    Healthy,   // up, ok, delivered
    Degraded,  // slow, warning, building, suspended by choice
    Unhealthy, // down, failed, refused, suspended by the provider
    Idle,      // configured and quiet
    Loading,   // no answer yet
    Unknown,   // never measured
    Stale,     // measured once, but our own network is gone
};

// 0xAARRGGBB.
quint32 stateArgb(StateTone tone);
// "#4ae176".
QString stateCss(StateTone tone);

// A node or connection health: "healthy", "degraded", "unhealthy", "stale"; anything else is Unknown.
StateTone toneOfHealth(const QString& health);
// A dashboard card's status: "ok", "warn", "error", "idle", "loading"; anything else is Unknown.
StateTone toneOfStatus(const QString& status);
// An event's severity: "error", "warning"; anything else ("info", "success") is Healthy.
StateTone toneOfSeverity(const QString& severity);

} // namespace corvane
