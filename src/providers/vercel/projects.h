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

// Why Vercel would refuse `name` as a new project's name (trimmed), or none: required, at most 100 characters,
// lowercase letters, digits, ".", "_" and "-", without "---".
std::optional<QString> projectNameProblem(const QString& name);

// name trimmed; framework and gitRepository only when chosen ("Other" as null). The GitHub repository wins over the
// namespace one.
QJsonObject projectPayload(const QString& name, const QString& framework, bool useGithub, const QString& githubRepo,
                           const QString& namespaceRepo, const QString& namespaceProvider = QString());

// The GitHub repositories as (value, text) entries of the dialog's list: `full_name`, and as text `full_name`, " "
// and "· " with the language when there is one.
QList<QPair<QString, QString>> githubRepoEntries(const QList<github::Repo>& repos);

// "owner/repository" as the link's git provider names them (the owner left out when absent), and that
// repository's page on its provider (GitHub, a custom GitHub host, GitLab, Bitbucket); both empty when the link
// names no repository.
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
// A value asked to be shown: read decrypted, one variable at a time, and held by the view only.
struct Revealed {
    bool loading = true;
    QString value;
    QString failure;
};
// Whether a variable has a value to ask for: not `plain` (shown as it is) and not `sensitive` (never readable).
bool canReveal(const EnvVar& variable);
// What the value cell shows: a plain value; the mask until revealed; "…" while reading; the decrypted value or why
// none is shown ("sensitive — cannot be shown").
QString shownValue(const EnvVar& variable, const Revealed* revealed);
bool isMasked(const EnvVar& variable, const Revealed* revealed);

// The first three events, then "+N" for the rest.
QStringList webhookChips(const QStringList& events);

// A new variable is created `encrypted`: a `plain` one is readable in the clear by everyone on the project.
QJsonObject newVariable(const QString& key, const QString& value, const QString& target);

} // namespace corvane::vercel
