// The resource library's entries: the catalogue built from the providers' cached lists, which stay in use (and
// refreshing) while a library is shown.
#pragma once

#include "providers/kit/providermodule.h"
#include "topology/library.h"

#include <QList>

#include <memory>

namespace corvane {

class AppStore;
class QueryCache;
class QueryHandle;

class CatalogueSource final : public ResourceSource {
    Q_OBJECT
public:
    // The modules' lists for the store's tokens, read through `queries`; all three outlive the source.
    CatalogueSource(AppStore& store, QueryCache& queries, const ProviderModules& modules, QObject* parent = nullptr);
    ~CatalogueSource() override;

    QList<ResourceEntry> entries() const override;
    std::shared_ptr<void> keepInUse() override;
    QString groupIcon(const QString& provider) const override;
    QString groupColour(const QString& provider) const override;
    std::optional<RepositoryHost> repositoryHost() const override;

private:
    struct Lists;
    void use(Lists& lists);
    AppStore& m_store;
    QueryCache& m_queries;
    const ProviderModules& m_modules;
    std::weak_ptr<Lists> m_lists; // the lists in use, while some library holds them
};

} // namespace corvane
