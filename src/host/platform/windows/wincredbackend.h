// The Windows Credential Manager behind the vault commands.
#pragma once

#include "../../vault.h"
#include "wincredstore.h"

namespace corvane {

class WinCredBackend final : public SecretBackend {
public:
    // `api` must outlive the backend.
    explicit WinCredBackend(wincred::CredentialApi& api) : m_store(api) {}

    Result<QString> read(const CredentialId& id) override;
    Status write(const CredentialId& id, const QString& secret) override;
    Status remove(const CredentialId& id) override;

private:
    wincred::CredentialStore m_store;
};

} // namespace corvane
