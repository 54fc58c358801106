// The resources that can become nodes, built from the seven provider lists for the configured providers.
#pragma once

#include "providers/github/records.h"
#include "providers/koyeb/records.h"
#include "providers/render/records.h"
#include "providers/resend/records.h"
#include "providers/vercel/records.h"

#include <QJsonArray>
#include <QList>
#include <QString>

#include <optional>

namespace corvane {

struct ResourceEntry {
    QString provider;
    QString resourceType;
    QString resourceId;
    QString resourceName;
    std::optional<QString> healthEndpoint;
    std::optional<QString> serviceUrl;
    bool operator==(const ResourceEntry&) const = default;
};

struct CatalogueInputs {
    bool vercel = false, render = false, koyeb = false, resend = false, github = false; // configured
    QList<vercel::Project> vercelProjects;
    QList<render::Service> renderServices;
    QList<koyeb::App> koyebApps;
    QList<koyeb::Service> koyebServices;
    QList<resend::Domain> resendDomains;
    QList<resend::Audience> resendAudiences;
    QList<github::Repo> githubRepos;
    QString vercelAppDomain = QStringLiteral("vercel.app"); // the platform's default application domain
};

QList<ResourceEntry> buildCatalogue(const CatalogueInputs& inputs);

} // namespace corvane
