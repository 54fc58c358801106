// The Deployments tab's logic: filtering, target options, the state table, text cutting and the log colours.
#pragma once

#include "providers/kit/logtext.h"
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
inline const QStringList kStates = {QStringLiteral("READY"),    QStringLiteral("BUILDING"), QStringLiteral("INITIALIZING"),
                                    QStringLiteral("ERROR"),    QStringLiteral("CANCELED"), QStringLiteral("QUEUED"),
                                    QStringLiteral("DELETED")};
// A state outside the table reads as "QUEUED", label included; "INITIALIZING" moves like "BUILDING", "DELETED" has
// its own grey.
StateStyle stateStyle(const QString& readyState);
// "All", "Ready", "Building", ...; "All targets", "Production", ...
QString stateFilterLabel(const QString& state);
QString targetFilterLabel(const QString& target);

// The row's action: "Redeploy" for a ready deployment, "Cancelar" (asked twice) for one initializing, building or
// queued.
enum class RowAction { None, Redeploy, Cancel };
RowAction rowAction(const QString& readyState);

// Whether redeploying `d` would put older code into production: it went to production and a newer ready production
// deployment of the same project is listed (the current one). The current one and previews redeploy at one click.
bool rollsBackProduction(const Deployment& d, const QList<Deployment>& listed);
// The question asked first: "Esto devolverá producción a «<commit>» (hace 3d). ¿Continuar?"
QString rollbackQuestion(const Deployment& d, qint64 nowMs);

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

// A build's events as log lines: "error" and "stderr" events are errors, "warning" ones warnings.
QList<logtext::Line> buildLines(const QList<BuildEvent>& events);
// Runtime entries as log lines: an entry whose level says error, or a request answered 5xx, is an error.
QList<logtext::Line> runtimeLines(const QList<RuntimeLog>& entries);

// The GitHub page of the commit's branch, "?" for a missing org or repo.
QString branchUrl(const CommitMeta& meta);

} // namespace corvane::vercel
