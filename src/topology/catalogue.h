// The resources that can become nodes, built from the seven provider lists for the configured providers.
#pragma once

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
    QJsonArray vercelProjects;
    QJsonArray renderServices;
    QJsonArray koyebApps;
    QJsonArray koyebServices;
    QJsonArray resendDomains;
    QJsonArray resendAudiences;
    QJsonArray githubRepos;
    QString vercelAppDomain = QStringLiteral("vercel.app"); // the platform's default application domain
};

QList<ResourceEntry> buildCatalogue(const CatalogueInputs& inputs);

} // namespace corvane
