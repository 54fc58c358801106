// The three credential vault commands. Tokens live only in the OS credential store and in memory.
#pragma once

#include "result.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <memory>

namespace corvane {

// Identity of one stored credential: the product name plus the command's `service` argument.
struct CredentialId {
    QString service; // always the product name, "Corvane"
    QString user;    // the provider key
    QString target() const { return user + QLatin1Char('.') + service; }
    QString comment() const;
};

// A per-user secret store. Failures carry the exact texts callers receive.
class SecretBackend {
public:
    virtual ~SecretBackend() = default;
    virtual Result<QString> read(const CredentialId& id) = 0;
    virtual Status write(const CredentialId& id, const QString& secret) = 0;
    virtual Status remove(const CredentialId& id) = 0;
};

namespace vaulttext {
inline QString notFound() { return QStringLiteral("No matching entry found in secure storage"); }
inline QString noAccess(const QString& why) { return QStringLiteral("Couldn't access platform secure storage: ") + why; }
inline QString failure(const QString& why) { return QStringLiteral("Platform secure storage failure: ") + why; }
inline QString badEncoding() { return QStringLiteral("Password cannot be UTF-8 encoded"); }
QString tooLong(const QString& name, int limit);
} // namespace vaulttext

class VaultCommands {
public:
    VaultCommands(QString productName, std::unique_ptr<SecretBackend> backend);

    Result<QString> getToken(const QString& service);
    Status setToken(const QString& service, const QString& token);
    Status deleteToken(const QString& service);

    // The named-command form: `get_token`, `set_token`, `delete_token` with their JSON arguments.
    Result<QJsonValue> invoke(const QString& command, const QJsonObject& args);

private:
    Result<CredentialId> open(const QString& service) const;

    QString m_productName;
    std::unique_ptr<SecretBackend> m_backend;
};

// Secrets in memory, for tests; `failNext` makes the next call fail with that text.
class MemorySecretBackend final : public SecretBackend {
public:
    Result<QString> read(const CredentialId& id) override;
    Status write(const CredentialId& id, const QString& secret) override;
    Status remove(const CredentialId& id) override;

    QHash<QString, QString> entries; // target name → secret
    QHash<QString, QString> failFor; // user name → failure text for every call about it
};

} // namespace corvane
