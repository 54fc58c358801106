/*
 * Keeps each secret as one generic credential, either in Windows or in an in-memory map, depending
 * on the CredentialApi it is given. CredentialStore builds the target name, converts between
 * UTF-16 and little-endian bytes and turns codes into texts, while the api classes only move
 * credentials and return codes. Entries are found by target name alone, so read, write and remove
 * must derive it in the same way.
 */
#include "wincredstore.h"

#include "host/vaultlimits.h"

#ifdef _WIN32
#include <windows.h>
#include <wincred.h>
#endif

namespace corvane::wincred {

namespace {

std::string innerText(std::uint32_t code)
{
    switch (code) {
    case kErrorInvalidParameter: return "Windows ERROR_INVALID_PARAMETER";
    case kErrorInvalidFlags: return "Windows ERROR_INVALID_FLAGS";
    case kErrorNotFound: return "Windows ERROR_NOT_FOUND";
    case kErrorNoSuchLogonSession: return "Windows ERROR_NO_SUCH_LOGON_SESSION";
    case kErrorBadUsername: return "Windows ERROR_BAD_USERNAME";
    default: return "Windows error code " + std::to_string(code);
    }
}

Outcome failed(std::uint32_t code)
{
    return Outcome{false, {}, CredentialStore::errorText(code)};
}

// Surrogates must come in pairs, high before low: D83D DE00 passes, while D83D at the end or DE00
// on its own fails.
bool isValidUtf16(const std::u16string& s)
{
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= s.size() || s[i + 1] < 0xDC00 || s[i + 1] > 0xDFFF)
                return false;
            // Skips the low half just checked; the next turn would otherwise reject it as
            // unpaired.
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string CredentialStore::errorText(std::uint32_t code)
{
    if (code == kErrorNotFound)
        return "No matching entry found in secure storage";
    if (code == kErrorNoSuchLogonSession)
        return "Couldn't access platform secure storage: " + innerText(code);
    return "Platform secure storage failure: " + innerText(code);
}

// User "ann" and service "git" give "ann.git". Changing the order or the dot would leave existing
// entries unreachable.
std::u16string CredentialStore::targetName(const std::u16string& service, const std::u16string& user)
{
    return user + u"." + service;
}

Outcome CredentialStore::read(const std::u16string& service, const std::u16string& user)
{
    GenericCredential c;
    if (const auto code = m_api.read(targetName(service, user), c); code != kOk)
        return failed(code);
    // Two bytes make one unit, so an odd size cannot be UTF-16. The check also keeps blob[i + 1]
    // within range in the loop below.
    if (c.blob.size() % 2 != 0)
        return Outcome{false, {}, "Password cannot be UTF-8 encoded"};
    std::u16string secret;
    secret.reserve(c.blob.size() / 2);
    // The low byte comes first: AC 20 becomes 0x20AC.
    for (std::size_t i = 0; i < c.blob.size(); i += 2)
        secret.push_back(static_cast<char16_t>(c.blob[i] | (c.blob[i + 1] << 8)));
    if (!isValidUtf16(secret))
        return Outcome{false, {}, "Password cannot be UTF-8 encoded"};
    return Outcome{true, std::move(secret), {}};
}

// The limit counts bytes, two for each UTF-16 unit, so a character stored as a surrogate pair
// costs four. It is checked before the api is called, so a refused secret leaves an existing entry
// unchanged.
Outcome CredentialStore::write(const std::u16string& service, const std::u16string& user,
                               const std::u16string& secret)
{
    // The Credential Manager's own check differs between systems (Wine takes more); ours does not.
    if (secret.size() * 2 > std::size_t(vaultlimits::kSecretBytes))
        return Outcome{false, {}, vaultlimits::tooLong("password", vaultlimits::kSecretBytes)};
    GenericCredential c;
    c.targetName = targetName(service, user);
    c.userName = user;
    c.comment = u"corvane-vault v0.1.0 for service '" + service + u"', user '" + user + u"'";
    c.persistence = Persistence::Enterprise;
    c.blob.reserve(secret.size() * 2);
    // The mirror image of the loop in read(): 0x20AC is stored as AC 20. No terminator is added,
    // since the blob carries its own size.
    for (const char16_t unit : secret) {
        c.blob.push_back(static_cast<std::uint8_t>(unit & 0xff));
        c.blob.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    if (const auto code = m_api.write(c); code != kOk)
        return failed(code);
    return Outcome{true, {}, {}};
}

Outcome CredentialStore::remove(const std::u16string& service, const std::u16string& user)
{
    if (const auto code = m_api.remove(targetName(service, user)); code != kOk)
        return failed(code);
    return Outcome{true, {}, {}};
}

// `failWith` is tested before the lookup, so a forced code wins even over a missing entry, and
// `out` is written only on success.
std::uint32_t EmulatedCredentialApi::read(const std::u16string& target, GenericCredential& out)
{
    if (failWith != kOk)
        return failWith;
    const auto it = entries.find(target);
    if (it == entries.end())
        return kErrorNotFound;
    out = it->second;
    return kOk;
}

std::uint32_t EmulatedCredentialApi::write(const GenericCredential& credential)
{
    if (failWith != kOk)
        return failWith;
    entries[credential.targetName] = credential;
    return kOk;
}

std::uint32_t EmulatedCredentialApi::remove(const std::u16string& target)
{
    if (failWith != kOk)
        return failWith;
    // erase() returns how many entries went, 0 or 1 in a map, which decides the code.
    return entries.erase(target) ? kOk : kErrorNotFound;
}

#ifdef _WIN32
namespace {
// wchar_t and char16_t are both 16 bits wide on Windows, so the cast needs no conversion. The
// Win32 structure wants writable pointers, which is why callers pass a copy of their const
// strings.
LPWSTR wide(std::u16string& s)
{
    return reinterpret_cast<LPWSTR>(s.data());
}
std::u16string fromWide(LPCWSTR s)
{
    // An optional field may be null; it becomes an empty string.
    return s ? std::u16string(reinterpret_cast<const char16_t*>(s)) : std::u16string();
}
} // namespace

std::uint32_t SystemCredentialApi::read(const std::u16string& target, GenericCredential& out)
{
    std::u16string name = target;
    PCREDENTIALW cred = nullptr;
    if (!CredReadW(wide(name), CRED_TYPE_GENERIC, 0, &cred))
        return GetLastError();
    // Each field is copied out before CredFree(), which releases the strings and the blob along
    // with the structure.
    out.targetName = fromWide(cred->TargetName);
    out.userName = fromWide(cred->UserName);
    out.targetAlias = fromWide(cred->TargetAlias);
    out.comment = fromWide(cred->Comment);
    out.blob.assign(cred->CredentialBlob, cred->CredentialBlob + cred->CredentialBlobSize);
    out.persistence = static_cast<Persistence>(cred->Persist);
    out.flags = cred->Flags;
    CredFree(cred);
    return kOk;
}

std::uint32_t SystemCredentialApi::write(const GenericCredential& credential)
{
    // The structure below only points into this copy, so it must live until CredWriteW() returns.
    GenericCredential c = credential;
    CREDENTIALW cred{};
    cred.Flags = c.flags;
    cred.Type = CRED_TYPE_GENERIC;
    cred.TargetName = wide(c.targetName);
    cred.Comment = wide(c.comment);
    cred.CredentialBlobSize = static_cast<DWORD>(c.blob.size());
    cred.CredentialBlob = c.blob.data();
    cred.Persist = static_cast<DWORD>(c.persistence);
    cred.TargetAlias = nullptr;
    cred.UserName = wide(c.userName);
    if (!CredWriteW(&cred, 0))
        return GetLastError();
    return kOk;
}

std::uint32_t SystemCredentialApi::remove(const std::u16string& target)
{
    std::u16string name = target;
    if (!CredDeleteW(wide(name), CRED_TYPE_GENERIC, 0))
        return GetLastError();
    return kOk;
}
#endif

} // namespace corvane::wincred
