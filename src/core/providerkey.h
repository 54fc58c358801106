// Names one provider module. Its name is what stored data, query keys, view ids and local-storage keys carry
// ("vercel"); which providers exist, and in which order, is the module list's business, never this type's.
#pragma once

#include <QHashFunctions>
#include <QString>

namespace corvane {

class ProviderKey {
public:
    ProviderKey() = default;
    explicit ProviderKey(QString name) : m_name(std::move(name)) {}

    const QString& name() const { return m_name; }
    bool isNull() const { return m_name.isEmpty(); }

    friend bool operator==(const ProviderKey& a, const ProviderKey& b) { return a.m_name == b.m_name; }
    friend bool operator!=(const ProviderKey& a, const ProviderKey& b) { return a.m_name != b.m_name; }
    // For maps only: the program's order is the modules' order.
    friend bool operator<(const ProviderKey& a, const ProviderKey& b) { return a.m_name < b.m_name; }

private:
    QString m_name;
};

inline QString providerKeyName(const ProviderKey& key) { return key.name(); }
inline size_t qHash(const ProviderKey& key, size_t seed = 0) noexcept { return qHash(key.name(), seed); }

} // namespace corvane
