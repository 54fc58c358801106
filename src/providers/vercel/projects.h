// The Projects and Env Vars tabs' logic: search, the creation payload, chips and the value mask.
#pragma once

#include "providers/github/records.h"
#include "records.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvane::vercel {

// Projects whose name holds the search (used whole, ignoring case); all of them for a blank search.
QList<Project> filterProjects(const QList<Project>& projects, const QString& search);

QString frameworkColour(const QString& framework);
// (value, label) pairs offered by "New Vercel Project", after "— Auto detect —".
const QList<QPair<QString, QString>>& frameworkOptions();

// name trimmed; framework and gitRepository only when chosen ("Other" as null). The GitHub repository wins over the
// namespace one.
QJsonObject projectPayload(const QString& name, const QString& framework, bool useGithub, const QString& githubRepo,
                           const QString& namespaceRepo);

// The GitHub repositories as (value, text) entries of the dialog's list: `full_name`, and as text `full_name`, " "
// and "· " with the language when there is one.
QList<QPair<QString, QString>> githubRepoEntries(const QList<github::Repo>& repos);

// "org/repo" (org left out when absent) and its GitHub page.
QString sourceText(const ProjectLink& link);
QString sourceUrl(const ProjectLink& link);
// Present when `targets` has any member: the production alias, or "—".
std::optional<QString> productionChip(const ProjectTargets& targets);

// Project detail chips: "enc", "sec", "plain"; "P", "Pr", "D".
QString envTypeShort(const QString& type);
QString envTargetShort(const QString& target);
// Env Vars table: "Prod", "Prev", "Dev" and their colours (empty for the default text colour).
QString envTargetLabel(const QString& target);
QString envTargetColour(const QString& target);

inline const QString kMask = QString(16, QChar(0x2022));
// Plain values show; others show the mask unless revealed.
QString shownValue(const EnvVar& variable, bool revealed);
bool isMasked(const EnvVar& variable, bool revealed);

// The first three events, then "+N" for the rest.
QStringList webhookChips(const QStringList& events);

QJsonObject newVariable(const QString& key, const QString& value, const QString& target);

} // namespace corvane::vercel
