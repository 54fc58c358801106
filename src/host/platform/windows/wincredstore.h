// The Windows Credential Manager as a token store, in plain C++ so it can be built and tested anywhere.
// On Windows `SystemCredentialApi` calls the real Credential Manager; elsewhere `EmulatedCredentialApi`
// stands in with the same error codes, so the entry layout and error texts are tested on every system.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace corvane::wincred {

// The Windows error codes this store distinguishes.
enum : std::uint32_t {
    kOk = 0,
    kErrorInvalidParameter = 87,
    kErrorInvalidFlags = 1004,
    kErrorNotFound = 1168,
    kErrorNoSuchLogonSession = 1312,
    kErrorBadUsername = 2202,
};

enum class Persistence : std::uint32_t { Session = 1, LocalMachine = 2, Enterprise = 3 };

// One generic credential, as the Credential Manager holds it.
struct GenericCredential {
    std::u16string targetName;
    std::u16string userName;
    std::u16string targetAlias;
    std::u16string comment;
    std::vector<std::uint8_t> blob;
    Persistence persistence = Persistence::Enterprise;
    std::uint32_t flags = 0;
};

class CredentialApi {
public:
    virtual ~CredentialApi() = default;
    // Each returns kOk or a Windows error code. Lookups go by target name (type generic) alone.
    virtual std::uint32_t read(const std::u16string& target, GenericCredential& out) = 0;
    virtual std::uint32_t write(const GenericCredential& credential) = 0;
    virtual std::uint32_t remove(const std::u16string& target) = 0;
};

class EmulatedCredentialApi final : public CredentialApi {
public:
    std::uint32_t read(const std::u16string& target, GenericCredential& out) override;
    std::uint32_t write(const GenericCredential& credential) override;
    std::uint32_t remove(const std::u16string& target) override;

    std::map<std::u16string, GenericCredential> entries;
    std::uint32_t failWith = kOk; // makes every call fail with this code
};

#ifdef _WIN32
class SystemCredentialApi final : public CredentialApi {
public:
    std::uint32_t read(const std::u16string& target, GenericCredential& out) override;
    std::uint32_t write(const GenericCredential& credential) override;
    std::uint32_t remove(const std::u16string& target) override;
};
#endif

struct Outcome {
    bool ok = false;
    std::u16string secret; // for a successful read
    std::string error;     // UTF-8 failure text
};

// Entries are named "<user>.<service>", hold the secret as UTF-16LE without a terminator and roam
// with the user's profile.
class CredentialStore {
public:
    explicit CredentialStore(CredentialApi& api) : m_api(api) {}

    Outcome read(const std::u16string& service, const std::u16string& user);
    Outcome write(const std::u16string& service, const std::u16string& user, const std::u16string& secret);
    Outcome remove(const std::u16string& service, const std::u16string& user);

    static std::u16string targetName(const std::u16string& service, const std::u16string& user);
    static std::string errorText(std::uint32_t code);

private:
    CredentialApi& m_api;
};

} // namespace corvane::wincred
