// Secrets handed to a service by its manager: one file per credential in `$CREDENTIALS_DIRECTORY` (systemd's
// LoadCredential=/SetCredential=), named by the provider key ("vercel", ...) or the channel's secret name. Read
// only; a service never stores a token.
#pragma once

#include "vault.h"

#include <optional>

namespace corvane {

class CredentialsDirectoryBackend final : public SecretBackend {
public:
    explicit CredentialsDirectoryBackend(QString directory);

    // The folder the service manager named, when it named one.
    static std::optional<QString> fromEnvironment();

    Result<QString> read(const CredentialId& id) override;
    Status write(const CredentialId& id, const QString& secret) override;
    Status remove(const CredentialId& id) override;

private:
    QString m_dir;
};

} // namespace corvane
