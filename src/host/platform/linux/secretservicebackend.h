// The freedesktop Secret Service (GNOME Keyring, KWallet) as the credential store on Linux.
#pragma once

#include "../../vault.h"

namespace corvane {

class SecretServiceBackend final : public SecretBackend {
public:
    Result<QString> read(const CredentialId& id) override;
    Status write(const CredentialId& id, const QString& secret) override;
    Status remove(const CredentialId& id) override;
};

} // namespace corvane
