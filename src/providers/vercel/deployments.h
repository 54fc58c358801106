// The Deployments tab's logic: filtering, target options, the state table, text cutting and the log colours.
#pragma once

#include "records.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvane::vercel {

// Search (used whole, blanks included, ignoring case) over name, url, branch and commit message; then state and
// target ("all" keeps everything).
QList<Deployment> filterDeployments(const QList<Deployment>& deployments, const QString& search, const QString& state,
                                    const QString& target);
// "all", then each distinct non-empty target in order of first occurrence.
QStringList targetOptions(const QList<Deployment>& deployments);

struct StateStyle {
    QString label;
    QString colour;
    QString background;
    QString border;
    bool pulses = false;
};
inline const QStringList kStates = {QStringLiteral("READY"), QStringLiteral("BUILDING"), QStringLiteral("ERROR"),
                                    QStringLiteral("CANCELED"), QStringLiteral("QUEUED")};
// A state outside the table reads as "QUEUED", label included.
StateStyle stateStyle(const QString& readyState);
// "All", "Ready", "Building", ...; "All targets", "Production", ...
QString stateFilterLabel(const QString& state);
QString targetFilterLabel(const QString& target);

// The row's action: "Redeploy" for a ready deployment, "Cancelar" (asked twice) for one building or queued.
enum class RowAction { None, Redeploy, Cancel };
RowAction rowAction(const QString& readyState);

// The text when it has at most n characters, else its first n followed by "…".
QString cutText(const QString& text, int n);

// "—" when either time is absent or zero, else the build duration form.
QString buildDuration(const Instant& buildingAt, const Instant& readyAt);

// The field cells of an unfolded deployment, in order; "Creator" only when the deployment names one.
struct DetailField {
    QString label;
    QString icon; // outline icon name, or empty
    QString value;
    QString colour;
    QString link; // an address the value opens, or empty
    bool operator==(const DetailField&) const = default;
};
QList<DetailField> detailFields(const Deployment& deployment, qint64 nowMs);

// Events whose text holds the filter (used whole, ignoring case); all of them for a blank filter.
QList<BuildEvent> filterBuildEvents(const QList<BuildEvent>& events, const QString& filter);

struct LineColours {
    QString text;
    QString dot;
};
LineColours buildEventColours(const QString& type);
QString runtimeTypeColour(const QString& type);
// Empty when the code is absent or zero.
QString runtimeStatusColour(int statusCode);

// The GitHub page of the commit's branch, "?" for a missing org or repo.
QString branchUrl(const CommitMeta& meta);

} // namespace corvane::vercel
