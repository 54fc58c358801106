// What the services list and the "New Render Service" dialog show and send, worked out from the records.
#pragma once

#include "records.h"

#include <QJsonObject>

#include <optional>

namespace corvane::render {

// Services whose name, type key or address holds the search (blank search: all).
QList<Service> filterServices(const QList<Service>& services, const QString& search);

// "Web Service", ...; any other type as it is.
QString typeLabel(const QString& type);
// "Pro+", ...; any other plan as it is.
QString planLabel(const QString& plan);
// The address without its scheme, as shown; links add "https://".
QString hostOf(const QString& url);
// A hidden value: one bullet per character, at least 1 and at most 20.
QString hiddenValue(const QString& value);

struct Choice {
    QString key;
    QString label;
};
QList<Choice> serviceTypeChoices();
// The plans a new service may take.
QList<Choice> planChoices();
QList<Choice> regionChoices();
QList<Choice> runtimeChoices();

struct CreateServiceForm {
    QString ownerId;
    QString type = QStringLiteral("web_service");
    QString name;
    QString repo;
    QString branch;
    QString plan = QStringLiteral("starter");
    QString region = QStringLiteral("oregon");
    QString runtime = QStringLiteral("node");
    QString buildCommand;
    QString startCommand;
    QString schedule;    // cron jobs
    QString publishPath; // static sites
};

// What Render would refuse in the form, named by its field, before anything is sent: a workspace, a name, an https
// repository address without its branch, a five-field schedule for a cron job, and build and start commands for a
// native runtime (Render requires both; a Docker service builds from its Dockerfile). None when it may be sent.
struct FieldProblem {
    QString field; // the form's field name ("name", "repo", "buildCommand"…)
    QString text;  // "Start Command: Render requires it for Node"
};
std::optional<FieldProblem> problemOf(const CreateServiceForm& f);
// Whether "Create Service" may run: no problem.
bool canCreate(const CreateServiceForm& f);
// The body Render accepts: owner and type at the top, the plan, region, runtime and commands under
// `serviceDetails`; an empty branch is left out so Render takes the repository's default branch.
QJsonObject createServiceBody(const CreateServiceForm& f);

} // namespace corvane::render
