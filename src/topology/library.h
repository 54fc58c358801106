// The resource library's logic: the search filter, the provider groups, which entries are already on the
// canvas, the outside-address entry and the drag payload.
#pragma once

#include "providers/kit/catalogue.h"
#include "workflow.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace corvane {

// The provider whose source repositories the library's shortcut leads to.
struct RepositoryHost {
    QString provider; // its key, the title of its group
    QString name;     // what the shortcut and its hint call it
};

// Where the library's entries come from. The composition root decides (the providers' catalogue in the
// program, a fixed list in tools and tests); `changed` asks the library to read them again.
class ResourceSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QList<ResourceEntry> entries() const = 0;
    // Held while a library is shown: whatever the entries are read from stays in use (and refreshing) as long
    // as the handle lives. The default keeps nothing.
    virtual std::shared_ptr<void> keepInUse() { return {}; }
    // The icon of a provider's group; outside addresses and unknown providers have the outside link.
    virtual QString groupIcon(const QString& provider) const
    {
        Q_UNUSED(provider);
        return QStringLiteral("external-link");
    }
    // The dot of a provider's entries; the default knows no provider.
    virtual QString groupColour(const QString& provider) const { return providerColour({}, provider); }
    // Whose repositories the shortcut under the outside addresses leads to; none: the library has no shortcut.
    virtual std::optional<RepositoryHost> repositoryHost() const { return std::nullopt; }

signals:
    void changed();
};

// A list set from outside.
class ListResourceSource final : public ResourceSource {
    Q_OBJECT
public:
    explicit ListResourceSource(QList<ResourceEntry> entries = {}, QObject* parent = nullptr)
        : ResourceSource(parent), m_entries(std::move(entries)) {}
    QList<ResourceEntry> entries() const override { return m_entries; }
    std::optional<RepositoryHost> repositoryHost() const override { return m_host; }
    void setRepositoryHost(std::optional<RepositoryHost> host) { m_host = std::move(host); }
    void setEntries(QList<ResourceEntry> entries)
    {
        m_entries = std::move(entries);
        emit changed();
    }

private:
    QList<ResourceEntry> m_entries;
    std::optional<RepositoryHost> m_host;
};

namespace library {

struct Group {
    QString provider;
    QList<ResourceEntry> entries;
};
// Entries whose name contains the trimmed search text (ignoring case; a blank search keeps all), grouped by
// provider in the order of each provider's first entry.
QList<Group> groups(const QList<ResourceEntry>& catalogue, const QString& search);
// "No resources match your filter." / "Connect services to see resources." / empty when entries are shown.
QString emptyText(const QList<ResourceEntry>& catalogue, const QString& search);
// The resource identifiers already on the workflow's canvas: such entries are dimmed and cannot be added.
QSet<QString> usedResourceIds(const Workflow& workflow);

// An outside address as an entry ("ext-" + 8 characters of `uuid`). Only http and https addresses are taken:
// anything else is refused with the message shown under the field.
std::variant<ResourceEntry, QString> externalEntry(const QString& typed, const QString& uuid);
inline const QString kAddressRefused = QStringLiteral("Solo direcciones http:// o https:// (por ejemplo https://api.example.com/health).");

// The drag payload: the entry as JSON text, and back. Text that is not an entry reads as none.
QString toPayload(const ResourceEntry& entry);
std::optional<ResourceEntry> fromPayload(const QString& text);

} // namespace library
} // namespace corvane
