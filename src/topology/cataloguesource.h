// The resource library's entries: the catalogue built from the providers' cached lists, which stay in use (and
// refreshing) while a library is shown.
#pragma once

#include "topology/library.h"

#include <QList>

#include <memory>

namespace corvane {

class Runtime;
class QueryHandle;

class CatalogueSource final : public ResourceSource {
    Q_OBJECT
public:
    explicit CatalogueSource(Runtime& runtime, QObject* parent = nullptr);
    ~CatalogueSource() override;

    QList<ResourceEntry> entries() const override;
    std::shared_ptr<void> keepInUse() override;
    QString groupIcon(const QString& provider) const override;
    QString groupColour(const QString& provider) const override;
    std::optional<RepositoryHost> repositoryHost() const override;

private:
    struct Lists;
    void use(Lists& lists);
    Runtime& m_runtime;
    std::weak_ptr<Lists> m_lists; // the lists in use, while some library holds them
};

} // namespace corvane
